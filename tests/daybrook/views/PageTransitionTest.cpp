/*
 * Follows a page controller through its transitions: slides, a window move with a cross-fade, and
 * cells fading to new places. A start lays two picture views over the page, the leaving picture
 * first and the arriving one second, and the tests read their frames and alpha as the clock is
 * moved by hand. The page's transition state ties the tests together: it is running during the
 * animation, ended when the time is up, and back to none after one skipped drawing or at once
 * after a stop. Frames and pictures are therefore checked in a strict order of start, advance and
 * display.
 */
#include "CalendarPageFixture.h"

#include "daybrook/views/DyImageView.h"
#include "daybrook/views/DyNSViewImageSupport.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewAnimation.h"

#include <algorithm>
#include <cmath>

using platform::Rect;
using platform::Size;

namespace {

// Page transitions of a week page of 7 × 100 by 500 points in a window on
// screen, with the clock fixed: frames advance only as the test moves it.
class PageTransitionTest : public CalendarPageFixture {
protected:
    // Turned on before each test, because with the setting off a page change starts no transition
    // at all.
    void SetUp() override { setAnimateMoves(true); }

    // Opens the week of 6 to 12 March 2005 with the 10th selected. The final display lays out the
    // cells, so a transition started afterwards has settled frames to begin from. The collapse
    // setting goes in before that drawing; switching it on later is what makes the cells change
    // places.
    Page shownPage(bool collapse = false)
    {
        Page page = openPage(QStringLiteral("Week"), 7, 1);
        page.view->calendarLayout()->setAutoCollapseViews(collapse);
        page.controller->setSelectedDate(day(2005, 3, 10));
        page.window().makeKeyAndOrderFront();
        page.window().display();
        return page;
    }

    // The clock must move before the timers fire, since a timer is due only by the new time. One
    // call may jump over many frames; progress follows the time passed, so 300 of 600 milliseconds
    // lands half way in a single step.
    void advance(qint64 msecs)
    {
        m_clock.advance(msecs);
        platform::Timer::fireDueTimers();
    }

    // Frames placed along a curve carry the float rounding of its value.
    static ::testing::AssertionResult near(const Rect& a, const Rect& b)
    {
        // The largest difference among the four components decides, so a single edge that is off
        // by 1e-6 or more fails the comparison.
        const double d = std::max({std::fabs(a.x() - b.x()), std::fabs(a.y() - b.y()), std::fabs(a.width() - b.width()),
                                   std::fabs(a.height() - b.height())});
        if (d < 1e-6)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << platform::toString(a).toStdString() << " is not " << platform::toString(b).toStdString();
    }

    // The size matches the page of 700 by 500, but the pixels are left unset, so this picture
    // suits only tests that look at frames, alpha and state.
    static std::shared_ptr<platform::Image> picture() { return std::make_shared<platform::Image>(QImage(700, 500, QImage::Format_ARGB32)); }
};

TEST_F(PageTransitionTest, SlidesAndTheWindowMove)
{
    struct Case {
        int mode;
        Rect firstStart, firstMiddle, firstEnd;
        Rect secondStart, secondMiddle;
        double duration;
    };
    const Rect page(0, 0, 700, 500);
    // Both pictures travel the same way by the same distance and stay edge to edge. For DyMoveLeft
    // the old one goes from 0 to 700 while the new one comes from -700 to 0; half way they stand
    // at 350 and -350, still one page width of 700 apart. The vertical modes do the same with the
    // height of 500.
    const Case cases[] = {
        {DyMoveLeft, page, Rect(350, 0, 700, 500), Rect(700, 0, 700, 500), Rect(-700, 0, 700, 500), Rect(-350, 0, 700, 500), 0.6},
        {DyMoveRight, page, Rect(-350, 0, 700, 500), Rect(-700, 0, 700, 500), Rect(700, 0, 700, 500), Rect(350, 0, 700, 500), 0.6},
        {DyMoveUp, page, Rect(0, 250, 700, 500), Rect(0, 500, 700, 500), Rect(0, -500, 700, 500), Rect(0, -250, 700, 500), 0.6},
        {DyMoveDown, page, Rect(0, -250, 700, 500), Rect(0, -500, 700, 500), Rect(0, 500, 700, 500), Rect(0, 250, 700, 500), 0.6},
    };
    for (const Case& c : cases) {
        Page shown = shownPage();
        platform::View* superview = shown.view->superview();
        // Counted before the start, so that the two overlays show up as exactly two more subviews.
        const std::size_t before = superview->subviews().size();
        shown.controller->startAnimationWithImage(picture(), c.mode, {});
        ASSERT_TRUE(shown.controller->isAnimating()) << c.mode;
        // These shared pointers keep the overlays alive after the controller lets go of them,
        // which allows their last frames to be read once the transition has ended.
        const auto first = shown.controller->firstView();
        const auto second = shown.controller->secondView();
        ASSERT_TRUE(first && second);
        EXPECT_EQ(superview->subviews().size(), before + 2);
        EXPECT_EQ(superview->subviews().back().get(), first.get()) << "the old picture on top";
        EXPECT_FALSE(first->useSourceRect());
        EXPECT_TRUE(shown.view->isHidden());
        EXPECT_EQ(shown.view->transisionState(), RunningTransition);
        EXPECT_EQ(shown.controller->animation()->frameRate(), 20);
        EXPECT_DOUBLE_EQ(shown.controller->animation()->duration(), c.duration);
        EXPECT_EQ(first->frame(), c.firstStart) << c.mode;
        EXPECT_EQ(second->frame(), c.secondStart) << c.mode;
        // Half of the 0.6 seconds. The ease-in-out curve is symmetric, so its value here is one
        // half as well, and the frames lie midway apart from rounding.
        advance(300);
        EXPECT_TRUE(near(first->frame(), c.firstMiddle)) << c.mode << ": half way on an ease-in-out curve";
        EXPECT_TRUE(near(second->frame(), c.secondMiddle)) << c.mode;
        EXPECT_EQ(first->alphaValue(), 1.0) << "slides do not fade";
        advance(300);
        EXPECT_FALSE(shown.controller->isAnimating());
        EXPECT_EQ(first->frame(), c.firstEnd) << c.mode;
        EXPECT_EQ(second->frame(), page) << c.mode;
        EXPECT_FALSE(first->superview()) << "the overlays are gone";
        EXPECT_FALSE(second->superview());
        EXPECT_FALSE(shown.controller->firstView());
        EXPECT_FALSE(shown.view->isHidden());
        // A transition that runs out leaves the ended state, not the idle one; the page's next
        // drawing clears it.
        EXPECT_EQ(shown.view->transisionState(), EndTransition);
    }
}

// Nothing sets progress marks on a page transition; a mark set from
// outside is written to the log when reached, and the transition ends as usual.
TEST_F(PageTransitionTest, AMarkSetOnATransitionIsLoggedOnTheWay)
{
    Page shown = shownPage();
    platform::LogCapture log;
    shown.controller->startAnimationWithImage(picture(), DyMoveRight, {});
    ASSERT_TRUE(shown.controller->isAnimating());
    ASSERT_TRUE(shown.controller->animation()->progressMarks().empty());
    // The mark is added after the start because the controller creates the animation there, and
    // its list of marks is still empty.
    shown.controller->animation()->addProgressMark(0.5);
    const auto marks = [&log] { return log.lines().filter(QStringLiteral("Animation reach")); };
    // 250 of 600 milliseconds is a progress of about 0.42, short of the mark. The next 100 bring
    // it to about 0.58, past the mark, and the last 300 go beyond the end without a second log
    // line.
    advance(250);
    EXPECT_TRUE(marks().isEmpty());
    advance(100);
    EXPECT_EQ(marks(), QStringList{QStringLiteral("Animation reach progress: 0.500000")});
    advance(300);
    EXPECT_FALSE(shown.controller->isAnimating());
    EXPECT_EQ(shown.view->transisionState(), EndTransition);
    EXPECT_EQ(marks(), QStringList{QStringLiteral("Animation reach progress: 0.500000")}) << "once";
}

TEST_F(PageTransitionTest, AnotherPageTypeMovesTheWindowAndCrossFades)
{
    Page shown = shownPage();
    // Taken before the start, since the transition itself moves the window and all later
    // expectations are relative to the old frame.
    const Rect window = shown.window().frame();
    // The window grows to the left and down, staying on the screen.
    const Rect windowEnd(window.x() - 100, window.y() - 100, window.width() + 100, window.height() + 100);
    // The dictionary carries the page's old and new rects, the window with its target frame, and a
    // time of 1.0 second, which becomes the duration of the animation.
    const QVariantMap info{{"StartRect", QVariant::fromValue(Rect(0, 0, 700, 500))},
                           {"EndRect", QVariant::fromValue(Rect(0, 0, 900, 600))},
                           {"WindowRect", QVariant::fromValue(windowEnd)},
                           {"Window", platform::toVariant(shown.window().sharedAs<platform::Object>())},
                           {"AnimationTime", 1.0}};
    shown.controller->startAnimationWithImage(picture(), DyMoveWindow, info);
    const auto first = shown.controller->firstView();
    const auto second = shown.controller->secondView();
    EXPECT_DOUBLE_EQ(shown.controller->animation()->duration(), 1.0);
    EXPECT_EQ(first->frame(), Rect(0, 0, 700, 500));
    EXPECT_EQ(second->frame(), Rect(0, 0, 700, 500)) << "both start at the old page";
    EXPECT_EQ(second->alphaValue(), 0.0);
    // Half way, everything has covered half its change: the page grows from 700 by 500 to 800 by
    // 550 on its way to 900 by 600, the window has moved and grown by 50 of its 100 points, and
    // the two alphas meet at 0.5.
    advance(500);
    EXPECT_TRUE(near(first->frame(), Rect(0, 0, 800, 550)));
    EXPECT_TRUE(near(second->frame(), Rect(0, 0, 800, 550)));
    EXPECT_DOUBLE_EQ(first->alphaValue(), 0.5);
    EXPECT_DOUBLE_EQ(second->alphaValue(), 0.5);
    EXPECT_EQ(shown.window().frame(), Rect(window.x() - 50, window.y() - 50, window.width() + 50, window.height() + 50));
    advance(500);
    EXPECT_EQ(shown.window().frame(), windowEnd);
    EXPECT_EQ(second->frame(), Rect(0, 0, 900, 600));
    EXPECT_FALSE(shown.controller->isAnimating());
}

TEST_F(PageTransitionTest, CellsTakingNewPlacesCrossFadeOverTheRegionTheyCover)
{
    // Collapsing switched on: the empty days narrow, the first and the last
    // column among them, so the cells before the change cover the whole page.
    Page shown = shownPage();
    auto layout = shown.view->calendarLayout();
    // The page was laid out without collapsing, so this change gives the cells new frames that
    // differ from those on screen. Without a difference the fade would not start.
    layout->setAutoCollapseViews(true);
    const auto sixth = cellOn(*shown.view, 3, 6);
    const auto twelfth = cellOn(*shown.view, 3, 12);
    // Marked as animating before the start, so that the counters below show which cells are
    // suspended and restarted. The 6th and the 12th are the first and last columns of the week.
    sixth->animating = twelfth->animating = true;
    shown.controller->startAnimationWithImage(picture(), DyFadeView, {});
    ASSERT_TRUE(shown.controller->isAnimating());
    // A copy of the list, so it can still be compared after the page has applied the stored
    // frames.
    const DyViewFrameChanges changes = shown.view->viewFrames().value();
    Rect src;
    Rect dst;
    // The expected regions are built independently of the controller, as the union of all old cell
    // frames and the union of all new ones.
    for (const auto& change : changes) {
        src = src.united(change.srcRect);
        dst = dst.united(change.destRect);
    }
    EXPECT_EQ(src, shown.view->frame());
    const auto first = shown.controller->firstView();
    const auto second = shown.controller->secondView();
    EXPECT_TRUE(first->useSourceRect());
    EXPECT_EQ(first->sourceRect(), src);
    EXPECT_EQ(second->sourceRect(), dst);
    EXPECT_EQ(first->frame(), src);
    EXPECT_EQ(second->frame(), src) << "both move from the old region";
    EXPECT_TRUE(shown.view->isHidden()) << "the old region is the whole page";
    EXPECT_EQ(sixth->suspended, 1);
    EXPECT_EQ(twelfth->suspended, 1);
    EXPECT_DOUBLE_EQ(shown.controller->animation()->duration(), 0.3);
    // The fade lasts 0.3 seconds, half as long as a slide, so 150 milliseconds is its middle.
    advance(150);
    EXPECT_DOUBLE_EQ(first->alphaValue(), 0.5);
    EXPECT_DOUBLE_EQ(second->alphaValue(), 0.5);
    advance(150);
    EXPECT_EQ(second->frame(), dst);
    EXPECT_FALSE(shown.view->isHidden());
    EXPECT_EQ(sixth->restarted, 0) << "only the view of the later entry is restarted";
    EXPECT_EQ(twelfth->restarted, 1);

    // The page skips one drawing after the transition; its next layout pass
    // applies the stored frames.
    shown.view->setLayoutChanged(true);
    // This drawing is the skipped one: the first cell still has its old frame although a layout
    // was asked for, and the state returns to none. Only the second display below moves the cells
    // to their new frames.
    shown.window().display();
    EXPECT_EQ(changes.front().view->frame(), changes.front().srcRect);
    EXPECT_EQ(shown.view->transisionState(), NoTransition);
    shown.view->setNeedsDisplay(true);
    shown.window().display();
    for (const auto& change : changes)
        EXPECT_EQ(change.view->frame(), change.destRect);

    // Moving the selection within the page moves only some cells: the page stays visible.
    shown.controller->startAnimationWithImage(picture(), DyNoAnimation, {});
    shown.view->setSelectedDate(day(2005, 3, 11));
    shown.controller->startAnimationWithImage(picture(), DyFadeView, {});
    ASSERT_TRUE(shown.controller->isAnimating());
    // The region covered by the changed cells is smaller than the page, so the rest of the page
    // must go on showing around the overlays.
    EXPECT_NE(shown.controller->firstView()->frame(), shown.view->frame());
    EXPECT_FALSE(shown.view->isHidden());
}

TEST_F(PageTransitionTest, AnEmptyFrameListStartsNothing)
{
    Page shown = shownPage();
    platform::View* superview = shown.view->superview();
    const std::size_t before = superview->subviews().size();
    // Nothing has changed since the last layout, so there are no frames to animate. The state has
    // to stay at none: if it were left as ended, the page would skip its next drawing.
    for (int mode : {int(DyFadeView), int(DyNoAnimation), 9}) {
        shown.controller->startAnimationWithImage(picture(), mode, {});
        EXPECT_FALSE(shown.controller->isAnimating()) << mode;
        EXPECT_EQ(superview->subviews().size(), before) << mode;
        EXPECT_FALSE(shown.view->isHidden());
        EXPECT_EQ(shown.view->transisionState(), NoTransition);
    }
}

TEST_F(PageTransitionTest, AStopOrANewStartEndsTheRunningTransition)
{
    Page shown = shownPage();
    platform::View* superview = shown.view->superview();
    const std::size_t before = superview->subviews().size();
    shown.controller->startAnimationWithImage(picture(), DyMoveRight, {});
    advance(100);
    // Held here so that the overlay of the first transition can still be asked for its superview
    // after the second start has replaced it.
    const auto first = shown.controller->firstView();
    shown.controller->startAnimationWithImage(picture(), DyMoveLeft, {});
    EXPECT_FALSE(first->superview()) << "the first transition was taken away";
    // Two more than before, not four: the new start removes the old pair before adding its own,
    // and its first picture begins at the page's frame and not where the old slide had got to.
    EXPECT_EQ(superview->subviews().size(), before + 2);
    EXPECT_EQ(shown.controller->firstView()->frame(), shown.view->frame());

    advance(100);
    shown.controller->stopAnimation();
    EXPECT_FALSE(shown.controller->isAnimating());
    EXPECT_EQ(superview->subviews().size(), before);
    EXPECT_FALSE(shown.view->isHidden());
    // A stop goes straight to none, unlike a transition that runs out, so the page's next drawing
    // is not skipped.
    EXPECT_EQ(shown.view->transisionState(), NoTransition);
}

TEST_F(PageTransitionTest, ThePageDrawsNothingUnderARunningTransitionAndOnceAfter)
{
    Page shown = shownPage();
    shown.controller->later(nullptr);
    ASSERT_TRUE(shown.controller->isAnimating()) << "a later week slides in";
    EXPECT_EQ(shown.controller->animation()->entries().size(), 2u);
    // The new page was rendered for its picture; what changes now waits.
    shown.view->setLayoutChanged(true);
    // Asks for a drawing with a layout pending. The layout flag serves as the witness throughout
    // this test: it stays set as long as the page declines to draw and is cleared by the first
    // drawing that lays out.
    shown.view->setNeedsDisplay(true);
    shown.window().display();
    EXPECT_TRUE(shown.view->layoutChanged()) << "nothing laid out under the transition";
    // The full 0.6 seconds of the slide. The display after it only uses up the ended state, and it
    // takes one more to do the layout.
    advance(600);
    EXPECT_EQ(shown.view->transisionState(), EndTransition);
    shown.view->setNeedsDisplay(true);
    shown.window().display();
    EXPECT_EQ(shown.view->transisionState(), NoTransition) << "one drawing skipped";
    EXPECT_TRUE(shown.view->layoutChanged());
    shown.view->setNeedsDisplay(true);
    shown.window().display();
    EXPECT_FALSE(shown.view->layoutChanged());

    // While a transition runs, the scroll view's frames are not followed.
    shown.controller->earlier(nullptr);
    ASSERT_TRUE(shown.controller->isAnimating());
    shown.view->awakeFromNib();
    // Read after awakeFromNib and before the resize, so that only the change of the scroll view's
    // size could make a difference.
    const unsigned mask = shown.view->autoresizingMask();
    shown.scroll->setFrameSize(Size(200, 200));
    EXPECT_EQ(shown.view->autoresizingMask(), mask);
}

TEST_F(PageTransitionTest, WithoutAnimateMovesNoPictureAndNoTransition)
{
    // Set before the page is opened, overriding what SetUp turned on.
    setAnimateMoves(false);
    Page shown = shownPage();
    shown.controller->later(nullptr);
    // The 15th lies in the week of 13 March that the page has just moved to, so both a change of
    // page and a change of selection are covered.
    shown.controller->setSelectedDate(day(2005, 3, 15));
    EXPECT_FALSE(shown.controller->isAnimating());
    EXPECT_EQ(shown.controller->animationMode(), DyNoAnimation);
}

// At each step the leaving page's picture is what the window showed and the
// arriving page's what a fresh rendering of the page shows, though each step
// draws them into the pixels of the step before; a picture something still
// holds keeps its pixels.
TEST_F(PageTransitionTest, EachStepsPicturesShowItsPagesAndAHeldPictureKeepsItsPixels)
{
    Page shown = shownPage();
    std::shared_ptr<platform::Image> held;
    QImage heldPixels;
    int step = 0;
    // The steps lead to the weeks at 1, 2, 1, 0, -1 and 0 from the start, so both directions, a
    // turn and weeks shown before are all included.
    for (int pages : {1, 1, -1, -1, -1, 1}) {
        // A deep copy is needed, since the step that follows may draw into the same pixels and the
        // comparison would then be of a picture with itself.
        const QImage leaving = DyNSViewImageSupport::imageForView(*shown.view, *shown.view)->pixels().copy();
        shown.controller->skip(pages);
        ASSERT_TRUE(shown.controller->isAnimating()) << step;
        const auto first = shown.controller->firstView()->image();
        const auto second = shown.controller->secondView()->image();
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->pixels(), leaving) << step;
        // Stopped before the fresh rendering, because the page does not draw itself while a
        // transition runs.
        shown.controller->stopAnimation();
        EXPECT_EQ(second->pixels(), shown.view->renderToImage()) << step;
        // The arriving picture of the second step is kept. Four more steps follow, which must not
        // draw into it while this pointer holds it; the copied pixels show whether they did.
        if (step++ == 1) {
            held = second;
            heldPixels = second->pixels().copy();
        }
        // Brings the window up to date with the new page, so the next step's leaving picture is
        // what the window shows.
        shown.window().display();
    }
    EXPECT_EQ(held->pixels(), heldPixels);
}

} // namespace
