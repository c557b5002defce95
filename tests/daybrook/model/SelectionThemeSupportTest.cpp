/*
 * Checks how theme expressions such as "-1W > 1W" become date ranges, and how the table of named
 * themes is read, edited and stored. Two fixtures pin the current moment, the time zone and the
 * week start, so that every expected date can be written out literally. Range tests feed tables of
 * expressions through selectionIntervalForTheme or timeIntervalForDuration. The table tests follow
 * an edit from the stored defaults into an editing copy, which is then applied or dropped.
 * Defaults and editing copy outlive a single test, so the fixtures clear what they set.
 */
#include "daybrook/model/SelectionThemeSupport.h"

#include "platform/core/Clock.h"
#include "platform/core/UserDefaults.h"

#include "support/QtPrinters.h"
#include "support/TestDates.h"

#include <gtest/gtest.h>

#include <QTimeZone>
#include <utility>

using platform::CalendarDate;

namespace {

// Berlin, Wednesday 2026-05-13 14:30:00, weeks starting on Monday.
class SelectionThemeSupportTest : public ::testing::Test {
protected:
    // The clock gets its zone explicitly because members are built before the constructor body
    // sets the default zone.
    SelectionThemeSupportTest()
        : m_clock(QDateTime(QDate(2026, 5, 13), QTime(14, 30, 0), QTimeZone("Europe/Berlin")))
    {
        CalendarDate::setDefaultTimeZone(QTimeZone("Europe/Berlin"));
        platform::UserDefaults::standard().setVolatileObject(1, QStringLiteral("WeekStartsOnDay"));
    }
    ~SelectionThemeSupportTest() override
    {
        // The standard defaults and the default zone are shared by the whole process, so a
        // leftover value would reach tests that run later.
        platform::UserDefaults::standard().removeVolatileObjectForKey(QStringLiteral("WeekStartsOnDay"));
        CalendarDate::setDefaultTimeZone(QTimeZone());
    }

    // Turns a date that was never written into the word "unset", so the tables can expect an
    // untouched side just like a real date.
    static QString text(const CalendarDate& date)
    {
        return date.isValid() ? date.descriptionWithCalendarFormat(CalendarDate::DefaultFormat) : QStringLiteral("unset");
    }

private:
    platform::FixedClock m_clock;
};

TEST_F(SelectionThemeSupportTest, ThemesGiveTheirRanges)
{
    struct Case {
        const char* theme;
        const char* from;
        const char* to;
    };
    // A zero amount widens to the bounds of its unit: "-0W" on Wednesday 13 May gives Monday the
    // 11th. Any other amount counts from today and rounds only to the day: "-4W" gives 15 April,
    // again a Wednesday. The from side takes 00:00:00 and the to side 23:59:59, each with the UTC
    // offset valid on that date, hence +0100 for February and December.
    const Case cases[] = {
        {"-0D > 0D", "2026-05-13 00:00:00 +0200", "2026-05-13 23:59:59 +0200"},
        {"-0D > 1D", "2026-05-13 00:00:00 +0200", "2026-05-14 23:59:59 +0200"},
        {"-0W > 0W", "2026-05-11 00:00:00 +0200", "2026-05-17 23:59:59 +0200"},
        {"-0M > 0M", "2026-05-01 00:00:00 +0200", "2026-05-31 23:59:59 +0200"},
        {"-0D > 0Y", "2026-05-13 00:00:00 +0200", "2026-12-31 23:59:59 +0100"},
        {"-7D > 7D", "2026-05-06 00:00:00 +0200", "2026-05-20 23:59:59 +0200"},
        {"-4W > 4W", "2026-04-15 00:00:00 +0200", "2026-06-10 23:59:59 +0200"},
        {"-3M > 3M", "2026-02-13 00:00:00 +0100", "2026-08-13 23:59:59 +0200"},
        {"-1Y > 1Y", "2025-05-13 00:00:00 +0200", "2027-05-13 23:59:59 +0200"},
        // The ">" may be left out, lower-case units and a plus sign are the same,
        // further terms are ignored, any white space separates.
        {"-2d 1w", "2026-05-11 00:00:00 +0200", "2026-05-20 23:59:59 +0200"},
        {" \t+1D\n>\t+1D  9Y", "2026-05-14 00:00:00 +0200", "2026-05-14 23:59:59 +0200"},
        // One term sets only the start.
        {"-0W", "2026-05-11 00:00:00 +0200", "unset"},
        // An invalid term is the current moment.
        {"* > 2X", "2026-05-13 14:30:00 +0200", "2026-05-13 14:30:00 +0200"},
        {"1 > 1DD", "2026-05-13 14:30:00 +0200", "2026-05-13 14:30:00 +0200"},
        // Amounts beyond any calendar are invalid rather than overflowing.
        {"-99999999999D > 4000000Y", "2026-05-13 14:30:00 +0200", "2026-05-13 14:30:00 +0200"},
        // Nothing at all.
        {"", "unset", "unset"},
        {"   ", "unset", "unset"},
    };
    for (const Case& c : cases) {
        // Both dates must be new for each case; kept across the loop, a side that is not written
        // would show the previous case's result instead of "unset".
        CalendarDate from;
        CalendarDate to;
        SelectionThemeSupport::selectionIntervalForTheme(QString::fromLatin1(c.theme), &from, &to);
        EXPECT_EQ(text(from), QString::fromLatin1(c.from)) << c.theme;
        EXPECT_EQ(text(to), QString::fromLatin1(c.to)) << c.theme;
    }
}

TEST_F(SelectionThemeSupportTest, MissingTermsLeaveTheCallersDates)
{
    // A date no tested theme can produce, so an unwanted write to the other side shows up.
    const CalendarDate preset = CalendarDate::dateWithYear(2000, 1, 1, 0, 0, 0);
    CalendarDate from = preset;
    CalendarDate to = preset;
    // A single term is always the from side, even when it points ahead: "1D" starts at midnight on
    // 14 May and leaves the to date alone.
    SelectionThemeSupport::selectionIntervalForTheme(QStringLiteral("1D"), &from, &to);
    EXPECT_EQ(text(from), QStringLiteral("2026-05-14 00:00:00 +0200"));
    EXPECT_EQ(to, preset);

    // Only the wanted side is written.
    SelectionThemeSupport::selectionIntervalForTheme(QStringLiteral("-0D > 0D"), nullptr, &to);
    EXPECT_EQ(text(to), QStringLiteral("2026-05-13 23:59:59 +0200"));
}

TEST_F(SelectionThemeSupportTest, OneSideIsAnOffsetFromNow)
{
    // Offsets are in seconds from the fixed 14:30:00. Back to midnight is 14 h 30 min, or -52200;
    // forward to 23:59:59 is 9 h 29 min 59 s, or 34199.
    EXPECT_EQ(SelectionThemeSupport::timeIntervalForDuration(QStringLiteral("0d"), true), -(14 * 3600 + 30 * 60));
    EXPECT_EQ(SelectionThemeSupport::timeIntervalForDuration(QStringLiteral("0d"), false), 9 * 3600 + 29 * 60 + 59);
    // A minus sign before zero changes nothing, since zero means the current unit either way.
    EXPECT_EQ(SelectionThemeSupport::timeIntervalForDuration(QStringLiteral("-0w"), true),
              SelectionThemeSupport::timeIntervalForDuration(QStringLiteral("0W"), true));
    // A unit without digits is invalid and stands for the current moment, so its offset is exactly
    // zero.
    EXPECT_EQ(SelectionThemeSupport::timeIntervalForDuration(QStringLiteral("D"), true), 0.0);
}

} // namespace

namespace {

// Berlin, Wednesday 2006-03-15 14:30:00 (summer time begins on 26 March),
// with either week start; the themes' settings start out missing.
class ThemesAtAFixedClock : public ::testing::Test {
protected:
    // Monday is the starting point; tests that need a Sunday week call setWeekStart(0) themselves.
    ThemesAtAFixedClock() { setWeekStart(1); }
    ~ThemesAtAFixedClock() override
    {
        defaults().removeVolatileObjectForKey(QStringLiteral("WeekStartsOnDay"));
        // Themes are stored with setObject, not as a volatile value, so they need their own
        // removal to leave the key missing for the next test.
        defaults().removeObjectForKey(SelectionThemeSupport::kDurationThemesKey);
        // An editing copy belongs to SelectionThemeSupport rather than to the fixture. If one
        // stayed behind, localThemes() in the next test would return it instead of the stored
        // table.
        SelectionThemeSupport::dropEditingCopy();
    }

    static platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
    static void setWeekStart(int day) { defaults().setVolatileObject(day, QStringLiteral("WeekStartsOnDay")); }

    // The from and to dates of a theme, "none" for a date left unset.
    static std::pair<QString, QString> range(const QString& theme)
    {
        // Starting from unset dates is what makes "none" mean that the theme did not write that
        // side.
        CalendarDate from;
        CalendarDate to;
        SelectionThemeSupport::selectionIntervalForTheme(theme, &from, &to);
        return {textOf(from), textOf(to)};
    }

    // Declared before the clock, so the zone is in force first and is given up last.
    platform::DefaultTimeZoneScope m_zone{"Europe/Berlin"};
    // The text carries its own UTC offset, so the moment does not depend on the default zone.
    static QDateTime moment(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }

    platform::FixedClock m_clock{moment("2006-03-15T14:30:00+01:00")};
};

TEST_F(ThemesAtAFixedClock, EveryFactoryThemeAndExpressionFormGivesItsRange)
{
    struct Case {
        const char* theme;
        // 0 starts the week on Sunday, 1 on Monday. It matters only for zero weeks: "-0W" gives
        // Sunday 12 March or Monday 13 March, while "-4W" counts 28 days back whatever the week
        // start.
        int weekStart;
        const char* from;
        const char* to;
    };
    // Summer time starts within the month, so one range can carry two offsets: "-0M > 0M" begins
    // at +0100 and ends on 31 March at +0200.
    const Case cases[] = {
        {"-0D > 0D", 1, "2006-03-15 00:00:00 +0100", "2006-03-15 23:59:59 +0100"},
        {"-0D > 1D", 1, "2006-03-15 00:00:00 +0100", "2006-03-16 23:59:59 +0100"},
        {"-0W > 0W", 1, "2006-03-13 00:00:00 +0100", "2006-03-19 23:59:59 +0100"},
        {"-0W > 0W", 0, "2006-03-12 00:00:00 +0100", "2006-03-18 23:59:59 +0100"},
        {"-0M > 0M", 1, "2006-03-01 00:00:00 +0100", "2006-03-31 23:59:59 +0200"},
        {"-0D > 0W", 1, "2006-03-15 00:00:00 +0100", "2006-03-19 23:59:59 +0100"},
        {"-0D > 0W", 0, "2006-03-15 00:00:00 +0100", "2006-03-18 23:59:59 +0100"},
        {"-0D > 0M", 1, "2006-03-15 00:00:00 +0100", "2006-03-31 23:59:59 +0200"},
        {"-0D > 0Y", 1, "2006-03-15 00:00:00 +0100", "2006-12-31 23:59:59 +0100"},
        {"-7D > 7D", 1, "2006-03-08 00:00:00 +0100", "2006-03-22 23:59:59 +0100"},
        {"-14D > 14D", 1, "2006-03-01 00:00:00 +0100", "2006-03-29 23:59:59 +0200"},
        {"-4W > 4W", 0, "2006-02-15 00:00:00 +0100", "2006-04-12 23:59:59 +0200"},
        {"-6W > 6W", 1, "2006-02-01 00:00:00 +0100", "2006-04-26 23:59:59 +0200"},
        {"-3M > 3M", 1, "2005-12-15 00:00:00 +0100", "2006-06-15 23:59:59 +0200"},
        {"-6M > 6M", 1, "2005-09-15 00:00:00 +0200", "2006-09-15 23:59:59 +0200"},
        {"-1Y > 1Y", 1, "2005-03-15 00:00:00 +0100", "2007-03-15 23:59:59 +0100"},
        // Lower-case units, no sign (ahead), no ">", one side only.
        {"-0w > 0w", 0, "2006-03-12 00:00:00 +0100", "2006-03-18 23:59:59 +0100"},
        {"7d", 1, "2006-03-22 00:00:00 +0100", "none"},
        {"-1d 1M", 1, "2006-03-14 00:00:00 +0100", "2006-04-15 23:59:59 +0200"},
        // A leading ">" is an invalid from side: now.
        {"> 2D", 1, "2006-03-15 14:30:00 +0100", "2006-03-17 23:59:59 +0100"},
        // "*" is only the callers' convention: its one side is invalid.
        {"*", 1, "2006-03-15 14:30:00 +0100", "none"},
        {"", 1, "none", "none"},
        // No unit, another letter, more after the unit: now.
        {"7 > 3X", 1, "2006-03-15 14:30:00 +0100", "2006-03-15 14:30:00 +0100"},
        {"-1DW > 1dd", 0, "2006-03-15 14:30:00 +0100", "2006-03-15 14:30:00 +0100"},
    };
    for (const Case& c : cases) {
        // Set again for every case, because the previous one may have left the other week start.
        setWeekStart(c.weekStart);
        EXPECT_EQ(range(QString::fromLatin1(c.theme)), std::make_pair(QString::fromLatin1(c.from), QString::fromLatin1(c.to)))
            << c.theme << " week from " << c.weekStart;
    }
    // A side without a term leaves the caller's date as it was.
    const CalendarDate preset = momentIn("2000-01-01T00:00:00+01:00");
    CalendarDate from = preset;
    CalendarDate to = preset;
    // An empty theme writes neither side. "*" has one term, which belongs to the from side;
    // passing null there discards it, and the to date must still be the preset.
    SelectionThemeSupport::selectionIntervalForTheme(QString(), &from, &to);
    SelectionThemeSupport::selectionIntervalForTheme(QStringLiteral("*"), nullptr, &to);
    EXPECT_EQ(from, preset);
    EXPECT_EQ(to, preset);
}

TEST_F(ThemesAtAFixedClock, MonthsAndYearsFromADayTheTargetMonthLacksEndOnItsLastDay)
{
    struct Case {
        const char* now;
        const char* theme;
        const char* from;
        const char* to;
    };
    // The day is cut to the length of the target month, leap years included: 31 March 2008 less
    // one month is 29 February, but plus eleven months is 28 February 2009. Where the day exists
    // it is kept, as in 31 January 2006 less 13 months, 31 December 2004.
    const Case cases[] = {
        {"2006-03-31T14:30:00+02:00", "-1M > 1M", "2006-02-28 00:00:00 +0100", "2006-04-30 23:59:59 +0200"},
        {"2008-03-31T14:30:00+02:00", "-1M > 11M", "2008-02-29 00:00:00 +0100", "2009-02-28 23:59:59 +0100"},
        {"2008-02-29T14:30:00+01:00", "-1Y > 4Y", "2007-02-28 00:00:00 +0100", "2012-02-29 23:59:59 +0100"},
        {"2006-01-31T14:30:00+01:00", "-13M > 25m", "2004-12-31 00:00:00 +0100", "2008-02-29 23:59:59 +0100"},
    };
    for (const Case& c : cases) {
        // Moves the fixture's clock for this case only; the next case sets its own moment.
        m_clock.set(moment(c.now));
        EXPECT_EQ(range(QString::fromLatin1(c.theme)), std::make_pair(QString::fromLatin1(c.from), QString::fromLatin1(c.to)))
            << c.now << " " << c.theme;
    }
}

TEST_F(ThemesAtAFixedClock, ASideReachesTenThousandYearsAndNoFurther)
{
    // The mean Gregorian year in seconds. Ten thousand of them are 3652425 days, or exactly 521775
    // weeks, which gives the limits in the table.
    constexpr double year = 365.2425 * 86400;
    struct Case {
        const char* side;
        double years; // 0: invalid, the current moment
    };
    // Each unit is tried at its limit and one step beyond, so "3652425D" is accepted and
    // "-3652426D" is not. The twenty-digit amount shows that a number too large for an integer is
    // rejected instead of wrapping round.
    const Case cases[] = {
        {"10000Y", 10000}, {"-10000y", -10000}, {"120000M", 10000},  {"-521775W", -10000}, {"3652425D", 10000},
        {"10001Y", 0},     {"-120001M", 0},     {"521776W", 0},      {"-3652426D", 0},     {"99999999999999999999D", 0},
    };
    for (const Case& c : cases) {
        for (bool left : {true, false}) {
            // An invalid side is the current moment, and the clock stands still, so the difference
            // is exactly 0. Valid sides are rounded to the start or end of a day, which the
            // tolerance of 0.01 year, about 3.65 days, absorbs.
            const double offset = SelectionThemeSupport::timeIntervalForDuration(QString::fromLatin1(c.side), left);
            if (c.years == 0)
                EXPECT_EQ(offset, 0.0) << c.side;
            else
                EXPECT_NEAR(offset / year, c.years, 0.01) << c.side;
        }
    }
}

TEST_F(ThemesAtAFixedClock, TheStoredThemesAreTheFactoryOnesUntilAnArrayIsStored)
{
    using namespace SelectionThemeSupport;
    const QVariantList& factory = defaultThemes();
    // Stops the test here if the size is wrong, because the lines below index into the list.
    ASSERT_EQ(factory.size(), 15);
    EXPECT_EQ(localValueForRow(0), QStringLiteral("*"));
    EXPECT_EQ(localValueForRow(14), QStringLiteral("-1Y > 1Y"));
    // Row 0 keeps its key and is translated when shown; the others are stored translated.
    EXPECT_EQ(factory.at(0).toMap().value(QStringLiteral("name")), QStringLiteral("Theme0"));
    EXPECT_EQ(factory.at(1).toMap().value(QStringLiteral("name")), QStringLiteral("Today"));
    EXPECT_EQ(localNameForRow(0), QStringLiteral("All"));
    // The rows just outside 0 to 14. They give no record and null strings, which isNull() tells
    // apart from merely empty ones.
    for (int row : {-1, 15}) {
        EXPECT_FALSE(themeDictForRow(row)) << row;
        EXPECT_TRUE(localNameForRow(row).isNull()) << row;
        EXPECT_TRUE(localValueForRow(row).isNull()) << row;
    }

    // Something else than an array stands for nothing.
    defaults().setObject(QStringLiteral("-1D > 1D"), kDurationThemesKey);
    EXPECT_EQ(userThemes(), factory);
    // A stored table is read as it is; a typed name shows as itself.
    const QVariantList mine{QVariantMap{{"name", "Theme3"}, {"value", "-0W > 0W"}},
                            QVariantMap{{"name", "Next fortnight"}, {"value", "0D > 14D"}}};
    defaults().setObject(mine, kDurationThemesKey);
    EXPECT_EQ(localThemes(), mine);
    // Translation follows the key in the record, not its row: "Theme3" shows as "This Week" even
    // though it sits in row 0 here.
    EXPECT_EQ(localNameForRow(0), QStringLiteral("This Week"));
    EXPECT_EQ(localNameForRow(1), QStringLiteral("Next fortnight"));
    EXPECT_FALSE(themeDictForRow(2));
}

TEST_F(ThemesAtAFixedClock, EditsGoToACopyThatApplyStoresAndCancelForgets)
{
    using namespace SelectionThemeSupport;
    // Lists the raw records as "name=value" without translation, so a key such as "Theme1" stays
    // distinguishable from the text shown for it.
    const auto names = [] {
        QStringList result;
        for (const QVariant& record : localThemes())
            result.append(record.toMap().value(QStringLiteral("name")).toString() + QLatin1Char('=') +
                          record.toMap().value(QStringLiteral("value")).toString());
        return result;
    };
    const QVariantList mine{QVariantMap{{"name", "Theme0"}, {"value", "*"}},
                            QVariantMap{{"name", "Soon"}, {"value", "0D > 3D"}}};
    defaults().setObject(mine, kDurationThemesKey);

    // Editing a value writes the name as shown; adding inserts at a row or appends.
    setLocalValue(QStringLiteral("-1D > 1D"), 0);
    setLocalName(QStringLiteral("Later"), 1);
    // A new record is named after the row asked for and starts as "-2D > 4W", so row 1 yields
    // "Theme1" and pushes "Later" down. Row -1 goes to the end but still becomes "Theme-1".
    addThemeAtRow(1);
    addThemeAtRow(-1);
    addThemeAtRow(99);
    // Rows 0 to 3 are the ones expected to remain, so this takes away the row appended for 99. The
    // next two calls name rows that do not exist and must change nothing.
    deleteThemeAtRow(4);
    deleteThemeAtRow(-1);
    setLocalValue(QStringLiteral("1D"), 7);
    EXPECT_TRUE(hasEditingCopy());
    EXPECT_EQ(names(), (QStringList{"All=-1D > 1D", "Theme1=-2D > 4W", "Later=0D > 3D", "Theme-1=-2D > 4W"}));
    // The inserted record shows the translation of its key, although its value is not the one
    // "Today" has in the factory table.
    EXPECT_EQ(localNameForRow(1), QStringLiteral("Today"));
    // Until the copy is applied, userThemes() still reads the stored table while localThemes()
    // returns the edited one.
    EXPECT_EQ(userThemes(), mine);

    // Cancel forgets the edit; a second edit starts from the stored table again.
    dropEditingCopy();
    EXPECT_EQ(localThemes(), mine);
    // This edit opens a new copy from the stored table, so only "Soon" is left to be written, and
    // applying also closes the copy.
    deleteThemeAtRow(0);
    applyEditingCopy();
    EXPECT_FALSE(hasEditingCopy());
    EXPECT_EQ(names(), (QStringList{"Soon=0D > 3D"}));
    EXPECT_EQ(defaults().objectForKey(kDurationThemesKey).toList().size(), 1);

    // Applying without an edit stores nothing; the factory table is stored only on apply.
    defaults().removeObjectForKey(kDurationThemesKey);
    applyEditingCopy();
    EXPECT_FALSE(defaults().objectForKey(kDurationThemesKey).isValid());
    // Loads the factory table into the editing copy only; dropping that copy leaves the key as
    // missing as before.
    useFactoryThemes();
    dropEditingCopy();
    EXPECT_FALSE(defaults().objectForKey(kDurationThemesKey).isValid());
    defaults().setObject(mine, kDurationThemesKey);
    useFactoryThemes();
    EXPECT_EQ(localThemes(), defaultThemes());
    EXPECT_EQ(userThemes(), mine);
    // Only now does the factory table replace the stored one, as an array under the key.
    applyEditingCopy();
    EXPECT_EQ(defaults().objectForKey(kDurationThemesKey).toList(), defaultThemes());
}

// Needs no fixture: the number of rows is passed in, so neither the clock nor the stored themes
// play a part.
TEST(ThemeSelectionKeys, NameTheirRowOrRowZero)
{
    struct Case {
        const char* key;
        int row;
    };
    // "Theme" may stand anywhere in the key; white space and a plus sign may precede the digits,
    // and text after them is ignored, so "xTheme 7y" is row 7. With 15 rows the last valid one is
    // 14; a larger, negative, missing or overflowing number falls back to row 0.
    const Case cases[] = {
        {"Theme3", 3},   {"Theme14", 14},  {"xTheme 7y", 7}, {"Theme+2", 2}, {"Theme\t 9", 9},
        {"Theme15", 0},  {"Theme-1", 0},   {"Theme", 0},     {"", 0},        {"Duration4", 0},
        {"ThemeX4", 0},  {"Theme99999999999999999999", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectionThemeSupport::rowForSelectionKey(QString::fromLatin1(c.key), 15), c.row) << c.key;
    EXPECT_EQ(SelectionThemeSupport::selectionKeyForRow(12), QStringLiteral("Theme12"));
    // A key made from a valid row must lead back to that row.
    EXPECT_EQ(SelectionThemeSupport::rowForSelectionKey(SelectionThemeSupport::selectionKeyForRow(12), 15), 12);
}

} // namespace
