#pragma once

class DayModel;
class Event;
class MonthView;

// What the month control answers where the day cells expect an item view:
// it shows no items, and a day model gives it its month.
namespace MonthViewEventSupport {

// Never: a month control shows no items.
bool acceptsEvent(const MonthView& view, const Event& event);
// The control shows the month of the model's date.
void setDayModel(MonthView& view, const DayModel& model);

} // namespace MonthViewEventSupport
