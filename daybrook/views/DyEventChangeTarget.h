#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

class Event;

// What an item view that hands a change record to the repeated-event dialog
// answers (the record's "target"). The view is an object of the platform, so
// the record holds it as an ObjectRef.
class DyEventChangeTarget {
public:
    virtual ~DyEventChangeTarget() = default;

    // Whether the event may change now (a selected item and the document's
    // consent); selects the event's item and beeps on refusal.
    virtual bool canUpdateEvent(const std::shared_ptr<Event>& event) = 0;
    // Lays the items out again from their events and redisplays the view, so
    // that a dragged item goes back to where its event is.
    virtual void updateEventItemsFrames() = 0;
    // Performs the named change operation ("updateTimeWithDictionary:" …)
    // with the record; false when the view has no such operation.
    virtual bool performChangeWithDictionary(const QString& action, const QVariantMap& record) = 0;
};
