#pragma once

#include "DyFoundation/UserDefaultTimeUtilities.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/Clock.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/UserDefaults.h"

#include <gtest/gtest.h>

#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Dates in a fixed world: default zone Europe/Berlin, English names, now at
// Thursday 2005-03-10 12:00 in Berlin, weeks starting on Sunday.
class DateFixture : public ::testing::Test {
protected:
    using CalendarDate = platform::CalendarDate;

    DateFixture()
    {
        platform::LocaleInfo::setCurrent(platform::LocaleInfo::english());
        UserDefaultTimeUtilities::resetCaches();
        setWeekStart(0);
    }

    ~DateFixture() override
    {
        platform::UserDefaults::standard().removeVolatileObjectForKey(QStringLiteral("WeekStartsOnDay"));
        platform::LocaleInfo::resetCurrent();
        UserDefaultTimeUtilities::resetCaches();
    }

    static void setWeekStart(int day)
    {
        platform::UserDefaults::standard().setVolatileObject(day, QStringLiteral("WeekStartsOnDay"));
    }

    // A moment given as ISO text with its offset, in a zone.
    static CalendarDate at(const char* iso, const char* zoneId = "Europe/Berlin")
    {
        const QDateTime moment = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
        EXPECT_TRUE(moment.isValid()) << iso;
        return CalendarDate(moment, QTimeZone(QByteArray(zoneId)));
    }

    // "%Y-%m-%d %H:%M:%S %z"
    static QString text(const CalendarDate& date)
    {
        return date.descriptionWithCalendarFormat(QStringLiteral("%Y-%m-%d %H:%M:%S %z"));
    }

    platform::DefaultTimeZoneScope m_zone{"Europe/Berlin"};
    platform::FixedClock m_clock{QDateTime::fromString(QStringLiteral("2005-03-10T12:00:00+01:00"), Qt::ISODate)};
};
