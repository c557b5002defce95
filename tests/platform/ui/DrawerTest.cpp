/*
 * Checks how a drawer slides its pane out from under a window's content, turns round, refuses, and
 * follows offsets, sizes and the user's drag, and how a window delegate governs sizes and zooming.
 * The fixture hangs one 80 wide drawer on one 200 by 100 window and replaces real time by a
 * FixedClock: a request starts a slide, tick() moves the clock and fires the timers, and then
 * states, frames and pixels are compared. The window's frame stays that of the content while the
 * host widget widens to take in the pane, so both are measured.
 */
#include "platform/core/Clock.h"
#include "platform/core/Timer.h"
#include "platform/ui/Drawer.h"
#include "platform/ui/DrawerResizeHandle.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowDelegate.h"

#include "UITestSupport.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A view filled with one colour that notes the clicks it gets.
struct Pane : View {
    Color color;
    int clicks = 0;
    Pane(const Rect& f, Color c) : View(f), color(c) {}
    void drawRect(const Rect& rect) override
    {
        color.set();
        GraphicsContext::current().fillRect(rect);
    }
    void mouseDown(const Event&) override { ++clicks; }
};

// Notes what the drawer tells, and may refuse.
struct Listener : DrawerDelegate {
    // Each entry carries the state's number at the moment of the call: "willOpen 1" shows that the
    // drawer had already gone to Opening when it told its delegate.
    std::vector<QString> heard;
    bool allowOpen = true;
    bool allowClose = true;
    bool drawerShouldOpen(Drawer&) override { return allowOpen; }
    bool drawerShouldClose(Drawer&) override { return allowClose; }
    void drawerWillOpen(Drawer& d) override { heard.push_back(QStringLiteral("willOpen %1").arg(int(d.state()))); }
    void drawerDidOpen(Drawer& d) override { heard.push_back(QStringLiteral("didOpen %1").arg(int(d.state()))); }
    void drawerWillClose(Drawer& d) override { heard.push_back(QStringLiteral("willClose %1").arg(int(d.state()))); }
    void drawerDidClose(Drawer& d) override { heard.push_back(QStringLiteral("didClose %1").arg(int(d.state()))); }
};

// GoogleTest builds a new fixture for each test, so no slide, refusal or click count carries over
// from one test to the next.
class DrawerTest : public ::testing::Test {
protected:
    DrawerTest()
    {
        window->setContentView(content);
        window->orderFront();
        drawer->setContentView(pane);
        drawer->setDelegate(&listener);
        drawer->setParentWindow(window.get());
    }
    // The drawer was given the listener's plain address. Members are destroyed in reverse order,
    // so the listener goes before the drawer and has to be detached first, or the drawer could
    // call a dead object while it is torn down.
    ~DrawerTest() override { drawer->setDelegate(nullptr); }

    // Lets time pass without waiting. The clock has to move before the timers fire, as the slide
    // is measured on it: 100 ms bring the 80 wide drawer half way, and 250 or 300 ms in all go
    // past the end.
    int tick(qint64 msecs)
    {
        clock.advance(msecs);
        return Timer::fireDueTimers();
    }
    // Turns the host widget's Qt geometry into the coordinates that window frames use, so that the
    // two can be compared.
    Rect hostFrame() const { return Screen::rectFromQt(QRectF(window->host()->geometry())); }

    // Declared first, so the fixed time is in place before the window and the drawer are built and
    // lasts until they are gone.
    FixedClock clock{QDateTime::fromString(QStringLiteral("2005-03-10T12:00:00Z"), Qt::ISODate)};
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(300, 200, 200, 100));
    std::shared_ptr<Pane> content = std::make_shared<Pane>(Rect(), Color::whiteColor());
    std::shared_ptr<Pane> pane = std::make_shared<Pane>(Rect(), Color::redColor());
    std::shared_ptr<Drawer> drawer = std::make_shared<Drawer>(Size(80, 50));
    Listener listener;
};

TEST_F(DrawerTest, OpeningAndClosingSlideThePaneOnTheClockWhileTheContentStaysPut)
{
    struct Case {
        RectEdge edge;
        Rect openHost;      // the host with the pane fully out
        double paneX;       // the pane's base x when fully out
        double halfPaneX;   // and half way
    };
    // Half way, 40 of the pane's 80 show. At MinX it then stands at -40, and the open host has
    // grown left from 300 to 220; at MaxX it stands at 200 - 40 = 160, still half covered by the
    // content, and the host keeps its x.
    const Case cases[] = {
        {RectEdge::MinX, Rect(220, 200, 280, 100), -80, -40},
        {RectEdge::MaxX, Rect(300, 200, 280, 100), 200, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.edge));
        listener.heard.clear();
        drawer->openOnEdge(c.edge);
        EXPECT_EQ(drawer->state(), DrawerState::Opening);
        EXPECT_EQ(drawer->edge(), c.edge);
        EXPECT_EQ(listener.heard, std::vector<QString>{"willOpen 1"});

        tick(100);
        EXPECT_EQ(drawer->state(), DrawerState::Opening);
        EXPECT_EQ(drawer->shownWidth(), 40);
        EXPECT_EQ(window->frame(), Rect(300, 200, 200, 100)) << "the content keeps its place";
        EXPECT_EQ(window->contentView()->frame(), Rect(0, 0, 200, 100));
        EXPECT_EQ(pane->window(), window.get());
        EXPECT_EQ(pane->frame(), Rect(c.halfPaneX, 0, 80, 100)) << "the outer edge leads out from under the content";

        tick(150);
        EXPECT_EQ(drawer->state(), DrawerState::Open);
        EXPECT_EQ(listener.heard, (std::vector<QString>{"willOpen 1", "didOpen 2"}));
        EXPECT_EQ(hostFrame(), c.openHost);
        EXPECT_EQ(window->frame(), Rect(300, 200, 200, 100));
        EXPECT_EQ(pane->frame(), Rect(c.paneX, 0, 80, 100));

        // The pane draws in the widened host and takes clicks at its base points.
        window->display();
        const QImage& backing = window->backingImage();
        // Columns count from the host's left side, not the content's: at MinX the pane fills
        // columns 0 to 79 and the content starts at 80, while at MaxX the pane starts at 200.
        const int paneColumn = c.edge == RectEdge::MinX ? 10 : 270;
        const int contentColumn = c.edge == RectEdge::MinX ? 90 : 10;
        EXPECT_TRUE(uitest::pixelIs(backing, paneColumn, 50, Color::redColor()));
        EXPECT_TRUE(uitest::pixelIs(backing, contentColumn, 50, Color::whiteColor()));
        // Base points start at the content's left side, so the pane is hit at -70 on the left edge
        // and at 210 on the right.
        uitest::click(*window, Point(c.paneX + 10, 50));
        uitest::click(*window, Point(10, 50));
        EXPECT_EQ(pane->clicks, 1);
        EXPECT_EQ(content->clicks, 1);
        pane->clicks = content->clicks = 0;

        drawer->close();
        EXPECT_EQ(drawer->state(), DrawerState::Closing);
        // The slide has to end here: the next case asks for the other edge, and a drawer still in
        // motion keeps the edge it has.
        tick(300);
        EXPECT_EQ(drawer->state(), DrawerState::Closed);
        EXPECT_EQ(listener.heard, (std::vector<QString>{"willOpen 1", "didOpen 2", "willClose 3", "didClose 0"}));
        EXPECT_EQ(hostFrame(), Rect(300, 200, 200, 100));
        EXPECT_EQ(pane->window(), nullptr) << "a closed pane leaves the window";
    }
}

TEST_F(DrawerTest, RequestsThatDoNotFitTheStateChangeNothing)
{
    drawer->close();
    EXPECT_TRUE(listener.heard.empty()) << "closing a closed drawer";

    listener.allowOpen = false;
    drawer->open();
    EXPECT_EQ(drawer->state(), DrawerState::Closed) << "the delegate says no";
    listener.allowOpen = true;

    // No edge is named and the drawer takes MinX, so the later requests for MaxX can show that
    // they were ignored.
    drawer->open();
    tick(100);
    drawer->openOnEdge(RectEdge::MaxX);
    EXPECT_EQ(drawer->edge(), RectEdge::MinX) << "opening while opening";
    tick(200);
    listener.allowClose = false;
    drawer->toggle();
    EXPECT_EQ(drawer->state(), DrawerState::Open);
    listener.allowClose = true;

    // Turning round half way: back out on the same edge from where it is, in half the time.
    drawer->close();
    tick(100);
    EXPECT_EQ(drawer->shownWidth(), 40);
    drawer->openOnEdge(RectEdge::MaxX);
    EXPECT_EQ(drawer->edge(), RectEdge::MinX);
    tick(100);
    EXPECT_EQ(drawer->state(), DrawerState::Open);
}

TEST_F(DrawerTest, OffsetsSizeAndAGoneWindowShapeThePane)
{
    drawer->setLeadingOffset(10);
    drawer->setTrailingOffset(20);
    drawer->open();
    tick(300);
    // The offsets come off the content's height: 100 - 10 - 20 = 70, with the trailing 20 below
    // the pane as its y. The drawer's own height of 50 plays no part.
    EXPECT_EQ(pane->frame(), Rect(-80, 20, 80, 70));
    EXPECT_EQ(window->visiblePaneRect(drawer.get()), Rect(-80, 20, 80, 70));

    // A wider drawer widens the host again; the content stays.
    drawer->setContentSize(Size(120, 50));
    // The left side moves to 300 - 120 = 180, and the width becomes 200 + 120 = 320.
    EXPECT_EQ(hostFrame(), Rect(180, 200, 320, 100));
    window->setFrame(Rect(300, 100, 200, 200));
    EXPECT_EQ(pane->frame(), Rect(-120, 20, 120, 170)) << "the pane follows the content's height";

    // A window that goes first lets go of its drawers.
    window.reset();
    // The fixture held the window's last strong reference, so the drawer does not own its parent.
    // Without one, open() leaves it closed.
    EXPECT_EQ(drawer->parentWindow(), nullptr);
    EXPECT_EQ(drawer->state(), DrawerState::Closed);
    drawer->open();
    EXPECT_EQ(drawer->state(), DrawerState::Closed);
}

// The handle at the pane's outer side: dragged, the drawer's width follows
// the pointer within the limits, on either edge, and the content stays.
TEST_F(DrawerTest, TheOuterEdgeFollowsTheUsersDragWithinItsLimits)
{
    struct Case {
        const char* what;
        RectEdge edge;
        std::vector<double> moves;  // the pointer's offsets from where it grabbed
        double width;
    };
    // Each case starts at 80, and outwards is right at MaxX but left at MinX. In the last case 30
    // asks for 50 and is held at 60, then -10 gives 80 + 10 = 90; adding the step of 40 to the
    // held width would give 100 instead.
    const Case cases[] = {
        {"right, out", RectEdge::MaxX, {15, 40}, 120},
        {"right, in to the least", RectEdge::MaxX, {-10, -100}, 60},
        {"right, out to the most", RectEdge::MaxX, {500}, 150},
        {"left, out", RectEdge::MinX, {-40}, 120},
        {"left, in to the least", RectEdge::MinX, {30}, 60},
        {"left, past the least and back: the pointer decides", RectEdge::MinX, {30, -10}, 90},
    };
    pane->setAutoresizesSubviews(true);
    auto handle = std::make_shared<DrawerResizeHandle>(drawer, 60, 150);
    pane->addSubview(handle);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A drag leaves its width behind in the drawer, so each case has to go back to 80.
        drawer->setContentSize(Size(80, 50));
        drawer->openOnEdge(c.edge);
        tick(300);
        ASSERT_EQ(drawer->state(), DrawerState::Open);
        const bool left = c.edge == RectEdge::MinX;
        EXPECT_EQ(handle->frame(), Rect(left ? 0 : 75, 0, DrawerResizeHandle::Thickness, 100)) << "at the outer side";
        // Grabs a point inside the handle; the null view asks for the window's base coordinates,
        // in which the drag is given.
        const Point from = handle->convertPointToView(Point(2, 50), nullptr);
        std::vector<Point> to;
        for (double m : c.moves)
            to.push_back(Point(from.x + m, from.y));
        uitest::drag(*window, from, to);
        EXPECT_EQ(drawer->contentSize(), Size(c.width, 50));
        EXPECT_EQ(window->visiblePaneRect(drawer.get()), Rect(left ? -c.width : 200, 0, c.width, 100));
        EXPECT_EQ(window->frame(), Rect(300, 200, 200, 100)) << "the content keeps its place";
        EXPECT_EQ(handle->frame().minX(), left ? 0 : c.width - DrawerResizeHandle::Thickness);
        EXPECT_EQ(pane->clicks, 0) << "the drag is the handle's";
        drawer->close();
        tick(300);
    }
}

// Holds zooming to a frame and the user's sizes to steps of 50.
struct Sizer : WindowDelegate {
    std::optional<Rect> standard;
    std::optional<Size> windowWillResizeToSize(Window*, const Size& size) override
    {
        // 263 / 50 = 5.26 rounds to 5 steps, 250, and 130 / 50 = 2.6 rounds to 3 steps, 150.
        return Size(std::round(size.width / 50) * 50, std::round(size.height / 50) * 50);
    }
    std::optional<Rect> windowWillUseStandardFrame(Window*, const Rect& defaultFrame) override
    {
        standard = defaultFrame;
        // Keeps the proposed origin but not the size, so the zoomed frame shows that this answer
        // was used.
        return Rect(defaultFrame.origin, Size(400, 300));
    }
};

TEST_F(DrawerTest, TheWindowDelegateHoldsUserSizesAndChoosesTheZoomedFrame)
{
    Sizer sizer;
    window->setDelegate(&sizer);

    window->zoom(nullptr);
    ASSERT_TRUE(sizer.standard);
    EXPECT_EQ(*sizer.standard, window->screenVisibleFrame()) << "the default is the window's own screen";
    EXPECT_EQ(window->frame(), Rect(sizer.standard->origin, Size(400, 300)));
    EXPECT_TRUE(window->isZoomed());
    window->zoom(nullptr);
    EXPECT_EQ(window->frame(), Rect(300, 200, 200, 100)) << "a second zoom goes back";

    // A size the user drags is held to the delegate's steps; one set in code is not.
    window->host()->resize(263, 130);
    // Plays the user's drag: the widget already has its new size, and the window now takes it
    // over, asks the delegate and settles on 250 by 150.
    window->hostResized();
    EXPECT_EQ(window->contentSize(), Size(250, 150));
    window->setFrame(Rect(300, 200, 263, 130));
    EXPECT_EQ(window->contentSize(), Size(263, 130));
    // The sizer is a local and dies before the fixture's window, so the window has to let go of
    // it.
    window->setDelegate(nullptr);
}

} // namespace
