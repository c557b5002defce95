#include "PrintFixture.h"

#include "DyFoundation/MonthUtilities.h"
#include "Datefold/MonthView.h"
#include "daybrook/model/DayModel.h"
#include "daybrook/printing/DyMiniCalView.h"
#include "daybrook/views/MonthCalendarView.h"

#include "support/QtPrinters.h"
#include "support/TestDates.h"

using platform::Point;

namespace {

class DyMiniCalViewTest : public PrintFixture {
protected:
    // The month views of the band, laid out as before a drawing.
    static std::vector<MonthCalendarView*> monthsOf(DyMiniCalView& band)
    {
        band.layoutSubviews();
        std::vector<MonthCalendarView*> months;
        for (const auto& view : band.subviews())
            months.push_back(dynamic_cast<MonthCalendarView*>(view.get()));
        return months;
    }
};

} // namespace

// Months 140 points wide, right-aligned, starting with the month before
// the page's date; the date's month is marked, none without a date.
TEST_F(DyMiniCalViewTest, MonthsAroundThePagesDateRightAligned)
{
    struct Case {
        const char* name;
        double width;
        std::optional<CalendarDate> date;
        std::vector<double> xs;
        int firstMonth;   // month of the year
        int markedIndex;  // -1: none
    };
    const int thisMonth = CalendarDate::now().monthOfYear();
    const std::vector<Case> cases = {
        {"two fit", 300, day(2005, 3, 10), {20 + 3, 160 + 3}, 2, 1},
        {"three fit", 450, day(2005, 3, 10), {30 + 3, 170 + 3, 310 + 3}, 2, 1},
        {"no date", 450, std::nullopt, {30 + 3, 170 + 3, 310 + 3}, (thisMonth + 10) % 12 + 1, -1},
        {"too narrow", 100, day(2005, 3, 10), {}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DyMiniCalView band(Rect(0, 0, c.width, 80));
        band.setSelectedDate(c.date);
        const auto months = monthsOf(band);
        ASSERT_EQ(months.size(), c.xs.size());
        for (std::size_t i = 0; i < months.size(); ++i) {
            ASSERT_TRUE(months[i]);
            EXPECT_EQ(months[i]->frame(), Rect(c.xs[i], 0, 140 - 5, 80 - 10)) << i;
            EXPECT_EQ(months[i]->dayModel()->date().monthOfYear(), (c.firstMonth - 1 + int(i)) % 12 + 1) << i;
            MonthView* grid = months[i]->monthView();
            ASSERT_TRUE(grid);
            EXPECT_EQ(grid->synchronizeWithDateRange(), int(i) == c.markedIndex) << i;
            if (int(i) == c.markedIndex) {
                EXPECT_EQ(textOf(grid->selectionRange().start), textOf(MonthUtilities::firstOfMonth(*c.date)));
            }
        }
        EXPECT_TRUE(band.isPrinting());
    }
    const auto layout = DyMiniCalView::defaultCalendarLayout();
    EXPECT_EQ(layout->layoutTheme(), QStringLiteral("MiniCal"));
    EXPECT_EQ(layout->cols(), 3);
    EXPECT_EQ(layout->cellWidth(), 140);
}

// On paper the marked month differs from its neighbours.
TEST_F(DyMiniCalViewTest, PrintedBandMarksThePagesMonth)
{
    const platform::PrintInfo info = letter();
    const Size size = DyViewPrinting::pageContentSize(info);
    auto window = std::make_shared<platform::Window>(Rect(Point(), size), platform::BorderlessWindowMask);
    auto view = std::make_shared<DyCalPrintView>(Rect(Point(), size));
    window->contentView()->addSubview(view);
    auto band = std::make_shared<DyMiniCalView>(Rect(0, 0, 420, 80));
    view->addSubview(band);
    view->setMiniCalendar(band.get());
    band->setSelectedDate(day(2005, 3, 10));
    const QString path = printToFile(*view, info, QStringLiteral("mini-months"));
    const QString text = PDFProbes::pageText(PDFProbes::words(path), 1);
    for (const char* month : {"February", "March", "April"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(month))) << text.toStdString();
    // The marked month's grid is drawn differently from the unmarked ones:
    // compare the pixels of the three month cells.
    const QImage page = PDFProbes::pageImage(path, 1, 72);
    // The band lies at the top margin, the months from the left margin on.
    auto cell = [&](int i) { return page.copy(QRect(72 + 3 + i * 140, 90, 135, 70)); };
    const QImage february = cell(0), march = cell(1), april = cell(2);
    auto darkness = [](const QImage& image) {
        qint64 sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += 255 - qGray(image.pixel(x, y));
        return sum;
    };
    EXPECT_GT(std::abs(darkness(march) - darkness(february)), 0);
    EXPECT_NE(march, february);
    EXPECT_NE(march, april);
}
