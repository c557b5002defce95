/*
 * Checks the pure geometry of a printed page with tables of input and expected output, without
 * opening a panel or printing. The first test covers the printable rectangle left by paper,
 * orientation and margins. The second feeds such a rectangle into the layout, together with the
 * size of the calendar and the parts to show, and compares the scale, the page size in unscaled
 * units and the place of each band.
 */
#include "daybrook/printing/DyPrintPageLayout.h"

#include "platform/ui/PrintInfo.h"

#include <gtest/gtest.h>

using platform::PrintInfo;
using platform::Rect;
using platform::Size;

namespace {

// Compares side by side with a small tolerance, because the rectangles come from divisions by a
// scale; the text names the case and the part that failed.
void expectRect(const Rect& actual, const Rect& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-3) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-3) << what;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-3) << what;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-3) << what;
}

PrintInfo letter(PrintInfo::Orientation orientation, double left, double right, double top, double bottom)
{
    PrintInfo info;
    info.setPaperName(QStringLiteral("Letter"));
    info.setOrientation(orientation);
    // The setters report failure, and the chain stops at the first margin refused, so a wrong
    // margin shows up here and not as a puzzling rectangle later.
    EXPECT_TRUE(info.setLeftMargin(left) && info.setRightMargin(right) && info.setTopMargin(top) && info.setBottomMargin(bottom));
    return info;
}

} // namespace

// The printable rectangle: margins rounded up as one sum, taken crosswise in landscape.
TEST(DyPrintPageLayoutTest, PageBoundsTurnWithThePaper)
{
    struct Case {
        PrintInfo info;
        Rect bounds;
    };
    // Letter is 612 by 792 points. Margins of 10.3 and 10.3 make 20.6 and round up to 21; rounded
    // one by one they would take 22. In landscape, left 10 and right 20 come off the height (612 -
    // 30), and top 30 and bottom 40 off the width (792 - 70).
    const Case cases[] = {
        {letter(PrintInfo::PortraitOrientation, 36, 36, 36, 36), Rect(0, 0, 540, 720)},
        {letter(PrintInfo::PortraitOrientation, 10.3, 10.3, 0, 0.5), Rect(0, 0, 612 - 21, 792 - 1)},
        {letter(PrintInfo::LandscapeOrientation, 72, 72, 90, 90), Rect(0, 0, 792 - 180, 612 - 144)},
        {letter(PrintInfo::LandscapeOrientation, 10, 20, 30, 40), Rect(0, 0, 792 - 70, 612 - 30)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DyPrintPageLayout::pageBoundsForPrintInfo(c.info), c.bounds) << c.bounds.width();
}

// The parts of the page and its scale, for the list and the calendar styles.
TEST(DyPrintPageLayoutTest, BandsContentAndScale)
{
    using In = DyPrintPageLayout::Input;
    struct Case {
        const char* name;
        In in;
        float scale;
        Size bounds;
        Rect content, title, legend, mini;
        Size miniBounds;
    };
    // Letter in portrait with margins of 36 on each side, as in the first test.
    const Rect P(0, 0, 540, 720);
    // For the list, the factor 1 gives scale 0.75, so the page measures 540 / 0.75 = 720 by 960;
    // title and legend take 30 + 80 = 110 and leave 850. A calendar is fitted instead: 540 / 800 =
    // 0.675, and 720 / 0.675 is floored to 1066, so it starts at (1066 - 600) / 2 = 233. With
    // bands 110 high on a page of 100, the whole block of 710 is still centred, at (100 - 710) / 2
    // = -305.
    const Case cases[] = {
        {"list with title, legend and mini calendar",
         In{P, Size(800, 600), 1, true, true, 20, true, true},
         0.75f, Size(720, 960), Rect(0, 110, 720, 850), Rect(0, 0, 720, 30), Rect(0, 30, 360, 80), Rect(360, 30, 360, 80),
         Size(540, 120)},
        {"list at twice the size, mini calendar alone",
         In{P, Size(800, 600), 2, true, false, 0, false, true},
         1.5f, Size(360, 480), Rect(0, 80, 360, 400), Rect(), Rect(), Rect(0, 0, 360, 80), Size(540, 120)},
        {"calendar fitted by its width, centred vertically",
         In{P, Size(800, 600), 1}, 0.675f, Size(800, 1066), Rect(0, 233, 800, 600), Rect(), Rect(), Rect(), Size()},
        {"a scale of 0 counts as 1", In{P, Size(800, 600), 0}, 0.675f, Size(800, 1066), Rect(0, 233, 800, 600), Rect(),
         Rect(), Rect(), Size()},
        {"a negative scale counts as 1", In{P, Size(800, 600), -3}, 0.675f, Size(800, 1066), Rect(0, 233, 800, 600), Rect(),
         Rect(), Rect(), Size()},
        {"calendar fitted by its height with all bands, centred",
         In{P, Size(400, 600), 1, false, true, 20, true, true, false, true},
         610.0f / 600, Size(531, 708), Rect(65.5, 109, 400, 600), Rect(65.5, -1, 400, 28), Rect(65.5, 29, 200, 80),
         Rect(265.5, 29, 200, 80), Size(300, 120)},
        {"full size, wide page: the height is floored",
         In{P, Size(800, 600), 1, false, false, 0, false, false, true}, 0.675f, Size(799.5, 1066), Rect(0, 0, 799.5, 1066),
         Rect(), Rect(), Rect(), Size()},
        {"full size, tall page with title and legend",
         In{P, Size(500, 800), 1, false, true, 20, true, false, true}, 610.0f / 800, Size(708, 944), Rect(0, 110, 708, 834),
         Rect(0, 0, 708, 28), Rect(0, 30, 708, 80), Rect(), Size()},
        {"a page without width is drawn at its size", In{P, Size(0, 600), 1}, 1, Size(540, 720), Rect(0, 60, 0, 600),
         Rect(), Rect(), Rect(), Size()},
        {"bands taller than the page", In{Rect(0, 0, 540, 100), Size(800, 600), 1, false, true, 20, true},
         1, Size(540, 100), Rect(0, -195, 800, 600), Rect(0, -305, 800, 28), Rect(0, -275, 800, 80), Rect(), Size()},
    };
    for (const Case& c : cases) {
        const DyPrintPageLayout page = DyPrintPageLayout::layout(c.in);
        // Tighter than the other tolerances, since an error in the scale is multiplied by the size
        // of the page.
        EXPECT_NEAR(page.scale, c.scale, 1e-5) << c.name;
        EXPECT_NEAR(page.boundsSize.width, c.bounds.width, 1e-3) << c.name;
        EXPECT_NEAR(page.boundsSize.height, c.bounds.height, 1e-3) << c.name;
        expectRect(page.content, c.content, std::string(c.name) + ": content");
        expectRect(page.title, c.title, std::string(c.name) + ": title");
        expectRect(page.legend, c.legend, std::string(c.name) + ": legend");
        expectRect(page.miniCalendar, c.mini, std::string(c.name) + ": mini calendar");
        // The mini calendar's own bounds are 1.5 times its place on the page: 360 by 80 gives 540
        // by 120, and 200 by 80 gives 300 by 120.
        EXPECT_NEAR(page.miniCalendarBounds.width, c.miniBounds.width, 1e-3) << c.name;
        EXPECT_NEAR(page.miniCalendarBounds.height, c.miniBounds.height, 1e-3) << c.name;
    }
}
