#include "InspectorAlarmFixture.h"

namespace {

// Drawn in a run of its own, as the other drawing tests of the panes: the
// drawn text's font caches would show as leaks of the other tests.
using InspectorAlarmPanesDrawingTest = InspectorAlarmFixture;

const platform::Color kBehind = platform::Color::grayColor();

QImage drawn(platform::View& view) { return view.renderToImage(view.bounds(), 1.0, kBehind); }

// The relative form shows the count field and the direction pop-up; the
// absolute form the date field there instead, and its date and time fields
// narrowed to their text once.
TEST_F(InspectorAlarmPanesDrawingTest, TheTwoFormsAndTheWholePage)
{
    give({"display minutes 15"});
    InspectorAlarmDisplayController& pane = display();
    const platform::Rect value = pane.alarmValueField()->frame();
    const int row = int(value.origin.y + value.size.height / 2);
    // Between the count field and the direction pop-up.
    const int gap = int(value.origin.x + value.size.width) + 3;
    const platform::Rect time = pane.alarmTimeField()->frame();
    const QImage relative = drawn(*pane.contentView());
    uitest::savePNG(relative, QStringLiteral("reminder-relative"));
    EXPECT_TRUE(uitest::pixelIs(relative, int(value.origin.x + value.size.width) - 5, row, platform::Color::whiteColor(), 16));
    EXPECT_TRUE(uitest::pixelIs(relative, gap, row, kBehind, 16));

    give({"display time " + written(local(2027, 3, 10, 17, 0))});
    const QImage absolute = drawn(*pane.contentView());
    uitest::savePNG(absolute, QStringLiteral("reminder-absolute"));
    // The date field covers the gap; the time field gave up its right part.
    EXPECT_TRUE(uitest::pixelIs(absolute, gap, row, platform::Color::whiteColor(), 16));
    const platform::Rect narrowed = pane.alarmTimeField()->frame();
    EXPECT_LT(narrowed.size.width, time.size.width);
    EXPECT_TRUE(uitest::pixelIs(absolute, int(time.origin.x + time.size.width) - 3, row, kBehind, 16));
    // Once: shown again, the fields keep their frames.
    give({"display minutes 15"});
    give({"display time " + written(local(2027, 3, 10, 17, 0))});
    EXPECT_EQ(pane.alarmTimeField()->frame(), narrowed);

    // The whole page: the four panes one under the other, the display pane's
    // count field at the top.
    give({"display minutes 15", "sound:Glass minutes 5"});
    const QImage page = drawn(*m_page->contentView());
    uitest::savePNG(page, QStringLiteral("reminders-page"));
    const platform::Rect shown = pane.contentView()->convertRectToView(value, m_page->contentView().get());
    EXPECT_TRUE(uitest::pixelIs(page, int(shown.origin.x + shown.size.width) - 5, int(shown.origin.y + shown.size.height / 2),
                                platform::Color::whiteColor(), 16));
    EXPECT_GT(page.height(), 4 * 58);
}

} // namespace
