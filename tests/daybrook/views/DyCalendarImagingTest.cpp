/*
 * Tests the pictures taken of calendar views and the fade that uses them, by reading back pixels
 * and moving the clock by hand. The fixture puts one marked cell into a window on screen; a test
 * takes a picture of it, hands that to DyCalendarImaging, and then alternates tick() with a look
 * at the pixels, the overlays or the log. The running transition is shared state outside the
 * fixture. While one runs no picture can be taken, so a picture has to be taken before the start
 * that uses it.
 */
#include "daybrook/views/DyCalendarImaging.h"

#include "daybrook/views/CalendarSubview.h"
#include "daybrook/views/DyImageView.h"
#include "daybrook/views/DyNSViewImageSupport.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Timer.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UITestSupport.h"

#include <gtest/gtest.h>

using platform::Color;
using platform::Rect;
using platform::Timer;
using platform::View;
using uitest::pixelIs;
namespace imaging = DyNSViewImageSupport;

namespace {

// A calendar view that fills itself and marks a column at x 11 (red) and
// rows at y 21 (green) and 70 (blue).
class Marked : public CalendarSubview {
public:
    using CalendarSubview::CalendarSubview;
    // Read at each draw, so a test can change it to tell the look before a redraw from the look
    // after.
    Color fill = Color::whiteColor();
    void drawRect(const Rect& rect) override
    {
        CalendarSubview::drawRect(rect);
        auto& context = platform::GraphicsContext::current();
        fill.set();
        context.fillRect(rect);
        // The marks go on after the fill, or it would cover them. The rows come after the column,
        // so where they cross, as at (11, 21), the row's colour wins; samples of the red column
        // must keep off y 21 and 70.
        Color::redColor().set();
        context.fillRect(Rect(11, 0, 1, 200));
        Color::greenColor().set();
        context.fillRect(Rect(0, 21, 300, 1));
        Color::blueColor().set();
        context.fillRect(Rect(0, 70, 300, 1));
    }
};

// Adds nothing to View but the class name it reports, so that name is all the lookup has to tell a
// page from the plain views between.
class PageLike : public View {
public:
    using View::View;
    QString className() const override { return QStringLiteral("CalendarView"); }
};

// The cell's point (x, y) is the window's (x + 20, y + 10). Views here count y upwards and image
// rows count downwards: a point d above the bottom of a picture h high is in row h - 1 - d.
class DyCalendarImagingTest : public ::testing::Test {
protected:
    DyCalendarImagingTest()
    {
        window->contentView()->addSubview(cell);
        // Pictures are taken of what the window shows, so it has to be on screen before a test
        // asks for one.
        window->orderFront();
    }
    // This body runs before the members are destroyed, so a transition still running is ended
    // while its cell, window and clock exist, and does not reach into the next test.
    ~DyCalendarImagingTest() override { DyCalendarImaging::stopAnimation(); }

    // Moves the clock first and then fires what has become due, so each call shows the animation
    // at an exact time. The tests read the result as the number of timers fired: 1 while a
    // transition runs, 0 when none is left.
    int tick(qint64 msecs)
    {
        clock.advance(msecs);
        return Timer::fireDueTimers();
    }
    // The window's pixel at a point of the cell.
    QColor shownAt(double x, double y)
    {
        // A null target means the window's own coordinates, which pixelsInRect() takes: (50, 40)
        // in the cell becomes (70, 50).
        const platform::Point base = cell->convertPointToView(platform::Point(x, y), nullptr);
        return window->pixelsInRect(Rect(base.x, base.y, 1, 1)).pixelColor(0, 0);
    }
    // Looks only at the direct subviews of cell; an overlay on another view has to be checked
    // there.
    std::vector<std::shared_ptr<DyImageView>> overlays() const
    {
        std::vector<std::shared_ptr<DyImageView>> found;
        for (const auto& subview : cell->subviews())
            if (auto overlay = std::dynamic_pointer_cast<DyImageView>(subview))
                found.push_back(overlay);
        return found;
    }

    platform::FixedClock clock{QDateTime::fromString(QStringLiteral("2005-03-10T12:00:00Z"), Qt::ISODate)};
    std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>(Rect(50, 50, 300, 200));
    std::shared_ptr<Marked> cell = std::make_shared<Marked>(Rect(20, 10, 200, 150));
};

TEST_F(DyCalendarImagingTest, APictureOfWhatTheWindowShowsIsTakenOnWholePoints)
{
    // The origin goes up from 10.2 to 11 and from 20.7 to 21, the width up from 100.4 to 101, but
    // the height down from 50.9 to 50. The picture so spans y 21 to 70, with the green and blue
    // marks exactly on its last and first rows; a shift by one point would lose one of them.
    const auto picture = imaging::imageForView(*cell, *cell, Rect(10.2, 20.7, 100.4, 50.9), nullptr);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), platform::Size(101, 50)) << "(11, 21, 101, 50)";
    const QImage& pixels = picture->pixels();
    uitest::savePNG(pixels, QStringLiteral("picture-rounded"));
    ASSERT_EQ(pixels.size(), QSize(101, 50));
    EXPECT_TRUE(pixelIs(pixels, 0, 25, Color::redColor())) << "x 11 is the first column";
    EXPECT_TRUE(pixelIs(pixels, 1, 25, Color::whiteColor()));
    EXPECT_TRUE(pixelIs(pixels, 50, 49, Color::greenColor())) << "y 21 is the bottom row";
    EXPECT_TRUE(pixelIs(pixels, 50, 0, Color::blueColor())) << "y 70 is the top row";
    EXPECT_TRUE(pixelIs(pixels, 50, 1, Color::whiteColor()));

    // The whole area of the view, and of the page through the window's content.
    const auto whole = imaging::imageForView(*cell, *cell, nullptr);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->size(), platform::Size(200, 150));
    EXPECT_TRUE(pixelIs(whole->pixels(), 11, 149 - 21, Color::greenColor()));
    const auto page = imaging::imageForView(*cell, *window->contentView());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->size(), platform::Size(300, 200));
    // Row 100 is window y 99 and cell y 89, clear of both marked rows.
    EXPECT_TRUE(pixelIs(page->pixels(), 31, 100, Color::redColor())) << "the cell's column at window x 31";
}

TEST_F(DyCalendarImagingTest, NoPictureOffScreenButAFreshRenderingAlways)
{
    window->orderOut();
    EXPECT_FALSE(imaging::imageForView(*cell, *cell, Rect(0, 0, 50, 50), nullptr));
    Marked loose(Rect(0, 0, 100, 100));
    EXPECT_FALSE(imaging::imageForView(loose, loose, Rect(0, 0, 50, 50), nullptr)) << "in no window";

    // The off-screen rendering draws the view and its subviews now.
    cell->fill = Color::yellowColor();
    auto inner = std::make_shared<Marked>(Rect(30, 30, 20, 20));
    inner->fill = Color::blackColor();
    cell->addSubview(inner);
    // Covers x 10 to 69 and y 20 to 59. The subview takes columns 20 to 39 and rows 10 to 29 of
    // it; the sample at (25, 25) is the subview's own point (5, 4), off its red column.
    const auto rendered = imaging::backingImageForView(*cell, Rect(10, 20, 60, 40));
    ASSERT_TRUE(rendered);
    EXPECT_EQ(rendered->size(), platform::Size(60, 40));
    const QImage& pixels = rendered->pixels();
    uitest::savePNG(pixels, QStringLiteral("picture-rendered"));
    EXPECT_TRUE(pixelIs(pixels, 1, 20, Color::redColor()));
    EXPECT_TRUE(pixelIs(pixels, 5, 20, Color::yellowColor()));
    EXPECT_TRUE(pixelIs(pixels, 25, 25, Color::blackColor())) << "the subview at (30, 30)";
    EXPECT_EQ(imaging::backingImageForView(*cell)->size(), platform::Size(200, 150));
}

TEST_F(DyCalendarImagingTest, TheEnclosingPageView)
{
    auto outer = std::make_shared<PageLike>(Rect(0, 0, 300, 200));
    auto page = std::make_shared<PageLike>(Rect(0, 0, 300, 200));
    auto day = std::make_shared<View>(Rect(0, 0, 100, 100));
    auto leaf = std::make_shared<View>(Rect(0, 0, 10, 10));
    day->addSubview(leaf);
    EXPECT_EQ(imaging::enclosingCalendarView(*leaf), nullptr) << "outside a page";
    page->addSubview(day);
    EXPECT_EQ(imaging::enclosingCalendarView(*leaf), page.get());
    // The search has to begin above the view passed in, or a page would find itself.
    EXPECT_EQ(imaging::enclosingCalendarView(*page), nullptr) << "not itself";
    outer->addSubview(page);
    EXPECT_EQ(imaging::enclosingCalendarView(*page), outer.get());
    EXPECT_EQ(imaging::enclosingCalendarView(*leaf), page.get()) << "the nearest";
}

TEST_F(DyCalendarImagingTest, TheOldPictureFadesOutAboveTheRedrawnView)
{
    const Rect area(0, 0, 100, 50);
    // Taken before the colour changes, as it has to hold the white look that will fade over the
    // blue one.
    const auto before = imaging::imageForView(*cell, *cell, area, nullptr);
    ASSERT_TRUE(before);
    EXPECT_EQ(shownAt(50, 40).name(), QColor(Qt::white).name());
    cell->fill = Color::blueColor();
    cell->setNeedsDisplay(true);
    DyCalendarImaging::startAnimationWithImage(*cell, before, area, DyFadeView);

    ASSERT_EQ(overlays().size(), 1u);
    EXPECT_EQ(overlays()[0]->frame(), area);
    EXPECT_EQ(cell->subviews().back(), overlays()[0]) << "above everything in the view";
    EXPECT_TRUE(DyCalendarImaging::isAnimationRunning());
    EXPECT_FALSE(imaging::imageForView(*cell, *cell, area, nullptr)) << "no pictures while it runs";
    EXPECT_TRUE(pixelIs(window->pixelsInRect(cell->convertRectToView(Rect(50, 40, 1, 1), nullptr)), 0, 0, Color::whiteColor()))
        << "the old look on top at first";
    EXPECT_TRUE(pixelIs(window->pixelsInRect(cell->convertRectToView(Rect(150, 40, 1, 1), nullptr)), 0, 0, Color::blueColor()))
        << "the new look beside the area";

    // Sampled with the clock fixed: half way at 0.13 s, nearly gone at 0.195 s.
    tick(130);
    // White and blue differ in red but not in blue, so red measures what is left of the old look:
    // half of 255 is about 128.
    QColor half = shownAt(50, 40);
    EXPECT_NEAR(half.red(), 128, 4);
    EXPECT_EQ(half.blue(), 255);
    // This is three quarters of the 0.26 s, yet 0.15 and not 0.25 of the old look is left: the
    // fade is eased, not linear. 0.15 * 255 is about 38, within the tolerance.
    tick(65);
    EXPECT_NEAR(shownAt(50, 40).red(), 37, 4) << "0.15 of the old look left";
    EXPECT_TRUE(DyCalendarImaging::isAnimationRunning());
    EXPECT_EQ(tick(65), 1);
    EXPECT_FALSE(DyCalendarImaging::isAnimationRunning());
    EXPECT_TRUE(overlays().empty()) << "the overlay goes at the end";
    EXPECT_TRUE(pixelIs(window->pixelsInRect(cell->convertRectToView(Rect(50, 40, 1, 1), nullptr)), 0, 0, Color::blueColor()));
    EXPECT_TRUE(imaging::imageForView(*cell, *cell, area, nullptr)) << "pictures again";
    EXPECT_FALSE(DyCalendarImaging::sharedAnimation());
}

TEST_F(DyCalendarImagingTest, OneTransitionAtATime)
{
    const auto picture = imaging::imageForView(*cell, *cell, Rect(0, 0, 40, 40), nullptr);
    ASSERT_TRUE(picture);
    auto other = std::make_shared<Marked>(Rect(0, 160, 50, 30));
    window->contentView()->addSubview(other);

    // A longer time from the options; a second start ends the first at once.
    DyCalendarImaging::startAnimationWithImage(*cell, picture, Rect(0, 0, 40, 40), DyFadeView, {{QStringLiteral("AnimationTime"), 0.5}});
    EXPECT_DOUBLE_EQ(DyCalendarImaging::sharedAnimation()->duration(), 0.5);
    // Past the default 0.26 s, so a transition still running shows that the option took effect.
    tick(300);
    EXPECT_TRUE(DyCalendarImaging::isAnimationRunning());
    // Hidden by hand, to show that the end handling unhides the view even when a new start, and
    // not the clock, ends the transition.
    cell->setHidden(true);
    DyCalendarImaging::startAnimationWithImage(*other, picture, Rect(0, 0, 40, 30), DyFadeView);
    EXPECT_TRUE(overlays().empty()) << "the first overlay is gone";
    EXPECT_FALSE(cell->isHidden()) << "and its view shown again";
    EXPECT_EQ(other->subviews().size(), 1u);

    // Another mode shows nothing but holds pictures back for its time.
    DyCalendarImaging::startAnimationWithImage(*cell, picture, Rect(0, 0, 40, 40), DyMoveLeft);
    EXPECT_TRUE(other->subviews().empty());
    EXPECT_TRUE(overlays().empty());
    EXPECT_TRUE(DyCalendarImaging::isAnimationRunning());
    EXPECT_DOUBLE_EQ(DyCalendarImaging::sharedAnimation()->duration(), DyCalendarImaging::kDefaultAnimationTime);
    // The 0.5 s of the first start must not carry over: 0.2 s lies inside the default time, 0.3 s
    // past it.
    tick(200);
    EXPECT_FALSE(imaging::imageForView(*cell, *cell));
    tick(100);
    EXPECT_FALSE(DyCalendarImaging::isAnimationRunning());
    EXPECT_TRUE(imaging::imageForView(*cell, *cell));

    // Stopped: the end handling at once.
    DyCalendarImaging::startAnimationWithImage(*cell, picture, Rect(0, 0, 40, 40), DyFadeView);
    DyCalendarImaging::stopAnimation();
    EXPECT_FALSE(DyCalendarImaging::isAnimationRunning());
    EXPECT_TRUE(overlays().empty());

    // Nothing to show or nowhere to show it: nothing starts.
    DyCalendarImaging::startAnimationWithImage(*cell, nullptr, Rect(0, 0, 40, 40), DyFadeView);
    Marked loose(Rect(0, 0, 100, 100));
    DyCalendarImaging::startAnimationWithImage(loose, picture, Rect(0, 0, 40, 40), DyFadeView);
    EXPECT_FALSE(DyCalendarImaging::isAnimationRunning());
    EXPECT_TRUE(loose.subviews().empty());
    // Neither the stopped transition nor the refused starts may leave a timer behind.
    EXPECT_EQ(tick(1000), 0);
}

// Nothing sets progress marks on a cell transition; a mark set from
// outside is written to the log when reached, and the fade ends as usual.
TEST_F(DyCalendarImagingTest, AMarkSetOnATransitionIsLoggedOnTheWay)
{
    const auto picture = imaging::imageForView(*cell, *cell, Rect(0, 0, 40, 40), nullptr);
    ASSERT_TRUE(picture);
    platform::LogCapture log;
    DyCalendarImaging::startAnimationWithImage(*cell, picture, Rect(0, 0, 40, 40), DyFadeView);
    ASSERT_TRUE(DyCalendarImaging::sharedAnimation()->progressMarks().empty());
    // Half of 0.26 s is 0.13 s, so the step at 0.1 s falls short of the mark and the step at 0.15
    // s passes it. The log line names the mark, 0.5, not the progress of about 0.58 reached by
    // then, and comes once.
    DyCalendarImaging::sharedAnimation()->addProgressMark(0.5);
    tick(100);
    EXPECT_TRUE(log.lines().filter(QStringLiteral("Animation reach")).isEmpty());
    tick(50);
    EXPECT_EQ(log.lines().filter(QStringLiteral("Animation reach")), QStringList{QStringLiteral("Animation reach progress: 0.500000")});
    tick(150);
    EXPECT_FALSE(DyCalendarImaging::isAnimationRunning());
    EXPECT_TRUE(overlays().empty());
}

} // namespace
