#pragma once

#include "platform/core/CalendarDate.h"

#include <memory>

class Event;

// What lists ask of the cell that draws an item (the class "CalendarItemCell",
// made by name): which item to draw and how.
class CalendarItemCellInterface {
public:
    virtual ~CalendarItemCellInterface() = default;
    virtual void setEvent(const std::shared_ptr<Event>& event) = 0;
    // The times of the occurrence shown.
    virtual void setStartTime(const platform::CalendarDate& start) = 0;
    virtual void setEndTime(const platform::CalendarDate& end) = 0;
    // Whether the row shows the item's date (lists grouped by day show it on each day's first row).
    virtual void setDisplayDate(bool flag) = 0;
    // Time and summary in two columns.
    virtual void setTwoColumnLayout(bool flag) = 0;
};
