/*
 * Exercises cells without a window: button states and clicks, mouse tracking, and the drawing of
 * switches and text. The state and tracking tests call the cell or a tracker directly and compare
 * states, return values and recorded calls. The drawing tests put cells with their frames into a
 * small view, render it and read the pixels. The view shares its cells with the test, which can
 * change one and render again to see the difference.
 */
#include "platform/ui/ButtonCell.h"
#include "platform/ui/CellTracker.h"
#include "platform/ui/FixedFontMetrics.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Image.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/StringDrawing.h"
#include "platform/ui/TextFieldCell.h"

#include "UITestSupport.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A view that draws cells into frames.
class CellView : public View {
public:
    CellView(const Rect& frame, bool flipped) : View(frame), m_flipped(flipped) {}
    bool isFlipped() const override { return m_flipped; }
    void drawRect(const Rect&) override
    {
        for (const auto& [cell, frame] : cells)
            cell->drawWithFrame(frame, this);
    }
    // Frames are in the view's own coordinates. They are drawn in list order, so a later cell
    // paints over an earlier one where they overlap.
    std::vector<std::pair<CellRef, Rect>> cells;

private:
    bool m_flipped;
};

TEST(Cell, StatesAndTheStateAClickGives)
{
    struct Case {
        ButtonType type;
        bool mixed;
        int before;
        int after;
    };
    // A two-state switch flips between 0 and 1. With the mixed state allowed it goes round 1, 0,
    // -1 and back to 1. A radio button that is on stays on, and the momentary types keep the state
    // they had.
    const std::vector<Case> cases = {
        {ButtonType::Switch, false, 0, 1},          {ButtonType::Switch, false, 1, 0},
        {ButtonType::Switch, true, 1, 0},           {ButtonType::Switch, true, 0, -1},
        {ButtonType::Switch, true, -1, 1},          {ButtonType::Radio, false, 1, 1},
        {ButtonType::PushOnPushOff, false, 0, 1},   {ButtonType::MomentaryPushIn, false, 0, 0},
        {ButtonType::MomentaryLight, true, -1, -1}, {ButtonType::MomentaryChange, false, 1, 1},
    };
    for (const Case& c : cases) {
        ButtonCell cell;
        cell.setButtonType(c.type);
        // Must come before setState: without it a start of -1 would turn into 1, and the switch
        // would go to 0 where the table expects 1.
        cell.setAllowsMixedState(c.mixed);
        cell.setState(c.before);
        cell.performClickState();
        EXPECT_EQ(cell.state(), c.after) << "type " << int(c.type) << " from " << c.before;
        EXPECT_EQ(cell.objectValue(), QVariant(c.after)) << "a button's value is its state";
    }
    ButtonCell twoState;
    twoState.setState(MixedState);
    EXPECT_EQ(twoState.state(), OnState) << "without the mixed state, mixed becomes on";
    // An invalid variant is read as off, not as no change: the cell was on just before.
    twoState.setObjectValue(QVariant());
    EXPECT_EQ(twoState.state(), OffState);
}

TEST(Cell, TrackingHighlightsWhileInsideAndClicksOnlyWhenReleasedInside)
{
    struct Recording : ButtonCell {
        std::vector<QString> calls;
        bool untilUp = true;
        // Returns the derived type, so a copy keeps these overrides and the recorded calls.
        std::shared_ptr<Cell> copy() const override { return std::make_shared<Recording>(*this); }
        bool prefersTrackingUntilMouseUp() const override { return untilUp; }
        bool startTrackingAt(const Point& p, View*) override
        {
            calls.push_back(QStringLiteral("start %1").arg(toString(p)));
            return true;
        }
        bool continueTracking(const Point&, const Point& p, View*) override
        {
            calls.push_back(QStringLiteral("continue %1").arg(toString(p)));
            return true;
        }
        void stopTracking(const Point&, const Point& p, View*, bool up) override
        {
            calls.push_back(QStringLiteral("stop %1 %2").arg(toString(p), up ? QStringLiteral("up") : QStringLiteral("down")));
        }
    };
    uitest::FlippedView view(Rect(0, 0, 100, 100));
    const Rect frame(10, 10, 20, 20);

    auto cell = std::make_shared<Recording>();
    cell->setButtonType(ButtonType::Switch);
    // The tracker starts tracking as it is built, so the start call and the highlight are there
    // before any drag. The frame covers 10 to 30 both ways.
    CellTracker tracker(cell, frame, &view, Point(15, 15));
    EXPECT_TRUE(cell->isHighlighted());
    EXPECT_TRUE(tracker.mouseDragged(Point(50, 15)));
    EXPECT_FALSE(cell->isHighlighted()) << "outside the cell";
    EXPECT_TRUE(tracker.mouseDragged(Point(20, 20)));
    EXPECT_TRUE(cell->isHighlighted());
    EXPECT_TRUE(tracker.mouseUp(Point(20, 20)));
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_EQ(cell->state(), OnState);
    // The drag to (50, 15) left no entry: outside the frame the cell is not asked to continue.
    EXPECT_EQ(cell->calls, (std::vector<QString>{"start {15, 15}", "continue {20, 20}", "stop {20, 20} up"}));

    // Released outside: no click, the state stays.
    CellTracker away(cell, frame, &view, Point(15, 15));
    away.mouseDragged(Point(50, 50));
    EXPECT_FALSE(away.mouseUp(Point(50, 50)));
    EXPECT_EQ(cell->state(), OnState);

    // A cell that tracks only while inside stops when the pointer leaves, with the mouse still down.
    cell->calls.clear();
    cell->untilUp = false;
    CellTracker leaving(cell, frame, &view, Point(15, 15));
    EXPECT_FALSE(leaving.mouseDragged(Point(50, 15)));
    EXPECT_FALSE(leaving.isTracking());
    EXPECT_FALSE(leaving.mouseUp(Point(15, 15))) << "over once it left";
    EXPECT_EQ(cell->calls, (std::vector<QString>{"start {15, 15}", "stop {50, 15} down"}));
}

TEST(Cell, SwitchesDrawTheirCheckMixedAndOffStatesUprightInEitherView)
{
    for (const bool flipped : {true, false}) {
        CellView view(Rect(0, 0, 60, 20), flipped);
        for (int i = 0; i < 3; ++i) {
            auto cell = std::make_shared<ButtonCell>();
            cell->setButtonType(ButtonType::Switch);
            cell->setAllowsMixedState(true);
            cell->setState(i == 0 ? OffState : i == 1 ? OnState : MixedState);
            view.cells.emplace_back(cell, Rect(i * 20, 0, 20, 20));
        }
        const QImage image = view.renderToImage(view.bounds(), 1.0, Color::whiteColor());
        uitest::savePNG(image, flipped ? QStringLiteral("switches-flipped") : QStringLiteral("switches"));
        // The box is 14 points at (2, 3); the tick runs through 42% across and 72% down, the bar through the middle.
        const int tickX = 2 + int(14 * 0.42), tickY = 3 + int(14 * 0.72), midY = 3 + 7;
        // Cells are 20 apart: off at 0, on at 20, mixed at 40. tickX is 2 + 5 = 7 and tickY is 3 +
        // 10 = 13, so the tick of the on switch is sought at (27, 13). The box leaves 3 points
        // above and below in a frame of 20, so it sits on the same rows in both views, and a tick
        // drawn upside down would miss that point.
        EXPECT_TRUE(uitest::pixelIs(image, tickX, tickY, Color::whiteColor())) << "off: an empty box";
        EXPECT_TRUE(uitest::pixelIs(image, 20 + tickX, tickY, Color::blackColor(), 90)) << "on: the tick, the right way up";
        EXPECT_TRUE(uitest::pixelIs(image, 20 + 2 + 7, midY - 4, Color::whiteColor())) << "on: nothing above the tick";
        EXPECT_TRUE(uitest::pixelIs(image, 40 + 2 + 7, midY, Color::blackColor(), 40)) << "mixed: the bar";
        EXPECT_TRUE(uitest::pixelIs(image, 40 + tickX, tickY, Color::whiteColor())) << "mixed: no tick";
    }
}

TEST(Cell, TextCellsDrawTheirTextInTheirFontUnlessEdited)
{
    // Fixed metrics make the measured sizes independent of the installed fonts. They are shared,
    // so an ASSERT failing before the restore below would leave them in place for later tests.
    const auto previous = FontMetrics::setShared(std::make_shared<FixedFontMetrics>());
    TextFieldCell cell(QStringLiteral("Hello"));
    EXPECT_EQ(cell.font(), QtFont::systemFontOfSize(13));
    cell.setControlSize(ControlSize::Small);
    // The control size picks the font only while none is set: 13 by default, 11 when small, then
    // 10 once given.
    EXPECT_EQ(cell.font().pointSize(), 11.0f);
    cell.setFont(QtFont::systemFontOfSize(10));
    EXPECT_EQ(cell.font().pointSize(), 10.0f);
    const Size text = StringDrawing::sizeWithAttributes(QStringLiteral("Hello"), cell.textAttributes());
    EXPECT_EQ(cell.cellSize(), Size(std::ceil(text.width) + 4, std::ceil(text.height)));
    FontMetrics::setShared(previous);

    CellView view(Rect(0, 0, 80, 20), true);
    auto shown = std::make_shared<TextFieldCell>(QStringLiteral("HHHH"));
    shown->setTextColor(Color::redColor());
    shown->setDrawsBackground(true);
    shown->setBackgroundColor(Color::blueColor());
    view.cells.emplace_back(shown, Rect(0, 0, 80, 20));
    // Counts pixels with a strong red part. The opaque blue background has none, so what is
    // counted is text; a white background would count in full.
    auto count = [&](const QImage& image) {
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                red += image.pixelColor(x, y).red() > 128;
        return red;
    };
    EXPECT_GT(count(view.renderToImage()), 20) << "red text";
    EXPECT_TRUE(uitest::pixelIs(view.renderToImage(), 78, 18, Color::blueColor()));
    shown->setBeingEdited(true);
    EXPECT_EQ(count(view.renderToImage()), 0) << "the editor shows the text";
    EXPECT_TRUE(uitest::pixelIs(view.renderToImage(), 78, 18, Color::blueColor())) << "the background is still drawn";
}

// A wrapping text cell breaks a long text into lines below each other; one
// that does not keeps one line and clips it.
TEST(Cell, AWrappingTextCellBreaksItsTextIntoLines)
{
    // One word to a line when wrapped.
    CellView view(Rect(0, 0, 34, 80), true);
    auto cell = std::make_shared<TextFieldCell>(QStringLiteral("HHH HHH HHH HHH"));
    cell->setFont(QtFont::systemFontOfSize(10));
    view.cells.emplace_back(cell, Rect(0, 0, 34, 80));
    // The lowest row of pixels with text.
    auto lowest = [&] {
        const QImage image = view.renderToImage();
        // Stays -1 when no text is found, which the ASSERT_GE below turns into a stop. Rows are
        // walked downwards, so the last match is the lowest. The alpha test is needed because
        // transparent pixels read as black.
        int row = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const QRgb p = image.pixel(x, y); qAlpha(p) > 128 && qGray(p) < 128)
                    row = y;
        return row;
    };
    const int clipped = lowest();
    ASSERT_GE(clipped, 0);
    EXPECT_LT(clipped, 15);
    cell->setWraps(true);
    EXPECT_GT(lowest(), clipped + 20) << "at least three lines";
    EXPECT_TRUE(cell->copy()->wraps());
}

} // namespace
