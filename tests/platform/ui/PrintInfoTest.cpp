/*
 * Checks the rules PrintInfo keeps between paper, orientation, margins and scaling, in points. A
 * setter that can refuse answers false and leaves the old values, so the tests look at both the
 * answer and the state afterwards. Paper size follows the orientation, while margins keep the
 * names they have on the upright sheet. The last test carries a print info to a QPageLayout and
 * back, where those margins have to be turned to the sheet as it lies.
 */
#include "platform/ui/PrintInfo.h"

#include "UITestSupport.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(PrintInfo, PaperTurnsWithTheOrientation)
{
    PrintInfo info;
    EXPECT_EQ(info.paperName(), "A4") << "the tests' locale measures in metres";
    EXPECT_NEAR(info.paperSize().width, 595, 1);
    EXPECT_NEAR(info.paperSize().height, 842, 1);
    EXPECT_EQ(info.orientation(), PrintInfo::PortraitOrientation);
    EXPECT_EQ(info.leftMargin(), 72);
    EXPECT_EQ(info.topMargin(), 90);
    EXPECT_EQ(info.horizontalPagination(), PrintInfo::AutoPagination);

    info.setOrientation(PrintInfo::LandscapeOrientation);
    EXPECT_NEAR(info.paperSize().width, 842, 1);
    info.setOrientation(PrintInfo::LandscapeOrientation);
    // Width and height are swapped on a change of orientation, not on each call; a second swap
    // would give 595 again.
    EXPECT_NEAR(info.paperSize().width, 842, 1) << "the same orientation again turns nothing";
    ASSERT_TRUE(info.setPaperName("Letter"));
    // Letter is 612 x 792 upright and arrives here with its sides swapped, since landscape was set
    // before the paper.
    EXPECT_EQ(info.paperSize(), Size(792, 612)) << "a new paper lies as the orientation says";
    EXPECT_EQ(info.localizedPaperName(), "Letter / ANSI A");
    EXPECT_FALSE(info.setPaperName("Napkin"));
    // An unknown name leaves the earlier paper in place.
    EXPECT_EQ(info.paperName(), "Letter");
    // What the margins leave: 792 - 2 * 72 = 648 wide and 612 - 2 * 90 = 432 high.
    EXPECT_EQ(info.imageablePageBounds(), Rect(72, 90, 792 - 144, 612 - 180));

    PrintInfo copy = PrintInfo::sharedPrintInfo();
    copy.setLeftMargin(10);
    EXPECT_EQ(PrintInfo::sharedPrintInfo().leftMargin(), 72) << "a copy is a value of its own";
}

// Margins below 0 or leaving under 72 points to print are refused; the
// factor must be above 0.
TEST(PrintInfo, RefusesMarginsThatLeaveTooLittleToPrint)
{
    struct Case {
        const char* name;
        // The setter's answer tells whether the margin was taken.
        bool (PrintInfo::*set)(double);
        double (PrintInfo::*get)() const;
        double margin;
        bool taken;
    };
    // A4 upright: 595 x 842, margins 72 at the sides and 90 at top and bottom.
    const std::vector<Case> cases = {
        {"negative left", &PrintInfo::setLeftMargin, &PrintInfo::leftMargin, -1, false},
        {"zero right", &PrintInfo::setRightMargin, &PrintInfo::rightMargin, 0, true},
        {"left leaving 72", &PrintInfo::setLeftMargin, &PrintInfo::leftMargin, 595 - 72 - 72, true},
        {"left leaving under 72", &PrintInfo::setLeftMargin, &PrintInfo::leftMargin, 595 - 72 - 71, false},
        {"top leaving under 72", &PrintInfo::setTopMargin, &PrintInfo::topMargin, 842 - 90 - 71, false},
        {"bottom in range", &PrintInfo::setBottomMargin, &PrintInfo::bottomMargin, 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object for each case, as a margin taken in one would change the room left in the
        // next.
        PrintInfo info;
        const double before = (info.*c.get)();
        EXPECT_EQ((info.*c.set)(c.margin), c.taken);
        // With the right margin at 72, a left of 451 leaves exactly 72 points and is taken; 452
        // leaves 71 and is refused, so the old 72 stays.
        EXPECT_EQ((info.*c.get)(), c.taken ? c.margin : before);
    }
    PrintInfo turned;
    turned.setOrientation(PrintInfo::LandscapeOrientation);
    // 842 - 681 - 90 leaves 71 points, one too few, although the paper is now 842 wide and 595
    // high.
    EXPECT_FALSE(turned.setTopMargin(842 - 90 - 71)) << "named as upright: top and bottom share the long side";
    // Leaves 842 - 500 - 90 = 252 points. Measured against the short side of 595 it would leave 5
    // and be refused.
    EXPECT_TRUE(turned.setTopMargin(500));

    // All four at once: judged together, taken whole or not at all.
    PrintInfo four;
    EXPECT_TRUE(four.setLeftMargin(400)); // a left that the next right only fits beside once it is small
    // The order is left, right, top, bottom. Set one by one, a right of 400 would meet the old
    // left of 400 and exceed 595; together the new values leave 595 - 436 = 159 across and 842 -
    // 700 = 142 down.
    EXPECT_TRUE(four.setMargins(36, 400, 0, 700));
    EXPECT_EQ(std::vector<double>({four.leftMargin(), four.rightMargin(), four.topMargin(), four.bottomMargin()}),
              std::vector<double>({36, 400, 0, 700}));
    EXPECT_FALSE(four.setMargins(10, 10, 10, -1));
    // 300 + 300 is more than the width of 595, while the other two would fit; none of the four may
    // be taken.
    EXPECT_FALSE(four.setMargins(300, 300, 10, 10));
    EXPECT_EQ(std::vector<double>({four.leftMargin(), four.rightMargin(), four.topMargin(), four.bottomMargin()}),
              std::vector<double>({36, 400, 0, 700}));

    PrintInfo scaled;
    EXPECT_EQ(scaled.scalingFactor(), 1);
    EXPECT_FALSE(scaled.setScalingFactor(0));
    EXPECT_TRUE(scaled.setScalingFactor(0.5));
    EXPECT_EQ(scaled.scalingFactor(), 0.5);
}

// The Qt page layout lays the margins on the sheet as it lies, and comes
// back to the same print info.
TEST(PrintInfo, PageLayoutTurnsTheMarginsWithTheSheet)
{
    for (const auto orientation : {PrintInfo::PortraitOrientation, PrintInfo::LandscapeOrientation}) {
        SCOPED_TRACE(int(orientation));
        PrintInfo info;
        info.setPaperName(QStringLiteral("Letter"));
        info.setOrientation(orientation);
        // Four different values, so that two sides mixed up would show.
        ASSERT_TRUE(info.setLeftMargin(10) && info.setRightMargin(20) && info.setTopMargin(30) && info.setBottomMargin(40));
        const QPageLayout layout = info.pageLayout();
        EXPECT_EQ(layout.pageSize().id(), QPageSize::Letter);
        const QMarginsF m = layout.margins(QPageLayout::Point);
        if (orientation == PrintInfo::LandscapeOrientation) {
            EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
            // QMarginsF lists left, top, right, bottom. Turned, they hold the upright top 30,
            // right 20, bottom 40 and left 10.
            EXPECT_EQ(m, QMarginsF(30, 20, 40, 10)) << "the top margin on the left, the left one at the bottom";
        } else {
            EXPECT_EQ(m, QMarginsF(10, 30, 20, 40));
        }
        // Starts as upright A4 with default margins, so a match afterwards must have come from the
        // layout.
        PrintInfo back;
        ASSERT_TRUE(back.setPageLayout(layout));
        EXPECT_EQ(back.paperSize(), info.paperSize());
        EXPECT_EQ(back.orientation(), orientation);
        EXPECT_EQ(back.leftMargin(), 10);
        EXPECT_EQ(back.rightMargin(), 20);
        EXPECT_EQ(back.topMargin(), 30);
        EXPECT_EQ(back.bottomMargin(), 40);
    }
    PrintInfo info;
    const PrintInfo before = info;
    // 270 + 270 leaves 55 of 595 points, under the 72 needed, so the whole layout is refused.
    EXPECT_FALSE(info.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(270, 0, 270, 0), QPageLayout::Point)));
    // Compares the complete value, so a layout taken in part would be noticed.
    EXPECT_EQ(info, before);
}
