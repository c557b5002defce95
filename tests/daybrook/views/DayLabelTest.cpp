/*
 * Checks what a day column's header works out for each width, date and selection: its size class,
 * the place and wording of its texts, the strip of all-day items below it and its HTML. Most tests
 * take a header from a column laid out without a window and ask for computed rectangles and
 * strings, so nothing is drawn. The strip test puts the column in a window instead, after
 * installing its own font metrics. Expected positions are exact because character widths are
 * fixed, and the tables sit on the widths where one form gives way to the next.
 */
#include "DayCellFixture.h"

#include "Datefold/DyColorModel.h"
#include "platform/ui/FixedFontMetrics.h"

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// Fixed metrics whose lines are as high as asked, whatever the font.
class LineMetrics : public platform::FixedFontMetrics {
public:
    // The whole line is ascent and the descent is 0, so the line height is exactly the number
    // given. Whatever is not overridden keeps the fixed metrics of the base class.
    explicit LineMetrics(double line) : m_line(line) {}
    double ascent(const QFont&) const override { return m_line; }
    double descent(const QFont&) const override { return 0; }

private:
    double m_line;
};

class DayLabelTest : public DayCellFixture {
protected:
    // The header of a day column of the date, laid out at the width (no window).
    std::shared_ptr<DayLabel> labelOn(const CalendarDate& date, double width, bool selected = false, bool details = false)
    {
        auto cell = CalendarClientView::create<DayView>(Rect(0, 0, width, 400), std::make_shared<DayModel>(date), weekLayout());
        // Called by hand, as there is no window whose display would lay the column out.
        cell->layoutSubviews();
        m_cells.push_back(cell);
        auto label = std::dynamic_pointer_cast<DayLabel>(cell->label());
        label->setSelected(selected);
        label->setDisplayDetails(details);
        return label;
    }

    // Holds the columns for the length of the test. labelOn returns just the label, and its own
    // reference to the column ends when it returns.
    std::vector<std::shared_ptr<DayView>> m_cells;
};

TEST_F(DayLabelTest, SizeClassesPadAndDayNumberByWidth)
{
    // One dimension is replaced and the other kept: a vertical header becomes 40 high at the given
    // width, a horizontal one 130 wide at the given height.
    EXPECT_EQ(DayLabel::contentSizeForFrameSize(Size(140, 500), VerticalOrientation), Size(140, 40));
    EXPECT_EQ(DayLabel::contentSizeForFrameSize(Size(140, 500), HorizontalOrientation), Size(130, 500));
    struct Case {
        double width;
        LabelSize size;
        double pad;
        Rect number; // "15": two digits half the point size wide
    };
    // The limits 100 and 160 belong to the larger class, and half a point less falls to the
    // smaller. In the number's rectangle, two digits of 26 points are 2 × 13 = 26 wide, and at 32
    // points 2 × 16 = 32.
    const Case cases[] = {
        {99.5, SmallSize, 2, Rect(2, 2, 26, 26)},
        {100, MediumSize, 2, Rect(2, 2, 26, 26)},
        {159.5, MediumSize, 2, Rect(2, 2, 26, 26)},
        {160, LargeSize, 4, Rect(4, 0, 32, 32)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const auto label = labelOn(day(2005, 3, 15), c.width);
        EXPECT_EQ(label->frame(), Rect(0, 0, c.width, 40));
        EXPECT_EQ(label->labelSize(), c.size);
        EXPECT_EQ(label->pad(), c.pad);
        QString text;
        platform::TextAttributes attributes;
        EXPECT_EQ(label->dayNumberRectForString(&text, &attributes), c.number);
        EXPECT_EQ(text, "15");
        EXPECT_EQ(attributes.font->pointSize(), c.number.height());
    }
}

TEST_F(DayLabelTest, DayNumberColours)
{
    // Sunday the 13th, today (the 10th) and another weekday.
    platform::TextAttributes sunday;
    platform::TextAttributes today;
    platform::TextAttributes other;
    // The text is an optional result: null may be passed when just the attributes are wanted.
    labelOn(day(2005, 3, 13), 120)->dayNumberRectForString(nullptr, &sunday);
    labelOn(day(2005, 3, 10), 120)->dayNumberRectForString(nullptr, &today);
    labelOn(day(2005, 3, 15), 120)->dayNumberRectForString(nullptr, &other);
    EXPECT_EQ(*sunday.foregroundColor, DyColorModel::sundayLabelColor().toRGBColor());
    EXPECT_EQ(*today.foregroundColor, platform::Color::blackColor().toRGBColor());
    EXPECT_EQ(*other.foregroundColor, platform::Color::darkGrayColor().toRGBColor());
}

TEST_F(DayLabelTest, TheStripIsOneRowPerItemUnderTheHeader)
{
    struct Case {
        int itemHeight;
        double line;
        int items;
        bool dragging;
        double height;
    };
    // The height is 12 plus one row per item, a row being the larger of the line height + 4 and
    // the item height setting. Two items with a line of 20 give 2 × 24 + 12 = 60, and an empty day
    // keeps the 12.
    const Case cases[] = {
        {18, 13, 2, false, 48}, // 13 + 4 raised to 18
        {18, 20, 2, false, 60}, // 20 + 4
        {18, 13, 0, false, 12},
        {18, 13, 1, true, 48}, // the item dragged in takes a row too
        {30, 13, 1, false, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        UserSetting height(QStringLiteral("DayItemHeight"), c.itemHeight);
        // Installed before the column is created, because displaying it lays out the items with
        // the shared metrics. The call returns the previous metrics, which are put back at the end
        // of each round.
        const auto metrics = platform::FontMetrics::setShared(std::make_shared<LineMetrics>(c.line));
        auto cell = cellIn(bannerDay(9, c.items), Size(300, 500));
        if (c.dragging)
            cell->setDraggingItem(cell->eventItems()->front());
        // The strip starts at 41, one point below the 40 point header. A dragged item adds a row
        // even though here it is one of the column's own: 2 × 18 + 12 = 48.
        EXPECT_EQ(cell->label()->eventItemsRect(), Rect(0, 41, 200, c.height));
        platform::FontMetrics::setShared(metrics);
    }
}

TEST_F(DayLabelTest, TheWeekdayNameShortensStepByStepBesideTheWeek)
{
    // "15" in 26 points ends at 28: the name starts at 30; bold 12 is 6 a
    // character, the grey week 5.
    struct Case {
        CalendarDate date;
        double width;
        bool selected;
        const char* name;
        const char* week;
        Point weekPoint;
    };
    // In the unselected rows a form is dropped when less than 2 points would remain to its right.
    // At 73 "Tuesday" would end at 30 + 7 × 6 = 72, so "Tue" is used; at 37 even "T", ending at
    // 36, is too wide. With the week shown, "11. Wk" is 30 wide and would start at 68 in a width
    // of 100, inside "Tuesday", whereas "11." starts at 83 and clears it.
    const Case cases[] = {
        {day(2005, 3, 15), 99, false, "Tuesday", nullptr, {}},
        {day(2005, 3, 15), 73, false, "Tue", nullptr, {}},
        {day(2005, 3, 15), 49, false, "Tu", nullptr, {}},
        {day(2005, 3, 15), 43, false, "T", nullptr, {}},
        {day(2005, 3, 15), 37, false, nullptr, nullptr, {}},
        // Selected: the week shows, right-aligned 2 points in.
        {day(2005, 3, 15), 99, true, "Tuesday", "11.", Point(82, 7)},
        {day(2005, 3, 15), 80, true, "Tue", "11.", Point(63, 7)},
        // "11. Wk" does not fit beside "Tuesday": the week's short form goes first.
        {day(2005, 3, 15), 100, true, "Tuesday", "11.", Point(83, 7)},
        {day(2005, 3, 15), 130, true, "Tuesday", "11. Wk", Point(98, 7)},
        // Mondays show the week unselected; other days do not.
        {day(2005, 3, 14), 130, false, "Monday", "11. Wk", Point(98, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 at %2").arg(c.date.dayOfMonth()).arg(c.width).toStdString());
        const DayLabel::Texts texts = labelOn(c.date, c.width, c.selected)->textsForView(nullptr);
        EXPECT_EQ(texts.dayName, c.name ? QString::fromLatin1(c.name) : QString());
        // Positions are compared just for texts that are present; for an absent one the table
        // makes no demand on the point.
        if (c.name)
            EXPECT_EQ(texts.dayNamePoint, Point(30, 4));
        EXPECT_EQ(texts.week, c.week ? QString::fromLatin1(c.week) : QString());
        if (c.week)
            EXPECT_EQ(texts.weekPoint, c.weekPoint);
    }
}

TEST_F(DayLabelTest, MonthNameAndThePlaceInTheYear)
{
    struct Case {
        CalendarDate date;
        double width;
        bool selected;
        const char* month;
        bool black;
        const char* info;
    };
    // The month appears on the first of a month or on a selected day, and in black just for the
    // former. 2 February is day 31 + 2 = 33 of 365, which leaves 332.
    const Case cases[] = {
        {day(2005, 3, 1), 130, false, "March 2005", true, nullptr},
        {day(2005, 3, 2), 130, false, nullptr, false, nullptr},
        {day(2005, 3, 2), 130, true, "March 2005", false, nullptr},
        {day(2005, 3, 1), 99, false, nullptr, false, nullptr}, // never in a small header
        {day(2005, 2, 2), 200, false, nullptr, false, "33 day - 332 remaining"},
        {day(2005, 1, 1), 200, false, "January 2005", true, "First day of the year"},
        {day(2005, 12, 31), 200, false, nullptr, false, "Last day of the year"},
        {day(2005, 2, 2), 159, false, nullptr, false, nullptr}, // only in a wide header
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.date).toStdString() + " " + std::to_string(c.width));
        const DayLabel::Texts texts = labelOn(c.date, c.width, c.selected)->textsForView(nullptr);
        EXPECT_EQ(texts.month, c.month ? QString::fromLatin1(c.month) : QString());
        if (c.month) {
            EXPECT_EQ(texts.monthRect.y(), 22);
            EXPECT_EQ(texts.monthInBlack, c.black);
        }
        EXPECT_EQ(texts.info, c.info ? QString::fromLatin1(c.info) : QString());
        // The info is right-aligned at 5 points a character, 4 in from the edge. The 22 characters
        // of "33 day - 332 remaining" at width 200 start at 200 − 110 − 4 = 86.
        if (c.info)
            EXPECT_EQ(texts.infoPoint, Point(c.width - 5 * QString::fromLatin1(c.info).size() - 4, 22));
    }
    // The month's short forms, when the long one would meet the expand
    // image ("2" ends at 15: the month starts at 17).
    const auto label = labelOn(day(2005, 3, 2), 130, true);
    QString text;
    struct Clear {
        Rect extra;
        Rect month;
        const char* text;
    };
    // The first form that ends before the obstacle wins. "March 2005" would reach 17 + 50 = 67 and
    // meet an image at 60, "Mar 2005" ends at 57. Against one at 50 that is too long as well, and
    // "Mar 05" ends at 47. An empty rectangle blocks nothing.
    const Clear clears[] = {
        {Rect(), Rect(17, 22, 50, 10), "March 2005"},
        {Rect(60, 20, 10, 10), Rect(17, 22, 40, 10), "Mar 2005"},
        {Rect(50, 20, 10, 10), Rect(17, 22, 30, 10), "Mar 05"},
        {Rect(17, 20, 10, 10), Rect(17, 22, 0, 10), "Mar 05"}, // none fits: the last one tried
    };
    for (const Clear& c : clears) {
        // When no form fits, the string is still filled in and the zero width alone tells that
        // there is no room, so a caller has to look at the rectangle as well.
        EXPECT_EQ(label->monthNameRectForString(&text, c.extra), c.month);
        EXPECT_EQ(text, c.text);
    }

    // The day's label texts take the place of the year's count.
    const auto holiday = labelOn(day(2005, 2, 2), 200);
    holiday->setUserInfo(QStringList{"Candlemas"});
    EXPECT_EQ(holiday->textsForView(nullptr).info, "Candlemas");
    // Several texts are cut to the first one followed by an ellipsis, while a single text is shown
    // as it is.
    holiday->setUserInfo(QStringList{"Candlemas", "Groundhog Day"});
    EXPECT_EQ(holiday->textsForView(nullptr).info, "Candlemas, ...");
}

TEST_F(DayLabelTest, HTMLOfTheHeader)
{
    struct Case {
        CalendarDate date;
        double width;
        bool details;
        const char* html;
    };
    // Asking for details adds month and year to the number and shows the week in its long form
    // even on a Tuesday. The week number follows weeks that begin on Monday: Sunday the 13th still
    // closes week 10, although it opens the user's week.
    const Case cases[] = {
        {day(2005, 3, 15), 200, true,
         "\t<div class=\"day-label\">\n"
         "\t\t<div class=\"day-number\">15&nbsp;March 2005</div><div class=\"day-name\">Tuesday</div>\n"
         "\t\t<div class=\"day-week\">11. Week</div>\n"
         "\t</div>\n"},
        {day(2005, 3, 15), 120, false,
         "\t<div class=\"day-label\">\n"
         "\t\t<div class=\"day-number\">15</div><div class=\"day-name\">Tuesday</div>\n"
         "\t</div>\n"},
        // The first day of the user's week (Sunday) carries the week; small headers the short name.
        {day(2005, 3, 13), 90, false,
         "\t<div class=\"day-label\">\n"
         "\t\t<div class=\"day-number\">13</div><div class=\"day-name\">Sun</div>\n"
         "\t\t<div class=\"day-week\">10.</div>\n"
         "\t</div>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // The whole string is compared, so tabs, line ends and the order of the elements are part
        // of what is checked.
        EXPECT_EQ(labelOn(c.date, c.width, false, c.details)->HTMLRepresentation(), QString::fromLatin1(c.html));
    }
}

} // namespace
