// The iCalendar and vCalendar reader on any bytes: the records it makes are
// placed in calendar documents and bound to their domain objects, as a
// calendar file, a subscription or a drop would be, and the documents are
// written back as iCalendar, which reads again. Saved again from the same
// items, a calendar writes what its first save wrote (the time stamps of
// items without one aside); saved from what that save reads back as, it
// writes the same uids and texts: every item keeps the uid it has or was
// given, and every text its escapes.
#include <daybrook/interchange/DyiCalendarConverter.h>
#include <daybrook/interchange/StringVContentParsingExtension.h>

#include <DyDOMModel/DyXMLDocument.h>
#include <DyDOMModel/DyXMLElement.h>
#include <DyXMLControl/DyXMLGenericRecord.h>
#include <platform/core/Log.h>

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The items of calendar data, with the documents that hold them.
struct Items {
    DyXMLDocumentConverter::ConvertedCalendar converted;
    DyXMLNodeList list;
};

std::optional<Items> itemsOfData(const QByteArray& data)
{
    DyiCalendarConverter converter;
    converter.initWithData(data, QUrl());
    const auto reading = converter.readRecords();
    if (!reading)
        return std::nullopt;
    Items items{DyiCalendarConverter::documentsForRecords(*reading), {}};
    for (const auto& document : items.converted.documents)
        for (const char* entity : {"events", "todos", "notes"})
            if (const auto section = document->elementWithName(QString::fromLatin1(entity)))
                for (const DyXMLNodeRef& node : section->childNodes())
                    items.list.push_back(node);
    return items;
}

// A save without the time stamps it makes as it writes.
QString unstamped(QString saved)
{
    static const QRegularExpression stamp(QStringLiteral("\r\nDTSTAMP:[0-9TZ]+\r\n"));
    return saved.replace(stamp, QStringLiteral("\r\n"));
}

// The uid and text lines of a save, unfolded, in their order. The blanks
// around a value are left out: the reader trims them, so a value whose
// blanks stood beside a control character (which no save writes) loses them
// only at the second reading.
QStringList uidAndTextLines(QString saved)
{
    static const QRegularExpression property(QStringLiteral("^(UID|SUMMARY|DESCRIPTION|LOCATION)[:;]"));
    QStringList lines;
    for (const QString& line : saved.replace(QStringLiteral("\r\n "), QString()).split(QStringLiteral("\r\n")))
        if (property.match(line).hasMatch())
            lines.append(line.section(u':', 0, 0) + u':' + line.section(u':', 1).trimmed());
    return lines;
}

void expectSame(const QString& first, const QString& again, const char* what)
{
    if (first == again)
        return;
    std::fprintf(stderr, "saved again, the calendar wrote %s\n%s\ninstead of\n%s\n", what, qPrintable(again), qPrintable(first));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (platform::setLogSink([](const QString&) {}), true);
    (void)quiet;
    const auto read = itemsOfData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!read)
        return 0;
    const DyXMLNodeList& items = read->list;
    // Written once from the stored values, once from the bound objects.
    const QString written = DyiCalendarConverter::stringForItems(items, {});
    expectSame(unstamped(written), unstamped(DyiCalendarConverter::stringForItems(items, {})), "from the same items");
    for (const DyXMLNodeRef& node : items)
        if (const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(node))
            for (const char* key : {"uid", "startTime", "endTime", "summary", "note", "location", "recurrence", "reminders",
                                    "attendees", "attachments", "organizer", "priority", "status"})
                record->valueForKey(QString::fromLatin1(key));
    const QString rewritten = DyiCalendarConverter::stringForItems(items, {});
    StringVContentParsingExtension::vContentWithConfiguration(written, nullptr);
    StringVContentParsingExtension::vContentWithConfiguration(rewritten, nullptr);
    if (const auto reread = itemsOfData(written.toUtf8()))
        expectSame(uidAndTextLines(written).join(u'\n'), uidAndTextLines(DyiCalendarConverter::stringForItems(reread->list, {})).join(u'\n'),
                   "from what it read back as");
    return 0;
}
