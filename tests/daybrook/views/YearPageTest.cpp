/*
 * Exercises the year page as a user meets it: twelve month cells in a real window, driven by
 * clicks, keys and posted notifications. The fixture's showYear() wires window, scroll view,
 * calendar view and controller together and draws twice, after which the tests look up cells by
 * month and compare which are selected. A selection travels from the clicked cell to the
 * controller and the other cells through the shared notification centre, so each post names its
 * window and cells must ignore posts meant for another. The drawn marks are checked by comparing
 * mean greys of small areas of a rendered image.
 */
#include "PageFixture.h"

#include "Datefold/DyColorModel.h"
#include "Datefold/MonthView.h"
#include "daybrook/views/CalendarView.h"
#include "daybrook/views/CalendarViewController.h"
#include "daybrook/views/MonthCalendarView.h"
#include "daybrook/views/MonthView+EventSupport.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Event.h"
#include "platform/ui/ScrollView.h"

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// The year page of the March 2005 calendar in a test window of 400 × 300:
// 3 rows of 4 month cells of 100 × 100, each a 20-point month title over
// its month control; the window's selected date is Thursday 10 March.
class YearPageTest : public PageFixture {
protected:
    void SetUp() override
    {
        // Registers the day colours under the colour model's identifier before a page is drawn.
        // Registered defaults are a fallback, so a value set for the same key would still win.
        platform::UserDefaults::standard().registerDefaults({{DyColorModel::identifier(), DyColorModel::registeredDayColors()}});
    }
    // Volatile defaults outlive the fixture, so the animation setting is removed here and no value
    // of it reaches the next test.
    ~YearPageTest() override { platform::UserDefaults::standard().removeVolatileObjectForKey(CalendarViewController::kSuspendViewAnimation); }

    // Holds the shared pointers of one page, while the parts know each other by raw pointer. A
    // test must keep the struct for as long as it uses the page. Members are destroyed in reverse
    // order, so this reference to the controller is dropped before those to the view and window
    // controller it points to.
    struct YearPage {
        std::shared_ptr<WindowControllerDouble> windowController;
        std::shared_ptr<platform::ScrollView> scroll;
        std::shared_ptr<CalendarView> view;
        std::shared_ptr<CalendarViewController> controller;
        platform::Window& window() const { return *windowController->window(); }
    };

    // Each call makes a new, independent window on the same document, so a test can have two pages
    // side by side. The cells exist only after the drawing at the end, hence cellOf() and
    // selectedMonths() work on the returned page and not earlier.
    YearPage showYear()
    {
        YearPage page;
        page.windowController = std::make_shared<WindowControllerDouble>(Size(400, 300));
        page.windowController->setDocument(m_document);
        page.windowController->selectedDay = day(2005, 3, 10);
        m_controllers.push_back(page.windowController);
        page.scroll = std::make_shared<platform::ScrollView>(Rect(0, 0, 400, 300));
        page.view = std::make_shared<CalendarView>(Rect(0, 0, 400, 300));
        page.view->setCalendarLayout(CalendarLayout::layoutForTheme(QStringLiteral("Year"), QStringLiteral("Vertical")));
        page.scroll->setDocumentView(page.view);
        page.window().contentView()->addSubview(page.scroll);
        page.controller = std::make_shared<CalendarViewController>();
        // The controller gets view and delegate before it is told its type, awakened and given a
        // date, so the selected date set below finds a connected page.
        page.controller->setCalendarView(page.view.get());
        page.controller->setDelegate(page.windowController.get());
        page.controller->setCalendarTypeValue(QStringLiteral("Year"));
        page.controller->awakeFromNib();
        page.windowController->viewController = page.controller.get();
        page.windowController->calendarPage = page.view.get();
        page.controller->setSelectedDate(day(2005, 3, 10));
        // The first drawing builds and places the cells, the next draws them laid out.
        page.window().makeKeyAndOrderFront();
        page.window().display();
        page.window().display();
        return page;
    }

    // A page without cells counts as an empty list and ends in the failure below. ADD_FAILURE
    // records the error without stopping the test, so the caller then gets nullptr, as it also
    // does if the month's view is not a MonthCalendarView.
    static std::shared_ptr<MonthCalendarView> cellOf(const YearPage& page, int month)
    {
        for (const auto& view : page.view->dayViews().value_or(DyCalContainer::DayViewList()))
            if (view->dayModel()->date().monthOfYear() == month)
                return std::dynamic_pointer_cast<MonthCalendarView>(view);
        ADD_FAILURE() << "no cell for month " << month;
        return nullptr;
    }

    // The window point over a day of a cell's month control.
    static Point pointOnDay(const MonthCalendarView& cell, const CalendarDate& date)
    {
        MonthView* control = cell.monthView();
        // rectForDate answers in the control's own coordinates; converting to a null view gives
        // window coordinates, which the simulated clicks take. The middle of the rect keeps the
        // click clear of the neighbouring days.
        const Rect r = control->rectForDate(date);
        return control->convertPointToView(Point(r.midX(), r.midY()), nullptr);
    }

    // The user info of a range announcement: the whole of 2005 with one selected date. The Window
    // entry is what lets a page tell its own posts from those of another window.
    static QVariantMap rangeInfo(platform::Window& window, const CalendarDate& selected)
    {
        return {{"Window", platform::toVariant(window.sharedAs<platform::Object>())},
                {"StartRange", platform::toVariant(day(2005, 1, 1))},
                {"EndRange", platform::toVariant(day(2005, 12, 31))},
                {"SelectedDate", platform::toVariant(selected)},
                {"AllowDrag", false}};
    }

    // The mean grey of a rect of the image.
    static double meanGray(const QImage& image, const Rect& rect)
    {
        // Points are used directly as pixel positions and the edges are cut to integers, with
        // right and bottom excluded: a rect of 10 by 14 averages 140 pixels. An empty rect gives 0
        // instead of a division by zero.
        double sum = 0;
        int n = 0;
        for (int y = int(rect.y()); y < int(rect.maxY()); ++y)
            for (int x = int(rect.x()); x < int(rect.maxX()); ++x, ++n)
                sum += qGray(image.pixel(x, y));
        return n ? sum / n : 0;
    }

    // Lists months in the order of the page's views. Comparing the whole list proves both that the
    // wanted cell is selected and that no other is.
    std::vector<int> selectedMonths(const YearPage& page)
    {
        std::vector<int> months;
        for (const auto& view : *page.view->dayViews())
            if (view->isSelected())
                months.push_back(view->dayModel()->date().monthOfYear());
        return months;
    }
};

// Checks the geometry and state of each cell first, then the picture. Three rows of four fill 400
// × 300, and a control gets its cell less the 20-point title and 1 point on either side: 98 × 80.
TEST_F(YearPageTest, TwelveMonthControlsInTheirCellsTheSelectedOneMarked)
{
    const YearPage page = showYear();
    ASSERT_TRUE(page.view->dayViews());
    ASSERT_EQ(page.view->dayViews()->size(), 12u);
    for (int month = 1; month <= 12; ++month) {
        const auto cell = cellOf(page, month);
        ASSERT_TRUE(cell && cell->monthView()) << month;
        const Rect frame = cell->frame();
        EXPECT_EQ(frame.size, Size(100, 100)) << month;
        EXPECT_EQ(cell->monthView()->frame(), Rect(1, 20, 98, 80)) << month << ": 1 point inside on the left and right";
        EXPECT_EQ(cell->monthView()->currentDate().monthOfYear(), month);
        EXPECT_FALSE(cell->monthView()->synchronizeWithDateRange());
        EXPECT_EQ(cell->monthView()->selectedDate(), day(2005, 3, 10)) << "every control starts with the window's date";
        // The 28th exists in all twelve months, February 2005 included, so one day number serves
        // for the whole loop.
        EXPECT_EQ(page.view->clientViewForDate(day(2005, month, 28)), cell.get()) << "a cell holds every day of its month";
    }
    EXPECT_EQ(selectedMonths(page), std::vector<int>{3});

    const QImage image = page.view->renderToImage();
    uitest::savePNG(image, "year-page");
    // March's title is drawn selected, April's beside it is not.
    const Rect march = cellOf(page, 3)->frame();
    const Rect april = cellOf(page, 4)->frame();
    // The absolute difference is used, so the check does not care whether the selected title is
    // the darker or the lighter one. Ten grey levels of 255 are required.
    EXPECT_GT(std::fabs(meanGray(image, Rect(march.x() + 2, march.y() + 2, 10, 14))
                        - meanGray(image, Rect(april.x() + 2, april.y() + 2, 10, 14))),
              10.0);
    // The 10th is marked in March's control; the 17th below it is not.
    const MonthView* control = cellOf(page, 3)->monthView();
    // Moves a day's rect from control to page coordinates by adding the cell's origin and the
    // control's place in it, (1, 20). One more point is taken off on each side, which keeps the
    // border between days out of the average. The 10th and 17th are both Thursdays, so a colour
    // that depends on the weekday cannot cause the difference.
    const auto inPage = [&](const CalendarDate& date) {
        const Rect r = control->rectForDate(date);
        return Rect(march.x() + 1 + r.x() + 1, march.y() + 20 + r.y() + 1, r.width() - 2, r.height() - 2);
    };
    EXPECT_GT(std::fabs(meanGray(image, inPage(day(2005, 3, 10))) - meanGray(image, inPage(day(2005, 3, 17)))), 10.0);
    // Nothing of the calendar's items is drawn into a year cell.
    for (const auto& event : m_model->dayModelForDate(day(2005, 3, 10))->events())
        EXPECT_FALSE(cellOf(page, 3)->acceptsEvent(*event));
    // front() needs at least one event on 10 March, which also means the loop above had something
    // to refuse.
    EXPECT_FALSE(MonthViewEventSupport::acceptsEvent(*control, *m_model->dayModelForDate(day(2005, 3, 10))->events().front()));
}

TEST_F(YearPageTest, ADoubleClickOnADayAsksForItsWeekASingleClickSelectsTheCell)
{
    const YearPage page = showYear();
    // The observer has to exist before the first click, since it records posts from then on. It
    // sees both clicks, so the single entry expected later comes from the double click.
    const auto toggles = PostedNotifications::observing(SimpleClientView::ToggleSheetForDateNotification);
    const auto may = cellOf(page, 5);
    uitest::click(page.window(), pointOnDay(*may, day(2005, 5, 18)), 1);
    EXPECT_TRUE(toggles->seen.empty()) << "a single click asks for nothing";
    // March was selected at the start, so this also shows that its cell gave up the selection.
    EXPECT_EQ(selectedMonths(page), std::vector<int>{5}) << "the clicked cell alone is selected";
    EXPECT_EQ(may->monthView()->selectedDate(), day(2005, 5, 18));
    // Compares calendar days and leaves the time of day out.
    EXPECT_TRUE(DayUtilities::isSameDay(page.controller->selectedDate(), day(2005, 5, 18))) << "the window follows";

    const auto march = cellOf(page, 3);
    uitest::click(page.window(), pointOnDay(*march, day(2005, 3, 17)), 2);
    ASSERT_EQ(toggles->seen.size(), 1u);
    const QVariantMap info = toggles->seen.front().objectDictionary();
    // The sender is the month cell, although the click landed on the month control inside it.
    EXPECT_EQ(platform::objectFromVariant(info.value("Sender")).get(), march.get());
    EXPECT_TRUE(DayUtilities::isSameDay(info.value("Date").value<CalendarDate>(), day(2005, 3, 17)));
    EXPECT_EQ(info.value("Sheet").toString(), QStringLiteral("Week"));
    EXPECT_EQ(selectedMonths(page), std::vector<int>{3});
}

TEST_F(YearPageTest, ArrowKeysStepTheWindowByDaysAndWeeks)
{
    const YearPage page = showYear();
    const auto march = cellOf(page, 3);
    // Keys are sent to the window, which hands them to its first responder, so the cell needs the
    // focus first.
    ASSERT_TRUE(page.window().makeFirstResponder(march.get()));
    const std::pair<char16_t, const char*> keys[] = {{platform::LeftArrowFunctionKey, "day -1"},
                                                     {platform::RightArrowFunctionKey, "day 1"},
                                                     {platform::UpArrowFunctionKey, "week -1"},
                                                     {platform::DownArrowFunctionKey, "week 1"}};
    for (const auto& [key, step] : keys) {
        // Cleared for each key, so the comparison shows that one press makes exactly one step:
        // left and right a day back and forward, up and down a week.
        page.windowController->steps.clear();
        uitest::pressKey(page.window(), key);
        EXPECT_EQ(page.windowController->steps, QStringList{QString::fromLatin1(step)});
    }
}

TEST_F(YearPageTest, ARangeAnnouncementSelectsTheCellOnceAndOtherWindowsAreIgnored)
{
    const YearPage page = showYear();
    // Observing starts before the date is set, and the count is taken after that, so the
    // comparison below sees nothing but posts caused by the repeated announcement.
    const auto selections = PostedNotifications::observing(CalendarViewController::kDateSelected);
    page.controller->setSelectedDate(day(2005, 7, 4));
    EXPECT_EQ(selectedMonths(page), std::vector<int>{7});
    EXPECT_EQ(cellOf(page, 7)->monthView()->selectedDate(), day(2005, 7, 4));

    // The same announcement again changes nothing and says nothing.
    const std::size_t said = selections->seen.size();
    platform::NotificationCenter::defaultCenter().postNotificationName(CalendarViewController::kSetDateRange,
                                                                       rangeInfo(page.window(), day(2005, 7, 4)));
    EXPECT_EQ(selections->seen.size(), said);
    EXPECT_EQ(selectedMonths(page), std::vector<int>{7});

    // Posts of another window: neither a range nor a date changes anything.
    const YearPage other = showYear();
    platform::NotificationCenter::defaultCenter().postNotificationName(CalendarViewController::kSetDateRange,
                                                                       rangeInfo(other.window(), day(2005, 9, 9)));
    platform::NotificationCenter::defaultCenter().postNotificationName(
        CalendarViewController::kDateSelected,
        QVariantMap{{"Window", platform::toVariant(other.window().sharedAs<platform::Object>())},
                    {"Date", platform::toVariant(day(2005, 9, 9))},
                    {"Sender", platform::toVariant(cellOf(other, 9)->monthView()->sharedAs<platform::Object>())}});
    EXPECT_EQ(selectedMonths(page), std::vector<int>{7});
    EXPECT_EQ(cellOf(page, 9)->monthView()->selectedDate(), day(2005, 7, 4));

    // Another sender of this window: a date of another month unselects,
    // one of the cell's own month leaves it selected.
    const auto july = cellOf(page, 7);
    for (const auto& [date, stays] : {std::pair{day(2005, 7, 20), true}, std::pair{day(2005, 8, 2), false}}) {
        // Selected again in each round, so the outcome depends on that round's date alone. 20 July
        // lies in the cell's month and keeps it selected, 2 August does not.
        july->setSelected(true);
        // Calls the handler directly instead of posting, so no other observer reacts and changes
        // the selection first. The sender is the page's controller and not the cell's own control,
        // which makes the cell treat the date as news from elsewhere.
        july->selectDateNotification(platform::Notification{
            CalendarViewController::kDateSelected,
            QVariant::fromValue(QVariantMap{{"Window", platform::toVariant(page.window().sharedAs<platform::Object>())},
                                            {"Date", platform::toVariant(date)},
                                            {"Sender", platform::toVariant(page.controller->sharedAs<platform::Object>())}}),
            {}});
        EXPECT_EQ(july->isSelected(), stays);
    }
}

} // namespace
