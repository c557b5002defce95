/*
 * Checks how a calendar window opens, closes and sizes the drawer that holds its source list, and
 * how the window makes room for it. The stored defaults choose edge and sizes, the controller
 * passes them to the drawer, and the window's frame is corrected from the drawer's width and edge.
 * The drawer slides by timers on a fixed clock, so it stays in between until a test calls settle,
 * and a test must do so before it relies on an open or closed drawer.
 */
#include "daybrook/window/CalendarWindowController.h"

#include "platform/core/Clock.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Drawer.h"
#include "platform/ui/Window.h"

#include "tests/platform/ui/UITestSupport.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// These are the defaults that are cleared before and after each test. A key that a new test sets
// has to be added here, or its value would reach the tests that follow.
const QStringList kKeys = {QStringLiteral("UseSourceView"), QStringLiteral("BookmarkPosition"),
                           QStringLiteral("BookmarkFrame"), QStringLiteral("DrawerSize")};

// A calendar window with its drawer of source list over event list, on a
// fixed clock so the drawer moves only when the test says.
struct SidePanelTest : ::testing::Test {
    // Declared first, so it is in place before the controller is made and outlives it when the
    // members are destroyed in reverse order.
    FixedClock clock{QDateTime::fromString(QStringLiteral("2026-12-15T12:00:00Z"), Qt::ISODate)};
    std::shared_ptr<CalendarWindowController> controller;
    // Borrowed from the controller, and valid just as long as the controller keeps its window.
    Window* window = nullptr;

    void SetUp() override
    {
        // Must come before the controller is made, so that it starts without sizes or an edge left
        // from elsewhere.
        clearDefaults();
        controller = std::make_shared<CalendarWindowController>();
        window = controller->window();
        controller->setUpSidePanel();
        ASSERT_NE(controller->drawer(), nullptr);
    }
    void TearDown() override
    {
        // SetUp may have stopped before a window was there, and TearDown still runs then.
        if (window)
            window->close();
        clearDefaults();
    }
    static void clearDefaults()
    {
        for (const QString& key : kKeys)
            UserDefaults::standard().removeObjectForKey(key);
    }
    static void set(const QString& key, const QVariant& value) { UserDefaults::standard().setObject(value, key); }
    // Moving the clock makes the drawer's timers due, and firing them carries the slide to its
    // end: state 1 becomes 2, and state 3 becomes 0.
    void settle()
    {
        clock.advance(1000);
        Timer::fireDueTimers();
    }
};

TEST_F(SidePanelTest, ShowBookmarksOpensOnTheChosenEdgeAndClosesAgain)
{
    struct Case {
        QVariant position;
        RectEdge edge;
    };
    // Left is the one value that chooses the left edge. An empty or missing setting falls back to
    // the right.
    const Case cases[] = {
        {QStringLiteral("left"), RectEdge::MinX},
        {QStringLiteral("right"), RectEdge::MaxX},
        {QString(), RectEdge::MaxX},
        {QVariant(), RectEdge::MaxX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position.toString().toStdString());
        set(QStringLiteral("BookmarkPosition"), c.position);
        // The states run in a circle: 0 closed, 1 opening, 2 open, 3 closing. Each pass must end
        // at 0, or the next call would close the drawer and not open it.
        EXPECT_EQ(controller->bookmarkState(), 0);
        // The position is read at each opening, so a changed setting takes effect without a new
        // window. The same action closes the drawer when it is open.
        controller->showBookmarks(nullptr);
        EXPECT_EQ(controller->bookmarkState(), 1);
        EXPECT_EQ(controller->drawer()->edge(), c.edge);
        settle();
        EXPECT_EQ(controller->bookmarkState(), 2);
        controller->showBookmarks(nullptr);
        EXPECT_EQ(controller->bookmarkState(), 3);
        settle();
        EXPECT_EQ(controller->bookmarkState(), 0);
    }
}

TEST_F(SidePanelTest, TheMenusReachThePanelByTheirActionNames)
{
    // The names are looked up as text, so changing one breaks the menus without any error from the
    // compiler. showBookmarks: switches between open and closed, while the other two go one way.
    ASSERT_TRUE(controller->performAction(QStringLiteral("showBookmarks:"), nullptr));
    settle();
    EXPECT_EQ(controller->bookmarkState(), 2);
    ASSERT_TRUE(controller->performAction(QStringLiteral("closeBookmark:"), nullptr));
    settle();
    EXPECT_EQ(controller->bookmarkState(), 0);
    ASSERT_TRUE(controller->performAction(QStringLiteral("openBookmark:"), nullptr));
    settle();
    EXPECT_EQ(controller->bookmarkState(), 2);
}

TEST_F(SidePanelTest, OpeningAnOpenDrawerOnlyChoosesItsNextEdge)
{
    Drawer* drawer = controller->drawer();
    controller->openBookmarkOnEdge(0);
    // There is no settle before this call, so the drawer is still sliding and the request is
    // dropped whole: neither the edge nor the preferred edge changes. Here 0 asks for the left and
    // 2 for the right.
    controller->openBookmarkOnEdge(2);
    EXPECT_EQ(drawer->edge(), RectEdge::MinX) << "asked while opening: nothing";
    EXPECT_EQ(drawer->preferredEdge(), RectEdge::MinX);
    settle();
    controller->openBookmarkOnEdge(2);
    EXPECT_EQ(drawer->edge(), RectEdge::MinX) << "it stays where it is";
    EXPECT_EQ(drawer->preferredEdge(), RectEdge::MaxX);
    controller->closeBookmark(nullptr);
    settle();
    // Opened without an edge, the drawer takes the preferred one, which is where the earlier
    // request for the right shows its effect.
    drawer->open();
    EXPECT_EQ(drawer->edge(), RectEdge::MaxX);
}

TEST_F(SidePanelTest, StoredSizesAreRestoredUnlessEmpty)
{
    Drawer* drawer = controller->drawer();
    // Taken before anything is stored, so it is the size the drawer has without a setting.
    const Size initial = drawer->contentSize();
    set(QStringLiteral("DrawerSize"), QStringLiteral("{0, 0}"));
    controller->configureDrawer();
    EXPECT_EQ(drawer->contentSize(), initial) << "a zero size is ignored";

    set(QStringLiteral("DrawerSize"), QStringLiteral("{260, 380}"));
    set(QStringLiteral("BookmarkFrame"), QStringLiteral("{{0, 0}, {260, 120}}"));
    // The defaults are read when the drawer is configured, so the call is repeated after each
    // change to them.
    controller->configureDrawer();
    EXPECT_EQ(drawer->contentSize(), Size(260, 380));
    ASSERT_TRUE(controller->sourceListPaneFrame());
    // The pane's frame is stored apart from the drawer's size: the source list takes 120 of the
    // 380 in height.
    EXPECT_EQ(controller->sourceListPaneFrame()->size, Size(260, 120));
    EXPECT_EQ(controller->sidePanelContentSize(), Size(260, 380));
    EXPECT_EQ(controller->sourceView(), nullptr) << "no side panel without the user's choice";
}

TEST_F(SidePanelTest, AnOpenDrawerKeepsTheWindowOnItsScreen)
{
    const Rect screen = window->screenVisibleFrame();
    Drawer* drawer = controller->drawer();
    drawer->setContentSize(Size(200, 300));
    drawer->setTrailingOffset(10);
    const double room = 210;  // the drawer's width and its trailing offset
    const double y = screen.minY() + 20;

    // Closed: the frame is taken as it is.
    window->setFrame(Rect(screen.maxX() - 300, y, 300, 200));
    controller->checkWindowFrame(Rect(screen.maxX() - 300, y, 300, 200));
    EXPECT_EQ(window->frame(), Rect(screen.maxX() - 300, y, 300, 200));

    struct Case {
        RectEdge edge;
        Rect asked;
        Rect placed;
    };
    // On a screen from 0 to 1000 with 210 of room, the first window ends at 1000 and moves from
    // 700 to 490. The second would have to start at -110, so it goes to 0 and is cut to 790. With
    // the drawer on the left, the third moves from 50 to 210 and keeps its width, while the
    // fourth, 950 wide, would pass 1000 and is cut to 790.
    const Case cases[] = {
        // Passing the right edge: moved left by exactly the overlap.
        {RectEdge::MaxX, Rect(screen.maxX() - 300, y, 300, 200), Rect(screen.maxX() - room - 300, y, 300, 200)},
        // Too wide to move: at the left edge, narrowed to leave the drawer its room.
        {RectEdge::MaxX, Rect(screen.minX() + 5, y, screen.width() - 100, 200),
         Rect(screen.minX(), y, screen.width() - room, 200)},
        // On the left: moved right of the drawer, narrowed only when it would pass the right edge.
        {RectEdge::MinX, Rect(screen.minX() + 50, y, 300, 200), Rect(screen.minX() + room, y, 300, 200)},
        {RectEdge::MinX, Rect(screen.minX(), y, screen.width() - 50, 200),
         Rect(screen.minX() + room, y, screen.width() - room, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.asked).toStdString());
        drawer->openOnEdge(c.edge);
        // The drawer must be fully open before the frame is checked, and closed again before the
        // next case picks another edge.
        settle();
        controller->checkWindowFrame(c.asked);
        EXPECT_EQ(window->frame(), c.placed);
        drawer->close();
        settle();
    }
    // The opening drawer makes its room itself, before it slides out.
    window->setFrame(Rect(screen.maxX() - 300, y, 300, 200));
    controller->openBookmarkOnEdge(2);
    // Checked without a settle, so the window has already moved while the drawer is still opening.
    EXPECT_EQ(window->frame(), Rect(screen.maxX() - room - 300, y, 300, 200));
}

TEST_F(SidePanelTest, ResizingBesideAnOpenDrawerIsCutToTheScreen)
{
    const Rect screen = window->screenVisibleFrame();
    Drawer* drawer = controller->drawer();
    // No trailing offset is set in this test, so the cut is the drawer's width alone: 1000 asked
    // for on a screen of 1000 leaves 800.
    drawer->setContentSize(Size(200, 300));
    const Size tooWide(screen.width(), 300);
    EXPECT_EQ(controller->windowWillResizeToSize(window, tooWide), tooWide) << "closed: no cut";
    drawer->open();
    settle();
    EXPECT_EQ(controller->windowWillResizeToSize(window, tooWide), Size(screen.width() - 200, 300));
    set(QStringLiteral("UseSourceView"), true);
    // The drawer is still open here. The setting alone lifts the cut.
    EXPECT_EQ(controller->windowWillResizeToSize(window, tooWide), tooWide) << "the side panel lies inside the window";

    // Zooming keeps the default frame's origin.
    set(QStringLiteral("UseSourceView"), false);
    // The setting has to be off again, or the zoomed frame would not be cut either. Just the width
    // shrinks; the height of 300 stays.
    EXPECT_EQ(controller->windowWillUseStandardFrame(window, Rect(screen.origin, tooWide)),
              Rect(screen.origin, Size(screen.width() - 200, 300)));
}

} // namespace
