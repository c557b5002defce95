/*
 * Runs the custom colour menu and the colour list behind it with a real ApplicationDelegate at
 * work. Each test starts with no saved lists and no stored list name, so the first menu comes from
 * the built-in colours. Changing a colour list stores that list's name in the user defaults;
 * currentColorList() turns the stored name back into a list, and the next menu built shows its
 * entries. The tests follow that path from an edit to the setting, the menu, the panel and the
 * file on disk.
 */
#include "daybrook/app/ApplicationDelegate.h"
#include "daybrook/views/DyCustomColorExtensions.h"

#include "platform/core/UserDefaults.h"
#include "platform/ui/ColorList.h"
#include "platform/ui/ColorPanel.h"
#include "platform/ui/Image.h"
#include "platform/ui/Menu.h"

#include <QDir>
#include <QMenu>
#include <gtest/gtest.h>

using platform::Color;
using platform::ColorList;
namespace custom = DyCustomColorExtensions;

namespace {

// The running program's delegate watches the colour lists from launch on;
// the user's colour folder and "ColorListName" start empty.
class CustomColorListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // List files, list state and the stored name are cleared before the delegate launches.
        // Anything left by an earlier test could otherwise decide which list the menus show.
        QDir(ColorList::defaultFolder()).removeRecursively();
        ColorList::resetForTests();
        platform::UserDefaults::standard().removeObjectForKey(custom::kColorListNameKey);
        delegate = std::make_shared<ApplicationDelegate>();
        delegate->applicationDidFinishLaunching();
    }
    void TearDown() override
    {
        // Asked first, so that a test which never opened the panel does not call for one just to
        // close it.
        if (platform::ColorPanel::sharedColorPanelExists())
            platform::ColorPanel::sharedColorPanel()->close();
        ColorList::resetForTests();
    }

    // The titles between "No Color" and the separator, with their colours.
    static std::vector<std::pair<QString, QColor>> colourItems(const platform::Menu& menu)
    {
        std::vector<std::pair<QString, QColor>> items;
        // Item 0 is "No Color", so reading starts at 1 and ends at the first separator or at the
        // end of the menu. With the built-in list that is items 1 to 12, the separator being item
        // 13.
        for (int i = 1; i < menu.numberOfItems() && !menu.itemAtIndex(i)->isSeparatorItem(); ++i)
            items.emplace_back(menu.itemAtIndex(i)->title(), menu.itemAtIndex(i)->representedObject().value<QColor>());
        return items;
    }

    std::shared_ptr<ApplicationDelegate> delegate;
};

// Its key is new to both lists it is added to, so setting it adds an entry: the custom list grows
// from 12 to 13, "Pastels" from one to two.
const Color teal{0.0, 0.5, 0.5};

} // namespace

TEST_F(CustomColorListTest, TheMenuShowsNoColourTheTwelveBuiltInsAndEditColors)
{
    const auto menu = custom::customColorListMenu();
    // "No Color" (0), twelve colours (1 to 12), a separator (13) and "Edit Colors" (14).
    ASSERT_EQ(menu->numberOfItems(), 15);
    EXPECT_EQ(menu->itemAtIndex(0)->title(), "No Color");
    EXPECT_EQ(menu->itemAtIndex(0)->action(), "colorMenuAction:");
    // This entry has the same action as the colours, so the invalid object is what the action can
    // tell it apart by.
    EXPECT_FALSE(menu->itemAtIndex(0)->representedObject().isValid());
    const std::vector<std::pair<QString, QColor>> expected{
        {"Orange", Color::orangeColor().toQt()}, {"Red", Color::redColor().toQt()},
        {"Green", Color::greenColor().toQt()},   {"Blue", Color::blueColor().toQt()},
        {"Cyan", Color::cyanColor().toQt()},     {"Yellow", Color::yellowColor().toQt()},
        {"Magenta", Color::magentaColor().toQt()}, {"Purple", Color::purpleColor().toQt()},
        {"Brown", Color::brownColor().toQt()},   {"LightGray", Color::lightGrayColor().toQt()},
        {"Gray", Color::grayColor().toQt()},     {"DarkGray", Color::darkGrayColor().toQt()},
    };
    EXPECT_EQ(colourItems(*menu), expected);
    const auto swatch = menu->itemAtIndex(2)->image();
    ASSERT_TRUE(swatch);
    EXPECT_EQ(swatch->size(), platform::Size(22, 18));
    EXPECT_EQ(menu->itemAtIndex(2)->action(), "colorMenuAction:");
    // On screen the swatches are the entries' icons.
    std::unique_ptr<QMenu> shown(menu->makeQMenu());
    ASSERT_EQ(shown->actions().size(), 15);
    EXPECT_TRUE(shown->actions()[0]->icon().isNull());
    // Entry 2 is "Red", and (11, 9) is the middle of a swatch 22 wide and 18 high, clear of its
    // edges.
    EXPECT_EQ(shown->actions()[2]->icon().pixmap(22, 18).toImage().pixelColor(11, 9), Color::redColor().toQt());
    EXPECT_TRUE(menu->itemAtIndex(13)->isSeparatorItem());
    EXPECT_EQ(menu->itemAtIndex(14)->title(), "Edit Colors");
    EXPECT_EQ(menu->itemAtIndex(14)->action(), "orderFrontCustomColorPanel:");
    for (const auto& item : menu->items())
        EXPECT_EQ(item->target(), nullptr) << item->title().toStdString(); // to the first responder

    // The custom list was saved where the user's lists are found.
    const auto saved = ColorList::listWithContentsOfFile(custom::customColorList()->defaultPath());
    ASSERT_TRUE(saved);
    // Only the colours are in the file; the other entries belong to the menu.
    EXPECT_EQ(saved->allKeys().size(), 12);
}

TEST_F(CustomColorListTest, AnotherListEditedInThePanelBecomesTheMenusListEditingTheCustomListSavesIt)
{
    custom::orderFrontCustomColorPanel();
    const auto panel = platform::ColorPanel::sharedColorPanel();
    EXPECT_EQ(panel->mode(), platform::ColorPanel::ColorListMode);
    EXPECT_EQ(panel->shownColorList(), custom::customColorList());

    auto pastels = std::make_shared<ColorList>(QStringLiteral("Pastels"), ColorList::Entries{{"Mint", Color(0.7, 1, 0.8)}});
    // Written while it holds "Mint" alone, which is what the last check reads back. By then the
    // list in memory has gained "Teal" and lost "Mint", and neither change may have reached the
    // file.
    ASSERT_TRUE(pastels->writeToFile());
    pastels->setColorForKey(teal, QStringLiteral("Teal"));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(custom::kColorListNameKey), "Pastels");
    // Shared pointers compare by address, so this must be the very list edited above, with its
    // unsaved "Teal", not one read again from its file.
    EXPECT_EQ(custom::currentColorList(), pastels);
    const auto menu = custom::customColorListMenu();
    const std::vector<std::pair<QString, QColor>> expected{{"Mint", Color(0.7, 1, 0.8).toQt()}, {"Teal", teal.toQt()}};
    EXPECT_EQ(colourItems(*menu), expected);
    EXPECT_EQ(menu->itemAtIndex(menu->numberOfItems() - 1)->title(), "Edit Colors");
    custom::orderFrontCustomColorPanel(); // the panel opens on the list edited last
    EXPECT_EQ(panel->shownColorList(), pastels);

    // The custom list edited: saved again, and the menus' list once more.
    custom::customColorList()->setColorForKey(teal, QStringLiteral("Teal"));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(custom::kColorListNameKey), "daybrook");
    const auto saved = ColorList::listWithContentsOfFile(custom::customColorList()->defaultPath());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->allKeys().size(), 13);
    EXPECT_EQ(saved->colorWithKey(QStringLiteral("Teal")), teal);
    // Only the custom list is saved on a change.
    pastels->removeColorWithKey(QStringLiteral("Mint"));
    EXPECT_EQ(ColorList::listWithContentsOfFile(pastels->defaultPath())->allKeys(), QStringList{"Mint"});
}

TEST_F(CustomColorListTest, AMissingListNamedInTheSettingFallsBackToTheCustomList)
{
    // SetUp emptied the folder and the test makes no list of this name, so the stored name leads
    // nowhere.
    platform::UserDefaults::standard().setObject(QStringLiteral("Gone"), custom::kColorListNameKey);
    EXPECT_EQ(custom::currentColorList(), custom::customColorList());
    EXPECT_EQ(colourItems(*custom::customColorListMenu()).size(), 12u);
}
