/*
 * Checks that the program's clock can be fixed at a moment or driven by a callable, and that
 * taking the replacement away brings back what was there before.
 */
#include "platform/core/CalendarDate.h"
#include "platform/core/Clock.h"

#include <gtest/gtest.h>

using platform::CalendarDate;
using platform::Clock;
using platform::FixedClock;

namespace {

QDateTime moment(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

TEST(ClockTest, FixedClockHoldsNowAndRestoresThePreviousSource)
{
    {
        FixedClock outer(moment("2005-03-27T10:00:00Z"));
        EXPECT_EQ(Clock::now(), moment("2005-03-27T10:00:00Z"));
        EXPECT_EQ(CalendarDate::now(QTimeZone::utc()).toUTC(), moment("2005-03-27T10:00:00Z"));
        {
            // Midnight at +01:00 is 23:00 UTC of the day before, and the clock answers in UTC.
            FixedClock inner(moment("2010-01-01T00:00:00+01:00"));
            EXPECT_EQ(Clock::now().toString(Qt::ISODate), QStringLiteral("2009-12-31T23:00:00Z"));
            // Milliseconds: 90 * 1000 moves the clock by 1 minute 30 seconds.
            inner.advance(90 * 1000);
            EXPECT_EQ(Clock::now(), moment("2009-12-31T23:01:30Z"));
        }
        EXPECT_EQ(Clock::now(), moment("2005-03-27T10:00:00Z"));
    }
    // Back on the system clock.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QDateTime now = Clock::now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, QDateTime::currentDateTimeUtc());
}

TEST(ClockTest, AnyCallableCanBeTheSource)
{
    qint64 ticks = 0;
    Clock::Source previous = Clock::setSource([&ticks] { return QDateTime::fromMSecsSinceEpoch(++ticks * 1000, Qt::UTC); });
    EXPECT_EQ(Clock::nowMSecsSinceEpoch(), 1000);
    EXPECT_EQ(Clock::nowMSecsSinceEpoch(), 2000);
    // The callable refers to the local ticks, so it has to go before the test returns. The empty
    // source put back stands for the system clock.
    Clock::setSource(previous);
    EXPECT_FALSE(previous);
    EXPECT_GT(Clock::nowMSecsSinceEpoch(), 2000);
}

} // namespace
