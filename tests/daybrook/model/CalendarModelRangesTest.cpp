/*
 * Checks the ranges and titles of calendar pages, the way a model builds and files its days, and
 * the fetching and searching of items in stored calendars. Ranges include their last second: a
 * week runs from 7 March 00:00:00 to 13 March 23:59:59. Most tests walk a table of cases, and
 * SCOPED_TRACE names the one that failed. RangesTest fixes the zone, the clock and the language,
 * while each test that depends on the first weekday sets it before it asks for a range.
 * StoredCalendarsTest adds two packages on disk, which are loaded into the shared editing context
 * before each test and closed after it.
 */
#include "daybrook/model/CalendarRanges.h"
#include "daybrook/model/CalendarSearch.h"
#include "daybrook/model/CalendarModel.h"

#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "daybrook/model/CalendarLayout.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/Note.h"
#include "daybrookLogic/Recurrence.h"
#include "daybrookLogic/ToDo.h"
#include "platform/core/Clock.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using platform::CalendarDate;

namespace {

// A wall-clock time in the default zone, so its value depends on the zone scope that is active
// when it is called.
CalendarDate at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return CalendarDate::dateWithYear(year, month, day, hour, minute, second);
}

// Makes two absent dates compare as equal, and a failure prints a readable time or "none".
QString text(const CalendarDate& date)
{
    return date.isValid() ? date.descriptionWithCalendarFormat(CalendarDate::DateTimeFormat) : QStringLiteral("none");
}

// Nests the values as a layout expects them: theme, then orientation, then key. UseCols 5 for a
// vertical week becomes Week, Vertical, UseCols, 5.
QVariantMap settings(const char* theme, const char* orientation, const QVariantMap& values)
{
    return {{QString::fromLatin1(theme), QVariantMap{{QString::fromLatin1(orientation), values}}}};
}

// Berlin (spring forward on 27 March 2005), the clock on 14 December 2026,
// English names, the week start set per case.
class RangesTest : public ::testing::Test {
protected:
    // The expected titles hold English month names and words. Since this is done in the
    // constructor and undone in the destructor, a derived fixture can override SetUp and TearDown
    // without calling a base version.
    RangesTest() { platform::LocaleInfo::setCurrent(platform::LocaleInfo::english()); }
    ~RangesTest() override
    {
        // Removed after every test, also after those that never set it, because the defaults are
        // shared by the process.
        platform::UserDefaults::standard().removeVolatileObjectForKey(QStringLiteral("WeekStartsOnDay"));
        platform::LocaleInfo::resetCurrent();
    }
    // Counts from Sunday as 0: 1 is Monday and 4 is Thursday. It has to be called before a range
    // is computed, as the ranges read the setting at that moment.
    static void setWeekStart(int day)
    {
        platform::UserDefaults::standard().setVolatileObject(day, QStringLiteral("WeekStartsOnDay"));
    }

    platform::DefaultTimeZoneScope m_zone{"Europe/Berlin"};
    // Has to stay below m_zone. Members are initialized in the order of declaration, and at()
    // needs Berlin as the default zone to turn noon into 11:00 UTC.
    platform::FixedClock m_clock{at(2026, 12, 14, 12).toUTC()};
};

TEST_F(RangesTest, RangeOfAPageByThemeLayoutAndWeekStart)
{
    // No settings at all, so the layout's defaults apply: seven columns for Week, a single day for
    // Day and no alignment for Month.
    const QVariantMap none;
    struct Case {
        const char* what;
        QString theme;
        QVariantMap layout; // the window's own settings, vertical
        int weekStart;
        CalendarDate date;
        // Asks for the wider range used for the cache. Only Month cases set it, since they are the
        // ones where it can change the result here.
        bool cacheMethod;
        CalendarDate start;
        CalendarDate end;
    };
    // The afternoon time shows that a range starts at midnight whatever the time of the date.
    const CalendarDate wednesday = at(2005, 3, 9, 14, 30);
    // Columns times rows is the number of days. With seven columns the range begins at the week
    // start; with fewer it begins (columns - 1) / 2 days before the date, rounded down. For 9
    // March, 5 columns go back two days to the 7th, 3 go back one to the 8th, and 2 or 1 stay on
    // the 9th.
    const auto week = [](int cols, int rows = 1) {
        return settings("Week", "Vertical", {{QStringLiteral("UseCols"), cols}, {QStringLiteral("UseRows"), rows}});
    };
    const QVariantMap aligned = settings("Month", "Vertical", {{QStringLiteral("AlignWeekday"), true}});
    // The week start is varied for five columns to show that it has no influence: a week from
    // Thursday would begin on 3 March, not on the 7th. March 2005 runs from a Tuesday to a
    // Thursday, so whole weeks from Monday reach from 28 February to 3 April, and the cache widens
    // that to all of February and April. February 2010 starts on a Monday and has 28 days, so
    // nothing is added. The night to 27 March 2005 is an hour shorter: counting 72 hours from the
    // 26th would end at 00:59:59 on the 29th.
    const std::vector<Case> cases = {
        {"5 columns keep the date in the middle, Sunday start", QStringLiteral("Week"), week(5), 0, wednesday, false,
         at(2005, 3, 7), at(2005, 3, 11, 23, 59, 59)},
        {"5 columns, Monday start", QStringLiteral("Week"), week(5), 1, wednesday, false, at(2005, 3, 7),
         at(2005, 3, 11, 23, 59, 59)},
        {"5 columns, Thursday start", QStringLiteral("Week"), week(5), 4, wednesday, false, at(2005, 3, 7),
         at(2005, 3, 11, 23, 59, 59)},
        {"7 columns (the default) from the week start", QStringLiteral("Week"), none, 1, wednesday, false,
         at(2005, 3, 7), at(2005, 3, 13, 23, 59, 59)},
        {"7 columns, Sunday start", QStringLiteral("Week"), week(7), 0, wednesday, false, at(2005, 3, 6),
         at(2005, 3, 12, 23, 59, 59)},
        {"7 columns and 2 rows: two weeks", QStringLiteral("Week"), week(7, 2), 1, wednesday, false, at(2005, 3, 7),
         at(2005, 3, 20, 23, 59, 59)},
        {"2 columns: the date and the next day", QStringLiteral("Week"), week(2), 1, wednesday, false,
         at(2005, 3, 9), at(2005, 3, 10, 23, 59, 59)},
        {"3 columns: one day before", QStringLiteral("Week"), week(3), 1, wednesday, false, at(2005, 3, 8),
         at(2005, 3, 10, 23, 59, 59)},
        {"1 column: the date", QStringLiteral("Week"), week(1), 1, wednesday, false, at(2005, 3, 9),
         at(2005, 3, 9, 23, 59, 59)},
        {"Day 3 x 2: the date and five days after", QStringLiteral("Day"),
         settings("Day", "Vertical", {{QStringLiteral("UseCols"), 3}, {QStringLiteral("UseRows"), 2}}), 1, wednesday,
         false, at(2005, 3, 9), at(2005, 3, 14, 23, 59, 59)},
        {"Day over the spring-forward night ends at the wall-clock end", QStringLiteral("Day"),
         settings("Day", "Vertical", {{QStringLiteral("UseCols"), 3}}), 1, at(2005, 3, 26, 8), false,
         at(2005, 3, 26), at(2005, 3, 28, 23, 59, 59)},
        {"Day by default: the date's day", QStringLiteral("Day"), none, 1, wednesday, false, at(2005, 3, 9),
         at(2005, 3, 9, 23, 59, 59)},
        {"Month without alignment: whole weeks, Monday start", QStringLiteral("Month"), none, 1, at(2005, 3, 15),
         false, at(2005, 2, 28), at(2005, 4, 3, 23, 59, 59)},
        {"Month without alignment: whole weeks, Sunday start", QStringLiteral("Month"), none, 0, at(2005, 3, 15),
         false, at(2005, 2, 27), at(2005, 4, 2, 23, 59, 59)},
        {"Month with alignment: the month", QStringLiteral("Month"), aligned, 1, at(2005, 3, 15), false,
         at(2005, 3, 1), at(2005, 3, 31, 23, 59, 59)},
        {"Month for the cache: the months the weeks touch", QStringLiteral("Month"), none, 1, at(2005, 3, 15), true,
         at(2005, 2, 1), at(2005, 4, 30, 23, 59, 59)},
        {"Month for the cache with alignment: the month", QStringLiteral("Month"), aligned, 1, at(2005, 3, 15), true,
         at(2005, 3, 1), at(2005, 3, 31, 23, 59, 59)},
        {"Month whose weeks are the month: no widening", QStringLiteral("Month"), none, 1, at(2010, 2, 10), true,
         at(2010, 2, 1), at(2010, 2, 28, 23, 59, 59)},
        {"Year", QStringLiteral("Year"), none, 1, at(2005, 7, 4, 9), false, at(2005, 1, 1),
         at(2005, 12, 31, 23, 59, 59)},
        {"List: the date's day", QStringLiteral("List"), week(5), 1, wednesday, false, at(2005, 3, 9),
         at(2005, 3, 9, 23, 59, 59)},
        {"a theme nobody knows: the date's day", QStringLiteral("Agenda"), none, 1, wednesday, false,
         at(2005, 3, 9), at(2005, 3, 9, 23, 59, 59)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Comes before the layout and the range are made, so that both see the week start of this
        // case.
        setWeekStart(c.weekStart);
        const CalendarLayout layout(c.layout, c.theme, QStringLiteral("Vertical"));
        const DyCalendarViewRange range = CalendarRanges::rangeForDate(c.date, layout, c.theme, c.cacheMethod);
        EXPECT_EQ(text(range.start), text(c.start));
        EXPECT_EQ(text(range.end), text(c.end));
        // These functions compute only the bounds; the selected date is left for the caller to
        // fill.
        EXPECT_FALSE(range.selected.isValid());
    }
}

TEST_F(RangesTest, HorizontalWeekUsesItsOwnColumnsAndRows)
{
    // One column of seven rows: seven days from the date.
    setWeekStart(1);
    // The empty settings leave the horizontal defaults in force. The range is also seven days
    // long, but with one column it is not moved to the week start: it begins on Wednesday the 9th,
    // not on Monday the 7th.
    const CalendarLayout layout({}, QStringLiteral("Week"), QStringLiteral("Horizontal"));
    const auto range = CalendarRanges::rangeForDate(at(2005, 3, 9, 10), layout, QStringLiteral("Week"));
    EXPECT_EQ(text(range.start), text(at(2005, 3, 9)));
    EXPECT_EQ(text(range.end), text(at(2005, 3, 15, 23, 59, 59)));
}

TEST_F(RangesTest, FixedRangesAroundADate)
{
    // Must come before the table, because its entries compute their ranges while the table is
    // being built.
    setWeekStart(1);
    // A leap day that is also a Sunday. In weeks from Monday it is the last day, so the week goes
    // back to the 23rd, and the month has to end on the 29th.
    const CalendarDate date = at(2004, 2, 29, 18);
    struct Case {
        const char* what;
        DyCalendarViewRange range;
        CalendarDate start;
        CalendarDate end;
    };
    const std::vector<Case> cases = {
        {"day", CalendarRanges::rangeForDayWithDate(date), at(2004, 2, 29), at(2004, 2, 29, 23, 59, 59)},
        {"week", CalendarRanges::rangeForWeekWithDate(date), at(2004, 2, 23), at(2004, 2, 29, 23, 59, 59)},
        {"month", CalendarRanges::rangeForMonthWithDate(date), at(2004, 2, 1), at(2004, 2, 29, 23, 59, 59)},
        {"year", CalendarRanges::rangeForYearWithDate(date), at(2004, 1, 1), at(2004, 12, 31, 23, 59, 59)},
        {"no date", CalendarRanges::rangeForMonthWithDate(CalendarDate()), CalendarDate(), CalendarDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(text(c.range.start), text(c.start));
        EXPECT_EQ(text(c.range.end), text(c.end));
        EXPECT_FALSE(c.range.selected.isValid());
    }
}

TEST_F(RangesTest, StoredRangesDropTheZoneAndCompareToTheSecond)
{
    CalendarModel model;
    const QTimeZone tokyo("Asia/Tokyo");
    // Midnight in Tokyo is 16:00 of the day before in Berlin. If the model kept the instant
    // instead of the wall-clock time, its start would fall on 6 March.
    const CalendarDate start = CalendarDate::dateWithYear(2005, 3, 7, 0, 0, 0, tokyo);
    const CalendarDate end = CalendarDate::dateWithYear(2005, 3, 13, 23, 59, 59, tokyo);
    model.setCalendarRange({start, end, CalendarDate::dateWithYear(2005, 3, 9, 12, 0, 0, tokyo)});

    // The same wall-clock times, now in the default zone; the fetch range follows.
    EXPECT_EQ(model.calendarRange().start, at(2005, 3, 7));
    EXPECT_EQ(model.calendarRange().end, at(2005, 3, 13, 23, 59, 59));
    EXPECT_EQ(model.selectedDate(), at(2005, 3, 9, 12));
    EXPECT_EQ(model.fetchRange().start, at(2005, 3, 7));
    EXPECT_EQ(model.fetchRange().end, at(2005, 3, 13, 23, 59, 59));

    // The dependence goes one way: a new view range sets the fetch range too, but a new fetch
    // range leaves the view where it was.
    model.setFetchRangeFrom(at(2005, 3, 1), at(2005, 3, 31));
    EXPECT_EQ(model.calendarRange().start, at(2005, 3, 7)) << "the fetch range alone does not move the view";

    struct Case {
        const char* what;
        double startShift;
        double endShift;
        bool equal;
    };
    // What counts is the distance between the bounds, which must be under a second. Cutting off
    // fractions would not do: 0.999 seconds before 23:59:59 is 23:59:58.001, which has another
    // whole second but still has to be equal.
    const std::vector<Case> cases = {
        {"the same", 0, 0, true},
        {"start half a second later", 0.5, 0, true},
        {"end just under a second earlier", 0, -0.999, true},
        {"start a second later", 1, 0, false},
        {"end a second earlier", 0, -1, false},
    };
    const CalendarDate viewStart = at(2005, 3, 7);
    const CalendarDate viewEnd = at(2005, 3, 13, 23, 59, 59);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The selected date of 1999 differs from the model's on purpose, as it must not take part
        // in the comparison.
        const DyCalendarViewRange other{viewStart.dateByAddingTimeInterval(c.startShift),
                                        viewEnd.dateByAddingTimeInterval(c.endShift), at(1999, 1, 1)};
        EXPECT_EQ(model.isEqualToRange(other), c.equal);
    }
    // One absent bound is enough to make the ranges unequal, even when the starts agree.
    EXPECT_FALSE(model.isEqualToRange({viewStart, CalendarDate(), CalendarDate()}));

    // Both bounds belong to the range; one second past the end is outside.
    EXPECT_TRUE(model.containsInRangeForDate(viewStart));
    EXPECT_TRUE(model.containsInRangeForDate(viewEnd));
    EXPECT_FALSE(model.containsInRangeForDate(viewEnd.dateByAddingTimeInterval(1)));
    EXPECT_FALSE(model.containsInRangeForDate(CalendarDate()));

    // A model without an end compares and contains nothing.
    model.setDateRangeFrom(viewStart, CalendarDate());
    EXPECT_FALSE(model.isEqualToRange({viewStart, viewEnd, CalendarDate()}));
    EXPECT_FALSE(model.containsInRangeForDate(viewStart));
}

TEST_F(RangesTest, DayLookupFilesTheMonthButNeverMakesADay)
{
    CalendarModel model;
    const CalendarDate date = at(2005, 3, 9, 10);
    // The order of these calls is the test. The month lookup alone files nothing and finds
    // nothing; the day lookup then finds no day either, but leaves an empty month behind, which
    // the next month lookup returns.
    EXPECT_FALSE(model.monthModelForDate(date));
    EXPECT_FALSE(model.dayModelForDate(date));
    const auto month = model.monthModelForDate(date);
    ASSERT_TRUE(month);
    EXPECT_EQ(month->year(), 2005u);
    EXPECT_EQ(month->month(), 3u);
    EXPECT_TRUE(month->dayModels().empty());
    // The lookups share one entry; the repeated month lookup did not add a second.
    EXPECT_EQ(model.monthDictionary().size(), 1u);

    // A filed day is found from any time of that day, in the same month model.
    auto day = DayModel::modelWithDate(at(2005, 3, 9));
    // Filed under midnight, yet found at 23:59:59 below, because the lookup goes by the day and
    // not by the exact time.
    month->setDayModel(day, at(2005, 3, 9));
    EXPECT_EQ(model.dayModelForDate(at(2005, 3, 9, 23, 59, 59)), day);
    EXPECT_FALSE(model.dayModelForDate(at(2005, 3, 10)));
    EXPECT_EQ(model.monthModelForDate(date), month);

    EXPECT_FALSE(model.dayModelForDate(CalendarDate()));
    // Filing a day in its month does not put it in the model's list of days. Lookup by index and
    // containsModelForDate go by that list, so they still find nothing although dayModelForDate
    // finds 9 March.
    EXPECT_FALSE(model.dayModelForDay(0));
    EXPECT_FALSE(model.containsModelForDate(date));
}

// The days in the order of the model's list, such as "2005-03-09", so that first and last can be
// compared as text.
QStringList dayTexts(const CalendarModel& model)
{
    QStringList days;
    for (const auto& day : model.days())
        days << day->date().descriptionWithCalendarFormat(CalendarDate::DayFormat);
    return days;
}

TEST_F(RangesTest, BuildingADayWeekMonthOrYear)
{
    setWeekStart(1);
    const CalendarDate wednesday = at(2005, 3, 9, 14, 30);
    struct Case {
        const char* what;
        std::function<void(CalendarModel&)> build;
        int count;
        QString first;
        QString last;
    };
    // An alignment by itself does not move the week. Only the case that also passes true leaves
    // the week start aside and runs from three days before the 9th to three days after it. The
    // year build makes twelve days, one for each month, not a model for every date.
    const std::vector<Case> cases = {
        {"day", [&](CalendarModel& m) { m.buildDayModelForDate(wednesday); }, 1, QStringLiteral("2005-03-09"),
         QStringLiteral("2005-03-09")},
        {"calendar week", [&](CalendarModel& m) { m.buildWeekModelForDate(wednesday); }, 7,
         QStringLiteral("2005-03-07"), QStringLiteral("2005-03-13")},
        {"week aligned on the last date is the calendar week",
         [&](CalendarModel& m) { m.buildWeekModelForDate(wednesday, DateAlignLastDate); }, 7,
         QStringLiteral("2005-03-07"), QStringLiteral("2005-03-13")},
        {"week around the date",
         [&](CalendarModel& m) { m.buildWeekModelForDate(wednesday, DateAlignMiddleDate, true); }, 7,
         QStringLiteral("2005-03-06"), QStringLiteral("2005-03-12")},
        {"month", [&](CalendarModel& m) { m.buildMonthModelForDate(wednesday); }, 31, QStringLiteral("2005-03-01"),
         QStringLiteral("2005-03-31")},
        {"year: the first of every month", [&](CalendarModel& m) { m.buildYearModelForDate(wednesday); }, 12,
         QStringLiteral("2005-01-01"), QStringLiteral("2005-12-01")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new model for each case keeps the days of one build out of the count of the next.
        CalendarModel model;
        c.build(model);
        const QStringList days = dayTexts(model);
        // Fatal, because first() and last() below need a list that is not empty.
        ASSERT_EQ(days.size(), c.count);
        EXPECT_EQ(days.first(), c.first);
        EXPECT_EQ(days.last(), c.last);
    }

    CalendarModel model;
    model.buildMonthModelForDate(wednesday);
    // Membership goes by day: 23:00 on the last day still belongs to the built month.
    EXPECT_TRUE(model.containsModelForDate(at(2005, 3, 31, 23)));
    EXPECT_FALSE(model.containsModelForDate(at(2005, 4, 1)));
    // The index starts at 0, so 8 is the ninth day of March, and 31 is one past the last index,
    // 30.
    EXPECT_EQ(model.dayModelForDay(8), model.dayModelForDate(wednesday));
    EXPECT_FALSE(model.dayModelForDay(31));
}

TEST_F(RangesTest, ModelOfAYearHoldsOneDayPerMonth)
{
    // The days come from the date alone, so a location with nothing behind it is enough here.
    const auto model = CalendarModel::modelForYear(at(2005, 3, 9), DyDocumentLocation::withPath(QStringLiteral("/nowhere/Year.calendar")));
    ASSERT_TRUE(model);
    const QStringList days = dayTexts(*model);
    ASSERT_EQ(days.size(), 12);
    EXPECT_EQ(days.first(), QStringLiteral("2005-01-01"));
    EXPECT_EQ(days.last(), QStringLiteral("2005-12-01"));
    // An invalid date falls back to the current one, which the fixed clock makes 14 December 2026.
    // A calendar week contains its own date whatever the first weekday is, so none has to be set.
    const auto week = CalendarModel::modelForWeek(CalendarDate(), DyDocumentLocation::withPath(QStringLiteral("/nowhere/Week.calendar")));
    EXPECT_TRUE(week->containsModelForDate(CalendarDate::now())) << "no date: this week";
}

TEST_F(RangesTest, OccurrencesOfRepeatedItemsInARange)
{
    // Every day from 7 March, 10:00 to 11:00: one red, one without a colour.
    const auto daily = [](const char* uid, const char* color) {
        auto item = std::make_shared<Appointment>();
        item->setUid(QString::fromLatin1(uid));
        item->setStartTime(at(2005, 3, 7, 10));
        item->setEndTime(at(2005, 3, 7, 11));
        auto rule = std::make_shared<Recurrence>();
        // Only the frequency is set, with neither an end nor a count, so the series reaches any
        // later range.
        rule->setFrequence(QStringLiteral("daily"));
        item->setRecurrence(rule);
        // Without a colour the setter is not called at all, and the occurrence then reports an
        // empty one.
        if (color)
            item->setColor(QString::fromLatin1(color));
        return item;
    };
    CalendarModel model;
    // Without repeated items there is no list to read, so the result itself tests as false; the
    // last two checks of this test expect the same.
    EXPECT_FALSE(model.repeatedEventsFromDate(at(2005, 3, 8), at(2005, 3, 9, 23, 59, 59))) << "no repeated items";
    model.items().insertRepeatedEvent(daily("red", "#ff0000"));
    model.items().insertRepeatedEvent(daily("plain", nullptr));
    // The occurrence of 9 March of "red" is replaced.
    auto replacement = std::make_shared<Appointment>();
    replacement->setUid(QStringLiteral("red"));
    // The replacement carries the uid of the series and names, by its original start of 10:00, the
    // occurrence it stands for. Its own start is 15:00.
    replacement->setRecurid(at(2005, 3, 9, 10));
    replacement->setStartTime(at(2005, 3, 9, 15));
    model.items().insertRecuridEvent(replacement);
    // The replacement is tied to its series where both are filed on its day.
    model.buildWeekModelForDate(at(2005, 3, 9));
    model.updateRecuridModels();
    // Checked first, so that a link that was not made shows up here and not as a puzzling extra
    // occurrence below.
    ASSERT_TRUE(model.recurringEventForReplaced(*replacement));

    // Two days of two daily series would give four occurrences. The one of "red" on the 9th is
    // replaced and drops out, which leaves three. The replacement at 15:00 is not returned either,
    // as only occurrences made from the rules are listed.
    const auto occurrences = model.repeatedEventsFromDate(at(2005, 3, 8), at(2005, 3, 9, 23, 59, 59));
    ASSERT_TRUE(occurrences);
    // Each entry is uid, day, hour and colour. The entries of "plain" therefore end in a space,
    // with nothing after it. The list is compared in order, and "red", inserted first, comes
    // first.
    QStringList seen;
    for (const auto& occurrence : *occurrences)
        seen << occurrence->uid() + QLatin1Char(' ') +
                    occurrence->startTime().descriptionWithCalendarFormat(QStringLiteral("%d %H")) +
                    QLatin1Char(' ') + occurrence->color();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("red 08 10 #ff0000"), QStringLiteral("plain 08 10 "),
                                 QStringLiteral("plain 09 10 ")}));

    EXPECT_FALSE(model.repeatedEventsFromDate(at(2005, 3, 8), CalendarDate())) << "both dates are needed";
    EXPECT_FALSE(model.repeatedEventsFromDate(at(2005, 3, 1), at(2005, 3, 5, 23, 59, 59))) << "before the series";
}

TEST_F(RangesTest, TitlesOfRanges)
{
    // Leaves the selected date invalid unless one is given, which the cases need to tell a flag
    // without a date from a flag with one.
    const auto range = [](CalendarDate start, CalendarDate end, CalendarDate selected = CalendarDate()) {
        return DyCalendarViewRange{start, end, selected};
    };
    struct Case {
        const char* what;
        QString theme;
        DyCalendarViewRange range;
        bool useSelectedDay;
        QString title; // null: none
    };
    // Has a selected day, yet the cases without the flag must ignore it.
    const auto march7to13 = range(at(2005, 3, 7), at(2005, 3, 13, 23, 59, 59), at(2005, 3, 9, 12));
    // A week names month and year once where both ends share them, and twice where they differ. A
    // single day uses the short month name, while the selected day of a week, month or year uses
    // the full one. The words for today and tomorrow depend on the fixed clock: the 14th is today
    // and the 15th tomorrow. In a year the selected date counts only inside the range, so 5
    // January 2006 leaves the title "2005".
    const std::vector<Case> cases = {
        {"week in one month", QStringLiteral("Week"), march7to13, false, QStringLiteral("March 7 – 13, 2005")},
        {"week across months", QStringLiteral("Week"), range(at(2005, 2, 28), at(2005, 3, 6, 23, 59, 59)), false,
         QStringLiteral("February 28 – March 6, 2005")},
        {"week across years", QStringLiteral("Week"), range(at(2004, 12, 27), at(2005, 1, 2, 23, 59, 59)), false,
         QStringLiteral("December 27, 2004 – January 2, 2005")},
        {"week with its selected day", QStringLiteral("Week"), march7to13, true, QStringLiteral("March 9, 2005")},
        {"several days are titled as a week", QStringLiteral("Day"),
         range(at(2005, 3, 9), at(2005, 3, 14, 23, 59, 59)), false, QStringLiteral("March 9 – 14, 2005")},
        {"one day", QStringLiteral("Day"), range(at(2005, 3, 9), at(2005, 3, 9, 23, 59, 59)), false,
         QStringLiteral("Mar 9, 2005")},
        {"one day without an end", QStringLiteral("Day"), range(at(2005, 3, 9), CalendarDate()), false,
         QStringLiteral("Mar 9, 2005")},
        {"today with the selected day gets its word", QStringLiteral("Day"),
         range(at(2026, 12, 14), at(2026, 12, 14, 23, 59, 59), at(2026, 12, 14, 9)), true,
         QStringLiteral("Today: Dec 14, 2026")},
        {"month", QStringLiteral("Month"), range(at(2005, 3, 1), at(2005, 3, 31, 23, 59, 59), at(2005, 3, 15)),
         false, QStringLiteral("March 2005")},
        {"month with its selected day", QStringLiteral("Month"),
         range(at(2026, 12, 1), at(2026, 12, 31, 23, 59, 59), at(2026, 12, 15)), true,
         QStringLiteral("Tomorrow: December 15, 2026")},
        {"year", QStringLiteral("Year"), range(at(2005, 1, 1), at(2005, 12, 31, 23, 59, 59)), false,
         QStringLiteral("2005")},
        {"year with the selected date outside: the plain year", QStringLiteral("Year"),
         range(at(2005, 1, 1), at(2005, 12, 31, 23, 59, 59), at(2006, 1, 5)), true, QStringLiteral("2005")},
        {"year with the flag but no selected date", QStringLiteral("Year"),
         range(at(2005, 1, 1), at(2005, 12, 31, 23, 59, 59)), true, QStringLiteral("2005")},
        {"year with its selected day", QStringLiteral("Year"),
         range(at(2005, 1, 1), at(2005, 12, 31, 23, 59, 59), at(2005, 6, 1)), true, QStringLiteral("June 1, 2005")},
        {"a week without a start has no title", QStringLiteral("Week"), range(CalendarDate(), at(2005, 3, 6)), false,
         QString()},
        {"List has no title", QStringLiteral("List"), march7to13, false, QString()},
    };
    CalendarModel model;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString title = CalendarRanges::descriptionForCalendarType(c.theme, c.range, c.useSelectedDay);
        EXPECT_EQ(title, c.title);
        // Qt treats a null string and an empty one as equal, so this second check is what tells
        // "no title" from an empty title.
        EXPECT_EQ(title.isNull(), c.title.isNull());
    }

    // The model's own range, with and without its selected day.
    model.setCalendarRange(march7to13);
    // The flag is off unless it is passed, so a selected date stored in the model does not change
    // the title by itself.
    EXPECT_EQ(CalendarRanges::descriptionForCalendarType(QStringLiteral("Week"), model.calendarRange()), QStringLiteral("March 7 – 13, 2005"));
    EXPECT_EQ(CalendarRanges::descriptionForCalendarType(QStringLiteral("Week"), model.calendarRange(), true), QStringLiteral("March 9, 2005"));
}

// A fetch delegate that turns away the element of one uid.
class RejectingDelegate : public platform::Object, public DyXMLFetchDelegate {
public:
    explicit RejectingDelegate(QString uid) : m_uid(std::move(uid)) {}
    // Always gives a definite answer, never an empty optional. With "A-2" as the uid, the record
    // "A-2" gets false and "A-1" true; an element that is not a generic record is let through.
    std::optional<bool> willQualifyElement(const platform::ObjectRef& element) override
    {
        const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
        return !record || record->valueForKey(QStringLiteral("uid")).toString() != m_uid;
    }

private:
    QString m_uid;
};

// Two calendar packages on disk, loaded into the editing context:
// A holds the appointments "A-1", "A-2" and "same", the to-do "A-T" and the
// notes "A-N" and "same"; B holds the appointment "B-1" and a note without a uid.
class StoredCalendarsTest : public RangesTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The uid "same" is given to an appointment and to a note, so that the order of a search
        // shows in its result. The note in B has no uid, so that a search with an empty identifier
        // has something it could wrongly match.
        writePackage(QStringLiteral("A.calendar"),
                     {QStringLiteral("<Appointment uid=\"A-1\" startTime=\"2005-03-09 10:00:00\"/>"),
                      QStringLiteral("<Appointment uid=\"A-2\" startTime=\"2005-03-10 10:00:00\"/>"),
                      QStringLiteral("<Appointment uid=\"same\" startTime=\"2005-03-11 10:00:00\"/>")},
                     {QStringLiteral("<ToDo uid=\"A-T\" status=\"needs-action\"/>")},
                     {QStringLiteral("<Note uid=\"A-N\"/>"), QStringLiteral("<Note uid=\"same\"/>")});
        writePackage(QStringLiteral("B.calendar"),
                     {QStringLiteral("<Appointment uid=\"B-1\" startTime=\"2005-03-09 12:00:00\"/>")}, {},
                     {QStringLiteral("<Note status=\"draft\"/>")});
        // The packages must be on disk by now, since load reads them at once.
        m_a = load(QStringLiteral("A.calendar"));
        m_b = load(QStringLiteral("B.calendar"));
    }
    void TearDown() override
    {
        for (const auto& calendar : {m_a, m_b})
            if (calendar)
                context().closeDocumentsForPath(DyDocumentLocation::withDocumentPath(pathOf(calendar)), CalendarModel::entities());
    }

    static DyXMLEditingContext& context() { return DyXMLEditingContext::defaultEditingContext(); }
    // The one spelling of a package's location used for loading, for checking and for closing, so
    // that all three mean the same documents.
    static QString pathOf(const DyCalendarRef& calendar)
    {
        return DyDocumentLocation::absoluteString(calendar->usedLocation().url());
    }

    void writePackage(const QString& name, const QStringList& events, const QStringList& todos,
                      const QStringList& notes)
    {
        const QString folder = QDir(m_dir.path()).filePath(name);
        ASSERT_TRUE(QDir().mkpath(folder));
        // Returns nothing so that ASSERT can be used inside. A failure ends only this one
        // document, and the calls for the others still run.
        const auto write = [&](const char* entity, const QStringList& items) {
            QFile file(QDir(folder).filePath(QString::fromLatin1(entity) + QStringLiteral(".xml")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The entity name is filled in before the items are appended, so a percent sign in an
            // item is never read as a placeholder.
            QString body = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                          "<!DOCTYPE daybrookml PUBLIC \"-//NORWENT//DTD DAYBROOKML 1.0//EN\" "
                                          "\"http://www.norwent.com/DTD/daybrookml_1.0.xml\">\n\n<%1>\n")
                               .arg(QString::fromLatin1(entity));
            for (const QString& item : items)
                body += QStringLiteral("    ") + item + QLatin1Char('\n');
            body += QStringLiteral("</%1>\n").arg(QString::fromLatin1(entity));
            file.write(body.toUtf8());
        };
        write("events", events);
        write("todos", todos);
        write("notes", notes);
    }

    DyCalendarRef load(const QString& name)
    {
        auto calendar = DyCalendar::calendarWithURL(DyDocumentLocation::withPath(QDir(m_dir.path()).filePath(name)));
        // Loads events, to-dos and notes alike, because the searches and the entity lists below
        // rely on all three.
        for (const QString& entity : CalendarModel::entities())
            context().loadElementsForDocumentPath(DyDocumentLocation::withSearchPath(pathOf(calendar)), entity);
        // The documents were asked for through a search path and are looked up here through a
        // document path; both are made from the same string.
        EXPECT_TRUE(context().hasDocumentsForPath(DyDocumentLocation::withDocumentPath(pathOf(calendar))));
        return calendar;
    }

    // Keeps three results apart: no list gives "nothing", a record without a uid gives an empty
    // string, and an element that is not a generic record gives "?".
    static QStringList uids(const std::optional<DyXMLNodeList>& elements)
    {
        QStringList result;
        if (!elements)
            return {QStringLiteral("nothing")};
        for (const auto& element : *elements) {
            const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
            result << (record ? record->valueForKey(QStringLiteral("uid")).toString() : QStringLiteral("?"));
        }
        return result;
    }

    static std::shared_ptr<DyXMLFetchSpecification> everything(const QVariantMap& userInfo)
    {
        // Accepts every element, so the result depends only on the calendars and the delegate in
        // the user info.
        DyXMLFetchSelector all{QStringLiteral("all:"),
                               [](const platform::ObjectRef&, const QVariant&) { return std::optional<bool>(true); }};
        return DyXMLFetchSpecification::fetchSpecificationWithEntityName(QStringLiteral("events"), all, userInfo);
    }

    QTemporaryDir m_dir;
    DyCalendarRef m_a;
    DyCalendarRef m_b;
};

TEST_F(StoredCalendarsTest, FetchBySpecificationOverTheListedCalendars)
{
    auto model = std::make_shared<CalendarModel>();
    // Must come before setCalendar, as it checks the model while it has no data.
    EXPECT_FALSE(model->eventsForFetchSpecification(everything({}))) << "no data loaded";
    model->setCalendar(m_a);
    ASSERT_TRUE(model->hasData());

    const auto unloaded = std::make_shared<DyCalendar>(); // no used URL
    // Has the same used URL as m_a, so a list with both names one package twice.
    const auto sameAsA = DyCalendar::calendarWithURL(m_a->usedLocation());
    // Wraps each calendar under its own reference type. One case below wraps it as a plain object
    // reference instead, and the fetch has to accept both.
    const auto listed = [](const DyCalendarList& calendars) {
        QVariantList list;
        for (const auto& calendar : calendars)
            list << QVariant::fromValue(calendar);
        return list;
    };
    struct Case {
        const char* what;
        QVariantMap userInfo;
        QStringList uids;
    };
    const auto rejecting = std::make_shared<RejectingDelegate>(QStringLiteral("A-2"));
    // The model was given only calendar A, yet the events of B are found and come first: the
    // calendars of the request decide, not those of the model. With A and B listed, the first
    // place in the list also fixes the order, so "B-1" comes before the three of A.
    const std::vector<Case> cases = {
        {"calendars in the listed order; one without a used URL is skipped",
         {{QStringLiteral("calendars"), listed({m_b, unloaded, m_a})}},
         {QStringLiteral("B-1"), QStringLiteral("A-1"), QStringLiteral("A-2"), QStringLiteral("same")}},
        {"a calendar listed twice gives its elements once",
         {{QStringLiteral("calendars"), listed({m_b, sameAsA, m_a})}},
         {QStringLiteral("B-1"), QStringLiteral("A-1"), QStringLiteral("A-2"), QStringLiteral("same")}},
        {"calendars as plain objects", {{QStringLiteral("calendars"), QVariantList{QVariant::fromValue(platform::ObjectRef(m_b))}}},
         {QStringLiteral("B-1")}},
        {"the request's delegate qualifies the elements",
         {{QStringLiteral("calendars"), listed({m_a})},
          {QStringLiteral("delegate"), QVariant::fromValue(platform::ObjectRef(rejecting))}},
         {QStringLiteral("A-1"), QStringLiteral("same")}},
        {"only calendars without data: nothing", {{QStringLiteral("calendars"), listed({unloaded})}},
         {QStringLiteral("nothing")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Kept in a variable so that it can be looked at after the fetch. The delegate in the user
        // info has to work without being set on this object, which a caller may use again.
        const auto specification = everything(c.userInfo);
        EXPECT_EQ(uids(model->eventsForFetchSpecification(specification)), c.uids);
        EXPECT_EQ(specification->delegate(), nullptr) << "the caller's specification is left as it was";
    }
}

TEST_F(StoredCalendarsTest, SearchByIdentifierThroughEventsTodosAndNotes)
{
    auto model = std::make_shared<CalendarModel>();
    struct Case {
        const char* what;
        QString identifier;
        DyCalendarRef calendar;
        QString className; // null: not found
    };
    // The search goes through events, then to-dos, then notes, and stops at the first match, so
    // "same" gives the appointment and never the note. It stays inside the calendar it is given. A
    // null class name stands for no result.
    const std::vector<Case> cases = {
        {"an appointment", QStringLiteral("A-1"), m_a, QStringLiteral("Appointment")},
        {"a to-do", QStringLiteral("A-T"), m_a, QStringLiteral("ToDo")},
        {"a note, after the events and to-dos", QStringLiteral("A-N"), m_a, QStringLiteral("Note")},
        {"the events come first", QStringLiteral("same"), m_a, QStringLiteral("Appointment")},
        {"another calendar's item", QStringLiteral("B-1"), m_a, QString()},
        {"an unknown uid", QStringLiteral("Z-9"), m_a, QString()},
        {"no identifier never matches an item without a uid", QString(), m_b, QString()},
        {"a calendar without a used URL", QStringLiteral("A-1"), std::make_shared<DyCalendar>(), QString()},
        {"no calendar", QStringLiteral("A-1"), nullptr, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto found = CalendarSearch::searchEventWithIdentifier(c.identifier, c.calendar);
        EXPECT_EQ(found ? found->className() : QString(), c.className);
        // The class alone would not show that the right item was found, so the uid is compared as
        // well.
        if (found)
            EXPECT_EQ(found->uid(), c.identifier);
    }
    // The note exists in A and the wider search above finds it. Here the entity is fixed to
    // events, and the search must not move on to the others.
    const auto note = CalendarSearch::eventWithIdentifier(QStringLiteral("A-N"), m_a, QStringLiteral("events"));
    EXPECT_FALSE(note) << "one entity only";

    // The first calendar of a list with the same used URL.
    const auto sameAsA = DyCalendar::calendarWithURL(m_a->usedLocation());
    // The match goes by URL and the order of the list: m_b is passed over, and the entry before
    // m_a wins although m_a itself is in the list too.
    EXPECT_EQ(CalendarSearch::searchCalendar(m_a, {m_b, sameAsA, m_a}), sameAsA);
    EXPECT_EQ(CalendarSearch::searchCalendar(m_a, {m_b}), nullptr);
    // A calendar without a used URL has nothing to be matched by, so no entry is returned.
    EXPECT_EQ(CalendarSearch::searchCalendar(std::make_shared<DyCalendar>(), {m_a}), nullptr);
}

TEST_F(StoredCalendarsTest, EntityListsOfTheShownCalendars)
{
    auto model = std::make_shared<CalendarModel>();
    model->setCalendar(m_a);
    model->setCalendarsToDisplay(DyCalendarList{m_a, m_b});
    // Three appointments from A and one from B.
    EXPECT_EQ(uids(model->events()).size(), 4);
    EXPECT_EQ(uids(model->todos()), QStringList{QStringLiteral("A-T")});
    // The lists follow the order of the shown calendars, so the two notes of A come before the one
    // of B, which has no uid and shows as an empty string. The note "same" is kept although an
    // appointment has the same uid, because each entity has its own list.
    EXPECT_EQ(uids(model->notes()), (QStringList{QStringLiteral("A-N"), QStringLiteral("same"), QString()}));
}

} // namespace
