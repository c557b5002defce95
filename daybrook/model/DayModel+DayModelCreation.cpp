#include "daybrook/model/DayModel.h"

std::shared_ptr<DayModel> DayModel::modelWithDate(const platform::CalendarDate& date)
{
    return std::make_shared<DayModel>(date);
}

void DayModel::insertEventsFromModel(const DayModel& model)
{
    // A copy: the other model may be this one.
    const EventList events = model.events();
    for (const auto& event : events)
        insertEvent(event);
}
