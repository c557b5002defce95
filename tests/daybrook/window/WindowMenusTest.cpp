#include "daybrook/window/WindowMenus.h"

#include "daybrook/window/CalendarWindowController.h"

#include "daybrook/model/CategoryExtensions.h"
#include "DyDOMModel/DyXMLElement.h"
#include "daybrook/model/DyCalendar.h"
#include "daybrook/views/DyHistoryManager.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/ui/Event.h"
#include "platform/ui/Image.h"
#include "platform/ui/Menu.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using platform::Menu;
using platform::MenuItem;

// A window controller showing the calendars it is given.
class ShowingController : public CalendarWindowController {
public:
    // Returns whatever the test has put into shown at that moment, so assigning to it changes the
    // next menu built.
    std::vector<std::shared_ptr<DyCalendar>> displayedCalendars() const override { return shown; }
    std::vector<std::shared_ptr<DyCalendar>> shown;
};

// An item view as far as the history sees it: it answers the recorded actions.
class ItemViewStandIn : public platform::Responder {
public:
    // The handlers do nothing. What counts is that the view responds to the three action names
    // that the history test records.
    ItemViewStandIn()
    {
        for (const char* name : {"colorMenuAction:", "moveByTimeAction:", "toggleLocked:"})
            registerAction(QString::fromLatin1(name), [](platform::Object*) {});
    }
};

// Builds the XML element a calendar is read from. An empty colour leaves the attribute out
// altogether, which makes the calendar one without a colour, not one with an empty value.
std::shared_ptr<DyCalendar> calendarNamed(const QString& uid, const QString& name, const QString& color)
{
    auto element = DyXMLElement::elementWithTagName(CategoryExtensions::kCategoryTag);
    element->setStringValueForAttributeWithName(uid, QStringLiteral("uid"));
    element->setStringValueForAttributeWithName(name, QStringLiteral("name"));
    if (!color.isEmpty())
        element->setStringValueForAttributeWithName(color, QStringLiteral("color"));
    return DyCalendar::calendarWithCategory(element);
}

class WindowMenusTest : public ::testing::Test {
protected:
    void TearDown() override { DyHistoryManager::historyManager().clearHistory(); }

    // Registers the view as target and records the action on what that returns. The same userInfo
    // goes to both steps; it is null for actions that were not chosen from a menu item.
    void record(const QString& name, const QString& action, const std::shared_ptr<platform::Object>& userInfo = nullptr)
    {
        DyHistoryManager::historyManager().registerWithTarget(view, name, userInfo).recordAction(action, userInfo);
    }
    // Writes a separator as "-", so one comparison covers the titles, their order and the place of
    // the separators.
    static QStringList titles(const Menu& menu)
    {
        QStringList result;
        for (const auto& item : menu.items())
            result << (item->isSeparatorItem() ? QStringLiteral("-") : item->title());
        return result;
    }

    std::shared_ptr<ShowingController> controller = std::make_shared<ShowingController>();
    // Held by the fixture, so the target of the recorded actions is alive for the whole test.
    std::shared_ptr<ItemViewStandIn> view = std::make_shared<ItemViewStandIn>();
};

} // namespace

TEST_F(WindowMenusTest, TheHistoryListsTheNewestActionFirstAndClears)
{
    EXPECT_EQ(titles(*controller->menus().historyMenu()), QStringList({"-", "Clear History"})) << "nothing recorded yet";

    // A colour chosen from its menu: the history shows that item's picture.
    auto colorItem = std::make_shared<MenuItem>(QStringLiteral("Red"), QStringLiteral("colorMenuAction:"));
    QImage swatch(8, 8, QImage::Format_ARGB32);
    swatch.fill(Qt::red);
    colorItem->setImage(platform::Image::withRepresentations({swatch}));
    // The menu item itself is the user info. The history takes both its title and its picture from
    // it, hence "Red (Changed Color)" below instead of plain "Changed Color".
    record(QStringLiteral("Changed Color"), QStringLiteral("colorMenuAction:"), colorItem);
    record(QStringLiteral("Moved Event"), QStringLiteral("moveByTimeAction:"));
    record(QStringLiteral("Locked"), QStringLiteral("toggleLocked:"));

    const auto menu = controller->menus().historyMenu();
    EXPECT_EQ(titles(*menu), QStringList({"Locked", "Moved Event", "Red (Changed Color)", "-", "Clear History"}));
    // The tag counts back from the newest action: 0 is "Locked", recorded last, and 2 is the
    // colour, recorded first. Only the newest has the key "V", so the shortcut stands for one
    // entry.
    for (int index = 0; index < 3; ++index) {
        const auto item = menu->itemAtIndex(index);
        EXPECT_EQ(item->tag(), index);
        EXPECT_EQ(item->action(), "applyLastAction:");
        EXPECT_EQ(item->keyEquivalent(), index == 0 ? QStringLiteral("V") : QString()) << index;
    }
    // The same image object as the chosen item's. "Moved Event" was recorded without user info and
    // so has no picture.
    EXPECT_EQ(menu->itemAtIndex(2)->image(), colorItem->image());
    EXPECT_EQ(menu->itemAtIndex(1)->image(), nullptr);

    // "Clear History" reaches the controller by name and empties the history.
    const auto clear = menu->itemAtIndex(4);
    ASSERT_TRUE(controller->respondsToAction(clear->action()));
    controller->performAction(clear->action(), clear.get());
    EXPECT_EQ(DyHistoryManager::historyManager().historyCount(), 0);
    EXPECT_EQ(titles(*controller->menus().historyMenu()), QStringList({"-", "Clear History"}));
}

TEST_F(WindowMenusTest, TheMoveMenuOffersTheShownCalendarsThenFixedOffsets)
{
    // A window that shows no calendar starts with the separator.
    const auto bare = controller->menus().moveToMenu();
    EXPECT_EQ(bare->title(), "Move");
    ASSERT_GT(bare->numberOfItems(), 0);
    EXPECT_TRUE(bare->itemAtIndex(0)->isSeparatorItem());

    // One calendar with a colour and one without, to cover both outcomes for the swatch.
    controller->shown = {calendarNamed("W", "Work", "#ff0000"), calendarNamed("H", "Home", QString())};
    const auto menu = controller->menus().moveToMenu();
    for (int index = 0; index < 2; ++index) {
        const auto item = menu->itemAtIndex(index);
        EXPECT_EQ(item->title(), controller->shown[size_t(index)]->localizedName());
        EXPECT_EQ(item->action(), "moveToCalendar:");
        // The tag is only the position in the list at the time of building; the represented object
        // carries the calendar itself.
        EXPECT_EQ(item->tag(), index);
        EXPECT_EQ(platform::fromVariant<std::shared_ptr<DyCalendar>>(item->representedObject()), controller->shown[size_t(index)]);
    }
    EXPECT_NE(menu->itemAtIndex(0)->image(), nullptr) << "the calendar's colour as swatch";
    EXPECT_EQ(menu->itemAtIndex(1)->image(), nullptr) << "no colour, no swatch";
    EXPECT_TRUE(menu->itemAtIndex(2)->isSeparatorItem());

    using platform::AlternateKeyMask;
    using platform::CommandKeyMask;
    using platform::ControlKeyMask;
    using platform::ShiftKeyMask;
    struct Offset {
        QString title;
        // Signed, with earlier times negative; the menu item carries this number as its tag.
        int seconds;
        quint32 modifiers;  // 0: no key
    };
    // The numbers are whole hours and days in seconds: a day is 24 * 3600 = 86400, a week 7 *
    // 86400 = 604800, four weeks 2419200. For the hour and the day, the earlier move has the later
    // one's modifiers plus Shift.
    const std::vector<Offset> offsets{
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
    // The 3 stands for two calendars and the separator; with nine offsets the menu has 12 items.
    // The offsets start at index 3 for the same reason.
    ASSERT_EQ(menu->numberOfItems(), int(3 + offsets.size()));
    for (size_t i = 0; i < offsets.size(); ++i) {
        const auto item = menu->itemAtIndex(int(3 + i));
        SCOPED_TRACE(offsets[i].title.toStdString());
        EXPECT_EQ(item->title(), offsets[i].title);
        EXPECT_EQ(item->action(), "moveByTimeAction:");
        EXPECT_EQ(item->tag(), offsets[i].seconds);
        // The five offsets with a shortcut share the key "m" and differ in their modifiers alone,
        // so two equal masks would make the shortcuts collide.
        EXPECT_EQ(item->keyEquivalent(), offsets[i].modifiers ? QStringLiteral("m") : QString());
        if (offsets[i].modifiers)
            EXPECT_EQ(item->keyEquivalentModifierMask(), offsets[i].modifiers);
    }

    // The calendars menu of the item views' "new item in calendar" submenus.
    const auto calendars = controller->menus().displayedCalendarsMenuWithTitle(QStringLiteral("ToDo"), QStringLiteral("newToDoForCalendar:"));
    EXPECT_EQ(calendars->title(), "ToDo");
    EXPECT_EQ(titles(*calendars), QStringList({"Work", "Home"}));
    EXPECT_EQ(calendars->itemAtIndex(1)->action(), "newToDoForCalendar:");
}
