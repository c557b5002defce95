#include "DyXMLParser/DyXMLParser.h"

#include "platform/core/FileReading.h"

#include <QFile>
#include <QStringDecoder>

std::shared_ptr<DyXMLParser> DyXMLParser::parser() { return std::make_shared<DyXMLParser>(); }

std::shared_ptr<DyXMLParser> DyXMLParser::parserWithString(const QString& text)
{
    return std::make_shared<DyXMLParser>(text);
}

std::shared_ptr<DyXMLParser> DyXMLParser::parserWithModel(std::shared_ptr<DyXMLModel> model)
{
    return std::make_shared<DyXMLParser>(std::move(model));
}

std::shared_ptr<DyXMLParser> DyXMLParser::parserWithContentsOfFile(const QString& path)
{
    return std::make_shared<DyXMLParser>(contentsOfFile(path));
}

QString DyXMLParser::contentsOfFile(const QString& path)
{
    const std::optional<QByteArray> read = platform::FileReading::contentsOfFile(path);
    if (!read)
        return QString();
    const QByteArray& bytes = *read;
    // A byte-order mark names the encoding (and is dropped); without one the
    // text is in the system's 8-bit encoding.
    QString text;
    if (const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding);
        text = decoder.decode(bytes);
    } else {
        text = QString::fromLocal8Bit(bytes);
    }
    return text.isNull() ? QStringLiteral("") : text; // an empty file is empty text, not none
}
