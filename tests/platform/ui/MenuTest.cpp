#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Window.h"

#include "UITestSupport.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Records which action reached it with which item; judges "delete:" by
// its tag and renames "toggle:".
class Target : public Responder {
public:
    explicit Target(std::vector<std::pair<QString, int>>* log)
    {
        for (const char* name : {"snooze:", "delete:", "toggle:"}) {
            const QString action = QString::fromLatin1(name);
            registerAction(action, [log, action](Object* sender) {
                const auto* item = dynamic_cast<MenuItem*>(sender);
                log->emplace_back(action, item ? item->tag() : -1);
            });
        }
    }
    std::optional<bool> validateUserInterfaceItem(UserInterfaceItem& item) override
    {
        if (item.action == QLatin1String("delete:"))
            return item.tag != 0;
        if (item.action == QLatin1String("toggle:")) {
            item.title = QStringLiteral("Hide");
            item.state = 1;
        }
        return std::nullopt;
    }
};

struct MenuTest : ::testing::Test {
    std::vector<std::pair<QString, int>> log;
    Target target{&log};
};

TEST_F(MenuTest, ItemsAreFoundByTagTitleAndObjectAndBelongToOneMenuAtATime)
{
    auto menu = std::make_shared<Menu>(QStringLiteral("Snooze"));
    for (const int minutes : {5, 10, 15})
        menu->addItemWithTitle(QStringLiteral("%1 minutes").arg(minutes), QStringLiteral("snooze:"), minutes)->setRepresentedObject(minutes * 60);
    menu->insertItem(MenuItem::separatorItem(), 1);
    EXPECT_EQ(menu->numberOfItems(), 4);
    EXPECT_EQ(menu->indexOfItemWithTag(10), 2);
    EXPECT_EQ(menu->indexOfItemWithTitle(QStringLiteral("15 minutes")), 3);
    EXPECT_EQ(menu->indexOfItemWithRepresentedObject(300), 0);
    EXPECT_EQ(menu->itemWithTag(99), nullptr);
    EXPECT_TRUE(menu->itemAtIndex(1)->isSeparatorItem());
    EXPECT_EQ(menu->itemAtIndex(0)->menu(), menu.get());

    auto other = std::make_shared<Menu>();
    const auto moved = menu->itemWithTag(5);
    other->addItem(moved);
    EXPECT_EQ(menu->numberOfItems(), 3);
    EXPECT_EQ(moved->menu(), other.get());
    menu->removeAllItems();
    EXPECT_EQ(menu->numberOfItems(), 0);
}

// Before showing, each item asks its action's target; an item without an
// action, or whose action nobody performs, is disabled; a chosen enabled
// item sends its action with itself as sender.
TEST_F(MenuTest, ValidationBeforeShowingAndChoosingSendTheItemsActionToItsTarget)
{
    auto menu = std::make_shared<Menu>();
    auto later = menu->addItemWithTitle(QStringLiteral("Later"), QStringLiteral("snooze:"), 10);
    auto keep = menu->addItemWithTitle(QStringLiteral("Delete"), QStringLiteral("delete:"), 0);
    auto remove = menu->addItemWithTitle(QStringLiteral("Delete all"), QStringLiteral("delete:"), 1);
    auto toggle = menu->addItemWithTitle(QStringLiteral("Show"), QStringLiteral("toggle:"));
    auto nothing = menu->addItemWithTitle(QStringLiteral("Nothing"), QString());
    auto nobody = menu->addItemWithTitle(QStringLiteral("Nobody"), QStringLiteral("unknown:"));
    for (const auto& item : {later, keep, remove, toggle})
        item->setTarget(&target);
    menu->update();
    EXPECT_TRUE(later->isEnabled());
    EXPECT_FALSE(keep->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_EQ(toggle->title(), "Hide");
    EXPECT_EQ(toggle->state(), 1);
    EXPECT_FALSE(nothing->isEnabled());
    EXPECT_FALSE(nobody->isEnabled());

    EXPECT_TRUE(menu->performActionForItemAtIndex(0));
    EXPECT_FALSE(menu->performActionForItemAtIndex(1));
    EXPECT_TRUE(menu->performActionForItemAtIndex(2));
    EXPECT_FALSE(menu->performActionForItemAtIndex(4));
    EXPECT_EQ(log, (std::vector<std::pair<QString, int>>{{"snooze:", 10}, {"delete:", 1}}));
}

// Popped up at an event in a view: the shown menu is made from the
// validated items (images and separators too) and the choice arrives later.
TEST_F(MenuTest, AContextMenuPopsUpAtTheEventAndItsChoicePerformsTheAction)
{
    auto window = std::make_shared<Window>(Rect(100, 100, 300, 200));
    auto view = std::make_shared<View>(Rect(20, 20, 100, 100));
    window->contentView()->addSubview(view);
    window->orderFront();
    auto menu = std::make_shared<Menu>();
    for (const int minutes : {5, 10})
        menu->addItemWithTitle(QStringLiteral("%1 minutes").arg(minutes), QStringLiteral("snooze:"), minutes)->setTarget(&target);
    menu->addItem(MenuItem::separatorItem());
    menu->addItemWithTitle(QStringLiteral("Never"), QStringLiteral("delete:"), 0)->setTarget(&target);
    QImage swatch(22, 18, QImage::Format_ARGB32);
    swatch.fill(Qt::red);
    menu->itemAtIndex(0)->setImage(std::make_shared<Image>(swatch));

    const Event click = Event::mouseEvent(EventType::LeftMouseDown, Point(40, 40), 0, 0, window->windowNumber(), 1);
    QMenu* shown = Menu::popUpContextMenu(menu, click, view.get());
    ASSERT_NE(shown, nullptr);
    const QList<QAction*> actions = shown->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), "5 minutes");
    EXPECT_FALSE(actions[0]->icon().isNull());
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_FALSE(actions[3]->isEnabled());
    EXPECT_TRUE(log.empty());
    actions[1]->trigger();
    EXPECT_EQ(log, (std::vector<std::pair<QString, int>>{{"snooze:", 10}}));
    shown->close();

    EXPECT_EQ(Menu::popUpContextMenu(std::make_shared<Menu>(), click, view.get()), nullptr);
    window->close();
}

} // namespace
