/*
 * Opens the go-to-date panel beside two calendar windows and checks which dates it shows and which
 * DateSelected posts it sends. On opening, the date field takes the selected date of the main
 * window; from there Return, the go action or a click in the month control posts the field's date
 * together with the window that is main at that time. Stepping, typing and opening only change
 * what the panel shows, which tests confirm through the list of recorded posts. A calendar window
 * therefore has to be made main before the panel is shown.
 */
#include "ItemViewFixture.h"

#include "Datefold/DyDateField.h"
#include "Datefold/DyDateTextView.h"
#include "Datefold/IBMonthView.h"
#include "DyFoundation/DayUtilities.h"
#include "daybrook/views/GoToDateController.h"
#include "platform/core/LocaleInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/Event.h"

using platform::CalendarDate;
using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// The go-to-date panel beside two calendar windows of the March 2005
// calendar, whose selected dates are the 10th and the 20th.
class GoToDateControllerTest : public ItemViewFixture {
protected:
    GoToDateControllerTest()
    {
        // Index 0 gets the 10th and index 1 the 20th, so the date in the field tells which window
        // the panel read. Both windows share one document.
        for (const CalendarDate& selected : {day(2005, 3, 10), day(2005, 3, 20)}) {
            auto controller = std::make_shared<WindowControllerDouble>(Size(300, 200));
            controller->setDocument(m_document);
            controller->selectedDay = selected;
            m_controllers.push_back(controller);
        }
        m_panel = std::make_shared<GoToDateController>();
        // Observing starts before any window is shown, so a post sent by merely opening the panel
        // would be recorded too.
        m_posts = PostedNotifications::observing(QStringLiteral("DateSelected"));
    }
    ~GoToDateControllerTest() override
    {
        // The panel's window is closed only if a test had it loaded.
        if (m_panel->isWindowLoaded())
            m_panel->window()->close();
    }

    platform::Window& calendarWindow(int index) { return *m_controllers[std::size_t(index)]->window(); }
    void makeMain(platform::Window& window)
    {
        window.makeKeyAndOrderFront();
        window.makeMainWindow();
    }
    // An empty field gives a default CalendarDate, since QVariant falls back to a default value
    // when there is nothing to convert.
    CalendarDate fieldDate() const { return m_panel->dateField()->objectValue().value<CalendarDate>(); }
    // The one post's window and date.
    std::pair<platform::Object*, CalendarDate> onlyPost() const
    {
        // Reports through ADD_FAILURE because gtest's ASSERT macros cannot be used in a function
        // that returns a value. The empty pair then makes the caller's own comparisons fail
        // without a crash.
        if (m_posts->seen.size() != 1) {
            ADD_FAILURE() << m_posts->seen.size() << " posts";
            return {};
        }
        // The window comes back as a bare pointer that serves only to compare identity with
        // calendarWindow().
        const QVariantMap info = m_posts->seen.front().objectDictionary();
        return {platform::objectFromVariant(info.value("Window")).get(), info.value("Date").value<CalendarDate>()};
    }

    std::shared_ptr<GoToDateController> m_panel;
    std::shared_ptr<PostedNotifications> m_posts;
};

TEST_F(GoToDateControllerTest, OpeningShowsTheMainWindowsSelectedDate)
{
    makeMain(calendarWindow(1));
    m_panel->showWindow(nullptr);
    ASSERT_TRUE(m_panel->dateField());
    EXPECT_TRUE(m_panel->window()->isVisible());
    EXPECT_TRUE(DayUtilities::isSameDay(fieldDate(), day(2005, 3, 20)));
    EXPECT_EQ(platform::Application::mainWindow(), &calendarWindow(1)) << "a panel never becomes main";

    // A main window of another kind, or one without a date, leaves the field.
    auto plain = std::make_shared<platform::WindowController>();
    // An invalid date stands for a calendar window with nothing selected. The loop then makes
    // first the plain window and next this one main, and the 20th from the earlier opening has to
    // survive both.
    m_controllers.front()->selectedDay = CalendarDate();
    for (platform::Window* main : {plain->window(), &calendarWindow(0)}) {
        makeMain(*main);
        m_panel->showWindow(nullptr);
        EXPECT_TRUE(DayUtilities::isSameDay(fieldDate(), day(2005, 3, 20)));
    }
    EXPECT_TRUE(m_posts->seen.empty()) << "opening sends no window anywhere";
    // The fixture closes only the panel, so a window made inside a test is closed there.
    plain->window()->close();
    // The fixture builds a panel of its own, so the shared instance is checked apart from it.
    EXPECT_EQ(GoToDateController::sharedController(), GoToDateController::sharedController());
}

TEST_F(GoToDateControllerTest, GoingToTheFieldsDateNamesTheWindowThatIsMain)
{
    for (int index : {0, 1}) {
        makeMain(calendarWindow(index));
        m_panel->showWindow(nullptr);
        // The 2nd of April is neither window's selected date, so a post carrying it must have read
        // the field and not the selection.
        m_panel->dateField()->setObjectValue(platform::toVariant(day(2005, 4, 2)));
        // onlyPost() insists on exactly one post, so those of the previous round have to go first.
        m_posts->seen.clear();
        // Sent by action name, the way a button would do it; the checks further down call
        // goToDate() directly.
        m_panel->performAction(QStringLiteral("goToDate:"), nullptr);
        const auto [window, date] = onlyPost();
        EXPECT_EQ(window, &calendarWindow(index));
        EXPECT_TRUE(DayUtilities::isSameDay(date, day(2005, 4, 2)));
        EXPECT_EQ(date.calendarFormat(), GoToDateController::kCalendarFormat);
        EXPECT_TRUE(m_panel->window()->isVisible()) << "the panel stays open";
    }

    // An empty field, or no calendar window as main window: nothing.
    m_posts->seen.clear();
    // Window 1 is still main here, so the empty field alone prevents the post. Next the field is
    // filled again and a plain window made main, so that only the window is at fault.
    m_panel->dateField()->setObjectValue(QVariant());
    m_panel->goToDate(nullptr);
    m_panel->dateField()->setObjectValue(platform::toVariant(day(2005, 4, 2)));
    auto plain = std::make_shared<platform::WindowController>();
    makeMain(*plain->window());
    m_panel->goToDate(nullptr);
    EXPECT_TRUE(m_posts->seen.empty());
    plain->window()->close();
}

TEST_F(GoToDateControllerTest, APickInTheMonthControlGoesAtOnceItsEchoDoesNot)
{
    makeMain(calendarWindow(0));
    m_panel->showWindow(nullptr);
    IBMonthView* month = m_panel->monthView();
    ASSERT_TRUE(month);

    // The field's date pushed into the control comes back as an echo only.
    m_panel->dateField()->setObjectValue(platform::toVariant(day(2005, 3, 22)));
    // Pushing the date into the control changes its selection from code, and that must not be
    // taken for a user's pick.
    m_panel->updateMonthView();
    EXPECT_TRUE(DayUtilities::isSameDay(month->selectedDate(), day(2005, 3, 22)));
    EXPECT_TRUE(m_posts->seen.empty());

    // A click on a day: the field takes it and the window goes there.
    const Rect cell = month->rectForDate(day(2005, 3, 8));
    // rectForDate() answers in the month view's coordinates, and converting to a null view gives
    // the window coordinates that the click needs. The 8th differs from the 22nd just pushed, so
    // the pick is a real change.
    uitest::click(*m_panel->window(), month->convertPointToView(Point(cell.midX(), cell.midY()), nullptr));
    const auto [window, date] = onlyPost();
    EXPECT_EQ(window, &calendarWindow(0));
    EXPECT_TRUE(DayUtilities::isSameDay(date, day(2005, 3, 8)));
    EXPECT_TRUE(DayUtilities::isSameDay(fieldDate(), day(2005, 3, 8)));
}

TEST_F(GoToDateControllerTest, TheArrowKeysInTheFieldMoveTheControlWithoutGoing)
{
    makeMain(calendarWindow(0));
    m_panel->showWindow(nullptr);
    platform::Window& panel = *m_panel->window();
    // The window asks its delegate for an editor per control: the date field gets the shared date
    // editor, other controls get none from here.
    EXPECT_EQ(m_panel->windowWillReturnFieldEditor(&panel, m_panel->dateField()), DyDateField::fieldEditor());
    EXPECT_EQ(m_panel->windowWillReturnFieldEditor(&panel, m_panel->monthView()), nullptr);
    ASSERT_TRUE(panel.makeFirstResponder(m_panel->dateField()));
    ASSERT_EQ(m_panel->dateField()->currentEditor(), DyDateField::fieldEditor()) << "the shared date editor edits it";
    // The size of the step is left open: the test asks only that the up arrow changes the day,
    // that the month control follows, and that the down arrow leads back to the starting day.
    const CalendarDate before = fieldDate();
    uitest::pressKey(panel, platform::UpArrowFunctionKey);
    const CalendarDate stepped = fieldDate();
    EXPECT_FALSE(DayUtilities::isSameDay(stepped, before)) << "the editor stepped the date";
    EXPECT_TRUE(DayUtilities::isSameDay(m_panel->monthView()->selectedDate(), stepped));
    uitest::pressKey(panel, platform::DownArrowFunctionKey);
    EXPECT_TRUE(DayUtilities::isSameDay(m_panel->monthView()->selectedDate(), before));
    EXPECT_TRUE(m_posts->seen.empty());
}

// Under a short date format with month names (the C locale's "d MMM
// yyyy") the field showed "10 Mar 2005": digits typed into the month made
// "10 e3r 2005" and Return went nowhere. The field is written with numbers,
// typed part by part, and Return goes; the year pop-up takes in the year,
// and its steps reach years it did not list.
TEST_F(GoToDateControllerTest, ADateTypedPartByPartGoesOnReturnWhateverYearItIs)
{
    // The format is set before the panel is first shown, so the field is built under it. Its order
    // of day, month and year is kept, but the month name becomes a number: "10/03/2005".
    platform::LocaleInfo cLocale = platform::LocaleInfo::english();
    cLocale.shortDateFormat = QStringLiteral("%1d %b %Y");
    platform::LocaleInfo::setCurrent(cLocale);
    makeMain(calendarWindow(0));
    m_panel->showWindow(nullptr);
    platform::Window& panel = *m_panel->window();
    DyDateField* field = m_panel->dateField();
    EXPECT_EQ(field->stringValue(), QStringLiteral("10/03/2005"));
    ASSERT_TRUE(panel.makeFirstResponder(field));
    // Each character is sent as a key press of its own, and the tabs move from day to month to
    // year. The two digits "31" are read as 2031.
    for (const char* keys : {"25", "\t", "07", "\t", "31"})
        for (QChar key : QString::fromLatin1(keys))
            uitest::pressKey(panel, QString(key));
    EXPECT_EQ(field->stringValue(), QStringLiteral("25/07/2031"));
    EXPECT_TRUE(m_posts->seen.empty()) << "typing goes nowhere yet";
    uitest::pressKey(panel, QStringLiteral("\r"));
    const auto [window, date] = onlyPost();
    EXPECT_EQ(window, &calendarWindow(0));
    EXPECT_TRUE(DayUtilities::isSameDay(date, day(2031, 7, 25)));

    // The month control shows it; its years run to 2017, and 2031 is taken in.
    platform::PopUpButton* years = m_panel->monthView()->yearField();
    ASSERT_NE(years, nullptr);
    EXPECT_EQ(years->titleOfSelectedItem(), QStringLiteral("2031"));
    // Months count from zero in the pop-up, so July is 6.
    EXPECT_EQ(m_panel->monthView()->monthField()->indexOfSelectedItem(), 6);
    // The panel's year step back, forty times: into years never listed.
    platform::Button* yearBack = nullptr;
    // The button is found by its title, a double left angle mark, among the direct subviews of the
    // content view; one nested deeper would not be found.
    for (const auto& view : panel.contentView()->subviews())
        if (auto* button = dynamic_cast<platform::Button*>(view.get()); button && button->title() == QStringLiteral("\u00ab"))
            yearBack = button;
    ASSERT_NE(yearBack, nullptr);
    // Forty steps back from 2031 lead to 1991.
    for (int step = 0; step < 40; ++step)
        yearBack->performClick();
    EXPECT_EQ(years->titleOfSelectedItem(), QStringLiteral("1991"));
    // The one post is still the one from Return, as the list was not cleared in between.
    EXPECT_EQ(m_posts->seen.size(), 1u) << "stepping the shown month goes nowhere";
}

TEST_F(GoToDateControllerTest, CancelClosesWithoutGoing)
{
    makeMain(calendarWindow(0));
    m_panel->showWindow(nullptr);
    // Closing hides the window but keeps the controller usable, which showing it again below
    // confirms.
    m_panel->performAction(QStringLiteral("cancel:"), nullptr);
    EXPECT_FALSE(m_panel->window()->isVisible());
    EXPECT_TRUE(m_posts->seen.empty());
    m_panel->showWindow(nullptr);
    EXPECT_TRUE(m_panel->window()->isVisible()) << "the same panel opens again";
}

} // namespace
