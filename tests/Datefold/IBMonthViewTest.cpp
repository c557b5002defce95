/*
 * Drives an IBMonthView through a real pair of pop-ups and checks that the grid, the month pop-up
 * and the year pop-up agree after every kind of change. The constructor does the wiring an
 * interface file would do and wakes the view. After that the tests enter through setCurrentDate,
 * the step actions, a choice in a pop-up or a new selection, and mostly read the result back with
 * expectShown. The shown date and the selected date are separate state, and several tests move one
 * to see whether the other stays.
 */
#include "MonthViewFixture.h"

#include "Datefold/IBMonthView.h"
#include "platform/ui/PopUpButton.h"

using platform::PopUpButton;
using platform::Rect;

namespace {

// A month view with its two pop-ups, woken as from an interface file in
// March 2005 (the fixture's now).
class IBMonthViewTest : public MonthViewFixture {
protected:
    // The fields and their actions are connected before awakeFromNib, because waking fills and
    // restyles the pop-ups it finds and then selects today's month in them.
    IBMonthViewTest()
    {
        content->addSubview(view);
        content->addSubview(months);
        content->addSubview(years);
        view->setMonthField(months.get());
        view->setYearField(years.get());
        months->setAction(QStringLiteral("monthAction:"), view.get());
        years->setAction(QStringLiteral("yearAction:"), view.get());
        view->awakeFromNib();
    }

    // Shows the 1st of a month.
    void show(int year, int month)
    {
        view->setCurrentDate(day(year, month, 1));
    }

    // Checks the three places that hold the shown month. The month pop-up is compared by index,
    // counted from 0 (March is 2), the year pop-up by title, because a year's index shifts when an
    // earlier year is inserted.
    void expectShown(int year, int month, int dayOfMonth, const char* what)
    {
        EXPECT_EQ(view->currentDate(), day(year, month, dayOfMonth)) << what;
        EXPECT_EQ(months->indexOfSelectedItem(), month - 1) << what;
        EXPECT_EQ(years->titleOfSelectedItem(), QString::number(year)) << what;
    }

    // Both ends are included: 2003 to 2015 gives 13 titles.
    static QStringList yearTitles(int from, int to)
    {
        QStringList titles;
        for (int year = from; year <= to; ++year)
            titles.append(QString::number(year));
        return titles;
    }

    std::shared_ptr<platform::View> content = std::make_shared<platform::View>(Rect(0, 0, 200, 200));
    std::shared_ptr<IBMonthView> view = std::make_shared<IBMonthView>(Rect(0, 0, 140, 140));
    std::shared_ptr<PopUpButton> months = std::make_shared<PopUpButton>(Rect(0, 150, 80, 20));
    std::shared_ptr<PopUpButton> years = std::make_shared<PopUpButton>(Rect(90, 150, 50, 20));
};

TEST_F(IBMonthViewTest, WakingFillsThePopUpsAndShowsTodaysMonth)
{
    EXPECT_EQ(months->itemTitles(), (QStringList{"January", "February", "March", "April", "May", "June", "July", "August",
                                                 "September", "October", "November", "December"}));
    EXPECT_EQ(years->itemTitles(), yearTitles(2003, 2015));
    expectShown(2005, 3, 10, "today");
    for (PopUpButton* field : {months.get(), years.get()}) {
        EXPECT_TRUE(field->isEnabled());
        EXPECT_FALSE(field->isBordered());
        EXPECT_EQ(field->bezelStyle(), 2);
        EXPECT_EQ(field->arrowPosition(), PopUpButton::ArrowPosition::NoArrow);
        EXPECT_EQ(field->font().pointSize(), 10.0f);
        // The fields were created at y 150 with height 20, so waking has moved them as well as
        // made them lower.
        EXPECT_EQ(field->frame().y(), 155.0);
        EXPECT_EQ(field->frame().height(), 14.0);
    }
    ASSERT_NE(MonthView::dropShadowImage(), nullptr) << "the inherited waking";
}

TEST_F(IBMonthViewTest, StepsMoveMonthsAndYearsAndTheYearListGrowsSorted)
{
    struct Case {
        const char* what;
        int fromYear;
        int fromMonth;
        void (IBMonthView::*step)(platform::Object*);
        int year;
        int month;
        QStringList yearsAfter;
    };
    const std::vector<Case> cases = {
        {"next month", 2005, 3, &IBMonthView::monthPlus, 2005, 4, yearTitles(2003, 2015)},
        {"previous month", 2005, 3, &IBMonthView::monthMinus, 2005, 2, yearTitles(2003, 2015)},
        {"December after November", 2005, 12, &IBMonthView::monthPlus, 2006, 1, yearTitles(2003, 2015)},
        {"back from January 2003 inserts 2002 first", 2003, 1, &IBMonthView::monthMinus, 2002, 12, yearTitles(2002, 2015)},
        {"a year on from 2015 appends 2016", 2015, 6, &IBMonthView::yearPlus, 2016, 6, yearTitles(2003, 2016)},
        {"a year back", 2005, 6, &IBMonthView::yearMinus, 2004, 6, yearTitles(2003, 2015)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Refills the year list, so a year added by one case doesn't reach the next: the 2002
        // inserted by the fourth case must be gone when the fifth expects 2003 to 2016.
        view->configurePopUpButtons();
        show(c.fromYear, c.fromMonth);
        (view.get()->*c.step)(nullptr);
        expectShown(c.year, c.month, 1, c.what);
        EXPECT_EQ(years->itemTitles(), c.yearsAfter);
    }

    // Years far away each add one item in order; coming back adds nothing.
    view->configurePopUpButtons();
    // 2015 is already listed, the two steps add 2016 and 2017, then 1999 and 1998 go in front. The
    // gap from 2000 to 2002 stays open, which makes 2 + 15 = 17 titles.
    show(2015, 6);
    view->yearPlus(nullptr);
    view->yearPlus(nullptr);
    show(1999, 6);
    view->yearMinus(nullptr);
    EXPECT_EQ(years->itemTitles(), QStringList{"1998"} + QStringList{"1999"} + yearTitles(2003, 2017));
    show(2016, 1);
    EXPECT_EQ(years->itemTitles().size(), 17);
    expectShown(2016, 1, 1, "an existing year");
}

TEST_F(IBMonthViewTest, ChoosingInThePopUpsShowsThe1stOfThatMonth)
{
    show(2005, 1);
    view->setCurrentDate(day(2005, 1, 31));
    expectShown(2005, 1, 31, "the 31st");
    // Index 3 is April. Keeping the 31st would name a day April doesn't have, so a choice goes to
    // the 1st.
    months->chooseItemAtIndex(3);  // April has 30 days
    expectShown(2005, 4, 1, "April");
    years->chooseItemAtIndex(years->indexOfItemWithTitle(QStringLiteral("2008")));
    expectShown(2008, 4, 1, "2008");
}

TEST_F(IBMonthViewTest, StepsLeaveTheSelectionAndResetSelectsToday)
{
    view->setSelectedDate(day(2005, 3, 20), false);
    view->monthPlus(nullptr);
    view->yearPlus(nullptr);
    EXPECT_EQ(view->selectedDate(), day(2005, 3, 20));
    expectShown(2006, 4, 1, "stepped");

    // While the view doesn't follow, a reset moves only the selection, to now with its time of
    // 12:00, and the grid stays on April 2006.
    view->setSynchronizeWithDateRange(false);
    view->resetDate(nullptr);
    EXPECT_EQ(view->selectedDate(), day(2005, 3, 10).dateByAddingYears(0, 0, 0, 12, 0, 0)) << "now";
    expectShown(2006, 4, 1, "not following: the month stays");

    view->setSynchronizeWithDateRange(true);
    view->setSelectedDate(day(2005, 7, 4));
    expectShown(2005, 7, 4, "the pop-ups follow a selection in another month");
}

TEST_F(IBMonthViewTest, SettingTheShownDayAgainChangesNothing)
{
    show(2005, 6);
    const platform::CalendarDate before = view->currentDate();
    // The same day at 15:00 counts as no change, so the stored date keeps its midnight.
    view->setCurrentDate(day(2005, 6, 1).dateByAddingYears(0, 0, 0, 15, 0, 0));
    EXPECT_EQ(view->currentDate(), before) << "the same day";
    view->setCurrentDate(day(2005, 6, 17));
    expectShown(2005, 6, 17, "another day of the month");

    // This view has no pop-ups, was not woken and has no date yet when it is stepped; the step and
    // the setter must both cope with that.
    IBMonthView bare(Rect(0, 0, 140, 140));
    bare.monthPlus(nullptr);
    bare.setCurrentDate(day(2005, 9, 2));
    EXPECT_EQ(bare.currentDate(), day(2005, 9, 2)) << "without pop-ups the grid alone";
}

} // namespace
