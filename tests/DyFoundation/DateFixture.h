#pragma once

#include "DyFoundation/UserDefaultTimeUtilities.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/Clock.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/UserDefaults.h"

#include "support/QtPrinters.h"
#include "support/TestDates.h"

#include <gtest/gtest.h>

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
    static CalendarDate at(const char* iso, const char* zoneId = "Europe/Berlin") { return momentIn(iso, zoneId); }
    // "%Y-%m-%d %H:%M:%S %z"
    static QString text(const CalendarDate& date) { return textOf(date); }

    platform::DefaultTimeZoneScope m_zone{"Europe/Berlin"};
    platform::FixedClock m_clock{QDateTime::fromString(QStringLiteral("2005-03-10T12:00:00+01:00"), Qt::ISODate)};
};
