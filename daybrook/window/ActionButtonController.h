#pragma once

#include "daybrook/views/ToolbarItemController.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Menu.h"

class QMenu;

namespace platform {
class Event;
class View;
} // namespace platform

// The toolbar's action button: it pops up the actions menu for the item
// selected in the main window, with the submenus New, Colors, Attachments,
// Priority, Status, Convert and Move made for that item by the item view
// that is the window's first responder. Without a selected item the five
// item submenus are disabled while New and Colors stay usable. The menu
// opens over the focused source list, else over the window's selected
// item view, else over its calendar page.
class ActionButtonController : public ToolbarItemController, public platform::MenuDelegate {
public:
    static inline const QString kNibName = QStringLiteral("ActionButton");
    // The tags of the actions menu's entries (those of the item context menu).
    enum Tag {
        ColorsTag = 993,
        ConvertTag = 994,
        MoveTag = 995,
        NewTag = 996,
        StatusTag = 997,
        PriorityTag = 998,
        AttachmentsTag = 999,
    };

    ActionButtonController();
    QString className() const override { return QStringLiteral("ActionButtonController"); }

    // The actions menu, from the interface.
    std::shared_ptr<platform::Menu> menu() const override { return m_menu; }
    void setMenu(const std::shared_ptr<platform::Menu>& menu);

    // The button's action: the submenus made for the selected item, then
    // the menu popped up for the main window's current event.
    void showMenuAction(platform::Object* sender);
    void configMenuAction(platform::Object* sender);
    // Shows the actions menu at the button's place; the shown Qt menu, or
    // nothing when there was nothing to show it over.
    QMenu* popUpMenuWithEvent(const platform::Event& event);
    // The submenus for the selected item of the main window's first
    // responder; nothing changes when that is no item view.
    void resetSelectedItemSpecitifMenus();
    // A hook for subclasses.
    virtual void resetTargetForMenu(platform::Menu& menu) {}
    void menuNeedsUpdate(platform::Menu& menu) override;
    // Accepted and ignored.
    void setTarget(platform::Object* target);

    // The view the menu opens over, in the main window: the focused source
    // list, else the selected item view, else the calendar page.
    platform::View* viewForMenu() const;
    // Where the menu opens: the bottom-left corner of the button, in the
    // main window's base coordinates.
    platform::Point menuLocation() const;

private:
    std::shared_ptr<platform::Menu> m_menu;
};
