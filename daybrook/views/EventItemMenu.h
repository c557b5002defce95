#pragma once

#include <QStringList>
#include <memory>
#include <optional>

class Event;
class EventClientView;
namespace platform {
class Event;
class Menu;
class MenuItem;
} // namespace platform

// The item menus of a window's item views: the context menu of an item and
// its submenus, the creation, conversion and information menus that the main
// menu, the action button and the toolbar share, and the validation of their
// items against the window's selected event. The menus are built anew on
// every request, their items without targets so that they reach the first
// responder; the tag, not the title, names the items whose submenu depends
// on the item or the window.
class EventItemMenu {
public:
    using EventRef = std::shared_ptr<::Event>;
    using MenuRef = std::shared_ptr<platform::Menu>;

    enum MenuTag {
        HistoryMenuTag = 991,
        NewMainMenuTag = 992,
        ColorsMenuTag = 993,
        ConvertMenuTag = 994,
        MoveMenuTag = 995,
        NewMenuTag = 996,
        StatusMenuTag = 997,
        PriorityMenuTag = 998,
        AttachmentsMenuTag = 999,
    };

    // ---- Builders
    // "Appointment", "ToDo", "Note": an index is the tag of every per-class item.
    static const QStringList& newItemArray();
    // One item per class sending action, tagged with the class's index; with
    // keys, Command-Shift-1 to 3.
    static MenuRef eventMenuWithTitle(const QString& title, const QString& action, bool keyEquivalents);
    static MenuRef newMenuWithKeyEquivalents(bool flag);
    static MenuRef newMainMenu() { return newMenuWithKeyEquivalents(true); }
    // The creation menu of the item views (no keys).
    static MenuRef newMenu() { return newMenuWithKeyEquivalents(false); }
    static MenuRef convertMenu();
    static MenuRef infoMenuWithKeyEquivalents(bool keys, bool showPanelItem);
    // The whole item menu, its item-dependent submenus not yet attached.
    static MenuRef contextMenu();

    // ---- The menu of a click in the view
    // A right click: on an item the whole menu (on its attachment badge the
    // Attachments menu alone), elsewhere the creation menu. The view becomes
    // first responder first; nothing when it cannot.
    MenuRef menuForEvent(EventClientView& view, const platform::Event& event);
    // The submenu of a tagged item made again for the event (nothing: an
    // empty one, so that the item still shows as a submenu).
    void updateSubmenuOfItem(const EventClientView& view, platform::MenuItem& item, const EventRef& event);
    // The view becomes the target of every item, at any depth, whose action it answers.
    static void resetTargetForMenu(EventClientView& view, platform::Menu& menu);
    // The item of a menu outside the calendar views takes the Attachments
    // menu of the event selected in the main calendar window; no submenu
    // when the main window is no calendar window or selects nothing.
    static void updateAttachmentMenuForMenuItem(platform::MenuItem& item);

    // ---- Validation against the window's selected event
    // The answer for an item of the item menus; nothing for any other item,
    // which the view's own responder rules decide.
    std::optional<bool> validateMenuItem(EventClientView& view, platform::MenuItem& item);
    // A Convert or Move menu shown on its own marks the selected item's kind or calendar.
    void menuNeedsUpdate(const EventClientView& view, platform::Menu& menu);
};
