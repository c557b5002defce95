#include "PrintFixture.h"

#include "DyDOMModel/DyXMLElement.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/printing/DyCalendarListView.h"
#include "daybrook/views/ImageAndTextCell.h"
#include "platform/core/Log.h"

#include "support/QtPrinters.h"

using platform::Color;

namespace {

class DyCalendarListViewTest : public PrintFixture {
protected:
    // A calendar of the tree named and coloured.
    static DyCalendarRef calendarNamed(const QString& name, const QString& color)
    {
        auto element = DyXMLElement::elementWithTagName(CategoryExtensions::kCategoryTag);
        element->setStringValueForAttributeWithName(name, QStringLiteral("name"));
        element->setStringValueForAttributeWithName(color, QStringLiteral("color"));
        element->setStringValueForAttributeWithName(QStringLiteral("file:///tmp/%1.calendar").arg(name), QStringLiteral("href"));
        return DyCalendar::calendarWithCategory(element);
    }

    static DyCalendarList calendars(int n)
    {
        DyCalendarList list;
        const QStringList colours = {"#cc2222", "#22aa22", "#2244cc", "#aa22aa", "#ccaa22"};
        for (int i = 0; i < n; ++i)
            list.push_back(calendarNamed(QStringLiteral("Cal%1").arg(i), colours[i % colours.size()]));
        return list;
    }
};

} // namespace

// Columns 20 points apart, at most 200 wide; rows of 17 points filling the
// band, half of them when the calendars would fill each column exactly once.
TEST_F(DyCalendarListViewTest, CellsFillColumnsOfTheBand)
{
    struct Case {
        const char* name;
        Size band;
        int layoutCols;     // 0: no layout
        int calendars;
        int columns;
        double columnWidth;
        int rows;
        std::vector<platform::Point> origins;  // of the first cells
    };
    const std::vector<Case> cases = {
        {"no layout", Size(400, 80), 0, 2, 3, 120, 3, {{0, 0}, {0, 17}}},
        {"two columns too wide", Size(700, 80), 2, 3, 3, 220, 3, {{0, 0}, {0, 17}, {0, 34}}},
        {"as many as rows", Size(400, 80), 0, 4, 3, 120, 2, {{0, 0}, {0, 17}, {140, 0}, {140, 17}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DyCalendarListView legend(Rect(Point(), c.band));
        if (c.layoutCols) {
            auto layout = CalendarLayout::layoutForTheme(QStringLiteral("Week"), QStringLiteral("Vertical"));
            layout->setCols(c.layoutCols);
            legend.setCalendarLayout(layout);
        }
        legend.setCalendars(calendars(c.calendars));
        const auto placed = legend.placement();
        EXPECT_EQ(placed.columns, c.columns);
        EXPECT_DOUBLE_EQ(placed.columnWidth, c.columnWidth);
        EXPECT_EQ(placed.rows, c.rows);
        ASSERT_EQ(placed.frames.size(), c.origins.size());
        for (std::size_t i = 0; i < c.origins.size(); ++i)
            EXPECT_EQ(placed.frames[i].origin, c.origins[i]) << i;
    }
}

// A large font raises the rows from its cell on; calendars beyond the band
// are left out with a log line instead of covering the first ones.
TEST_F(DyCalendarListViewTest, RowsGrowWithTheFontAndTheBandHoldsWhatFits)
{
    DyCalendarListView legend(Rect(0, 0, 400, 80));
    legend.setCalendars(calendars(3));
    (*legend.items())[1]->setFont(platform::Font(QStringLiteral("DejaVu Sans"), 20));
    const auto placed = legend.placement();
    EXPECT_EQ(placed.frames[0].height(), 17);
    EXPECT_EQ(placed.frames[1].height(), 20);
    EXPECT_EQ(placed.frames[2], Rect(140, 0, 120, 20)) << "37 + 20 passes the three rows: the next column";

    DyCalendarListView full(Rect(0, 0, 400, 40));
    full.setCalendars(calendars(12));
    platform::LogCapture log;
    EXPECT_EQ(full.placement().frames.size(), 6u) << "two rows in each of three columns";
    EXPECT_TRUE(log.lines().join('\n').contains(QStringLiteral("6 of 12"))) << log.lines().join('\n').toStdString();

    DyCalendarListView empty(Rect(0, 0, 400, 80));
    empty.setCalendars({});
    EXPECT_FALSE(empty.items());
}

// On paper each calendar's name lies on its colour.
TEST_F(DyCalendarListViewTest, PrintedLegendShowsTheColours)
{
    const platform::PrintInfo info = letter();
    const Size size = DyViewPrinting::pageContentSize(info);
    DyCalPrintView view(Rect(0, 0, size.width, size.height));
    auto legend = std::make_shared<DyCalendarListView>(Rect(0, size.height - 80, size.width, 80));
    view.addSubview(legend);
    view.setPrintContainer(legend.get());
    legend->setCalendars(calendars(3));
    const QString path = printToFile(view, info, QStringLiteral("legend"));
    // Names on dark colours glow white (drawn as pictures); the one on green stays text.
    const QString text = PDFProbes::pageText(PDFProbes::words(path), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Cal1"))) << text.toStdString();
    const QImage page = PDFProbes::pageImage(path, 1, 144);
    const auto placed = legend->placement();
    for (std::size_t i = 0; i < 3; ++i) {
        // Behind the name, past the icon, in points of the paper: the
        // legend lies at the bottom margin.
        const Rect f = placed.frames[i];
        const double x = 72 + f.x() + 22;
        const double y = 90 + (size.height - 80) + f.midY();
        const QColor c = page.pixelColor(int(x * 2), int(y * 2));
        const QColor expected = QColor(QStringList{"#cc2222", "#22aa22", "#2244cc"}[int(i)]);
        // The cell shades its colour a little.
        EXPECT_LT(std::abs(c.red() - expected.red()) + std::abs(c.green() - expected.green()) + std::abs(c.blue() - expected.blue()), 100)
            << i << " " << c.name().toStdString();
        EXPECT_NEAR(c.hue(), expected.hue(), 8) << i << " " << c.name().toStdString();
    }
}
