#pragma once

#include "tests/DyFoundation/DateFixture.h"

#include "Datefold/ClockView.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/FixedFontMetrics.h"

#include <memory>

// Clock views in the dates world of DateFixture (Berlin, English names,
// 24-hour short times, the clock fixed at 2005-03-10 12:00) with text
// measured by fixed metrics: a character of a 10-point font is 5 wide, a
// line of it 10 high. Timers are stepped by moving the clock.
class ClockFixture : public DateFixture {
protected:
    ClockFixture() { m_metrics = platform::FontMetrics::setShared(std::make_shared<platform::FixedFontMetrics>(0.5)); }
    ~ClockFixture() override
    {
        platform::FontMetrics::setShared(m_metrics);
        platform::UserDefaults::standard().removeVolatileObjectForKey(QStringLiteral("ClockTheme"));
    }

    // 10 March 2005 (or another day of March) at a time, in Berlin.
    static CalendarDate time(int hour, int minute, int day = 10) { return CalendarDate::dateWithYear(2005, 3, day, hour, minute, 0); }

    // Moves the clock on and fires what is due; answers how many timers fired.
    int tick(qint64 msecs)
    {
        m_clock.advance(msecs);
        return platform::Timer::fireDueTimers();
    }

    static void setDarkTheme(bool dark)
    {
        platform::UserDefaults::standard().setVolatileObject(dark, QStringLiteral("ClockTheme"));
    }

private:
    std::shared_ptr<const platform::FontMetrics> m_metrics;
};
