#include "DyDOMModel/DyXMLDocument.h"

#include "DyXMLParser/DyXMLParser.h"
#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "DyXMLParser/URLDyXMLURLExtensions.h"
#include "platform/core/Log.h"

#include <QFile>
#include <QStringDecoder>

std::shared_ptr<DyXMLDocument> DyXMLDocument::documentWithString(const QString& text)
{
    auto document = DyXMLDocument::document();
    document->m_sourceLength = text.size();
    auto parser = DyXMLParser::parser();
    // White space reaches the document as it stands, so that it can tell the
    // writer's formatting from a blank (see createTextNode).
    parser->setIgnoreEmptyTextNodes(false);
    parser->setValidatingParser(true);
    DyXMLNodePool::Scope pooled;
    parser->parseXMLString(text, document->parserModel());
    return document;
}

// Bytes that are not UTF-8 are refused with a log line instead of reaching
// the parser as no text.
std::shared_ptr<DyXMLDocument> DyXMLDocument::documentWithData(const QByteArray& data)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(data);
    if (decoder.hasError()) {
        platform::log(QStringLiteral("documentWithData: %1 bytes are not valid UTF-8; no document made").arg(data.size()));
        return nullptr;
    }
    return documentWithString(text.isNull() ? QString(QLatin1String("")) : text);
}

std::shared_ptr<DyXMLDocument> DyXMLDocument::documentWithContentsOfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        platform::log(QStringLiteral("documentWithContentsOfFile: can't read %1: %2").arg(path, file.errorString()));
        return nullptr;
    }
    auto document = documentWithData(file.readAll());
    if (document)
        document->setName(path);
    return document;
}

std::shared_ptr<DyXMLDocument> DyXMLDocument::documentWithContentsOfURL(const QUrl& url)
{
    const QUrl repaired = URLDyXMLURLExtensions::workaroundFileURL(url);
    if (!repaired.isLocalFile()) {
        platform::log(QStringLiteral("documentWithContentsOfURL: %1 is not a file URL; not read")
                          .arg(repaired.toString(QUrl::RemoveUserInfo)));
        return nullptr;
    }
    auto document = documentWithContentsOfFile(repaired.toLocalFile());
    if (document)
        document->setName(StringDyXMLURLStringExtensions::workaroundFileURLPath(repaired.toString()));
    return document;
}
