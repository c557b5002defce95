/*
 * Checks the month cell and the label strip on top of it: their sizes, the texts and colours the
 * label picks, the expand image, and the HTML of a label, a cell and a whole page. The tests build
 * a cell through cellOn, which lays it out at once, and labelOn takes the label out of such a cell
 * and sets its flags afterwards. Expected values are mostly tables of cases, run in a loop with a
 * trace that names the failing row. 10 March 2005 counts as today throughout, so the 9th stands
 * for an ordinary day.
 */
#include "PageFixture.h"

#include "Datefold/DyColorModel.h"
#include "daybrook/views/DayMonthClientView.h"
#include "daybrook/views/DayMonthView.h"
#include "daybrook/views/DyClipMonthDayView.h"
#include "daybrook/interchange/DyEventHTMLSupport.h"
#include "daybrook/views/SimpleDayLabel.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Image.h"

using platform::Color;
using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// The HTML of an event: its summary and the options it was given.
class EventHTMLDouble : public DyEventHTMLSupport {
public:
    // Stands in for the real event markup, so that a test can see which options reached an event.
    // Only the option names go into the line; their values are dropped.
    QString HTMLRepresentationWithDictionary(const Event& event, const QVariantMap& options) override
    {
        // A QVariantMap hands out its keys in ascending order, so the joined list doesn't depend
        // on the order in which options were added.
        QStringList keys = options.keys();
        // The two-argument form of arg fills both places in one pass, so a "%2" inside a summary
        // would stay as it is.
        return QStringLiteral("\t\t<p>%1 %2</p>\n").arg(event.summary()->string(), keys.join(QStringLiteral(",")));
    }
};

// Builds month cells and labels for the tests. Googletest makes a new fixture object for each
// test, so cells kept here don't carry over to the next one.
class DayMonthViewTest : public PageFixture {
protected:
    // A month cell of the day, laid out once, its label's flags as given.
    std::shared_ptr<DayMonthView> cellOn(const std::shared_ptr<DayModel>& model, const Size& size,
                                         const CalendarLayoutRef& layout = CalendarLayout::layoutForTheme("Month", "Vertical"))
    {
        auto cell = CalendarClientView::create<DayMonthView>(Rect(0, 0, size.width, size.height), model, layout);
        cell->layoutSubviews();
        return cell;
    }

    // Width is the cell's, and decides the label's size class; the height is fixed at 120. The
    // flags are set on the label after the layout, so they hold whatever the cell chose for it.
    std::shared_ptr<SimpleDayLabel> labelOn(int month, int dayOfMonth, double width, bool focus = true, bool details = false,
                                            bool selected = false)
    {
        auto cell = cellOn(std::make_shared<DayModel>(day(2005, month, dayOfMonth)), Size(width, 120));
        // The caller gets only the label, so the cell is held here. Otherwise it could be released
        // on return, while the label still depends on it for its day.
        m_cells.push_back(cell);
        auto label = std::dynamic_pointer_cast<SimpleDayLabel>(cell->label());
        label->setFocus(focus);
        label->setDisplayDetails(details);
        label->setSelected(selected);
        return label;
    }

    // Owns the cells behind the labels given out by labelOn; it only grows during a test.
    std::vector<std::shared_ptr<DayMonthView>> m_cells;
};

TEST_F(DayMonthViewTest, CollapsedAndMinimumSizes)
{
    // The collapsed heights below are counted in item rows of 18, so a different row height ends
    // the test here instead of failing row by row.
    ASSERT_EQ(EventItem::height(), 18);
    // The list layout has no margins; the month's are left 1, right 1, top 0, bottom 1.
    const auto vertical = CalendarLayout::layoutForTheme("List", "Vertical");
    const auto horizontal = CalendarLayout::layoutForTheme("List", "Horizontal");
    const auto month = CalendarLayout::layoutForTheme("Month", "Vertical");
    struct Case {
        CalendarLayoutRef layout;
        Size proposed;
        Size collapsed;
    };
    // Vertical heights are 44, the minimum checked below, plus rows of 18: 152 is 44 + 6 × 18, 170
    // is 44 + 7 × 18, and 161 has six and a half rows. One row is the least seen, so a proposed
    // height of 60 still gives 62. The month's margins add 2 to the width and 1 to the height,
    // turning 100 × 152 into 102 × 153.
    const std::vector<Case> cases = {
        {vertical, Size(300, 240), Size(100, 152)},  {vertical, Size(300, 246), Size(100, 170)},
        {vertical, Size(90, 60), Size(37, 62)},      {vertical, Size(300, 100), Size(100, 62)},
        {vertical, Size(300, 241.5), Size(100, 161)}, {horizontal, Size(300, 240), Size(300, 50)},
        {month, Size(300, 240), Size(102, 153)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::toString(c.proposed).toStdString());
        EXPECT_EQ(DayMonthView::collapsedSizeForFrameSize(c.proposed, c.layout.get()), c.collapsed);
    }
    // The width of 37 is also where the narrow 90-point case above ends. The month's minimum is
    // the vertical list's plus the same margins: 37 + 2 and 44 + 1.
    EXPECT_EQ(DayMonthView::minSizeForLayout(vertical.get()), Size(37, 44));
    EXPECT_EQ(DayMonthView::minSizeForLayout(month.get()), Size(39, 45));
    EXPECT_EQ(DayMonthView::minSizeForLayout(horizontal.get()), Size(37, 40));
}

TEST_F(DayMonthViewTest, WhichCellsShowDetails)
{
    // Without AlignWeekday the row decides: the first row shows details in either column tried,
    // the second doesn't.
    auto plain = cellOn(dayWithItems(10, 0), Size(100, 100));
    EXPECT_TRUE(plain->willDisplayDetailsForRow(0, 3));
    EXPECT_TRUE(plain->willDisplayDetailsForRow(0, 0));
    EXPECT_FALSE(plain->willDisplayDetailsForRow(1, 0));

    auto aligned = CalendarLayout::layoutForTheme("Month", "Vertical");
    aligned->setLayoutValue(true, QStringLiteral("AlignWeekday"));
    // With AlignWeekday the day of the month decides instead. 7 and 8 are the two sides of the
    // limit; the 1st shows details even when asked for row 1, and the 20th doesn't even for row 0.
    for (int d : {1, 7, 8, 20}) {
        SCOPED_TRACE(d);
        auto cell = cellOn(dayWithItems(d, 0), Size(100, 100), aligned);
        EXPECT_EQ(cell->willDisplayDetailsForRow(1, 2), d <= 7) << "whatever the row";
        EXPECT_EQ(cell->willDisplayDetailsForRow(0, 0), d <= 7);
    }
}

TEST_F(DayMonthViewTest, LabelSizeClassesAndStrip)
{
    // The limits 95 and 150 belong to the larger class, so each is paired with a width just below
    // it.
    const std::vector<std::pair<double, LabelSize>> sizes = {
        {94.9, SmallSize}, {95, MediumSize}, {149.9, MediumSize}, {150, LargeSize}};
    for (const auto& [width, size] : sizes) {
        SCOPED_TRACE(width);
        EXPECT_EQ(labelOn(3, 7, width)->labelSize(), size);
    }
    // A vertical strip takes the full width and is 26 high; a horizontal one is 60 wide and takes
    // the full height.
    EXPECT_EQ(SimpleDayLabel::contentSizeForFrameSize(Size(120, 80), VerticalOrientation), Size(120, 26));
    EXPECT_EQ(SimpleDayLabel::contentSizeForFrameSize(Size(120, 80), HorizontalOrientation), Size(60, 80));
    // A label 100 wide is of medium size and still uses the small images. The argument picks
    // between collapsing (true) and expanding (false).
    EXPECT_EQ(labelOn(3, 7, 100)->expandImageName(true), "CollapseSmall");
    EXPECT_EQ(labelOn(3, 7, 100)->expandImageName(false), "ExpandSmall");
}

TEST_F(DayMonthViewTest, DayNumberPlacementAndColour)
{
    // Fixed metrics: characters half their point size wide, lines their size high.
    struct Case {
        const char* what;
        int month;
        int dayOfMonth;
        double width;
        bool focus;
        Rect rect;
        Color color;
    };
    // The number is right-aligned, so its x is the end less the text width. One digit of 20 points
    // is 10 wide and starts at 28 - 10 = 18; two digits of 24 points are 24 wide and start at 32 -
    // 24 = 8. Out of focus the 16-point number ends at 26 and sits 2 lower.
    const std::vector<Case> cases = {
        {"in focus, small: 20 points ending at 28", 3, 5, 90, true, Rect(18, 0, 10, 20), Color::darkGrayColor()},
        {"out of focus: 16 points ending at 26", 3, 5, 90, false, Rect(18, 2, 8, 16), Color::lightGrayColor()},
        {"medium: 24 points ending at 32", 3, 15, 120, true, Rect(8, 0, 24, 24), Color::darkGrayColor()},
        {"a Sunday", 3, 6, 90, true, Rect(18, 0, 10, 20), DyColorModel::sundayLabelColor()},
        {"today", 3, 10, 90, true, Rect(8, 0, 20, 20), Color::blackColor()},
        {"today out of focus stays black", 3, 10, 90, false, Rect(10, 2, 16, 16), Color::blackColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto label = labelOn(c.month, c.dayOfMonth, c.width, c.focus);
        EXPECT_EQ(label->dayNumberRect(), c.rect);
        // The area that toggles is exactly that of the number, so it moves and shrinks with it.
        EXPECT_EQ(label->toggleRect(), c.rect);
        // The attributes hold the colour in RGB form, so the expected one is converted before
        // comparing.
        EXPECT_EQ(label->dayNumberAttributes().foregroundColor, c.color.toRGBColor());
    }
}

TEST_F(DayMonthViewTest, TextsShortenStepByStepToFitTheStrip)
{
    // Fixed metrics: 10-point texts take 5 points a character. Monday 7 March
    // 2005 is in week 10; 1 September 2005 is a Thursday, 1 August a Monday.
    struct Case {
        const char* what;
        int month;
        int dayOfMonth;
        double width;
        bool details;
        bool selected;
        QString dayName;
        QString week;
        double weekY;
        QString monthText;
        double monthY;
    };
    // The Monday rows narrow one day step by step. The September rows do the same for the month
    // text, whose forms are 70, 60, 40 and 30 points wide: the century goes before the month name
    // is abbreviated, then the full year returns beside the short name, and last both are short. A
    // y of 2 is the first line and 11 the second.
    const std::vector<Case> cases = {
        {"wide Monday with details", 3, 7, 200, true, false, "Monday", "10. Week", 2, QString(), 0},
        {"the week text takes its short form first", 3, 7, 95, true, false, "Monday", "10.", 2, QString(), 0},
        {"then the name shortens", 3, 7, 70, true, false, "Mon", "10.", 2, QString(), 0},
        {"to two characters", 3, 7, 60, true, false, "Mo", "10.", 2, QString(), 0},
        {"and to one", 3, 7, 55, true, false, "M", "10.", 2, QString(), 0},
        {"one that does not fit pushes the week to the second line", 3, 7, 50, true, false, "M", "10.", 11, QString(), 0},
        {"except on the 1st", 8, 1, 50, true, false, "M", "31.", 2, QString(), 0},
        {"no details on a Monday: the week only", 3, 7, 95, false, false, QString(), "10. Wk", 2, QString(), 0},
        {"a 1st shows the month", 9, 1, 110, false, false, QString(), QString(), 0, "September 2005", 2},
        {"two-digit year", 9, 1, 92, false, false, QString(), QString(), 0, "September 05", 2},
        {"abbreviated month", 9, 1, 80, false, false, QString(), QString(), 0, "Sep 2005", 2},
        {"abbreviated month and year", 9, 1, 65, false, false, QString(), QString(), 0, "Sep 05", 2},
        {"no room for any month", 9, 1, 55, false, false, QString(), QString(), 0, QString(), 0},
        {"selected in focus: name and month on every day", 3, 9, 200, false, true, "Wednesday", QString(), 0, "March 2005", 11},
        {"the 1st with details: month on the second line", 3, 1, 200, true, false, "Tuesday", QString(), 0, "March 2005", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto label = labelOn(c.month, c.dayOfMonth, c.width, true, c.details, c.selected);
        const SimpleDayLabel::Texts texts = label->textsForView(nullptr);
        EXPECT_EQ(texts.dayName, c.dayName);
        EXPECT_EQ(texts.week, c.week);
        // A null expected text marks a row without that text, and then its point isn't compared.
        // The week ends 2 points before the right edge: "10. Week" is 40 wide, so at width 200 it
        // starts at 158.
        if (!c.week.isNull())
            EXPECT_EQ(texts.weekPoint, Point(c.width - 5 * c.week.size() - 2, c.weekY));
        EXPECT_EQ(texts.month, c.monthText);
        if (!c.monthText.isNull())
            EXPECT_EQ(texts.monthPoint, Point(label->dayPosition(), c.monthY));
    }
}

TEST_F(DayMonthViewTest, LabelColourTable)
{
    const Color current = DyColorModel::currentDayColor();
    const Color grey = Color::grayColor();
    struct Case {
        const char* what;
        bool gradient;
        bool selected;
        bool today;
        std::optional<Color> background;
        Color expected;
    };
    // The label always has the focus here. An empty background means none is set. A given one
    // shows in the flat, unselected row for an ordinary day, while today's colour and the selected
    // colour take precedence over it.
    const std::vector<Case> cases = {
        {"gradient selected today", true, true, true, {}, current.withAlphaComponent(0.3)},
        {"gradient selected", true, true, false, {}, grey.withAlphaComponent(0.3)},
        {"gradient today", true, false, true, {}, current.withAlphaComponent(0.2)},
        {"gradient", true, false, false, {}, grey.withAlphaComponent(0.08)},
        {"flat selected today", false, true, true, {}, current.withAlphaComponent(0.4)},
        {"flat selected", false, true, false, {}, Color::blackColor().withAlphaComponent(0.1)},
        {"flat today", false, false, true, {}, current.withAlphaComponent(0.3333)},
        {"flat", false, false, false, {}, Color::whiteColor().withAlphaComponent(0.2)},
        {"a background colour", false, false, false, Color::redColor(), Color::redColor()},
        {"a background colour today", false, false, true, Color::redColor(), current.withAlphaComponent(0.3333)},
        {"selected and focused: the table, not the colour", true, true, false, Color::redColor(), grey.withAlphaComponent(0.3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto cell = cellOn(dayWithItems(c.today ? 10 : 9, 0), Size(100, 100));
        // A separate label is used so that its flags can be set freely; it learns whether it is
        // today from the cell. The delegate is a raw pointer, so the cell is declared first and
        // outlives the label.
        Label label(Rect(0, 0, 100, 30), VerticalOrientation);
        label.setDelegate(cell.get());
        label.setGradient(c.gradient);
        label.setSelected(c.selected);
        label.setFocus(true);
        label.setBackgroundColor(c.background);
        EXPECT_EQ(label.labelColor(), c.expected);
    }
}

TEST_F(DayMonthViewTest, ExpandImageOnlyForTheSelectedFormattingCellInFocus)
{
    auto controller = std::make_shared<WindowControllerDouble>(Size(300, 300));
    m_controllers.push_back(controller);
    auto cell = cellOn(dayWithItems(9, 0), Size(120, 120));
    controller->window()->contentView()->addSubview(cell);
    cell->setFocus(true);
    cell->setSelected(true);
    // Formatting must be on from the start, or switching it off further down would prove nothing.
    ASSERT_TRUE(cell->autoFormatItems());
    const auto image = platform::Image::imageNamed("ExpandSmall");
    ASSERT_TRUE(image);
    const double w = image->size().width;
    // The image stands 2 points from the right edge of the 120-point cell. Its y is reckoned from
    // the strip height of 26 and the image's width, not its height: an image 16 wide would be at x
    // 102 and y 11.
    EXPECT_EQ(cell->expandImageRect(), Rect(120 - w - 2, 26 - w + 1, w, image->size().height));

    // Each condition is taken away alone and put back before the next, so every empty rect has a
    // single cause.
    cell->setFocus(false);
    EXPECT_EQ(cell->expandImageRect(), Rect());
    cell->setFocus(true);
    cell->setAutoFormatItems(false);
    EXPECT_EQ(cell->expandImageRect(), Rect());
    cell->setAutoFormatItems(true);
    cell->setSelected(false);
    EXPECT_EQ(cell->expandImageRect(), Rect());
}

// Works from the inside out: label, cell, then page. The number's class gains an "f" when the
// label is out of focus, and name and week are written only with details.
TEST_F(DayMonthViewTest, HTMLOfLabelsCellsAndAPage)
{
    // A label without details in focus on a Wednesday: three lines.
    EXPECT_EQ(labelOn(3, 9, 100)->HTMLRepresentation(),
              "\t<div class=\"month-label\">\n\t\t<div class=\"month-day-number\">9</div>\n\t</div>\n");
    // With details, out of focus, on the first day of the week (Sunday), small.
    EXPECT_EQ(labelOn(3, 6, 90, false, true)->HTMLRepresentation(),
              "\t<div class=\"month-label\">\n"
              "\t\t<div class=\"month-day-numberf\">6</div><div class=\"month-day-name\">Sun</div>\n"
              "\t\t<div class=\"month-day-week\">9.</div>\n"
              "\t</div>\n");

    auto empty = cellOn(dayWithItems(9, 0), Size(100, 100));
    empty->setFocus(true);
    // Read after the focus is set, because the focus changes the number's class and the cell must
    // contain the very same label markup.
    const QString cellLabel = empty->label()->HTMLRepresentation();
    EXPECT_EQ(empty->HTMLRepresentation(),
              "\t<div class=\"month-view\">\n" + cellLabel + "\t<div class=\"month-content\">\n\t</div>\n\t</div>\n");

    // The double is installed globally and stays until it is removed below. Only non-fatal checks
    // stand in between, since a failing ASSERT would return early and leave it in place for later
    // tests.
    DyEventHTMLSupport::install(std::make_shared<EventHTMLDouble>());
    auto busy = cellOn(dayWithItems(9, 2), Size(100, 100));
    // Only Title is passed in; the date and the display options in the expected line are added by
    // the cell. Capitals sort before small letters, hence Date and Title come first.
    const QString markup = busy->HTMLRepresentationWithDictionary(QVariantMap{{"Title", "x"}});
    EXPECT_TRUE(markup.contains("\t\t<p>Item 1 Date,Title,display-colors,display-date,display-location,display-note,display-time</p>\n"
                                "\t\t<p>Item 2 "))
        << markup.toStdString();

    // A page of month cells with an escaped title.
    auto page = std::make_shared<DyCalContainer>(Rect(0, 0, 700, 500));
    page->setCalendarLayout(CalendarLayout::layoutForTheme("Month", "Vertical"));
    page->setCalendarRange({day(2005, 3, 1), day(2005, 3, 31), day(2005, 3, 10)});
    // The days from 1 to 7 March fill one row, which gives the cell size expected below: 700 / 7 =
    // 100 wide and the full 500 high.
    page->setCalendarModel(modelOf(day(2005, 3, 1), day(2005, 3, 7), day(2005, 3, 1), day(2005, 3, 31)));
    // Called for its effect on the page, not for the image, which is dropped: the markup below is
    // built from the page's cells and their sizes.
    page->renderToImage();
    EXPECT_TRUE(page->canExportHTML());
    // The title has angle brackets, an ampersand and an apostrophe; the first three kinds of
    // character are escaped, and the apostrophe stays as it is.
    const QString html = page->HTMLRepresentationWithDictionary(QVariantMap{{"Title", "<b>Ann's</b> & co"}});
    DyEventHTMLSupport::install(nullptr);
    EXPECT_TRUE(html.contains("<th colspan=\"7\" class=\"calendar-title\" align=\"left\">&lt;b&gt;Ann's&lt;/b&gt; &amp; co</th></tr>"
                              "<tr valign=\"top\" class=\"tblr\">\n<td width=\"100\" height=\"500\" class=\"tblc\">\n"
                              "\t<div class=\"month-view\">\n\t<div class=\"month-label\">\n"))
        << html.left(400).toStdString();
}

} // namespace
