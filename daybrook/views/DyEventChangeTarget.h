#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

class Event;

// The keys of a change record: the item, the changed key, the view that
// applies it ("target") by its operation ("action"), the document, the
// item's times on the view's day, and "recurid" for one occurrence.
namespace DyChangeRecord {
inline const QString kEvent = QStringLiteral("event");
inline const QString kKey = QStringLiteral("key");
inline const QString kTarget = QStringLiteral("target");
inline const QString kAction = QStringLiteral("action");
inline const QString kDocument = QStringLiteral("document");
inline const QString kStart = QStringLiteral("start");
inline const QString kEnd = QStringLiteral("end");
inline const QString kRecurid = QStringLiteral("recurid");
} // namespace DyChangeRecord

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
