#include "tests/platform/ui/UITestSupport.h"

#include "daybrook/views/DyVerticalScroller.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

#include <deque>

using platform::Event;
using platform::EventType;
using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// Keeps the steps it was asked for ("up", "down") and answers YES unless
// told otherwise for the next steps.
struct RecordingDelegate : DyVerticalScrollerDelegate {
    bool willScrollUp(DyVerticalScroller&, const Event& event) override { return answer("up", event); }
    bool willScrollDown(DyVerticalScroller&, const Event& event) override { return answer("down", event); }

    bool answer(const char* step, const Event& event)
    {
        steps.push_back(step);
        types.push_back(event.type());
        if (answers.empty())
            return true;
        const bool next = answers.front();
        answers.pop_front();
        return next;
    }

    std::vector<std::string> steps;
    std::vector<EventType> types;
    std::deque<bool> answers;
};

// A window with a 20 × 60 scroller at (30, 30) of its flipped content.
class ScrollerWindow {
public:
    explicit ScrollerWindow(RecordingDelegate* delegate)
        : window(std::make_shared<platform::Window>(Rect(100, 100, 200, 200))),
          content(std::make_shared<uitest::FlippedView>(Rect(0, 0, 200, 200))),
          scroller(std::make_shared<DyVerticalScroller>(Rect(30, 30, 20, 60)))
    {
        window->setContentView(content);
        scroller->setDelegate(delegate);
        content->addSubview(scroller);
        window->orderFront();
    }

    // Mouse events at points of the scroller, worked off by the window.
    void play(const std::vector<std::pair<EventType, Point>>& steps)
    {
        for (const auto& [type, point] : steps)
            window->postEvent(Event::mouseEvent(type, scroller->convertPointToView(point, nullptr), 0, 0, window->windowNumber(), 1));
        window->dispatchQueuedEvents();
    }
    void moveTo(const Point& point) { play({{EventType::MouseMoved, point}}); }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<uitest::FlippedView> content;
    std::shared_ptr<DyVerticalScroller> scroller;
};

const Point kUp(10, 10);
const Point kMiddle(10, 30);
const Point kDown(10, 50);
const Point kOutside(-100, -100);

TEST(DyVerticalScrollerTest, TheArrowsAreTheTopAndBottomThirdsOfTheImageWhateverTheHeight)
{
    ASSERT_TRUE(DyVerticalScroller::scrollerImage());
    EXPECT_EQ(DyVerticalScroller::scrollerSize(), Size(20, 60));
    EXPECT_EQ(DyVerticalScroller::frameRectForPoint(Point(50, 50)), Rect(40, 20, 20, 60));
    for (double height : {60.0, 100.0, 200.0}) {
        const DyVerticalScroller scroller(Rect(5, 5, 20, height));
        EXPECT_EQ(scroller.upTrackingRect(), Rect(0, 0, 20, 20)) << height;
        EXPECT_EQ(scroller.downTrackingRect(), Rect(0, height - 20, 20, 20)) << height;
    }
    DyVerticalScroller scroller;
    EXPECT_FALSE(scroller.acceptsFirstResponder());
    EXPECT_FALSE(scroller.acceptsFirstMouse(nullptr));
    EXPECT_TRUE(scroller.isFlipped());
}

TEST(DyVerticalScrollerTest, EnteringAnArrowStepsOnceAndANoRemovesTheArrows)
{
    RecordingDelegate delegate;
    ScrollerWindow w(&delegate);
    ASSERT_EQ(w.scroller->trackingRects().size(), 2u);
    w.moveTo(kOutside);
    w.moveTo(kUp);
    w.moveTo(Point(12, 12));  // still inside: no second step
    EXPECT_EQ(delegate.steps, std::vector<std::string>({"up"}));
    EXPECT_EQ(delegate.types.front(), EventType::MouseEntered);
    w.moveTo(kMiddle);
    w.moveTo(kDown);
    w.moveTo(kUp);
    EXPECT_EQ(delegate.steps, std::vector<std::string>({"up", "down", "up"}));

    // An answer NO removes both arrows: entering them does nothing more.
    delegate.answers = {false};
    w.moveTo(kMiddle);
    w.moveTo(kDown);
    EXPECT_TRUE(w.scroller->trackingRects().empty());
    w.moveTo(kMiddle);
    w.moveTo(kUp);
    w.moveTo(kDown);
    EXPECT_EQ(delegate.steps.size(), 4u);

    // Moving into a superview again brings them back.
    w.scroller->removeFromSuperview();
    w.content->addSubview(w.scroller);
    EXPECT_EQ(w.scroller->trackingRects().size(), 2u);
    w.moveTo(kMiddle);
    w.moveTo(kUp);
    EXPECT_EQ(delegate.steps.back(), "up");
    EXPECT_EQ(delegate.steps.size(), 5u);

    // Out of its superview a scroller has no arrows.
    w.scroller->removeFromSuperview();
    EXPECT_TRUE(w.scroller->trackingRects().empty());
}

TEST(DyVerticalScrollerTest, PressingAndDraggingStepsOncePerDragInsideAnArrow)
{
    RecordingDelegate delegate;
    ScrollerWindow w(&delegate);
    w.moveTo(kUp);
    delegate.steps.clear();
    delegate.types.clear();

    // A press without moving scrolls nothing.
    w.play({{EventType::LeftMouseDown, kUp}, {EventType::LeftMouseUp, kUp}});
    EXPECT_TRUE(delegate.steps.empty());

    // Each drag inside an arrow is a step, the middle third none, until the release.
    w.play({{EventType::LeftMouseDown, kUp},
            {EventType::LeftMouseDragged, kUp},
            {EventType::LeftMouseDragged, Point(11, 11)},
            {EventType::LeftMouseDragged, kMiddle},
            {EventType::LeftMouseDragged, kDown},
            {EventType::LeftMouseUp, kDown}});
    EXPECT_EQ(delegate.steps, std::vector<std::string>({"up", "up", "down"}));
    EXPECT_EQ(delegate.types, std::vector<EventType>(3, EventType::LeftMouseDragged));

    // ... or until the delegate answers NO: the drag after that is no step of
    // the press (the window then tells the scroller that the pointer entered
    // the arrow, which is a step of hovering).
    delegate.steps.clear();
    delegate.types.clear();
    delegate.answers = {true, false};
    w.play({{EventType::LeftMouseDown, kDown},
            {EventType::LeftMouseDragged, kDown},
            {EventType::LeftMouseDragged, kDown},
            {EventType::LeftMouseDragged, kDown},
            {EventType::LeftMouseUp, kDown}});
    EXPECT_EQ(delegate.steps, std::vector<std::string>({"down", "down", "down"}));
    EXPECT_EQ(delegate.types,
              std::vector<EventType>({EventType::LeftMouseDragged, EventType::LeftMouseDragged, EventType::MouseEntered}));
}

// Each scroller keeps its own arrows: the one of a second window does not
// switch off the first's.
TEST(DyVerticalScrollerTest, ScrollersInTwoWindowsBothReact)
{
    RecordingDelegate first, second;
    ScrollerWindow one(&first);
    ScrollerWindow two(&second);
    one.moveTo(kOutside);
    one.moveTo(kUp);
    two.moveTo(kOutside);
    two.moveTo(kDown);
    one.moveTo(kMiddle);
    one.moveTo(kDown);
    EXPECT_EQ(first.steps, std::vector<std::string>({"up", "down"}));
    EXPECT_EQ(second.steps, std::vector<std::string>({"down"}));
}

// The image fills the scroller's bounds, so its shadow shows only where the
// image is transparent (drawing stays inside the view).
TEST(DyVerticalScrollerTest, TheImageIsDrawnUpright)
{
    auto content = std::make_shared<uitest::FlippedView>(Rect(0, 0, 60, 100));
    content->addSubview(std::make_shared<DyVerticalScroller>(Rect(20, 10, 20, 60)));
    const QImage image = content->renderToImage(content->bounds(), 1.0, platform::Color::whiteColor());
    uitest::savePNG(image, QStringLiteral("vertical-scroller"));
    // The up arrow's tip near the top, the down arrow's near the bottom (white on the dark bar).
    EXPECT_TRUE(uitest::pixelIs(image, 30, 10 + 10, platform::Color::whiteColor(), 40));
    EXPECT_TRUE(uitest::pixelIs(image, 30, 10 + 49, platform::Color::whiteColor(), 40));
    EXPECT_LT(image.pixelColor(30, 10 + 30).red(), 120) << "the bar";
    EXPECT_TRUE(uitest::pixelIs(image, 30, 10 + 61, platform::Color::whiteColor(), 0)) << "nothing below the bounds";
}

} // namespace
