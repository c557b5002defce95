/*
 * Turns the event records of calendar documents into HTML and fits the result to the encoding the
 * context asks for. stringForDocuments joins the markup of the single events; dataForDocuments
 * encodes that text as it is, while finishConvertedString makes a whole page of a text, from a
 * template or with a bare XML declaration. Both replace characters the encoding lacks by numeric
 * references. They part over an unknown encoding number: dataForDocuments returns nothing,
 * finishConvertedString goes on with UTF-8.
 */
#include "daybrook/interchange/DyHTMLCalendarConverter.h"

#include "daybrook/interchange/Event+HTMLSupport.h"

#include <DyDOMModel/DyXMLDocument.h>
#include <DyDOMModel/DyXMLElement.h>
#include <DyXMLControl/DyXMLDocumentManager.h>
#include <DyXMLControl/DyXMLGenericRecord.h>
#include <daybrookLogic/Event.h>
#include <platform/core/ClassRegistry.h>
#include <platform/core/Log.h>
#include <platform/core/PathText.h>
#include <platform/core/Resources.h>
#include <platform/core/TextEncoding.h>
#include <platform/core/UserDefaults.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kConverterName = QStringLiteral("DyHTMLCalendarConverter");
const QString kOpen = QStringLiteral("<$");
const QString kClose = QStringLiteral("$>");
// Templates are small pages; a larger file is no template.
constexpr qint64 kTemplateSizeLimit = 4 * 1024 * 1024;

// The text of template bytes: UTF-8, or UTF-16 after its byte-order mark.
std::optional<QString> decodedTemplate(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return platform::TextEncoding::encodingWithNumber(10)->decode(bytes);
    std::optional<QString> text = platform::TextEncoding::utf8().decode(bytes);
    // A byte-order mark left in front would keep withDeclaredEncoding from finding the XML
    // declaration, which it expects at the start.
    if (text && text->startsWith(QChar(0xFEFF)))
        text->remove(0, 1);
    return text;
}

// The template file of that name in the user's folder, symbolic links
// resolved; null when there is none.
QString userTemplatePath(const QString& name)
{
    const QString folder = platform::UserDefaults::standard().stringForKey(QStringLiteral("TemplatePath"));
    if (folder.isEmpty())
        return QString();
    const QString path = platform::PathText::stringByExpandingTildeInPath(folder) + QLatin1Char('/') + name + QStringLiteral(".html");
    const QFileInfo file(path);
    return file.isFile() ? file.canonicalFilePath() : QString();
}

// A leading XML declaration naming the encoding instead of the one it names.
QString withDeclaredEncoding(const QString& page, const QString& encoding)
{
    // The first group is all up to the opening quote, the second the quote itself, which must also
    // close the value. For UTF-16, encoding='utf-8' becomes encoding='UTF-16' and keeps its single
    // quotes. A page without such a declaration is returned unchanged.
    static const QRegularExpression declaration(QStringLiteral(R"(^(\s*<\?xml[^>]*?encoding\s*=\s*)(["'])[^"']*\2)"));
    QString result = page;
    const QRegularExpressionMatch match = declaration.match(page);
    if (match.hasMatch())
        result.replace(match.capturedStart(), match.capturedLength(),
                       match.captured(1) + match.captured(2) + encoding + match.captured(2));
    return result;
}

} // namespace

QString DyHTMLCalendarConverter::className() const { return kConverterName; }

void DyHTMLCalendarConverter::registerConverter()
{
    DyXMLDocumentManager::registerDocumentConverter<DyHTMLCalendarConverter>(kConverterName);
}

bool DyHTMLCalendarConverter::canConvertToType(const QString& type) const { return type == QLatin1String("HTML"); }

QString DyHTMLCalendarConverter::stringRepresentationForElement(const DyXMLNode& record, const QVariantMap& contextInfo)
{
    // A record that is not generic, or has no event bound, gives a null string and so adds nothing
    // to the joined text.
    const auto* generic = dynamic_cast<const DyXMLGenericRecord*>(&record);
    const auto event = generic ? std::dynamic_pointer_cast<Event>(generic->boundUserObject()) : nullptr;
    return event ? EventHTMLSupport::HTMLRepresentationWithDictionary(*event, contextInfo) : QString();
}

QString DyHTMLCalendarConverter::stringForDocuments(const DocumentList& documents, const QVariantMap& contextInfo)
{
    QString text;
    // The output follows the order of the documents, then of the entity names, then of the records
    // in their section; null documents and absent sections are passed over.
    for (const auto& document : documents)
        for (const QString& entity : DyXMLDocumentConverter::entityNames())
            if (const auto section = document ? document->elementWithName(entity) : nullptr)
                for (const DyXMLNodeRef& record : section->childNodes())
                    if (record)
                        text += stringRepresentationForElement(*record, contextInfo);
    return text;
}

std::optional<QByteArray> DyHTMLCalendarConverter::dataForDocuments(const DocumentList& documents, const QString&,
                                                                     const QVariantMap& contextInfo) const
{
    const std::optional<platform::TextEncoding> encoding = encodingOfContext(contextInfo);
    if (!encoding)
        return std::nullopt;
    return encoding->encode(referencingUnencodable(stringForDocuments(documents, contextInfo), *encoding));
}

QString DyHTMLCalendarConverter::finishConvertedString(const QString& text, const QVariantMap& contextInfo) const
{
    const platform::TextEncoding encoding = encodingOfContext(contextInfo).value_or(platform::TextEncoding::utf8());
    const QString templateText = templateNamed(contextInfo.value(QStringLiteral("Template")).toString());
    QString page = templateText.isEmpty() ? QString() : pageWithTemplate(templateText, text, contextInfo);
    // Null means that no template was found or that it has no placeholder; the text then stands
    // alone after a declaration.
    if (page.isNull())
        page = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(encoding.name()) + text;
    else
        page = withDeclaredEncoding(page, encoding.name());
    // Done last, because the template's own text and the title can also hold characters the
    // encoding lacks.
    return referencingUnencodable(page, encoding);
}

// Copies the template and fills its placeholders; null when there are none. In "<p><$Title$></p>"
// the opening mark is at 3, the key runs from 5 to the closing mark at 10, and copying resumes at
// 12. Only the template is scanned, so a "<$" within the events' text is left alone.
QString DyHTMLCalendarConverter::pageWithTemplate(const QString& templateText, const QString& text, const QVariantMap& contextInfo)
{
    QString page;
    qsizetype last = 0;
    bool found = false;
    qsizetype scan = 0;
    for (;;) {
        const qsizetype open = templateText.indexOf(kOpen, scan);
        if (open < 0)
            break;
        qsizetype keyStart = open + kOpen.size();
        // Spaces before the key are skipped but those after it belong to it: "<$ Title$>" is
        // filled, "<$Title $>" is an unknown key.
        while (keyStart < templateText.size() && templateText.at(keyStart).isSpace())
            ++keyStart;
        const qsizetype close = templateText.indexOf(kClose, keyStart);
        if (close < 0)
            break;
        const QString key = templateText.mid(keyStart, close - keyStart);
        // An empty key ends the scan, as a missing closing mark does; the rest of the template,
        // this mark included, is copied as written.
        if (key.trimmed().isEmpty())
            break;
        page += QStringView(templateText).mid(last, open - last);
        // The title is plain text and must be escaped; the event list is markup already and goes
        // in as it is. An unknown key leaves nothing in its place.
        if (key == QLatin1String("Title"))
            page += contextInfo.value(QStringLiteral("Title")).toString().toHtmlEscaped();
        else if (key == QLatin1String("EventList"))
            page += text;
        found = true;
        last = close + kClose.size();
        scan = last;
    }
    if (!found)
        return QString();
    page += QStringView(templateText).mid(last);
    return page;
}

QString DyHTMLCalendarConverter::templateNamed(const QString& name)
{
    // The name is the program's own, but it becomes part of a path.
    if (name.isEmpty() || !platform::PathText::isSafePathComponent(name))
        return QString();
    QByteArray bytes;
    const QString path = userTemplatePath(name);
    QFile file(path);
    // The user's file goes before the built-in template of the same name, which steps in when the
    // file is missing, too large or cannot be opened. An empty user file does not fall back: it
    // counts as no template.
    if (!path.isEmpty() && file.size() <= kTemplateSizeLimit && file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    else
        bytes = platform::Resources::dataForResource(name, QStringLiteral("html"));
    if (bytes.isEmpty())
        return QString();
    const std::optional<QString> text = decodedTemplate(bytes);
    if (!text)
        platform::log(QStringLiteral("HTML export: the template %1 is no UTF-8 text; the page is made without it").arg(name));
    return text.value_or(QString());
}

std::optional<platform::TextEncoding> DyHTMLCalendarConverter::encodingOfContext(const QVariantMap& contextInfo)
{
    // A missing or non-numeric entry reads as 0, which stands for UTF-8.
    const quint64 number = contextInfo.value(QStringLiteral("Encoding")).toULongLong();
    const std::optional<platform::TextEncoding> encoding =
        number == 0 ? platform::TextEncoding::utf8() : platform::TextEncoding::encodingWithNumber(number);
    if (!encoding)
        platform::log(QStringLiteral("HTML export: no text encoding has the number %1; nothing written").arg(number));
    return encoding;
}

QString DyHTMLCalendarConverter::referencingUnencodable(const QString& text, const platform::TextEncoding& encoding)
{
    // Usually the whole text can be encoded, and the test of each character is spared.
    if (encoding.encode(text))
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken as one character, since neither half can be encoded alone:
        // U+1F600 becomes "&#128512;" where the encoding lacks it.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        if (encoding.encode(character))
            result += character;
        else
            result += QStringLiteral("&#%1;").arg(character.toUcs4().value(0));
        i += length;
    }
    return result;
}
