// The menus the window builds on every request: the history of recorded
// actions, the calendars it shows, and where to move the selected item.

#include "daybrook/window/CalendarWindowController.h"

#include "daybrook/model/DyCalendar.h"
#include "daybrook/views/DyColorImage.h"
#include "daybrook/views/DyHistoryManager.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Event.h"
#include "platform/ui/Menu.h"

using platform::Menu;
using platform::MenuItem;

namespace {

QString text(const char* key)
{
    return platform::StringsTable::localizedString(QString::fromLatin1(key));
}

} // namespace

// The menu is built afresh from the history on each call. An item's tag is the place of its
// record, so a menu kept after the history has changed can hold tags that point at other records.
std::shared_ptr<Menu> CalendarWindowController::historyMenu() const
{
    auto menu = std::make_shared<Menu>(text("History"));
    const auto& history = DyHistoryManager::historyManager().history();
    // A history that is null becomes an empty list, and the menu then holds just the separator and
    // Clear History.
    const std::vector<DyHistoryManager::Record> records = history ? *history : std::vector<DyHistoryManager::Record>();
    for (int index = 0; index < int(records.size()); ++index) {
        const DyHistoryManager::Record& record = records[size_t(index)];
        const QString name = record.value(DyHistoryManager::kNameKey).toString();
        auto item = std::make_shared<MenuItem>(name, QStringLiteral("applyLastAction:"));
        // An action chosen from a menu shows that item's picture and title.
        const auto chosen = std::dynamic_pointer_cast<MenuItem>(
            record.value(DyHistoryManager::kUserInfoKey).value<platform::ObjectRef>());
        // The cast gives null when the record's user info is no menu item; the entry then keeps
        // the bare record name and gets no picture. Otherwise title and name are joined, so "Work"
        // recorded under "Move" reads "Work (Move)". Both texts go in with one arg call, which
        // leaves a "%2" inside the title alone.
        if (chosen) {
            item->setImage(chosen->image());
            item->setTitle(QStringLiteral("%1 (%2)").arg(chosen->title(), name));
        }
        // The newest action repeats with Command-Shift-V.
        if (index == 0)
            item->setKeyEquivalent(QStringLiteral("V"));
        item->setTag(index);
        menu->addItem(item);
    }
    menu->addItem(MenuItem::separatorItem());
    menu->addItemWithTitle(text("Clear History"), QStringLiteral("clearHistory:"));
    return menu;
}

void CalendarWindowController::clearHistory(platform::Object*)
{
    DyHistoryManager::historyManager().clearHistory();
}

// Each item carries its calendar twice: as a tag, the index into displayedCalendars(), and as the
// represented object.
std::shared_ptr<Menu> CalendarWindowController::displayedCalendarsMenuWithTitle(const QString& title,
                                                                               const QString& action) const
{
    auto menu = std::make_shared<Menu>(title);
    const auto calendars = displayedCalendars();
    for (int index = 0; index < int(calendars.size()); ++index) {
        const auto& calendar = calendars[size_t(index)];
        // A null entry is skipped but still counts, so tags stay indexes into the list and are not
        // menu positions: for A, null, B the items get tags 0 and 2.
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

// The two groups use tags differently: a list index under "moveToCalendar:", a signed number of
// seconds under "moveByTimeAction:". A tag of 0 or 1 means nothing without its action.
std::shared_ptr<Menu> CalendarWindowController::moveToMenu() const
{
    auto menu = displayedCalendarsMenuWithTitle(QStringLiteral("Move"), QStringLiteral("moveToCalendar:"));
    menu->addItem(MenuItem::separatorItem());
    using platform::AlternateKeyMask;
    using platform::CommandKeyMask;
    using platform::ControlKeyMask;
    using platform::ShiftKeyMask;
    struct Offset {
        const char* title;
        // Becomes the item's tag; negative is earlier. Two weeks are 14 * 86400 = 1209600.
        int seconds;
        quint32 modifiers;  // 0: no key equivalent
    };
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
        // The items with a key share the letter "m", so the modifiers alone tell them apart and
        // each mask other than 0 must be unique. Shift turns a later step into the earlier one of
        // the same length.
        if (offset.modifiers) {
            item->setKeyEquivalent(QStringLiteral("m"));
            item->setKeyEquivalentModifierMask(offset.modifiers);
        }
    }
    return menu;
}
