/*
 * Tests the toolbar's search field from the making of its panel through typed searches to the
 * stored recents. A panel is created by name from the class registry, loads its nib, and only then
 * awakeFromNib puts the field in place; makePanel wraps that order. The recents live in the
 * standard UserDefaults, where a second panel finds the searches of the first, so the fixture
 * removes their key before and after each test.
 */
#include "tests/platform/ui/UITestSupport.h"

#include "daybrook/window/SearchPanel.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/FieldEditor.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SearchField.h"
#include "platform/ui/ViewBuilders.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Hears "search:" with the field's string.
class Searcher : public Responder {
public:
    Searcher()
    {
        // The "?" marks a sender that is not a SearchField, so such a call fails the comparison of
        // searches instead of passing unseen.
        registerAction(QStringLiteral("search:"), [this](Object* sender) {
            const auto* field = dynamic_cast<SearchField*>(sender);
            searches << (field ? field->stringValue() : QStringLiteral("?"));
        });
    }
    QStringList searches;
};

class SearchPanelTest : public ::testing::Test {
protected:
    void SetUp() override { UserDefaults::standard().removeObjectForKey(SearchPanel::kRecentsAutosaveName); }
    void TearDown() override { UserDefaults::standard().removeObjectForKey(SearchPanel::kRecentsAutosaveName); }

    static std::shared_ptr<SearchPanel> makePanel()
    {
        auto panel = std::dynamic_pointer_cast<SearchPanel>(ClassRegistry<ToolbarItemController>::shared().create(QStringLiteral("SearchPanel")));
        // EXPECT rather than ASSERT, because an ASSERT needs a function that returns void; the
        // result may therefore be null.
        EXPECT_TRUE(panel && ViewBuilders::loadNibNamed(SearchPanel::kNibName, *panel));
        if (panel)
            panel->awakeFromNib();
        return panel;
    }
};

// The field takes the placeholder's place in the container.
TEST_F(SearchPanelTest, TheFieldReplacesThePlaceholder)
{
    auto panel = std::dynamic_pointer_cast<SearchPanel>(ClassRegistry<ToolbarItemController>::shared().create(QStringLiteral("SearchPanel")));
    ASSERT_TRUE(panel && ViewBuilders::loadNibNamed(SearchPanel::kNibName, *panel));
    // Taken before awakeFromNib swaps the views, and held by a shared pointer so that it can still
    // be asked after it leaves the container.
    const std::shared_ptr<View> placeholder = panel->contentView();
    panel->awakeFromNib();
    SearchField* field = panel->searchField();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->frame(), placeholder->frame());
    EXPECT_FALSE(placeholder->superview());
    EXPECT_EQ(field->superview(), panel->nibView().get());
    EXPECT_TRUE(field->sendsWholeSearchString());
    EXPECT_EQ(field->searchMenuTemplate()->title(), QStringLiteral("Search Menu"));
}

// Return sends the whole string; the last 15 searches are kept under
// "RecentSearches" and seen by the field of a new window; "Clear Searches"
// empties them; clearing the field sends "".
TEST_F(SearchPanelTest, SearchesAndTheirRecents)
{
    Searcher searcher;
    auto panel = makePanel();
    SearchField* field = panel->searchField();
    field->setAction(QStringLiteral("search:"), &searcher);
    auto window = std::make_shared<Window>(Rect(100, 100, 300, 60));
    window->contentView()->addSubview(panel->nibView());
    window->orderFront();
    const Point inField(field->frame().midX(), field->frame().midY());
    QStringList typed, sent;
    // One search more than the 15 kept: the list ends as "meeting 16" down to "meeting 2", and
    // "meeting 1" drops out.
    for (int i = 1; i <= 16; ++i) {
        uitest::click(*window, inField);
        FieldEditor* editor = window->fieldEditor(false, field);
        ASSERT_TRUE(editor);
        // The new text must replace the last search; otherwise the second pass could send both
        // joined together.
        editor->selectAll(nullptr);
        const QString text = QStringLiteral("meeting %1").arg(i);
        uitest::typeText(*window, text);
        uitest::pressKey(*window, u'\r');
        // Recents run newest first, the searches heard run oldest first, hence two lists.
        typed.prepend(text);
        sent.append(text);
    }
    EXPECT_EQ(searcher.searches, sent) << "each whole string on Return, nothing while typing";
    const QStringList newest = typed.mid(0, SearchPanel::kMaximumRecents);
    EXPECT_EQ(field->recentSearches(), newest);
    EXPECT_EQ(UserDefaults::standard().objectForKey(SearchPanel::kRecentsAutosaveName).toStringList(), newest);
    EXPECT_EQ(makePanel()->searchField()->recentSearches(), newest) << "a new window's field";

    field->clearSearch();
    EXPECT_EQ(searcher.searches.last(), QString());

    const auto menu = field->searchMenu();
    // Found by its tag, not its position; a negative index would mean that the menu lacks the
    // item.
    const int clear = menu->indexOfItemWithTag(SearchField::ClearRecentsMenuItemTag);
    ASSERT_GE(clear, 0);
    EXPECT_EQ(menu->itemAtIndex(clear)->title(), QStringLiteral("Clear Searches"));
    menu->performActionForItemAtIndex(clear);
    EXPECT_TRUE(field->recentSearches().isEmpty());
    // A new panel reads the stored list, so this shows that the stored recents went too, not just
    // the field's.
    EXPECT_TRUE(makePanel()->searchField()->recentSearches().isEmpty());
}

} // namespace
