#include "tests/daybrook/views/ItemViewFixture.h"

#include "daybrook/window/ActionButtonController.h"
#include "daybrook/views/ToolbarOwner.h"
#include "platform/core/ClassRegistry.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewBuilders.h"

#include <QMenu>

using platform::Rect;

namespace {

// The calendar window's controller as the action button sees it.
class ChromeOwner : public WindowControllerDouble, public ToolbarOwner {
public:
    using WindowControllerDouble::WindowControllerDouble;
    // The two lookups by key answer null, as these tests reach the button's menu directly.
    platform::Responder* targetForKey(const QString&) override { return nullptr; }
    std::shared_ptr<platform::Menu> menuForKey(const QString&) override { return nullptr; }
    platform::View* selectedClientView() const override { return selectedView; }
    // The qualified call reaches the window double's own calendarView(); without the qualification
    // the method would call itself without end.
    platform::View* calendarView() const override { return WindowControllerDouble::calendarView(); }
    // Not owned, and null until a test sets it, which stands for a window without a selected item
    // view.
    platform::View* selectedView = nullptr;
};

// The source list's outline view, as far as the button knows it.
class OutlineStandIn : public platform::View {
public:
    using View::View;
    QString className() const override { return QStringLiteral("DyCategoryOutlineView"); }
    bool acceptsFirstResponder() const override { return true; }
};

class ActionButtonControllerTest : public ItemViewFixture {
protected:
    // m_owner is set by its member initializer, so the window exists before this body runs. Views
    // are added before one of them gets the focus. The check is an EXPECT because ASSERT returns
    // from the function, which a constructor does not allow.
    ActionButtonControllerTest()
    {
        m_owner->setDocument(m_document);
        m_view = CalendarClientView::create<StackingItemView>(Rect(0, 0, 200, 400), m_model->dayModelForDate(day(2005, 3, 10)),
                                                              CalendarLayout::layoutForTheme(QStringLiteral("List"), QStringLiteral("Vertical")));
        window().contentView()->addSubview(m_view);
        m_outline = std::make_shared<OutlineStandIn>(Rect(0, 0, 10, 10));
        window().contentView()->addSubview(m_outline);
        window().makeKeyAndOrderFront();
        window().makeMainWindow();
        window().makeFirstResponder(m_view.get());
        // Created through the registry by name, which fails if the class is not registered. The
        // nib then supplies the menu that entry() reads, so entry() works only after the load has
        // succeeded.
        m_button = std::dynamic_pointer_cast<ActionButtonController>(
            platform::ClassRegistry<ToolbarItemController>::shared().create(QStringLiteral("ActionButtonController")));
        EXPECT_TRUE(m_button && platform::ViewBuilders::loadNibNamed(ActionButtonController::kNibName, *m_button));
    }

    platform::Window& window() const { return *m_owner->window(); }
    std::shared_ptr<platform::MenuItem> entry(int tag) const { return m_button->menu()->itemWithTag(tag); }

    std::shared_ptr<ChromeOwner> m_owner = std::make_shared<ChromeOwner>(platform::Size(300, 400));
    std::shared_ptr<StackingItemView> m_view;
    std::shared_ptr<OutlineStandIn> m_outline;
    std::shared_ptr<ActionButtonController> m_button;
};

// With an item selected the item's submenus are made for it and enabled;
// without one they are disabled while New and Colors stay; the New
// submenu, once there, is kept; without an item view in front nothing changes.
TEST_F(ActionButtonControllerTest, TheSubmenusFollowTheSelectedItem)
{
    // The tags of the entries that depend on an item. New and Colors are left out, as they stay
    // enabled without one.
    const int itemTags[] = {ActionButtonController::AttachmentsTag, ActionButtonController::PriorityTag, ActionButtonController::StatusTag,
                            ActionButtonController::ConvertTag, ActionButtonController::MoveTag};
    const auto meeting = itemNamedIn(*m_view, QStringLiteral("Team meeting"));
    ASSERT_TRUE(meeting);
    m_view->selectItemForEvent(meeting->event());
    m_button->configMenuAction(nullptr);
    for (int tag : itemTags) {
        SCOPED_TRACE(tag);
        EXPECT_TRUE(entry(tag)->isEnabled());
        // The commands go to the item view that holds the selection.
        EXPECT_EQ(entry(tag)->target(), m_view.get());
        ASSERT_TRUE(entry(tag)->submenu());
    }
    EXPECT_GT(entry(ActionButtonController::PriorityTag)->submenu()->numberOfItems(), 1);
    EXPECT_GT(entry(ActionButtonController::AttachmentsTag)->submenu()->numberOfItems(), 0) << "the meeting's link";
    // Kept as a shared pointer, so the first menu stays alive and a newly made one could not turn
    // up at the same address in the comparison below.
    const auto newMenu = entry(ActionButtonController::NewTag)->submenu();
    ASSERT_TRUE(newMenu);
    EXPECT_TRUE(newMenu->itemWithTag(0)) << "the first kind of item";
    ASSERT_TRUE(entry(ActionButtonController::ColorsTag)->submenu());

    m_view->selectItemForEvent(nullptr);
    m_button->configMenuAction(nullptr);
    for (int tag : itemTags)
        EXPECT_FALSE(entry(tag)->isEnabled()) << tag;
    EXPECT_TRUE(entry(ActionButtonController::NewTag)->isEnabled());
    EXPECT_TRUE(entry(ActionButtonController::ColorsTag)->isEnabled());
    EXPECT_EQ(entry(ActionButtonController::NewTag)->submenu(), newMenu) << "New is kept";

    // No item view in front: the submenus stay as they were.
    const auto priority = entry(ActionButtonController::PriorityTag)->submenu();
    window().makeFirstResponder(nullptr);
    // An item is selected again, but no view has the focus. Had the call rebuilt the menu for it,
    // Priority would now be enabled; it stays disabled with the same submenu.
    m_view->selectItemForEvent(meeting->event(), false);
    m_button->configMenuAction(nullptr);
    EXPECT_EQ(entry(ActionButtonController::PriorityTag)->submenu(), priority);
    EXPECT_FALSE(entry(ActionButtonController::PriorityTag)->isEnabled());
}

// The menu opens over the focused source list, else over the window's
// selected item view, else over the calendar page.
TEST_F(ActionButtonControllerTest, TheMenuOpensOverTheFocusedView)
{
    // Both parts are functions, since each case must arrange the window just before it is checked
    // and not while the table is built.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<platform::View*()> expected;
    };
    // Never added to the window: it is compared by address alone, and the owner gets a raw pointer
    // to it.
    auto page = std::make_shared<platform::View>(Rect(0, 0, 300, 400));
    const std::vector<Case> cases = {
        {"source list focused", [&] { window().makeFirstResponder(m_outline.get()); }, [&] { return m_outline.get(); }},
        {"selected item view",
         [&] {
             window().makeFirstResponder(m_view.get());
             m_owner->selectedView = m_view.get();
         },
         [&] { return m_view.get(); }},
        {"calendar page",
         [&] {
             // The cases build on each other. The focus is still on m_view from the case before,
             // so this shows that clearing the owner's selected view is enough to fall back to the
             // page.
             m_owner->selectedView = nullptr;
             m_owner->calendarPage = page.get();
         },
         [&] { return page.get(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        EXPECT_EQ(m_button->viewForMenu(), c.expected());
    }

    window().makeFirstResponder(m_view.get());
    // Restores what the last case cleared, so the menu has an item view with a selected item to
    // work on.
    m_owner->selectedView = m_view.get();
    m_view->selectItemForEvent(itemNamedIn(*m_view, QStringLiteral("Team meeting"))->event());
    m_button->showMenuAction(nullptr);
    // showMenuAction() has returned with the menu still open, so the test can look at the live
    // QMenu and has to close it at the end.
    QMenu* shown = uitest::openMenu();
    ASSERT_TRUE(shown);
    QStringList titles;
    for (QAction* action : shown->actions())
        titles << action->text();
    // Checks that the titles are there, not their order or what else the menu holds.
    for (const char* title : {"New", "Colors", "Attachments", "Priority", "Status", "Convert", "Move"})
        EXPECT_TRUE(titles.contains(QString::fromLatin1(title))) << title;
    shown->close();
}

} // namespace
