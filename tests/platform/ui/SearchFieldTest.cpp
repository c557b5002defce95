/*
 * Drives a search field in a window with simulated clicks and keys, and checks what it sends,
 * which recent searches it keeps and what its menu offers. The fixture aims the field's action at
 * a recording target, and search() plays one whole user search through the window's field editor.
 * The recent searches live in the standard user defaults under one shared name, so that key is
 * removed before the field is built and again after each test.
 */
#include "platform/core/UserDefaults.h"
#include "platform/ui/FieldEditor.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SearchField.h"
#include "platform/ui/Window.h"

#include "UITestSupport.h"

#include <QAction>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Hears "find:" with the field's text at that moment.
class SearchTarget : public Responder {
public:
    SearchTarget()
    {
        registerAction(QStringLiteral("find:"), [this](Object* sender) {
            const auto* field = dynamic_cast<SearchField*>(sender);
            searches << (field ? field->stringValue() : QStringLiteral("?"));
        });
    }
    QStringList searches;
};

class SearchFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before makeField(): a field given the autosave name takes up the list saved
        // under it, so leftovers would count as recent searches.
        UserDefaults::standard().removeObjectForKey(kName);
        m_window = std::make_shared<Window>(Rect(100, 100, 300, 60));
        m_field = makeField();
        m_window->contentView()->addSubview(m_field);
        m_window->orderFront();
    }
    void TearDown() override { UserDefaults::standard().removeObjectForKey(kName); }

    std::shared_ptr<SearchField> makeField()
    {
        auto field = std::make_shared<SearchField>(Rect(10, 20, 200, 22));
        field->setSendsWholeSearchString(true);
        field->setMaximumRecents(3);
        field->setRecentsAutosaveName(kName);
        field->setAction(QStringLiteral("find:"), &m_target);
        auto menu = std::make_shared<Menu>(QStringLiteral("Search Menu"));
        // The tags mark which part each template item plays. SearchTarget registers none of the
        // limit actions, yet the menu test expects a disabled heading and searches that send
        // "find:", so the template's own actions must not survive on those items.
        menu->addItemWithTitle(QStringLiteral("Recent Searches"), QStringLiteral("limitOne:"), SearchField::RecentsTitleMenuItemTag);
        menu->addItemWithTitle(QStringLiteral("Recents"), QStringLiteral("limitTwo:"), SearchField::RecentsMenuItemTag);
        menu->addItem(MenuItem::separatorItem());
        menu->addItemWithTitle(QStringLiteral("Clear Searches"), QStringLiteral("limitThree:"), SearchField::ClearRecentsMenuItemTag);
        menu->addItemWithTitle(QStringLiteral("No Recent Searches"), QString(), SearchField::NoRecentsMenuItemTag);
        field->setSearchMenuTemplate(menu);
        return field;
    }

    // Types the text into the field and presses Return.
    void search(const QString& text)
    {
        uitest::click(*m_window, Point(60, 31));
        FieldEditor* editor = m_window->fieldEditor(false, m_field.get());
        // A failure here returns from search() only; the calling test goes on.
        ASSERT_TRUE(editor);
        // Typing replaces the selection; without this "dinner" would be added to the "lunch"
        // already there.
        editor->selectAll(nullptr);
        uitest::typeText(*m_window, text);
        uitest::pressKey(*m_window, u'\r');
    }

    static QStringList titles(const Menu& menu)
    {
        QStringList result;
        for (const auto& item : menu.items())
            result << (item->isSeparatorItem() ? QStringLiteral("-") : item->title() + (item->isEnabled() ? QString() : QStringLiteral(" (off)")));
        return result;
    }

    static inline const QString kName = QStringLiteral("TestRecentSearches");
    // Declared first so that it is destroyed last: the field, and the window holding it, were
    // given its plain address.
    SearchTarget m_target;
    std::shared_ptr<Window> m_window;
    std::shared_ptr<SearchField> m_field;
};

// Return sends the whole string (typing sends nothing) and makes it the
// newest recent search, each search once, at most the maximum; the clear
// button empties the field and sends "".
TEST_F(SearchFieldTest, ReturnSendsTheSearchAndClearingSendsNothing)
{
    search(QStringLiteral("lunch"));
    EXPECT_EQ(m_target.searches, QStringList({QStringLiteral("lunch")}));
    for (const char* text : {"dinner", "lunch", "tea", "walk"})
        search(QString::fromLatin1(text));
    // The searches were lunch, dinner, lunch, tea, walk. The repeated "lunch" moves to the front
    // instead of appearing twice, then tea and walk go ahead of it, and the maximum of three drops
    // "dinner".
    EXPECT_EQ(m_field->recentSearches(), QStringList({QStringLiteral("walk"), QStringLiteral("tea"), QStringLiteral("lunch")}));

    QAction* clear = nullptr;
    // The first action is passed over even if it is visible; a visible one after it is taken as
    // the clear button.
    for (QAction* action : m_field->lineEdit()->actions())
        if (action->isVisible() && action != m_field->lineEdit()->actions().front())
            clear = action;
    ASSERT_TRUE(clear) << "the clear button shows while there is text";
    clear->trigger();
    EXPECT_EQ(m_field->stringValue(), QString());
    EXPECT_EQ(m_target.searches.last(), QString());
    EXPECT_FALSE(clear->isVisible());
    EXPECT_EQ(m_field->recentSearches().size(), 3) << "clearing is no search";

    // Sending while typing, for a field that does not wait for Return.
    m_target.searches.clear();
    m_field->setSendsWholeSearchString(false);
    uitest::click(*m_window, Point(60, 31));
    uitest::typeText(*m_window, QStringLiteral("ab"));
    EXPECT_EQ(m_target.searches, QStringList({QStringLiteral("a"), QStringLiteral("ab")}));
}

// The menu from the template: the heading, the recent searches and the
// clear item while there are recent searches, the "none" item otherwise.
// Choosing a search sends it again; clearing empties the saved list too.
TEST_F(SearchFieldTest, TheRecentSearchesMenu)
{
    EXPECT_EQ(titles(*m_field->searchMenu()), QStringList({QStringLiteral("No Recent Searches (off)")}));
    search(QStringLiteral("dentist"));
    search(QStringLiteral("flight"));
    const auto menu = m_field->searchMenu();
    EXPECT_EQ(titles(*menu), QStringList({QStringLiteral("Recent Searches (off)"), QStringLiteral("flight"), QStringLiteral("dentist"),
                                          QStringLiteral("-"), QStringLiteral("Clear Searches")}));
    // Index 2 is "dentist", after the heading at 0 and the newer "flight" at 1. Choosing it makes
    // it the newest again.
    menu->performActionForItemAtIndex(2);
    EXPECT_EQ(m_field->stringValue(), QStringLiteral("dentist"));
    EXPECT_EQ(m_target.searches.last(), QStringLiteral("dentist"));
    EXPECT_EQ(m_field->recentSearches().first(), QStringLiteral("dentist"));

    // A field made later under the same name has them.
    auto other = makeField();
    EXPECT_EQ(other->recentSearches(), QStringList({QStringLiteral("dentist"), QStringLiteral("flight")}));
    const auto again = m_field->searchMenu();
    // Found by its tag because its index shifts with the number of searches; with two of them it
    // is 4.
    again->performActionForItemAtIndex(again->indexOfItemWithTag(SearchField::ClearRecentsMenuItemTag));
    EXPECT_TRUE(m_field->recentSearches().isEmpty());
    EXPECT_TRUE(UserDefaults::standard().objectForKey(kName).toStringList().isEmpty());
    EXPECT_TRUE(makeField()->recentSearches().isEmpty());
}

} // namespace
