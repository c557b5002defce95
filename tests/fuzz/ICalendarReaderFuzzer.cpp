// The iCalendar and vCalendar reader on any bytes: the records it makes are
// placed in calendar documents and bound to their domain objects, as a
// calendar file, a subscription or a drop would be.
#include <daybrook/interchange/StringVContentParsingExtension.h>
#include <daybrook/interchange/VContentRecord.h>

#include <DyDOMModel/DyXMLDocument.h>
#include <DyDOMModel/DyXMLElement.h>
#include <DyXMLControl/DyXMLEditingContext.h>
#include <DyXMLControl/DyXMLGenericRecord.h>
#include <platform/core/Log.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (platform::setLogSink([](const QString&) {}), true);
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QVariantMap configuration;
    const std::vector<VContentRecord> records = StringVContentParsingExtension::vContentWithData(bytes, &configuration);
    auto document = DyXMLEditingContext::documentWithElements(std::nullopt, QStringLiteral("events"));
    const auto section = document->elementWithName(QStringLiteral("events"));
    for (const VContentRecord& record : records) {
        const auto node = std::dynamic_pointer_cast<DyXMLGenericRecord>(record.appendToNode(*document, section));
        if (!node)
            continue;
        for (const char* key : {"uid", "startTime", "endTime", "summary", "note", "location", "recurrence", "reminders",
                                "attendees", "attachments", "organizer", "priority", "status"})
            node->valueForKey(QString::fromLatin1(key));
    }
    document->description();
    return 0;
}
