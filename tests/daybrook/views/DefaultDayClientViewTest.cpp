/*
 * Checks how a day view passes selection on to the cell around it, and when it refreshes or hides
 * its info window as windows move or become main. The fixture nests one recording DayItemView in
 * another. The recording overrides note each call and then run the real implementation, so a test
 * sees both the request and its effect. Window events are driven by calling hostMoved and
 * becomeMainWindow directly.
 */
#include "ItemViewFixture.h"

#include "daybrook/views/DefaultDayClientView.h"
#include "platform/ui/Application.h"

using platform::Rect;
using platform::Size;

namespace {

// A day view that shows the info window it is given and records what it is
// told to show there.
class DayItemView : public DefaultDayClientView {
public:
    using DefaultDayClientView::DefaultDayClientView;

    platform::Window* infoWindow() const override { return info; }
    void updateInfoForItem(EventItem* item, bool animate, const std::optional<QVariantMap>& userInfo) override
    {
        // A null item is kept as "-", so that a request to hide the window can be told from no
        // call at all.
        shown.push_back(item ? StackingItemView::summaryOf(item) : QStringLiteral("-"));
        DefaultDayClientView::updateInfoForItem(item, animate, userInfo);
    }
    bool delegateSelection(bool flag) override
    {
        ++delegated;
        return DefaultDayClientView::delegateSelection(flag);
    }

    // Not owned: the fixture's m_info keeps the window alive. It stays null for the cell; the
    // inner view alone gets one.
    platform::Window* info = nullptr;
    QStringList shown;
    int delegated = 0;
};

// The application's delegate, counting the inspector requests.
class InspectorOpener : public platform::Responder {
public:
    InspectorOpener()
    {
        registerAction(QStringLiteral("showInspectorPanelAction:"), [this](platform::Object*) { ++opened; });
    }
    int opened = 0;
};

class DefaultDayClientViewTest : public ItemViewFixture {
protected:
    // A day cell of 10 March holding an item view of the same day.
    void SetUp() override
    {
        const auto anyView = viewOn(10);
        // The borrowed view serves just to reach a window, which is read while the view is still
        // in it.
        m_window = anyView->window();
        anyView->removeFromSuperview();
        const auto layout = CalendarLayout::layoutForTheme(QStringLiteral("List"), QStringLiteral("Vertical"));
        const auto model = m_model->dayModelForDate(day(2005, 3, 10));
        cell = CalendarClientView::create<DayItemView>(Rect(0, 0, 200, 400), model, layout);
        view = CalendarClientView::create<DayItemView>(Rect(0, 0, 200, 400), model, layout);
        cell->setFocus(true);
        view->setFocus(true);
        m_window->contentView()->addSubview(cell);
        cell->addSubview(view);
        m_info = std::make_shared<platform::Window>(Rect(0, 0, 100, 50));
        view->info = m_info.get();
    }

    platform::Window* m_window = nullptr;
    std::shared_ptr<platform::Window> m_info;
    std::shared_ptr<DayItemView> cell;
    std::shared_ptr<DayItemView> view;
};

TEST_F(DefaultDayClientViewTest, ContentSizeIsTheFrameLessTheMargins)
{
    // The margins come as strings. Width 100 - 2 - 3 = 95, height 80 - 4 - 5 = 71.
    const QVariantMap margins{{"Left", "2"}, {"Right", "3"}, {"Top", "4"}, {"Bottom", "5"}};
    const QVariantMap own{{"Cell", QVariantMap{{"Vertical", QVariantMap{{"Margins", margins}}}}}};
    const auto layout = CalendarLayout::layoutWithDictionary(own, QStringLiteral("Cell"), QStringLiteral("Vertical"));
    EXPECT_EQ(DefaultDayClientView::contentSizeForFrameSize(Size(100, 80), layout.get()), Size(95, 71));
}

TEST_F(DefaultDayClientViewTest, ItemsSelectionAndNotificationsAreOn)
{
    EXPECT_TRUE(view->canHaveItems());
    EXPECT_TRUE(view->canSelectItems());
    EXPECT_TRUE(view->postEventSelectionNotification());
    EXPECT_TRUE(view->wantsEventNotifications());
    ASSERT_TRUE(view->eventItems());
    EXPECT_FALSE(view->eventItems()->empty());
}

TEST_F(DefaultDayClientViewTest, SelectingTheViewSelectsItsDayCellOnce)
{
    struct Case {
        const char* what;
        bool viewSelected, cellSelected, flag;
        bool answer;
        int cellAsked;
    };
    // The answer tells whether anything changed: with the view already selected in an unselected
    // cell it is still true, because the cell gets selected, while with both selected it is false.
    // Deselecting is not passed on to the cell.
    const std::vector<Case> cases = {
        {"both unselected", false, false, true, true, 1},
        {"the view selected in an unselected cell", true, false, true, true, 1},
        {"both selected", true, true, true, false, 0},
        {"deselecting", true, false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The qualified calls run the base class setter, past any override, to set the starting
        // state. The counter is reset after them, so it holds just what delegateSelection causes.
        view->CalendarClientView::setSelected(c.viewSelected);
        cell->CalendarClientView::setSelected(c.cellSelected);
        cell->delegated = 0;
        EXPECT_EQ(view->delegateSelection(c.flag), c.answer);
        EXPECT_EQ(view->isSelected(), c.flag);
        EXPECT_EQ(cell->delegated, c.cellAsked);
        if (c.cellAsked)
            EXPECT_TRUE(cell->isSelected());
    }
}

TEST_F(DefaultDayClientViewTest, ADoubleClickedItemOpensTheInspector)
{
    InspectorOpener opener;
    platform::Application::setDelegateResponder(&opener);
    ASSERT_TRUE(view->eventItems() && !view->eventItems()->empty());
    EXPECT_TRUE(view->performItemDoubleAction(view->eventItems()->front().get()));
    EXPECT_EQ(opener.opened, 1);
    platform::Application::setDelegateResponder(nullptr);
}

TEST_F(DefaultDayClientViewTest, TheInfoWindowFollowsItsWindow)
{
    view->setWantsInfoWindow(true);
    ASSERT_TRUE(m_window->makeFirstResponder(view.get()));
    view->setSelectedItem(view->eventItems()->front(), false);
    const QString first = StackingItemView::summaryOf(view->selectedItem().get());
    m_info->orderFront();
    ASSERT_TRUE(m_info->isVisible());

    m_window->hostMoved();
    EXPECT_EQ(view->shown, QStringList{first}) << "moved along";
    m_info->hostMoved();
    EXPECT_EQ(view->shown.size(), 1u) << "another window's move";
    m_window->becomeMainWindow();
    EXPECT_EQ(view->shown.size(), 2u) << "shown again";

    // Without a selected item a visible info window is hidden.
    view->shown.clear();
    // The info window is still visible but has no item to follow: a move records nothing, while
    // becoming main passes on a null item, which hides it.
    view->setSelectedItem(nullptr, false);
    m_window->hostMoved();
    EXPECT_TRUE(view->shown.isEmpty());
    m_window->becomeMainWindow();
    EXPECT_EQ(view->shown, QStringList{"-"});
    EXPECT_FALSE(m_info->isVisible());
    m_window->becomeMainWindow();
    EXPECT_EQ(view->shown.size(), 1u) << "nothing to hide";

    // Not first responder: only a selected view without item hides it.
    m_info->orderFront();
    ASSERT_TRUE(m_window->makeFirstResponder(cell.get()));
    // With the cell as first responder the outcome hangs on the view's own selected flag; its
    // selected item is still the null set above.
    view->CalendarClientView::setSelected(false);
    view->shown.clear();
    m_window->becomeMainWindow();
    EXPECT_TRUE(view->shown.isEmpty());
    view->CalendarClientView::setSelected(true);
    m_window->becomeMainWindow();
    EXPECT_EQ(view->shown, QStringList{"-"});

    // A view without the info window ignores both.
    view->setWantsInfoWindow(false);
    // Brought to the front again, so that the silence comes from the switch and not from a window
    // already hidden.
    m_info->orderFront();
    view->shown.clear();
    m_window->becomeMainWindow();
    m_window->hostMoved();
    EXPECT_TRUE(view->shown.isEmpty());
}

TEST_F(DefaultDayClientViewTest, AViewBackInItsWindowHearsEachWindowNotificationOnce)
{
    // The switch is on before the view leaves and re-enters the window. A registration left over
    // from the first stay would make one move record 2 entries instead of 1.
    view->setWantsInfoWindow(true);
    view->removeFromSuperview();
    cell->addSubview(view);
    ASSERT_TRUE(m_window->makeFirstResponder(view.get()));
    view->setSelectedItem(view->eventItems()->front(), false);
    m_info->orderFront();
    m_window->hostMoved();
    EXPECT_EQ(view->shown.size(), 1u);
}

} // namespace
