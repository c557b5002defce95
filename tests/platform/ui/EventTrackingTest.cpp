/*
 * Checks how a window hands out events while a view runs its own loop inside a mouse-down handler,
 * and what it does with throwing handlers, a second start of periodic events, and drags that leave
 * the pressed view. Events enter through postEvent() followed by dispatchQueuedEvents(), or as Qt
 * events given to the window's host widget. TrackingView pulls events from the window and logs
 * them as strings in the order handled, so a test can compare a whole sequence with one vector.
 * Window locations count y from the bottom and Qt's from the top, so the Qt tests flip y with the
 * host's height.
 */
#include "platform/core/Exception.h"
#include "platform/core/Log.h"
#include "platform/ui/Window.h"

#include "UITestSupport.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A view whose mouse-down runs a tracking loop over drags, periodic events
// and the release, as item views do, and that records what it sees.
class TrackingView : public View {
public:
    using View::View;
    // Order is what the tests check: entries made by the loop come before those of keyDown(),
    // which runs after mouseDown() has returned.
    std::vector<QString> seen;
    // Filled once the loop is over; stays empty if no key press was queued by then.
    std::optional<Event> keyWaiting;

    // Lets a press make the view first responder, which is how the key presses in these tests
    // reach keyDown().
    bool acceptsFirstResponder() const override { return true; }

    void mouseDown(const Event& event) override
    {
        seen.push_back(describe(event));
        Window* w = window();
        // Has to be paired with the stop after the loop, because a start while periodic events are
        // running throws.
        w->startPeriodicEvents(0.2, 0.1);
        for (;;) {
            // Key presses are not in the mask, so one that arrives between two drags stays queued
            // and does not end or disturb the loop.
            const auto next = w->nextEventMatchingMask(LeftMouseUpMask | LeftMouseDraggedMask | PeriodicMask);
            if (!next)
                break;
            // Logged before the check for the release, so the release itself is part of the
            // record.
            seen.push_back(describe(*next));
            if (next->type() == EventType::LeftMouseUp)
                break;
        }
        w->stopPeriodicEvents();
        // With false the event is looked at but stays in the queue: the first test finds the same
        // "x" here and later in keyDown().
        keyWaiting = w->nextEventMatchingMask(KeyDownMask, 0, false);
    }

    void keyDown(const Event& event) override { seen.push_back(QStringLiteral("key ") + event.characters()); }

    // Periodic events read the same whether a test posted them or the window produced them. An
    // unlisted type shows its number, so a stray event makes a comparison fail readably.
    static QString describe(const Event& e)
    {
        switch (e.type()) {
        case EventType::LeftMouseDown: return QStringLiteral("down ") + toString(e.locationInWindow());
        case EventType::LeftMouseDragged: return QStringLiteral("drag ") + toString(e.locationInWindow());
        case EventType::LeftMouseUp: return QStringLiteral("up ") + toString(e.locationInWindow());
        case EventType::Periodic: return QStringLiteral("periodic");
        default: return QStringLiteral("other %1").arg(int(e.type()));
        }
    }
};

struct TrackingFixture : ::testing::Test {
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(100, 100, 200, 200));
    // Covers the window from its origin, so a press inside 200 by 200 lands here unless a test
    // adds another view on top.
    std::shared_ptr<TrackingView> view = std::make_shared<TrackingView>(Rect(0, 0, 200, 200));

    void SetUp() override { window->contentView()->addSubview(view); }

    Event mouse(EventType type, double x, double y, int clicks = 1)
    {
        return Event::mouseEvent(type, Point(x, y), 0, 0, window->windowNumber(), clicks);
    }
    // Posting a periodic event by hand fixes its place in the sequence, which a real timer could
    // not do.
    Event periodic() { return Event::otherEvent(EventType::Periodic, Point(), 0, 0, window->windowNumber(), 0, 0, 0); }
    Event key(const QString& text)
    {
        return Event::keyEvent(EventType::KeyDown, Point(), 0, 0, window->windowNumber(), text, text, false, 0);
    }
};

// Seven events are queued before the first is dispatched. The press starts the loop, which takes
// both drags, both periodic events and the release in posted order and passes over "x" in fourth
// place. The dispatch gets to "x" after mouseDown() returns, so "key x" comes last.
TEST_F(TrackingFixture, ANestedLoopTakesItsEventsWhileAKeyPressWaits)
{
    for (const Event& e : {mouse(EventType::LeftMouseDown, 10, 10), mouse(EventType::LeftMouseDragged, 20, 20), periodic(),
                           key(QStringLiteral("x")), mouse(EventType::LeftMouseDragged, 30, 25), periodic(),
                           mouse(EventType::LeftMouseUp, 30, 25)})
        window->postEvent(e);
    window->dispatchQueuedEvents();

    const std::vector<QString> expected = {
        "down {10, 10}", "drag {20, 20}", "periodic", "drag {30, 25}", "periodic", "up {30, 25}", "key x",
    };
    EXPECT_EQ(view->seen, expected);
    // Must be an ASSERT, since the next line dereferences the optional.
    ASSERT_TRUE(view->keyWaiting) << "the key press was still queued when the loop ended";
    EXPECT_EQ(view->keyWaiting->characters(), QStringLiteral("x"));
    EXPECT_EQ(window->firstResponder(), view.get()) << "the press made the view first responder";
    EXPECT_FALSE(window->periodicEventsRunning());
}

// The press is sent directly and blocks in the view's loop; the moves, the key and the release
// wait in Qt's queue and come in while that loop waits. The first four entries must be mouse
// events, so they have to be handled before a periodic event turns up.
TEST_F(TrackingFixture, QtInputArrivingDuringTheLoopIsQueuedForIt)
{
    window->orderFront();
    QWidget* host = window->host();
    const double h = host->height();
    // Queued Qt input: it reaches the window only while the loop waits.
    auto post = [&](QEvent::Type type, double x, double y, Qt::MouseButtons buttons) {
        // A window y of 15 becomes h - 15 for Qt and is expected back as 15 in "drag {15, 15}".
        const QPointF local(x, h - y);
        // postEvent() takes ownership, so the event must be on the heap; the press below goes
        // through sendEvent() and can live on the stack.
        QCoreApplication::postEvent(host, new QMouseEvent(type, local, host->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier));
    };
    // A move with the left button held is expected to arrive as a drag.
    post(QEvent::MouseMove, 15, 15, Qt::LeftButton);
    QCoreApplication::postEvent(host, new QKeyEvent(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, QStringLiteral("y")));
    post(QEvent::MouseMove, 25, 15, Qt::LeftButton);
    // Qt reports the buttons still down after the event, hence none for the release.
    post(QEvent::MouseButtonRelease, 25, 15, Qt::NoButton);

    // The press itself is delivered at once and starts the loop.
    const QPointF at(5, h - 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, host->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(host, &press);

    // Guards begin() + 4 below, which would run past the end of a shorter vector.
    ASSERT_GE(view->seen.size(), 4u);
    std::vector<QString> mouseSeen(view->seen.begin(), view->seen.begin() + 4);
    const std::vector<QString> expected = {"down {5, 5}", "drag {15, 15}", "drag {25, 15}", "up {25, 15}"};
    EXPECT_EQ(mouseSeen, expected);
    ASSERT_TRUE(view->keyWaiting);
    EXPECT_EQ(view->seen.back(), QStringLiteral("key y")) << "the key press is handled after the loop";
}

// The key for the second window is posted ahead of the release, yet must be handled after it,
// because the first window's loop is still running when the key arrives.
TEST_F(TrackingFixture, OtherWindowsWaitWhileTheLoopRuns)
{
    struct KeyView : View {
        // Points at the tracking view's own list, so one vector shows the order across both
        // windows.
        std::vector<QString>* seen;
        KeyView(const Rect& r, std::vector<QString>* s) : View(r), seen(s) {}
        bool acceptsFirstResponder() const override { return true; }
        void keyDown(const Event& e) override { seen->push_back(QStringLiteral("other window key ") + e.characters()); }
    };
    auto other = std::make_shared<Window>(Rect(400, 100, 100, 100));
    auto keys = std::make_shared<KeyView>(Rect(0, 0, 100, 100), &view->seen);
    other->contentView()->addSubview(keys);
    // Without this the key would have no view in the other window to go to.
    other->makeFirstResponder(keys.get());
    window->orderFront();
    other->orderFront();

    QWidget* host = window->host();
    const double h = host->height();
    QCoreApplication::postEvent(other->host(), new QKeyEvent(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, QStringLiteral("k")));
    const QPointF up(30, h - 30);
    QCoreApplication::postEvent(host, new QMouseEvent(QEvent::MouseButtonRelease, up, host->mapToGlobal(up), Qt::LeftButton,
                                                      Qt::NoButton, Qt::NoModifier));
    window->postEvent(mouse(EventType::LeftMouseDown, 10, 10));
    window->dispatchQueuedEvents();
    // The other window's key arrived during the loop and waits for it to end.
    ASSERT_EQ(view->seen.size(), 2u);
    EXPECT_EQ(view->seen[1], QStringLiteral("up {30, 30}"));
    // With the loop over, the held key is let through and the list grows from two entries to
    // three.
    QCoreApplication::processEvents();
    ASSERT_EQ(view->seen.size(), 3u);
    EXPECT_EQ(view->seen[2], QStringLiteral("other window key k"));
}

// The press makes the view first responder and then its handler throws. The dispatch has to catch
// that, log the message and go on to "z", which the same view counts.
TEST_F(TrackingFixture, AnExceptionInAnEventHandlerIsReportedAndTheQueueGoesOn)
{
    struct Throwing : View {
        using View::View;
        int keys = 0;
        bool acceptsFirstResponder() const override { return true; }
        void mouseDown(const Event&) override { throw std::runtime_error("handler failed"); }
        void keyDown(const Event&) override { ++keys; }
    };
    // Added after the fixture's view and overlapping it, so the press at (10, 10) goes here.
    auto bad = std::make_shared<Throwing>(Rect(0, 0, 50, 50));
    window->contentView()->addSubview(bad);
    LogCapture capture;
    window->postEvent(mouse(EventType::LeftMouseDown, 10, 10));
    window->postEvent(key(QStringLiteral("z")));
    window->dispatchQueuedEvents();
    EXPECT_TRUE(capture.contains(QStringLiteral("handler failed")));
    EXPECT_EQ(bad->keys, 1);
}

// The second start must throw the platform's own Exception; the stop at the end ends the first
// start, which is still in force.
TEST_F(TrackingFixture, StartingPeriodicEventsTwiceIsAProgrammingError)
{
    window->startPeriodicEvents(1, 1);
    LogCapture capture;
    EXPECT_THROW(window->startPeriodicEvents(1, 1), Exception);
    window->stopPeriodicEvents();
}

// The drag and release at x = 120 lie inside the right view, which spans 100 to 150, but go to the
// left one because the press at x = 10 was there.
TEST_F(TrackingFixture, DragsAndTheReleaseGoToTheViewThatWasPressed)
{
    struct Plain : View {
        using View::View;
        std::vector<EventType> got;
        void mouseDown(const Event& e) override { got.push_back(e.type()); }
        void mouseDragged(const Event& e) override { got.push_back(e.type()); }
        void mouseUp(const Event& e) override { got.push_back(e.type()); }
    };
    auto left = std::make_shared<Plain>(Rect(0, 0, 50, 50));
    auto right = std::make_shared<Plain>(Rect(100, 0, 50, 50));
    window->contentView()->addSubview(left);
    window->contentView()->addSubview(right);
    for (const Event& e : {mouse(EventType::LeftMouseDown, 10, 10), mouse(EventType::LeftMouseDragged, 120, 10),
                           mouse(EventType::LeftMouseUp, 120, 10)})
        window->postEvent(e);
    window->dispatchQueuedEvents();
    const std::vector<EventType> expected = {EventType::LeftMouseDown, EventType::LeftMouseDragged, EventType::LeftMouseUp};
    EXPECT_EQ(left->got, expected);
    EXPECT_TRUE(right->got.empty());
}

} // namespace
