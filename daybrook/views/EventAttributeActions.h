#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/Color.h"

class Event;
class EventClientView;
class EventItem;
namespace platform {
class Object;
} // namespace platform

// The attribute actions of an item (duplicate, end time, lock, colour,
// priority, status) and the apply operations of their change records. Each
// action takes the item view that received it and acts on that view's
// selected item; the action is recorded in the action history first, and a
// repeated item's change goes to the repeated-event question of the view.
class EventAttributeActions {
public:
    using EventRef = std::shared_ptr<Event>;
    using ItemRef = std::shared_ptr<EventItem>;
    using Sender = platform::Object*;

    void cloneItem(EventClientView& view, Sender sender);
    void toggleEndTime(EventClientView& view, Sender sender);
    void toggleLocked(EventClientView& view, Sender sender);
    void colorMenuAction(EventClientView& view, Sender sender);
    // The colour panel's colour, unless the panel serves the inspector or the preferences.
    void changeColor(EventClientView& view, Sender sender);
    void setColorForItem(EventClientView& view, const std::optional<platform::Color>& color, EventItem& item);
    void setPriorityFromMenuItem(EventClientView& view, Sender sender);
    void setStatusFromMenuItem(EventClientView& view, Sender sender);
    // The banner edits the selected item's note below or beside the item;
    // without a selected item it follows nothing and fades out.
    void showNoteEditor(EventClientView& view, Sender sender);

    // The apply operations of change records, by the record's "action".
    static bool hasChangeOperation(const QString& action);
    // Applies the record by its named operation; false when refused.
    static bool applyChange(EventClientView& view, const QString& action, const QVariantMap& record);
    static bool updateColorWithDictionary(EventClientView& view, const QVariantMap& record);
    static bool updatePriorityWithDictionary(EventClientView& view, const QVariantMap& record);
    static bool updateStatusWithDictionary(EventClientView& view, const QVariantMap& record);
    static bool updateEventWithDictionary(EventClientView& view, const QVariantMap& record);

    // "EventChanged" for the key, with the view as "Sender".
    static void postEventChanged(EventClientView& view, const EventRef& event, const QString& key);

private:
    // A value chosen in a menu (its tag) for the key of the selected item:
    // recorded, then applied when changes says the item takes it.
    struct ValueAction {
        QString historyName;
        QString action;
        QString key;
        QString apply;
    };
    void setValueFromMenuItem(EventClientView& view, Sender sender, const ValueAction& action,
                              const std::function<bool(const Event&, int)>& changes);
    // A record of an attribute change of the item on the view's day.
    static QVariantMap changeRecord(EventClientView& view, EventItem& item, const QString& key, const QString& action);
    // Sends the record to its apply operation, or to the repeated-event
    // question when the item repeats.
    static void applyChangeRecord(EventClientView& view, const EventRef& event, const QVariantMap& record);
};
