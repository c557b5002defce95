/*
 * Fills the list's rows, either from a search or from the store. While a search result is
 * displayed, its array is filtered by the active tags; otherwise each tag becomes one store fetch
 * limited by the chosen duration theme, and repeats are added when that range is closed. Both
 * paths hand over to setEvents, which sorts, so the order in which the tags were fetched does not
 * matter.
 */
#include "daybrook/window/EventController.h"

#include "DyFoundation/DayUtilities.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "daybrookLogic/Event.h"
#include "platform/core/KeyValueCoding.h"

using platform::CalendarDate;

std::optional<EventController::EventList> EventController::eventsForFilters(const Tags& tags)
{
    CalendarModel* model = document() ? document()->calendarModel() : nullptr;
    if (tags.isEmpty() || !model)
        return std::nullopt;

    CalendarDate from, to;
    const bool displayAll = selectedDurationTheme() == u"*";
    if (!displayAll) {
        displayFromDate(&from, &to);
        if (from.isValid())
            from = DayUtilities::firstOfDay(from);
        if (to.isValid())
            to = DayUtilities::lastOfDay(to);
    }
    // Repeats are added only between two valid ends. With the theme "*" both dates stay invalid,
    // so addRepeatedTo is skipped and the fetched items are returned as they are.
    const bool closed = from.isValid() && to.isValid();
    QVariantMap userInfo{{QStringLiteral("displayAll"), displayAll}};
    if (closed) {
        userInfo.insert(QStringLiteral("from"), platform::toVariant(from));
        userInfo.insert(QStringLiteral("to"), platform::toVariant(to));
    }

    std::optional<EventList> result;
    QVariantMap repeatInfo{{QStringLiteral("addOnce"), true}};
    for (int tag : tags) {
        const auto specification = m_filters->fetchSpecificationForTag(tag, from, to, userInfo);
        repeatInfo.insert(specification->entityName(), specification->entityName());
        auto items = EventFilterController::itemsOfRecords(model->eventsForFetchSpecification(specification));
        // The store's comparison lets an item without the compared time
        // through; items without times are the rows above the entries, and
        // are not listed twice.
        if (items && specification->qualifier())
            std::erase_if(*items, [](const EventRef& item) {
                return !item->startTime().isValid() && !item->storedEndTime().isValid();
            });
        // One tag answers the fetch itself; several gather into a new list.
        if (tags.size() == 1)
            result = items;
        else if (!result)
            result = items.value_or(EventList());
        else if (items)
            result->insert(result->end(), items->begin(), items->end());
    }
    if (closed) {
        // These are the dates already widened to whole days, so a repeat late on the last day is
        // still inside the range.
        repeatInfo.insert(QStringLiteral("fromDate"), platform::toVariant(from));
        repeatInfo.insert(QStringLiteral("toDate"), platform::toVariant(to));
        result = model->addRepeatedTo(result, repeatInfo);
    }
    return result;
}

void EventController::fetchEvents()
{
    if (displaySearchResult()) {
        // The listed entries are sorted; the result keeps the document's order.
        setEvents(filterArray(m_searchArray, currentFilters()));
        // With an empty search array there is nothing for the filter buttons to act on.
        setFetchMatrixEnabled(!m_searchArray.empty());
        return;
    }
    setEvents(eventsForFilters(currentFilters()));
    CalendarModel* model = document() ? document()->calendarModel() : nullptr;
    // The timeless rows come from the whole model, whatever the duration. The search path leaves
    // them alone because timelessRowCount hides them there.
    setTimelessEvents(model ? model->items().timelessEvents().value_or(EventList()) : EventList());
    setFetchMatrixEnabled(true);
}
