// The iCalendar and vCalendar reader on any bytes: the records it makes are
// placed in calendar documents and bound to their domain objects, as a
// calendar file, a subscription or a drop would be, and the documents are
// written back as iCalendar, which reads again.
#include <daybrook/interchange/DyiCalendarConverter.h>
#include <daybrook/interchange/StringVContentParsingExtension.h>

#include <DyDOMModel/DyXMLDocument.h>
#include <DyDOMModel/DyXMLElement.h>
#include <DyXMLControl/DyXMLGenericRecord.h>
#include <platform/core/Log.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (platform::setLogSink([](const QString&) {}), true);
    (void)quiet;
    DyiCalendarConverter converter;
    converter.initWithData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), QUrl());
    const auto reading = converter.readRecords();
    if (!reading)
        return 0;
    const auto converted = DyiCalendarConverter::documentsForRecords(*reading);
    DyXMLNodeList items;
    for (const auto& document : converted.documents)
        for (const char* entity : {"events", "todos", "notes"})
            if (const auto section = document->elementWithName(QString::fromLatin1(entity)))
                for (const DyXMLNodeRef& node : section->childNodes())
                    items.push_back(node);
    // Written once from the stored values, once from the bound objects.
    const QString written = DyiCalendarConverter::stringForItems(items, {});
    for (const DyXMLNodeRef& node : items)
        if (const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(node))
            for (const char* key : {"uid", "startTime", "endTime", "summary", "note", "location", "recurrence", "reminders",
                                    "attendees", "attachments", "organizer", "priority", "status"})
                record->valueForKey(QString::fromLatin1(key));
    const QString rewritten = DyiCalendarConverter::stringForItems(items, {});
    StringVContentParsingExtension::vContentWithConfiguration(written, nullptr);
    StringVContentParsingExtension::vContentWithConfiguration(rewritten, nullptr);
    return 0;
}
