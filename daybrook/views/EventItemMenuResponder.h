#pragma once

#include <QString>
#include <memory>

class EventClientView;
class EventItem;
namespace platform {
class MenuItem;
class Object;
} // namespace platform

// The commands the item menus send: creating an item of a chosen class
// (also in a chosen calendar), converting the selected item's event to
// another class, and moving it to another calendar or by a fixed time. Each
// takes the item view that received it and its menu item; changes go through
// the window's document with the view as sender, and the commands are
// recorded by name in the action history, from which the History menu
// applies them again to another item.
class EventItemMenuResponder {
public:
    using ItemRef = std::shared_ptr<EventItem>;
    using Sender = platform::Object*;

    void newItem(EventClientView& view, Sender sender);
    // The new item opens its summary for typing once the menu has closed.
    void newItemForCalendar(EventClientView& view, const QString& className, const QString& calendarID);
    // The unique id of the item's calendar, else its title.
    static QString calendarIDForMenuItem(const platform::MenuItem& item);
    void convertItem(EventClientView& view, Sender sender);
    void moveToCalendar(EventClientView& view, Sender sender);
    void moveByTimeAction(EventClientView& view, Sender sender);
    // Creates an event of the class on the view's day, inserts its item
    // through the document and selects it; the item, or nothing.
    static ItemRef createItem(EventClientView& view, const QString& className);
};
