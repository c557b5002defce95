/*
 * Renders the Repeat page to an image and compares one pixel per cell, to check that the days in
 * the stored rule look pressed and the others do not. The rule is asserted before each rendering,
 * so a wrong colour points to the drawing and not to a click that missed.
 */
#include "InspectorRecurrenceFixture.h"

namespace {

// The weekly and the monthly sub-pane drawn: the cells that are on are
// drawn pressed, unlike the cells that are off beside them. Probed a few
// points in from a cell's top-left corner, away from its title.
constexpr int kProbeInset = 3;

QColor probe(const QImage& image, const platform::Matrix& matrix, const platform::View& pane, int tag)
{
    int row = 0;
    int column = 0;
    matrix.getRowColumnOfCell(matrix.cellWithTag(tag).get(), &row, &column);
    // The frame is converted from the matrix to the pane, whose bounds the image covers. Points
    // equal pixels only because the images are rendered at scale 1.0.
    const platform::Rect cell = matrix.convertRectToView(matrix.cellFrameAtRow(row, column), &pane);
    return image.pixelColor(int(cell.origin.x) + kProbeInset, int(cell.origin.y) + kProbeInset);
}

TEST_F(InspectorRecurrenceTest, TheCellsThatAreOnAreDrawnPressed)
{
    InspectorRecurrenceController* p = inspect("TH");
    ASSERT_TRUE(p);
    choose(p->repeatByButton(), 2);
    auto* week = dynamic_cast<InspectorRRuleWeekController*>(p->weekController());
    clickCell(week->weekMatrix(), 1);
    ASSERT_EQ(rule("TH"), QStringLiteral("weekly/1 count - until - byDay mo,th byRange -"));
    const auto& view = p->contentView();
    const QImage weekly = view->renderToImage(view->bounds(), 1.0, platform::Color::whiteColor());
    uitest::savePNG(weekly, QStringLiteral("repeat-pane-weekly"));
    // Thursday, the item's own weekday, gives the reference colour. The monthly image is compared
    // with it too, so both sub-panes have to draw pressed cells alike.
    const QColor on = probe(weekly, *week->weekMatrix(), *view, 4);
    EXPECT_EQ(probe(weekly, *week->weekMatrix(), *view, 1), on);
    for (int off : {0, 2, 3, 5, 6})
        EXPECT_NE(probe(weekly, *week->weekMatrix(), *view, off), on) << "weekday " << off;

    choose(p->repeatByButton(), 3);
    auto* month = dynamic_cast<InspectorRRuleMonthController*>(p->monthController());
    clickCell(month->bigMatrix(), 1);
    // Days 30 and 31 are in the small matrix; the 11th is already on as the start's day.
    clickCell(month->smallMatrix(), 30);
    ASSERT_EQ(rule("TH"), QStringLiteral("monthly/1 count - until - byDay - byRange byMonthDay:1,11,30"));
    const QImage monthly = view->renderToImage(view->bounds(), 1.0, platform::Color::whiteColor());
    uitest::savePNG(monthly, QStringLiteral("repeat-pane-monthly"));
    EXPECT_EQ(probe(monthly, *month->bigMatrix(), *view, 1), on);
    EXPECT_EQ(probe(monthly, *month->bigMatrix(), *view, 11), on);
    EXPECT_EQ(probe(monthly, *month->smallMatrix(), *view, 30), on);
    for (int off : {2, 10, 12, 28})
        EXPECT_NE(probe(monthly, *month->bigMatrix(), *view, off), on) << "day " << off;
    EXPECT_NE(probe(monthly, *month->smallMatrix(), *view, 31), on);
}

} // namespace
