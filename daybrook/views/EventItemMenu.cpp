/*
 * Builds the item menus on request, picks the one that answers a click, and enables, marks and
 * retitles their items against the selected event. A click goes through menuForEvent, which
 * settles the selection, builds the context menu and has updateSubmenuOfItem fill the parents that
 * depend on the item. Validation then works item by item and may replace those submenus again.
 * Nothing is stored between calls: state is read from the view, its window controller and the
 * shared calendar manager. Two kinds of tag meet here, the small class indexes and the values 991
 * to 999 that name submenu parents.
 */
#include "daybrook/views/EventItemMenu.h"

#include "daybrook/views/EventClientView.h"

#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DyCalendar.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/model/DyTemplateDocument.h"
#include "daybrook/model/EventDateExtensions.h"
#include "daybrook/views/DyCustomColorExtensions.h"
#include "daybrook/views/EventMenuExtensions.h"
#include "daybrookLogic/Event.h"
#include "platform/core/Assertion.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowDelegate.h"
#include "daybrook/views/SummaryEditor.h"

#include <cstdlib>

using platform::Menu;
using platform::MenuItem;

namespace {

// Validation recognises some items by comparing their titles with this same lookup, so a builder
// and its check must use the same key.
QString text(const char* key) { return platform::StringsTable::localizedString(QString::fromUtf8(key)); }

// The modifier mask is set even when the key is empty. The default tag 0 is also the index of
// Appointment and the tag of the Details pane, so a tag means something only together with the
// action.
std::shared_ptr<MenuItem> addItem(Menu& menu, const QString& title, const QString& action, const QString& key = QString(),
                                  quint32 modifiers = platform::CommandKeyMask, int tag = 0)
{
    auto item = menu.addItemWithTitle(title, action, tag);
    item->setKeyEquivalent(key);
    item->setKeyEquivalentModifierMask(modifiers);
    return item;
}

// The action stays empty, which is how validateMenuItem tells a submenu parent from a command. A
// null submenu makes a placeholder that updateSubmenuOfItem fills later through its tag.
std::shared_ptr<MenuItem> addSubmenu(Menu& menu, const QString& title, int tag, const std::shared_ptr<Menu>& submenu)
{
    auto item = menu.addItemWithTitle(title, QString(), tag);
    item->setSubmenu(submenu);
    return item;
}

// The template menu of a class, as the platform shows it; nothing without templates.
std::shared_ptr<Menu> templateMenu(const QString& className, int tag)
{
    // The tag is handed on to the template document: 0 for a plain class item, the item's own tag
    // for an item of a calendar submenu.
    const auto described = DyTemplateDocument::sharedDocument().menuForType(className, tag);
    if (!described)
        return nullptr;
    auto menu = std::make_shared<Menu>(described->title);
    for (const auto& entry : described->items) {
        auto item = menu->addItemWithTitle(entry.title, entry.action, entry.tag);
        // Entries without an object keep an invalid variant, which validation tells apart from an
        // item that carries a calendar.
        if (entry.representedObject)
            item->setRepresentedObject(QVariant::fromValue(entry.representedObject));
    }
    return menu;
}

// The application's own items on the general pasteboard.
bool pasteboardHasOwnType()
{
    // The lookup yields a null string when the pasteboard holds none of the listed types, so other
    // content does not enable Paste.
    return !platform::Pasteboard::generalPasteboard()->availableTypeFromArray({EventClientView::XMLPasteboardType}).isNull();
}

DyCalendarRef calendarOfItem(const MenuItem& item)
{
    return platform::fromVariant<DyCalendarRef>(item.representedObject());
}

} // namespace

// ================= Builders

const QStringList& EventItemMenu::newItemArray()
{
    // These strings serve as class names, localization keys and image name prefixes at once. A new
    // entry also needs a case in the responder's newEventOfClass, and a changed order moves the
    // tags and number keys.
    static const QStringList classes{QStringLiteral("Appointment"), QStringLiteral("ToDo"), QStringLiteral("Note")};
    return classes;
}

EventItemMenu::MenuRef EventItemMenu::eventMenuWithTitle(const QString& title, const QString& action, bool keyEquivalents)
{
    auto menu = std::make_shared<Menu>(title);
    const QStringList& classes = newItemArray();
    for (int i = 0; i < classes.size(); ++i) {
        auto item = menu->addItemWithTitle(platform::StringsTable::localizedString(classes[i]), action, i);
        item->setImage(platform::Image::imageNamed(classes[i] + QStringLiteral("Cell")));
        if (keyEquivalents) {
            item->setKeyEquivalent(QString::number(i + 1));
            item->setKeyEquivalentModifierMask(platform::CommandKeyMask | platform::ShiftKeyMask);
        }
    }
    return menu;
}

EventItemMenu::MenuRef EventItemMenu::newMenuWithKeyEquivalents(bool flag)
{
    // Items sending newItem: are extended during validation, which hangs templates or a list of
    // calendars below them.
    return eventMenuWithTitle(text("New"), QStringLiteral("newItem:"), flag);
}

EventItemMenu::MenuRef EventItemMenu::convertMenu()
{
    return eventMenuWithTitle(text("Convert"), QStringLiteral("convertItem:"), false);
}

EventItemMenu::MenuRef EventItemMenu::infoMenuWithKeyEquivalents(bool keys, bool showPanelItem)
{
    auto menu = std::make_shared<Menu>(text("Info"));
    if (showPanelItem) {
        addItem(*menu, text("Show Info"), QStringLiteral("showInspector:"), keys ? QStringLiteral("I") : QString());
        menu->addItem(MenuItem::separatorItem());
    }
    // The title is a localization key, the tag tells showInspectorByTag: which pane is meant, and
    // the key is combined with Command and Control.
    struct Pane {
        const char* title;
        int tag;
        const char* key;
    };
    // Tag 4 names no pane.
    for (const Pane& pane : {Pane{"Details", 0, "d"}, Pane{"Repeat", 1, "r"}, Pane{"Alarm", 2, "t"},
                             Pane{"Attachments", 3, "a"}, Pane{"Category", 5, "c"}})
        addItem(*menu, text(pane.title), QStringLiteral("showInspectorByTag:"), keys ? QString::fromLatin1(pane.key) : QString(),
                platform::CommandKeyMask | platform::ControlKeyMask, pane.tag);
    return menu;
}

EventItemMenu::MenuRef EventItemMenu::contextMenu()
{
    using platform::AlternateKeyMask;
    using platform::CommandKeyMask;
    using platform::ControlKeyMask;
    using platform::ShiftKeyMask;
    auto menu = std::make_shared<Menu>();
    // New and Info carry tag 0, outside the range 991 to 999, so validation leaves them open
    // without a selected event.
    addSubmenu(*menu, text("New"), 0, newMenu());
    addSubmenu(*menu, text("Info"), 0, infoMenuWithKeyEquivalents(true, true));
    addSubmenu(*menu, platform::StringsTable::localizedString(QStringLiteral("Colors"), DyCustomColorExtensions::kColorsTable),
               ColorsMenuTag, DyCustomColorExtensions::customColorListMenu());
    menu->addItem(MenuItem::separatorItem());
    // Their submenus depend on the clicked item: attached when the menu is asked for.
    addSubmenu(*menu, text("Attachments"), AttachmentsMenuTag, nullptr);
    addSubmenu(*menu, text("Priority"), PriorityMenuTag, nullptr);
    addSubmenu(*menu, text("Status"), StatusMenuTag, nullptr);
    menu->addItem(MenuItem::separatorItem());
    // This submenu is complete already, yet a click and validation both replace it with a fresh
    // one, since its tag is among those they update.
    addSubmenu(*menu, text("Convert"), ConvertMenuTag, convertMenu());
    addSubmenu(*menu, text("Move"), MoveMenuTag, nullptr);
    menu->addItem(MenuItem::separatorItem());
    // Cut, Copy, Paste and Delete are validated by title rather than by action, so renaming a key
    // here means changing validateMenuItem as well.
    addItem(*menu, text("Cut"), QStringLiteral("cut:"), QStringLiteral("x"));
    addItem(*menu, text("Copy"), QStringLiteral("copy:"), QStringLiteral("c"));
    addItem(*menu, text("Clone event"), QStringLiteral("cloneItem:"), QStringLiteral("d"));
    addItem(*menu, text("Paste"), QStringLiteral("paste:"), QStringLiteral("v"));
    addItem(*menu, text("Delete"), QStringLiteral("clear:"));
    menu->addItem(MenuItem::separatorItem());
    addItem(*menu, text("Edit Note"), QStringLiteral("showNoteEditor:"), QStringLiteral("n"),
            CommandKeyMask | ControlKeyMask | ShiftKeyMask);
    // The titles of the note, end time and lock items are starting values: validation switches
    // them to match the event, for example to Add End when it has no end time.
    addItem(*menu, text("Remove End"), QStringLiteral("toggleEndTime:"), QStringLiteral("T"));
    addItem(*menu, text("Lock"), QStringLiteral("toggleLocked:"), QStringLiteral("L"));
    menu->addItem(MenuItem::separatorItem());
    addItem(*menu, text("As Template"), QStringLiteral("addEventAsTemplate:"), QStringLiteral("t"), CommandKeyMask | AlternateKeyMask);
    addItem(*menu, text("Send To Google"), QStringLiteral("sendToGoogle:"), QStringLiteral("g"), CommandKeyMask | AlternateKeyMask);
    addItem(*menu, text("Search Google Maps"), QStringLiteral("findGoogleMap:"));
    addSubmenu(*menu, text("History"), HistoryMenuTag, nullptr);
    return menu;
}

// ================= The menu of a click

EventItemMenu::MenuRef EventItemMenu::menuForEvent(EventClientView& view, const platform::Event& event)
{
    using ItemRef = EventClientView::ItemRef;
    // The items have no targets and start their way at the first responder, so another view could
    // receive the chosen command if this step were left out.
    platform::Window* window = view.window();
    if (!window || !window->makeFirstResponder(&view))
        return nullptr;
    const ItemRef selected = view.selectedItem();
    const platform::Point point = view.convertPointFromView(event.locationInWindow(), nullptr);
    ItemRef clicked;
    if (!selected) {
        // With nothing selected, a click inside a rubber band that has some width returns at once
        // and leaves the selection code untouched. A band of zero width counts as no band.
        const platform::Rect band = view.rubberbandRect();
        if (band.width() != 0 && band.contains(point))
            return newMenu();
    } else if (view.mouseInRect(point, selected->frame())) {
        // The selected item is tried first, so it stays the clicked one even where another item
        // overlaps it.
        clicked = selected;
    }
    if (!clicked) {
        // Outside the item area no frame is tested: the selection is dropped and the creation menu
        // is the answer.
        if (!view.mouseInRect(point, view.eventItemRect())) {
            view.setSelectedItem(nullptr);
            return newMenu();
        }
        // The search runs from the back of the list, so the later of two overlapping items wins:
        // with A before B, a point in both gives B. The selected item is skipped because its frame
        // has already been tested.
        if (const auto items = view.eventItems())
            for (auto it = items->rbegin(); it != items->rend(); ++it)
                if (*it != selected && view.mouseInRect(point, (*it)->frame())) {
                    clicked = *it;
                    break;
                }
        if (!clicked) {
            view.setSelectedItem(nullptr);
            return newMenu();
        }
        // A hidden info window stays hidden for a selection made by a right
        // click, and the wish for it is kept.
        platform::Window* info = view.infoWindow();
        // A missing info window counts as hidden too. If the window is visible, the wish stays set
        // and the selection changes in the ordinary way.
        const bool keepHidden = view.wantsInfoWindow() && !(info && info->isVisible());
        if (keepHidden)
            view.setWantsInfoWindow(false);
        // Selecting has to come before the menu is shown, because validation asks the window
        // controller for the selected event and knows nothing of the clicked item.
        view.setSelectedItem(clicked);
        if (keepHidden)
            view.setWantsInfoWindow(true);
    }
    const auto menu = contextMenu();
    const EventRef clickedEvent = clicked->event();
    // This item can be used without a test because contextMenu adds it unconditionally. It is
    // filled first so that a click on the badge can return without building the other submenus.
    const auto attachments = menu->itemWithTag(AttachmentsMenuTag);
    updateSubmenuOfItem(view, *attachments, clickedEvent);
    if (clicked->attachmentRect().contains(point))
        return attachments->submenu();
    // New, Info and Colors are left out since contextMenu has attached their submenus and they do
    // not depend on the clicked event.
    for (const int tag : {PriorityMenuTag, StatusMenuTag, ConvertMenuTag, MoveMenuTag, HistoryMenuTag})
        if (const auto item = menu->itemWithTag(tag))
            updateSubmenuOfItem(view, *item, clickedEvent);
    return menu;
}

void EventItemMenu::updateSubmenuOfItem(const EventClientView& view, MenuItem& item, const EventRef& event)
{
    // Attachments, Priority and Status need an event, Move and History need a window controller,
    // and the remaining cases need neither.
    DyCalendarWindowControllerSupport* controller = view.windowController();
    MenuRef submenu;
    QString emptyTitle;
    switch (item.tag()) {
    case NewMenuTag: submenu = newMenu(); emptyTitle = text("New"); break;
    case NewMainMenuTag: submenu = newMainMenu(); emptyTitle = text("New"); break;
    case AttachmentsMenuTag:
        submenu = event ? EventMenuExtensions::attachmentMenu(event) : nullptr;
        emptyTitle = text("Attachments");
        break;
    case PriorityMenuTag:
        submenu = event ? EventMenuExtensions::priorityMenu(*event) : nullptr;
        emptyTitle = text("Priority");
        break;
    case StatusMenuTag:
        submenu = event ? EventMenuExtensions::statusMenu(*event) : nullptr;
        emptyTitle = text("Status");
        break;
    case ConvertMenuTag: submenu = convertMenu(); emptyTitle = text("Convert"); break;
    case MoveMenuTag: submenu = controller ? controller->moveToMenu() : nullptr; emptyTitle = text("Move"); break;
    // No fallback title is given here, so an empty Colors menu takes the title of its item.
    case ColorsMenuTag: submenu = DyCustomColorExtensions::customColorListMenu(); break;
    case HistoryMenuTag:
        submenu = controller ? controller->historyMenu() : nullptr;
        emptyTitle = text("History");
        break;
    // An item with another tag keeps the submenu it has.
    default: return;
    }
    // An empty submenu keeps the item showing as one.
    item.setSubmenu(submenu ? submenu : std::make_shared<Menu>(emptyTitle.isEmpty() ? item.title() : emptyTitle));
}

void EventItemMenu::updateAttachmentMenuForMenuItem(MenuItem& item)
{
    platform::Window* main = platform::Application::mainWindow();
    // The cast gives null for a missing delegate as well as for one of another kind. Either way
    // the submenu is removed, unlike in updateSubmenuOfItem, which puts an empty menu in its
    // place.
    const auto* controller = main ? dynamic_cast<DyCalendarWindowControllerSupport*>(main->delegate()) : nullptr;
    const EventRef event = controller ? controller->selectedEvent() : nullptr;
    item.setSubmenu(event ? EventMenuExtensions::attachmentMenu(event) : nullptr);
}

void EventItemMenu::resetTargetForMenu(EventClientView& view, Menu& menu)
{
    for (const auto& item : menu.items()) {
        // An item whose action the view does not answer keeps its present target. A parent with an
        // empty action is passed over, but its submenu is still searched.
        if (!item->action().isEmpty() && view.respondsToAction(item->action()))
            item->setTarget(&view);
        if (item->hasSubmenu())
            resetTargetForMenu(view, *item->submenu());
    }
}

// ================= Validation

std::optional<bool> EventItemMenu::validateMenuItem(EventClientView& view, MenuItem& item)
{
    // A page rebuilt while its menu is open leaves the view without a
    // hierarchy: its items are simply unavailable.
    if (!view.superview())
        return false;
    // The order of the tests below matters. Creation, templates, history and Paste are answered
    // before a selected event is demanded, so they work with an empty selection; commands on an
    // item come after that point.
    DyCalendarWindowControllerSupport* controller = view.windowController();
    const EventRef event = controller ? controller->selectedEvent() : nullptr;
    const int tag = item.tag();
    const QString& action = item.action();
    const QStringList& classes = newItemArray();
    // An item aimed at the view (a menu shown from elsewhere, see
    // resetTargetForMenu) keeps the submenu validation gives it aimed there too.
    const auto keepSubmenuOnThisView = [&view, &item] {
        if (item.target() == &view && item.submenu())
            resetTargetForMenu(view, *item.submenu());
    };

    if (tag == NewMainMenuTag || tag == NewMenuTag) {
        updateSubmenuOfItem(view, item, event);
        return true;
    }
    if (action == QLatin1String("showInspector:") || action == QLatin1String("addEventWithTemplate:"))
        return true;
    if (action == QLatin1String("newItem:")) {
        // With one calendar shown, the class item leads straight to its templates. With several,
        // it leads to a choice of calendar first, and with none its submenu is left as it is.
        const auto calendars = controller ? controller->displayedCalendars() : std::vector<DyCalendarRef>();
        if (calendars.size() == 1) {
            // The tag indexes the class list directly below, so it must be 0, 1 or 2 for the three
            // classes.
            DY_ASSERT(tag >= 0 && tag < classes.size(), QStringLiteral("Index of event tag for templates out of bounds"));
            item.setSubmenu(templateMenu(classes[tag], 0));
        } else if (calendars.size() > 1) {
            DY_ASSERT(tag >= 0 && tag < classes.size(), QStringLiteral("Index of event tag for subcalendars out of bounds"));
            const QString& className = classes[tag];
            // The class name is built into the action: Note gives newNoteForCalendar:, one of the
            // three names tested further down.
            auto submenu = controller->displayedCalendarsMenuWithTitle(className, QStringLiteral("new%1ForCalendar:").arg(className));
            if (submenu)
                submenu->setTitle(className);
            item.setSubmenu(submenu);
        }
        // This must follow the replacement above, since it is the new submenu whose items need the
        // view as target.
        keepSubmenuOnThisView();
        return true;
    }
    if (action == QLatin1String("newAppointmentForCalendar:") || action == QLatin1String("newToDoForCalendar:")
        || action == QLatin1String("newNoteForCalendar:")) {
        // The class is read from the title of the enclosing menu, which the newItem: branch set to
        // the unlocalized class name. Translating that title would break the template lookup.
        item.setSubmenu(templateMenu(item.menu() ? item.menu()->title() : QString(), tag));
        CalendarModel* model = view.calendarModel();
        const DyCalendarRef selectedCalendar = model ? model->selectedCalendar() : nullptr;
        bool marked = false;
        if (selectedCalendar) {
            // An item without an object is matched by the calendar's localized name, one with a
            // calendar by unique ID, so equal names do not confuse the latter.
            if (!item.representedObject().isValid())
                marked = item.title() == selectedCalendar->localizedName();
            else if (const DyCalendarRef calendar = calendarOfItem(item))
                marked = calendar->uniqueID() == selectedCalendar->uniqueID();
        }
        item.setState(marked ? 1 : 0);
        keepSubmenuOnThisView();
        return true;
    }
    // Handled before the event test, so the history can be opened with nothing selected.
    if (tag == HistoryMenuTag) {
        updateSubmenuOfItem(view, item, event);
        return true;
    }
    // Paste depends on the pasteboard alone; no selected event is needed.
    if (item.title() == text("Paste"))
        return pasteboardHasOwnType();
    // A plain parent of a submenu (New, Info) is always open.
    if (action.isEmpty() && (tag < HistoryMenuTag || tag > AttachmentsMenuTag))
        return true;
    // Tagged parents such as Status (997) also arrive here, because the test above lets only
    // parents outside 991 to 999 through. Without an event they are unavailable.
    if (!event)
        return false;
    if (item.title() == text("Cut") || item.title() == text("Copy") || item.title() == text("Delete"))
        return true;
    if (tag == StatusMenuTag || tag == PriorityMenuTag || tag == AttachmentsMenuTag || tag == MoveMenuTag
        || tag == ConvertMenuTag || tag == ColorsMenuTag) {
        // The submenu is made again at validation time, so it follows the event selected now
        // rather than the one selected when the menu was built.
        updateSubmenuOfItem(view, item, event);
        return true;
    }
    if (action == QLatin1String("showNoteEditor:")) {
        item.setTitle(event->note() ? text("Edit Note") : text("Add Note"));
        return true;
    }
    if (action == QLatin1String("toggleEndTime:")) {
        // The title is set even if the item ends up disabled. The duration is in seconds: an event
        // of 3600 can be toggled, one of exactly 86400 (a full day) cannot.
        item.setTitle(event->hasEndTime() ? text("Remove End") : text("Add End"));
        return event->duration() < 86400.0;
    }
    if (action == QLatin1String("toggleLocked:")) {
        item.setTitle(event->isLocked() ? text("Unlock") : text("Lock"));
        return true;
    }
    if (action == QLatin1String("convertItem:")) {
        const bool own = item.title() == platform::StringsTable::localizedString(event->className());
        item.setState(own ? 1 : 0);
        return !own;
    }
    if (action == QLatin1String("moveToCalendar:")) {
        // The calendar that already holds the event is checked and disabled. With no holder found,
        // nothing is marked and each target stays available.
        const DyCalendarRef holder = DyCalendarManager::sharedCalendarManager().calendarForEvent(event);
        const bool own = holder && calendarOfItem(item) == holder;
        item.setState(own ? 1 : 0);
        return !own;
    }
    if (action == QLatin1String("moveByTimeAction:")) {
        // Time shifts wait until the summary editor is closed.
        if (SummaryEditor::shared().isEditing())
            return false;
        // The tag is a signed number of seconds, hence the absolute value. For an all-day event
        // -3600 is refused and -86400 accepted; a timed event accepts both.
        return !EventDateExtensions::isAllDayEvent(*event) || std::abs(tag) >= 86400;
    }
    if (action == QLatin1String("addEventAsTemplate:")) {
        const DyCalendarRef holder = DyCalendarManager::sharedCalendarManager().calendarForEvent(event);
        // An event that already lives in the template calendar cannot be made a template again.
        return !(holder && holder->usedLocation().url() == DyTemplateDocument::sharedDocument().templateURL());
    }
    // Items such as Clone event or Send To Google end here when an event is selected; without one
    // they were refused above.
    return std::nullopt;
}

void EventItemMenu::menuNeedsUpdate(const EventClientView& view, Menu& menu)
{
    platform::log(QStringLiteral("menuNeedsUpdate: %1 ").arg(menu.title()));
    DyCalendarWindowControllerSupport* controller = view.windowController();
    const EventRef event = controller ? controller->selectedEvent() : nullptr;
    QString own;
    // The menu is recognised by its localized title, so the builders and this test must share the
    // key.
    if (menu.title() == text("Convert")) {
        own = event ? platform::StringsTable::localizedString(event->className()) : QString();
    } else if (menu.title() == text("Move")) {
        const DyCalendarRef holder = event ? DyCalendarManager::sharedCalendarManager().calendarForEvent(event) : nullptr;
        own = holder ? holder->localizedName() : QString();
    } else {
        return;
    }
    for (const auto& item : menu.items()) {
        if (item->isSeparatorItem())
            continue;
        // The test for an empty name keeps an untitled item from being marked when there is no
        // event or no holding calendar.
        const bool isOwn = !own.isEmpty() && item->title() == own;
        item->setState(isOwn ? 1 : 0);
        // With a Note selected, the Note entry of Convert is checked and disabled and the others
        // are enabled. Without an event the whole menu is disabled.
        item->setEnabled(!isOwn && event);
    }
}
