#pragma once

#include <QDateTime>
#include <functional>

namespace platform {

// The one source of "now" for the whole process. Everything that asks for the
// current moment asks here, so tests can fix the time.
class Clock {
public:
    using Source = std::function<QDateTime()>;

    // The current moment, in UTC.
    static QDateTime now();
    static qint64 nowMSecsSinceEpoch();

    // Replaces the source and answers the previous one; an empty source
    // restores the system clock.
    static Source setSource(Source source);

    // Fixes "now" at the given moment until reset() or another source.
    static void setFixed(const QDateTime& moment);
    static void reset();
};

// Fixes the clock while it lives and restores the previous source after (tests).
class FixedClock {
public:
    explicit FixedClock(const QDateTime& moment);
    ~FixedClock();
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    void set(const QDateTime& moment);
    void advance(qint64 msecs);

private:
    Clock::Source m_previous;
};

} // namespace platform
