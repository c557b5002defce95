#pragma once

#include "daybrookLogic/Event.h"
#include "platform/core/Object.h"

#include <QVariantMap>
#include <memory>
#include <vector>

class DyEventFetching;

// The flat item lists of the printed event list, the subscription preview and
// the sync window. A request dictionary says what to list (every key
// optional):
//   "fromDate", "toDate"       CalendarDate: the range of the list
//   "durationTheme"            text; "*" lists every date
//   "events", "todos", "notes" lists of status numbers: the kinds to list and
//                              their statuses; an absent or empty list leaves
//                              the kind out
//   "displayTimeless"          flag: list items without start and end
//   "calendarModel"            the model whose repeated items add occurrences
//                              (only with both dates)
//   "sort"                     "ascending"; anything else: descending days,
//                              ascending times within a day
//   "calendars", "delegate"    read by the model's fetch
class DyCalendarDataSource : public platform::Object {
public:
    using EventList = std::vector<std::shared_ptr<Event>>;

    QString className() const override { return QStringLiteral("DyCalendarDataSource"); }

    // The sorted list: the stored items of the asked kinds that pass the
    // filter (DyDataSourceFetchExtensions), plus the occurrences in the
    // range. Without dates, or with the theme "*", every date is listed.
    static EventList eventsFromModel(DyEventFetching& model, const QVariantMap& userInfo);
};
