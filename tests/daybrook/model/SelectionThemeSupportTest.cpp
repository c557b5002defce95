#include "daybrook/model/SelectionThemeSupport.h"

#include "platform/core/Clock.h"
#include "platform/core/UserDefaults.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using platform::CalendarDate;

namespace {

// Berlin, Wednesday 2026-05-13 14:30:00, weeks starting on Monday.
class SelectionThemeSupportTest : public ::testing::Test {
protected:
    SelectionThemeSupportTest()
        : m_clock(QDateTime(QDate(2026, 5, 13), QTime(14, 30, 0), QTimeZone("Europe/Berlin")))
    {
        CalendarDate::setDefaultTimeZone(QTimeZone("Europe/Berlin"));
        platform::UserDefaults::standard().setVolatileObject(1, QStringLiteral("WeekStartsOnDay"));
    }
    ~SelectionThemeSupportTest() override
    {
        platform::UserDefaults::standard().removeVolatileObjectForKey(QStringLiteral("WeekStartsOnDay"));
        CalendarDate::setDefaultTimeZone(QTimeZone());
    }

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
        CalendarDate from;
        CalendarDate to;
        SelectionThemeSupport::selectionIntervalForTheme(QString::fromLatin1(c.theme), &from, &to);
        EXPECT_EQ(text(from), QString::fromLatin1(c.from)) << c.theme;
        EXPECT_EQ(text(to), QString::fromLatin1(c.to)) << c.theme;
    }
}

TEST_F(SelectionThemeSupportTest, MissingTermsLeaveTheCallersDates)
{
    const CalendarDate preset = CalendarDate::dateWithYear(2000, 1, 1, 0, 0, 0);
    CalendarDate from = preset;
    CalendarDate to = preset;
    SelectionThemeSupport::selectionIntervalForTheme(QStringLiteral("1D"), &from, &to);
    EXPECT_EQ(text(from), QStringLiteral("2026-05-14 00:00:00 +0200"));
    EXPECT_EQ(to, preset);

    // Only the wanted side is written.
    SelectionThemeSupport::selectionIntervalForTheme(QStringLiteral("-0D > 0D"), nullptr, &to);
    EXPECT_EQ(text(to), QStringLiteral("2026-05-13 23:59:59 +0200"));
}

TEST_F(SelectionThemeSupportTest, OneSideIsAnOffsetFromNow)
{
    EXPECT_EQ(SelectionThemeSupport::timeIntervalForDuration(QStringLiteral("0d"), true), -(14 * 3600 + 30 * 60));
    EXPECT_EQ(SelectionThemeSupport::timeIntervalForDuration(QStringLiteral("0d"), false), 9 * 3600 + 29 * 60 + 59);
    EXPECT_EQ(SelectionThemeSupport::timeIntervalForDuration(QStringLiteral("-0w"), true),
              SelectionThemeSupport::timeIntervalForDuration(QStringLiteral("0W"), true));
    EXPECT_EQ(SelectionThemeSupport::timeIntervalForDuration(QStringLiteral("D"), true), 0.0);
}

} // namespace
