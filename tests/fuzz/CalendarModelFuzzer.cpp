// Any bytes as a calendar package shown in a calendar model, the way a
// subscribed or copied calendar reaches the views: the input is cut at form
// feeds into events.xml, todos.xml and notes.xml, a model over the package
// builds the month and the year of the sample files and of its first item,
// lists its items, and the package is written back and shown once more. No exception escapes the model, and each step ends in
// bounded time.
#include "FuzzPackage.h"

#include <DyDOMModel/DyXMLNode.h>
#include <DyDOMModel/DyDocumentLocation.h>
#include <DyXMLControl/DyXMLEditingContext.h>
#include <daybrook/model/CalendarModel.h>
#include <daybrook/model/DyCalendar.h>
#include <platform/core/CalendarDate.h>
#include <platform/core/Log.h>

#include <cstddef>
#include <cstdint>
#include <vector>

using platform::CalendarDate;

namespace {

DyXMLEditingContext& context() { return DyXMLEditingContext::defaultEditingContext(); }

// Builds what a calendar window shows around each date and reads the lists.
void show(CalendarModel& model, const std::vector<CalendarDate>& dates)
{
    for (const CalendarDate& date : dates) {
        if (!date.isValid())
            continue;
        model.buildMonthModelForDate(date, true);
        model.buildWeekModelForDate(date, true);
        model.buildYearModelForDate(date, true);
    }
    model.events();
    model.todos();
    model.notes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (platform::setLogSink([](const QString&) {}), true);
    (void)quiet;
    const QStringList entities = CalendarModel::entities();
    writeFuzzPackage(data, size, entities);
    const DyDocumentLocation location = DyDocumentLocation::withPath(fuzzPackageFolder());
    std::vector<CalendarDate> dates = {*CalendarDate::fromDocumentText(QStringLiteral("2006-05-15")),
                                       *CalendarDate::fromDocumentText(QStringLiteral("1997-09-02"))};
    {
        const auto model = CalendarModel::modelWithCalendar(DyCalendar::calendarWithURL(location));
        const auto items = model->events();
        if (items && !items->empty() && items->front())
            dates.push_back(items->front()->valueForKey(QStringLiteral("startTime")).value<CalendarDate>());
        show(*model, dates);
        context().setChanged(true, location, entities);
        context().commitDocumentsForPathToFile(location, entities);
        model->closeModel();
    }
    context().closeDocumentsForPath(location, entities);
    {
        // What was written is shown again.
        const auto model = CalendarModel::modelWithCalendar(DyCalendar::calendarWithURL(location));
        show(*model, dates);
        model->closeModel();
    }
    context().closeDocumentsForPath(location, entities);
    return 0;
}
