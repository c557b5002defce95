/*
 * Builds menus whose items carry in their tags what the receiving command needs: a history
 * position, a calendar's index or a number of seconds. The history menu and the move menu are also
 * hung into the main menu's "Event" submenus, which are refreshed for the selected item. When a
 * history item is chosen, its tag leads applyLastAction back to the recorded action, which is then
 * replayed on the selected view.
 */
#include "daybrook/window/WindowMenus.h"

#include "daybrook/model/DyCalendar.h"
#include "daybrook/views/DyColorImage.h"
#include "daybrook/views/DyHistoryManager.h"
#include "daybrook/views/EventMenuExtensions.h"
#include "daybrook/window/CalendarWindowController.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Application.h"
#include "platform/ui/Event.h"
#include "platform/ui/Menu.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

using platform::Menu;
using platform::MenuItem;

namespace {

QString text(const char* key)
{
    return platform::StringsTable::localizedString(QString::fromLatin1(key));
}

} // namespace

// The names here must equal the action strings that historyMenu gives its items, or choosing an
// item finds no method.
const NamedCommands<WindowMenus>& WindowMenus::namedCommands()
{
    // The History menu's items: one replays its recorded action on the
    // selected item view, the last one empties the history.
    static const NamedCommands<WindowMenus> commands{
        {QStringLiteral("applyLastAction:"), &WindowMenus::applyLastAction},
        {QStringLiteral("clearHistory:"), &WindowMenus::clearHistory},
    };
    return commands;
}

std::shared_ptr<Menu> WindowMenus::historyMenu() const
{
    auto menu = std::make_shared<Menu>(text("History"));
    const auto& history = DyHistoryManager::historyManager().history();
    // The loop works on its own copy of the records; a history that is null becomes an empty list,
    // leaving just the separator and "Clear History".
    const std::vector<DyHistoryManager::Record> records = history ? *history : std::vector<DyHistoryManager::Record>();
    for (int index = 0; index < int(records.size()); ++index) {
        const DyHistoryManager::Record& record = records[size_t(index)];
        const QString name = record.value(DyHistoryManager::kNameKey).toString();
        auto item = std::make_shared<MenuItem>(name, QStringLiteral("applyLastAction:"));
        // An action chosen from a menu shows that item's picture and title.
        const auto chosen = std::dynamic_pointer_cast<MenuItem>(
            record.value(DyHistoryManager::kUserInfoKey).value<platform::ObjectRef>());
        // A record whose user info is not a menu item keeps its plain name. Otherwise both titles
        // are joined: a chosen item "High" recorded under the name "Priority" reads "High
        // (Priority)".
        if (chosen) {
            item->setImage(chosen->image());
            item->setTitle(QStringLiteral("%1 (%2)").arg(chosen->title(), name));
        }
        // The newest action repeats with Command-Shift-V.
        if (index == 0)
            item->setKeyEquivalent(QStringLiteral("V"));
        // The position in the history at the time of building; applyLastAction hands it back as
        // the index of the record to replay, so the menu has to be rebuilt once the history
        // changes.
        item->setTag(index);
        menu->addItem(item);
    }
    menu->addItem(MenuItem::separatorItem());
    menu->addItemWithTitle(text("Clear History"), QStringLiteral("clearHistory:"));
    return menu;
}

void WindowMenus::clearHistory(platform::Object*)
{
    DyHistoryManager::historyManager().clearHistory();
}

// Gives each displayed calendar an item that sends the given action. The calendar can be reached
// from the item in two ways: by tag, its index in displayedCalendars(), or directly as the
// represented object.
std::shared_ptr<Menu> WindowMenus::displayedCalendarsMenuWithTitle(const QString& title,
                                                                               const QString& action) const
{
    auto menu = std::make_shared<Menu>(title);
    const auto calendars = m_window.displayedCalendars();
    for (int index = 0; index < int(calendars.size()); ++index) {
        const auto& calendar = calendars[size_t(index)];
        // An empty entry gets no item but still uses up its index, so tags keep matching
        // displayedCalendars(): for calendar, null, calendar the tags are 0 and 2.
        if (!calendar)
            continue;
        auto item = menu->addItemWithTitle(calendar->localizedName(), action, index);
        // The calendar's colour as its swatch.
        if (const auto color = calendar->color())
            item->setImage(DyColorImage::imageWithColor(platform::Color::fromRGBColor(*color), platform::Size(16, 12)));
        item->setRepresentedObject(platform::toVariant(calendar));
    }
    return menu;
}

// Two kinds of item share this menu: above the separator the tag is a calendar's index for
// "moveToCalendar:", below it a number of seconds for "moveByTimeAction:". The two actions must
// stay apart, since the same tag means different things to them.
std::shared_ptr<Menu> WindowMenus::moveToMenu() const
{
    auto menu = displayedCalendarsMenuWithTitle(QStringLiteral("Move"), QStringLiteral("moveToCalendar:"));
    menu->addItem(MenuItem::separatorItem());
    using platform::AlternateKeyMask;
    using platform::CommandKeyMask;
    using platform::ControlKeyMask;
    using platform::ShiftKeyMask;
    struct Offset {
        const char* title;
        // Signed: a negative offset moves the item to an earlier time. The value becomes the menu
        // item's tag.
        int seconds;
        quint32 modifiers;  // 0: no key equivalent
    };
    // Days count as a fixed 86400 seconds, so "2 weeks later" is 14 × 86400 = 1209600. The titles
    // are keys for the strings table and are translated when the menu is built.
    static const Offset offsets[] = {
        {"1 hour earlier", -3600, ShiftKeyMask | AlternateKeyMask | CommandKeyMask},
        {"1 hour later", 3600, AlternateKeyMask | CommandKeyMask},
        {"1 day earlier", -86400, ShiftKeyMask | ControlKeyMask | CommandKeyMask},
        {"1 day later", 86400, ControlKeyMask | CommandKeyMask},
        {"2 days later", 172800, 0},
        {"1 week later", 604800, AlternateKeyMask | ControlKeyMask | CommandKeyMask},
        {"2 weeks later", 1209600, 0},
        {"3 weeks later", 1814400, 0},
        {"4 weeks later", 2419200, 0},
    };
    for (const Offset& offset : offsets) {
        auto item = menu->addItemWithTitle(text(offset.title), QStringLiteral("moveByTimeAction:"), offset.seconds);
        if (offset.modifiers) {
            // The shortcuts share the letter "m" and differ in their modifiers alone, so a new
            // entry with a shortcut needs a combination not yet used in the table.
            item->setKeyEquivalent(QStringLiteral("m"));
            item->setKeyEquivalentModifierMask(offset.modifiers);
        }
    }
    return menu;
}

// Finds the "Event" menu and its items by their localized titles, so the texts looked up here must
// match those the main menu was built with; an item that isn't found is passed over. A null event
// means that no item is selected.
void WindowMenus::updateMainMenuForEvent(const std::shared_ptr<Event>& event)
{
    // The main menu is shared by the application's windows, so a window in the background must not
    // put its own selection there. The loaded test comes first, so that window() is asked of a
    // loaded window only.
    if (!m_window.isWindowLoaded() || !m_window.window()->isMainWindow())
        return;
    const std::shared_ptr<platform::Menu>& mainMenu = platform::Application::mainMenu();
    const auto eventItem = mainMenu ? mainMenu->itemWithTitle(platform::StringsTable::localizedString(QStringLiteral("Event"))) : nullptr;
    const std::shared_ptr<platform::Menu> menu = eventItem ? eventItem->submenu() : nullptr;
    if (!menu)
        return;
    auto item = [&](const char* title) { return menu->itemWithTitle(platform::StringsTable::localizedString(QString::fromLatin1(title))); };
    if (const auto attachments = item("Attachments")) {
        std::shared_ptr<platform::Menu> submenu = event ? EventMenuExtensions::attachmentMenu(event) : nullptr;
        // Unlike the three items below, "Attachments" always keeps a submenu: an empty one stands
        // in when there is no event or no attachment menu for it.
        if (!submenu)
            submenu = std::make_shared<platform::Menu>(platform::StringsTable::localizedString(QStringLiteral("Attachments")));
        attachments->setSubmenu(submenu);
    }
    if (const auto priority = item("Priority")) {
        // Without an event the item is disabled and its submenu removed, so no choices for an
        // earlier selection are left behind. "Status" and "Move" do the same.
        priority->setEnabled(event != nullptr);
        priority->setSubmenu(event ? EventMenuExtensions::priorityMenu(*event) : nullptr);
    }
    if (const auto status = item("Status")) {
        status->setEnabled(event != nullptr);
        status->setSubmenu(event ? EventMenuExtensions::statusMenu(*event) : nullptr);
    }
    if (const auto move = item("Move")) {
        move->setEnabled(event != nullptr);
        move->setSubmenu(event ? moveToMenu() : nullptr);
    }
    if (const auto history = item("History")) {
        // The history doesn't depend on the selection: its menu is offered with or without an
        // event.
        history->setEnabled(true);
        history->setSubmenu(historyMenu());
    }
}

void WindowMenus::applyLastAction(platform::Object* sender)
{
    const auto* item = dynamic_cast<const platform::MenuItem*>(sender);
    platform::View* target = m_window.selectedClientView();
    // With no selected view the target is null and is still passed on; the history manager's
    // result then decides whether the failure is logged.
    const auto shared = target ? target->sharedAs<platform::Responder>() : nullptr;
    // The sign is tested before the cast, because a tag of -1 would turn into a huge unsigned
    // index. A sender that is no menu item ends in the same log line.
    if (!item || item->tag() < 0 || !DyHistoryManager::historyManager().invokeActionWithTarget(shared, unsigned(item->tag())))
        platform::log(QStringLiteral("Can't invoke registered action"));
}
