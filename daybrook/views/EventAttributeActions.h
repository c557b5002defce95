#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

#include "daybrook/views/ItemChange.h"
#include "platform/ui/Color.h"

class Event;
class EventClientView;
class EventItem;
namespace platform {
class Object;
} // namespace platform

// The attribute actions of an item (duplicate, end time, lock, colour,
// priority, status) and the apply operations of their changes. Each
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

    // Applies a change of colour, priority, status or summary to the view's
    // item, each through the document with its undo step; false when refused.
    static bool applyChange(EventClientView& view, const ItemChange& change);
    static bool updateColor(EventClientView& view, const ItemChange& change, const ItemChange::Color& color);
    static bool updatePriority(EventClientView& view, const ItemChange& change, const ItemChange::Priority& priority);
    static bool updateStatus(EventClientView& view, const ItemChange& change, const ItemChange::Status& status);
    static bool updateSummary(EventClientView& view, const ItemChange& change, const ItemChange::Summary& summary);

    // "EventChanged" for the key, with the view as "Sender".
    static void postEventChanged(EventClientView& view, const EventRef& event, const QString& key);

private:
    // A value chosen in a menu (its tag) for the selected item: recorded,
    // then applied when changes says the item takes it.
    struct ValueAction {
        QString historyName;
        QString action;
        ItemChange::Field (*field)(int tag);
    };
    void setValueFromMenuItem(EventClientView& view, Sender sender, const ValueAction& action,
                              const std::function<bool(const Event&, int)>& changes);
    // A change of the item on the view's day.
    static ItemChange changeOfItem(EventClientView& view, EventItem& item, ItemChange::Field field);
    // Applies the change, or hands it to the repeated-event question when
    // the item repeats.
    static void applyOrAskAboutSeries(EventClientView& view, ItemChange change);
};
