/*
 * Turns the items under a document's "events" element into one text of the requested pasteboard
 * type. convertDocument checks the type, collects a piece per item, then finishes the whole: HTML
 * pieces become a page through DyHTMLCalendarConverter, while the lines of textLine are returned
 * as they are or wrapped as RTF.
 */
#include "daybrook/interchange/EventListExporter.h"

#include "daybrook/interchange/DyHTMLCalendarConverter.h"
#include "daybrook/model/Event+EventItemExtensions.h"

#include <DyDOMModel/DyXMLDocument.h>
#include <DyDOMModel/DyXMLElement.h>
#include <DyXMLControl/DyXMLGenericRecord.h>
#include <daybrookLogic/Event.h>
#include <platform/core/KeyValueCoding.h>
#include <platform/core/RTFText.h>

namespace {

// The pasteboard types the exporter answers.
const QString kStringType = QStringLiteral("NSStringPboardType");
const QString kRTFType = QStringLiteral("NSRTFPboardType");
const QString kHTMLType = QStringLiteral("NSHTMLPboardType");

// A text as one column: its tabs and line breaks as blanks.
QString column(const QString& text)
{
    QString result = text;
    // The pair goes first so that it becomes one blank; the loop alone would make two of it.
    result.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar& c : result)
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x2028) || c == QChar(0x2029)
            || c == QChar(0x85))
            c = u' ';
    return result;
}

QString plain(const std::optional<platform::AttributedString>& text) { return text ? text->string() : QString(); }

// A missing option allows the column; only a value that reads as false drops it.
bool allows(const QVariantMap& options, const char* key)
{
    const QVariant value = options.value(QString::fromLatin1(key));
    return !value.isValid() || value.toBool();
}

} // namespace

QString EventListExporter::textLine(const Event& event, const QVariantMap& options)
{
    using namespace EventItemExtensions;
    const platform::CalendarDate day = platform::fromVariant<platform::CalendarDate>(options.value(QStringLiteral("Date")));
    QString date, time;
    // Without dates both texts stay empty, but their tabs are still written.
    if (event.startTime().isValid() || event.endTime().isValid()) {
        date = column(eventDateDescription(event, 2, day));
        // The split comes after the cleaning, which would turn the new tab back into a blank.
        // "09:00 - 10:30" thus fills two columns.
        time = column(eventDurationDescription(event, 2, day)).replace(QStringLiteral(" - "), QStringLiteral("\t"));
    }
    QString line = date + u'\t' + time + u'\t' + column(plain(event.summary())) + u'\t';
    // A column switched off takes its tab with it, so no empty column is left.
    if (allows(options, "Location"))
        line += column(event.location()) + u'\t';
    if (allows(options, "Note"))
        line += column(plain(event.note())) + u'\t';
    return line + u'\n';
}

QString EventListExporter::convertDocument(const DyXMLDocument& document, const QString& type, const QVariantMap& options)
{
    if (type != kStringType && type != kRTFType && type != kHTMLType)
        return QString();
    const bool html = type == kHTMLType;
    QString text;
    // Without an "events" element the text stays empty, yet HTML and RTF are still finished below.
    if (const auto events = document.elementWithName(QStringLiteral("events")))
        for (const DyXMLNodeRef& node : events->childNodes()) {
            // Nodes that are no generic record, or are bound to something other than an Event, are
            // skipped.
            const auto* record = dynamic_cast<const DyXMLGenericRecord*>(node.get());
            const auto event = record ? std::dynamic_pointer_cast<Event>(record->boundUserObject()) : nullptr;
            if (!event)
                continue;
            text += html ? DyHTMLCalendarConverter::stringRepresentationForElement(*record, options) : textLine(*event, options);
        }
    if (html)
        return DyHTMLCalendarConverter().finishConvertedString(text, options);
    // Latin-1 maps each RTF byte to one character, so none is lost in the text.
    return type == kRTFType ? QString::fromLatin1(RTFText::rtfWithString(text)) : text;
}

QString EventListExporter::convertDocument(const DyXMLDocument& document, const QString& type)
{
    // Neither "Location" nor "Note" is set here, so textLine keeps both columns.
    return convertDocument(document, type, QVariantMap{{QStringLiteral("Template"), QStringLiteral("EventList")}});
}
