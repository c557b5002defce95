/*
 * Splits the day's items by isBannerItem into two lists that share no item and keep the order of
 * m_events.
 */
#include "daybrook/model/DayModel.h"

#include "DyFoundation/DayUtilities.h"

#include <cmath>

bool DayModel::isBannerItem(const Event& event)
{
    if (!event.hasStartTime())
        return true;
    // The fraction is cut before comparing: with a day length of 86400, a duration of 86399.9
    // counts as 86399 and stays timed.
    const double duration = std::trunc(event.duration());
    return duration > 0 && duration >= DayUtilities::dayTimeInterval();
}

std::optional<DayModel::EventList> DayModel::eventsWhere(bool banner) const
{
    EventList events;
    for (const auto& event : m_events)
        if (isBannerItem(*event) == banner)
            events.push_back(event);
    if (events.empty())
        return std::nullopt;
    return events;
}

std::optional<DayModel::EventList> DayModel::bannerEvents() const
{
    return eventsWhere(true);
}

std::optional<DayModel::EventList> DayModel::timeEvents() const
{
    return eventsWhere(false);
}
