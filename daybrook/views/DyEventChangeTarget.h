#pragma once

#include <memory>

class Event;
struct ItemChange;

// What an item view that hands a change to the repeated-event dialog
// answers (the change's "target"). The view is an object of the platform,
// so the change holds it weakly.
class DyEventChangeTarget {
public:
    virtual ~DyEventChangeTarget() = default;

    // Whether the event may change now (a selected item and the document's
    // consent); selects the event's item and beeps on refusal.
    virtual bool canUpdateEvent(const std::shared_ptr<Event>& event) = 0;
    // Lays the items out again from their events and redisplays the view, so
    // that a dragged item goes back to where its event is.
    virtual void updateEventItemsFrames() = 0;
    // Applies the change to its item; a refused change shows the items as
    // their events are.
    virtual void performChange(const ItemChange& change) = 0;
};
