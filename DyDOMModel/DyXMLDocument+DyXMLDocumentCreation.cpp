#include "DyDOMModel/DyXMLDocument.h"

#include "DyXMLParser/DyXMLParser.h"
#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "platform/core/FileReading.h"
#include "platform/core/Log.h"

#include <QFile>

namespace {
std::shared_ptr<DyXMLParser> documentParser()
{
    auto parser = DyXMLParser::parser();
    // White space reaches the document as it stands, so that it can tell the
    // writer's formatting from a blank (see createTextNode).
    parser->setIgnoreEmptyTextNodes(false);
    parser->setValidatingParser(true);
    return parser;
}
} // namespace

std::shared_ptr<DyXMLDocument> DyXMLDocument::documentWithString(const QString& text)
{
    auto document = DyXMLDocument::document();
    document->m_sourceLength = text.size();
    DyXMLNodePool::Scope pooled;
    documentParser()->parseXMLString(text, document->parserModel());
    return document;
}

// Bytes that are not UTF-8 are refused with a log line instead of reaching
// the parser as no text. The bytes are decoded a piece at a time as they are
// parsed: the tree keeps its values' characters, not the decoded document.
std::shared_ptr<DyXMLDocument> DyXMLDocument::documentWithData(const QByteArray& data)
{
    const QByteArrayView whole(data);
    return documentWithData(std::span<const QByteArrayView>(&whole, 1));
}

std::shared_ptr<DyXMLDocument> DyXMLDocument::documentWithData(std::span<const QByteArrayView> runs)
{
    auto document = DyXMLDocument::document();
    DyXMLNodePool::Scope pooled;
    // A document that fails is dropped, whatever its parse made: the bytes
    // are checked as they are read, not in a pass of their own first.
    const std::optional<qsizetype> length =
        documentParser()->parseXMLData(runs, document->parserModel(), DyXMLParser::kPieceBytes, DyXMLParser::UTF8Check::WhileParsing);
    if (!length) {
        qsizetype bytes = 0;
        for (const QByteArrayView run : runs)
            bytes += run.size();
        platform::log(QStringLiteral("documentWithData: %1 bytes are not valid UTF-8; no document made").arg(bytes));
        return nullptr;
    }
    document->m_sourceLength = *length;
    return document;
}

std::shared_ptr<DyXMLDocument> DyXMLDocument::documentWithContentsOfFile(const QString& path)
{
    QString error;
    const std::optional<QByteArray> bytes = platform::FileReading::contentsOfFile(path, &error);
    if (!bytes) {
        platform::log(QStringLiteral("documentWithContentsOfFile: can't read %1: %2").arg(path, error));
        return nullptr;
    }
    auto document = documentWithData(*bytes);
    if (document)
        document->setName(path);
    return document;
}

std::shared_ptr<DyXMLDocument> DyXMLDocument::documentWithContentsOfURL(const QUrl& url)
{
    const QUrl repaired = DyDocumentLocation::repairedFileURL(url);
    if (!repaired.isLocalFile()) {
        platform::log(QStringLiteral("documentWithContentsOfURL: %1 is not a file URL; not read")
                          .arg(repaired.toString(QUrl::RemoveUserInfo)));
        return nullptr;
    }
    auto document = documentWithContentsOfFile(repaired.toLocalFile());
    if (document)
        document->setName(DyDocumentLocation::repairedFileURLText(repaired.toString()));
    return document;
}
