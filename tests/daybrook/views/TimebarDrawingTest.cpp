#include "daybrook/views/Timebar.h"

#include "tests/DyFoundation/DateFixture.h"
#include "tests/platform/ui/UITestSupport.h"

#include "platform/ui/FixedFontMetrics.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

#include <functional>

using platform::Color;
using platform::Rect;
using platform::Size;

namespace {

// A flipped view that draws the scale as a grid of its size would.
class ScaleCanvas : public uitest::FlippedView {
public:
    ScaleCanvas(const Rect& frame, std::function<void(const Rect&, const Rect&)> draw)
        : FlippedView(frame), m_draw(std::move(draw)) {}
    void drawRect(const Rect& rect) override { m_draw(rect, frame()); }

private:
    std::function<void(const Rect&, const Rect&)> m_draw;
};

// Scales of 200-point wide grids with margins 5 above and below; the
// legend is 14 points wide (fixed font metrics).
class TimebarDrawingTest : public DateFixture {
protected:
    TimebarDrawingTest()
    {
        m_metrics = platform::FontMetrics::setShared(std::make_shared<platform::FixedFontMetrics>(0.5));
        const QVariantMap margins{{"Top", "5"}, {"Bottom", "5"}, {"Left", "0"}, {"Right", "0"}};
        const QVariantMap own{{"Grid", QVariantMap{{"Vertical", QVariantMap{{"Margins", margins}}}}}};
        timebar = std::make_shared<Timebar>(
            CalendarLayout::layoutWithDictionary(own, QStringLiteral("Grid"), QStringLiteral("Vertical")));
    }
    ~TimebarDrawingTest() override { platform::FontMetrics::setShared(m_metrics); }

    // The scale of a grid whose hours are unit high, drawn whole on white.
    QImage render(int unit, bool selected, double width = 200)
    {
        const Rect frame(0, 0, width, 24 * unit + 10);
        const auto canvas = std::make_shared<ScaleCanvas>(frame, [&](const Rect& rect, const Rect& f) {
            timebar->drawRect(rect, f, selected, false, false);
        });
        const QImage image = canvas->renderToImage(canvas->bounds(), 1, Color::whiteColor());
        uitest::savePNG(image, QStringLiteral("timebar-%1-%2").arg(unit).arg(selected ? "focus" : "nofocus"));
        return image;
    }

    // The number of pixels in the rect darker than the background by more
    // than 5: white in the working hours, the shading outside them (for a
    // whole scale of that unit); white all over for unit 0.
    static int ink(const QImage& image, const Rect& rect, int unit)
    {
        int count = 0;
        for (int y = int(rect.y()); y < int(rect.maxY()); ++y) {
            const int hour = unit > 0 ? (y - 5) / unit : 10;
            const int background = hour >= 8 && hour < 19 ? 255 : 240;
            for (int x = int(rect.x()); x < int(rect.maxX()); ++x)
                if (qGray(image.pixel(x, y)) < background - 5)
                    ++count;
        }
        return count;
    }

    std::shared_ptr<const platform::FontMetrics> m_metrics;
    std::shared_ptr<Timebar> timebar;
};

TEST_F(TimebarDrawingTest, HoursOutsideTheWorkingHoursAreShaded)
{
    const QImage image = render(20, false);
    ASSERT_EQ(timebar->hourUnit(), 20);
    // Between the lines of the rows: 7:30, 8:30, 18:30, 19:30.
    const Color shaded = Color::gridColor().highlightWithLevel(0.7);
    EXPECT_TRUE(uitest::pixelIs(image, 100, 5 + 7 * 20 + 10, shaded, 2));
    EXPECT_TRUE(uitest::pixelIs(image, 100, 5 + 8 * 20 + 10, Color::whiteColor(), 2));
    EXPECT_TRUE(uitest::pixelIs(image, 100, 5 + 18 * 20 + 10, Color::whiteColor(), 2));
    EXPECT_TRUE(uitest::pixelIs(image, 100, 5 + 19 * 20 + 10, shaded, 2));
    EXPECT_TRUE(uitest::pixelIs(image, 100, 2, Color::whiteColor(), 2)) << "the margin is not";
}

// Lines and labels by the hour unit and the focus: a small hour without
// focus has the line on odd rows and the label on even ones, from 14
// points every row its line, above 30 every row both; with focus every row
// has both and the quarter ticks; without it the legend has its dashed
// separator.
TEST_F(TimebarDrawingTest, LinesLabelsTicksAndSeparatorByHourUnitAndFocus)
{
    struct Case {
        int unit;
        bool selected;
        bool oddLines, evenLines, oddLabels, evenLabels;
    };
    const Case cases[] = {
        {13, false, true, false, false, true}, {14, false, true, true, false, true}, {31, false, true, true, true, true},
        {13, true, true, true, true, true},    {14, true, true, true, true, true},  {31, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("unit %1 %2").arg(c.unit).arg(c.selected ? "with focus" : "without focus").toStdString());
        const QImage image = render(c.unit, c.selected);
        ASSERT_EQ(timebar->hourUnit(), c.unit);
        for (int row = 1; row < 23; ++row) {
            const int y0 = 5 + row * c.unit;
            const bool odd = row % 2;
            const int line = ink(image, Rect(20, y0 - 1, 170, 2), c.unit);
            EXPECT_EQ(line > 40, odd ? c.oddLines : c.evenLines) << "row " << row << " line " << line;
            // The label ends 2 points before the legend's edge.
            const int label = ink(image, Rect(0, y0 + 2, 12, 8), c.unit);
            EXPECT_EQ(label > 0, odd ? c.oddLabels : c.evenLabels) << "row " << row << " label " << label;
            // Quarter ticks from the legend's edge, half the tick long.
            const int quarter = int(y0 + c.unit * 0.25);
            EXPECT_EQ(ink(image, Rect(15, quarter - 1, 4, 3), c.unit) > 0, c.selected) << "row " << row;
            // The dashed separator left of the legend's edge, between the
            // rows and below a label.
            const int from = y0 + ((odd ? c.oddLabels : c.evenLabels) ? 14 : 2);
            const int to = y0 + c.unit - 1;
            if (to - from < 4)
                continue;
            const int separator = ink(image, Rect(13, from, 1, to - from), c.unit);
            if (c.selected)
                EXPECT_EQ(separator, 0) << "row " << row;
            else
                EXPECT_NEAR(separator, (to - from) / 2, 1) << "every other point, row " << row;
        }
    }
}

TEST_F(TimebarDrawingTest, TheRowImageIsDrawnOncePerStateAndAgainOnlyWhenWiderOrOfAnotherUnit)
{
    struct Step {
        const char* what;
        int unit;
        bool selected;
        double width;
        int renders;
    };
    const Step steps[] = {
        {"first drawing without focus", 20, false, 200, 1},
        {"again", 20, false, 200, 1},
        {"with focus: its own image", 20, true, 200, 2},
        {"narrower", 20, false, 150, 2},
        {"narrower with focus", 20, true, 150, 2},
        {"wider", 20, false, 250, 3},
        {"another unit", 25, false, 250, 4},
        {"the other state at the other unit", 25, true, 250, 5},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        render(s.unit, s.selected, s.width);
        EXPECT_EQ(timebar->cacheRenderCount(), s.renders);
        const auto& image = timebar->cacheImage(s.selected);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size().height, s.unit + 5 + 1) << "an hour and the top margin";
    }
    EXPECT_EQ(timebar->cacheImage(false)->size().width, 250);
}

TEST_F(TimebarDrawingTest, TheCachedRowsCanBeLookedAtInAWindowOfTheirOwn)
{
    timebar->showCachedImages(nullptr);
    EXPECT_FALSE(timebar->cachedImagesWindow()) << "nothing drawn yet";
    render(20, false);
    render(20, true);
    timebar->showCachedImages(nullptr);
    platform::Window* window = timebar->cachedImagesWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->contentView()->frame(), Rect(0, 0, 200, 2 * (20 + 5 + 1))) << "as high as both images";
    // The image with the focus: its quarter tick, a quarter hour below its line.
    const QImage shown = window->contentView()->renderToImage(Rect(15, 5 + 5 - 1, 4, 3), 1, Color::whiteColor());
    int darkest = 255;
    for (int x = 0; x < shown.width(); ++x)
        for (int y = 0; y < shown.height(); ++y)
            darkest = std::min(darkest, qGray(shown.pixel(x, y)));
    EXPECT_LT(darkest, 240);
    timebar->showCachedImages(nullptr);
    EXPECT_EQ(timebar->cachedImagesWindow(), window) << "made once";
}

TEST_F(TimebarDrawingTest, ARectInsideOneRowDrawsOnlyThatRowAndNothingOutsideTheBar)
{
    const Rect frame(0, 0, 200, 24 * 40 + 10);
    timebar->updateUnitsForFrameSize(frame.size);
    const auto canvas = std::make_shared<ScaleCanvas>(frame, [&](const Rect& rect, const Rect& f) {
        timebar->drawRect(rect, f, false, false, false);
    });
    // The whole row of 10:00 and the part of it beside its line.
    const QImage row = canvas->renderToImage(Rect(0, 5 + 10 * 40, 200, 40), 1, Color::whiteColor());
    EXPECT_GT(ink(row, Rect(0, 2, 12, 8), 0), 0) << "its label";
    EXPECT_GT(ink(row, Rect(20, 0, 170, 1), 0), 40) << "its line";
    const QImage margin = canvas->renderToImage(Rect(0, 0, 200, 5), 1, Color::whiteColor());
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 5; ++y)
            ASSERT_EQ(margin.pixel(x, y), qRgb(255, 255, 255)) << x << ", " << y;

    // Printing draws directly, with the labels in dark gray.
    const auto print = std::make_shared<ScaleCanvas>(frame, [&](const Rect& rect, const Rect& f) {
        timebar->drawRect(rect, f, false, true, true);
    });
    const int renders = timebar->cacheRenderCount();
    const QImage printed = print->renderToImage(print->bounds(), 1, Color::whiteColor());
    uitest::savePNG(printed, QStringLiteral("timebar-print"));
    EXPECT_EQ(timebar->cacheRenderCount(), renders) << "no cached image";
    EXPECT_GT(ink(printed, Rect(0, 5 + 10 * 40 + 2, 12, 8), 0), 0);
}

} // namespace
