// Any bytes as a calendar package, the way a package copied from another
// machine or a damaged disk is opened: the input is cut at form feeds into
// events.xml, todos.xml and notes.xml, the package is read through the object
// store, every item is bound to its domain object, repeated items are
// expanded over the month of the sample files and around their own start,
// and the events are saved and read again. Each step ends in bounded time,
// and a save keeps every item the read found.
#include "FuzzPackage.h"

#include <DyDOMModel/DyDocumentLocation.h>
#include <DyXMLControl/DyXMLEditingContext.h>
#include <DyXMLControl/DyXMLGenericRecord.h>
#include <daybrook/model/Event+RecurrenceValidation.h>
#include <daybrookLogic/Event.h>
#include <platform/core/CalendarDate.h>
#include <platform/core/Exception.h>
#include <platform/core/Log.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using platform::CalendarDate;

namespace {

const QStringList kEntities = {QStringLiteral("events"), QStringLiteral("todos"), QStringLiteral("notes")};

DyXMLEditingContext& context() { return DyXMLEditingContext::defaultEditingContext(); }

// The domain objects of an entity's items, bound, in document order.
std::vector<std::shared_ptr<Event>> boundItems(const QString& package, const QString& entity)
{
    std::vector<std::shared_ptr<Event>> items;
    for (const DyXMLNodeRef& node : context().loadElementsForDocumentPath(DyDocumentLocation::withSearchPath(package), entity).value_or(DyXMLNodeList())) {
        auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(node);
        if (!record)
            continue;
        for (const char* key : {"uid", "startTime", "endTime", "summary", "note", "recurrence", "reminders", "attendees"})
            record->valueForKey(QString::fromLatin1(key));
        if (auto event = std::dynamic_pointer_cast<Event>(record->userObjectRef()))
            items.push_back(std::move(event));
    }
    return items;
}

void expand(const Event& event)
{
    if (!event.startTime().isValid())
        return;
    const CalendarDate month = *CalendarDate::fromDocumentText(QStringLiteral("2006-05-01"));
    const CalendarDate start = event.startTime();
    const std::pair<CalendarDate, CalendarDate> ranges[] = {
        {month, month.dateByAddingYears(0, 1, 0, 0, 0, 0)},
        {start.dateByAddingYears(0, 0, -1, 0, 0, 0), start.dateByAddingYears(0, 0, 40, 0, 0, 0)},
    };
    for (const auto& [from, to] : ranges) {
        if (!from.isValid() || !to.isValid())
            continue;
        RecurrenceValidation::repeatedEventsFromDate(event, from, to);
        RecurrenceValidation::occurrencesTouchingDays(event, from, to);
        RecurrenceValidation::isRepeatedOnDay(event, to);
    }
    RecurrenceValidation::durationDays(event);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (platform::setLogSink([](const QString&) {}), true);
    (void)quiet;
    const QList<QByteArray> files = writeFuzzPackage(data, size, kEntities);
    const QString package = DyDocumentLocation::withPath(fuzzPackageFolder()).key();
    try {
        qsizetype before = 0;
        for (const QString& entity : kEntities) {
            const auto items = boundItems(package, entity);
            for (const auto& item : items)
                expand(*item);
            if (entity == kEntities.front())
                before = qsizetype(items.size());
        }
        context().setChanged(true, DyDocumentLocation::withDocumentPath(package), {kEntities.front()});
        const bool saved = context().commitDocumentsForPathToFile(DyDocumentLocation::withDocumentPath(package), {kEntities.front()});
        context().closeDocumentsForPath(DyDocumentLocation::withDocumentPath(package), kEntities);
        if (saved) {
            const qsizetype after = qsizetype(boundItems(package, kEntities.front()).size());
            if (after != before) {
                std::fprintf(stderr, "%lld items read, %lld after a save of:\n%s\n", (long long)before, (long long)after,
                             files.front().constData());
                std::abort();
            }
        }
    } catch (const platform::Exception&) {
        // A documented refusal of the input (an assertion or a DOM exception).
    }
    context().closeDocumentsForPath(DyDocumentLocation::withDocumentPath(package), kEntities);
    return 0;
}
