#pragma once

#include <memory>

class Event;

// What a calendar window's controller tells the small event windows that
// follow it: the selected event of its document's calendar model. The
// window's delegate answers it when the window is a calendar window.
class DyCalendarWindowSelection {
public:
    virtual ~DyCalendarWindowSelection() = default;
    virtual std::shared_ptr<Event> selectedEvent() const = 0;
};
