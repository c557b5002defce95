#pragma once

#include <QString>
#include <memory>

namespace platform {
class Menu;
class Responder;
class View;
} // namespace platform

// What a toolbar's delegate asks of the owner that made it (the calendar
// window's controller, the inspector): the objects the toolbar
// configuration names by key. The window's controller also tells the
// action button over which view its menu opens.
class ToolbarOwner {
public:
    virtual ~ToolbarOwner() = default;
    // The target of an item; nothing: the item's action goes to the first responder.
    virtual platform::Responder* targetForKey(const QString& key) = 0;
    // The menu of an item, made anew; nothing: none.
    virtual std::shared_ptr<platform::Menu> menuForKey(const QString& key) = 0;
    // The item view holding the window's selection, and the calendar page.
    virtual platform::View* selectedClientView() const { return nullptr; }
    virtual platform::View* calendarView() const { return nullptr; }
};
