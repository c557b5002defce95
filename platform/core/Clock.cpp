/*
 * Keeps one replaceable source of the current moment behind a mutex, with the system clock as
 * fallback. Readers copy the source under the lock; setSource swaps it and hands back the old one,
 * which FixedClock stores until its destructor.
 */
#include "platform/core/Clock.h"

#include <mutex>

namespace platform {

namespace {

std::mutex& sourceMutex()
{
    static std::mutex mutex;
    return mutex;
}

Clock::Source& currentSource()
{
    static Clock::Source source;
    return source;
}

} // namespace

QDateTime Clock::now()
{
    Source source;
    {
        std::lock_guard lock(sourceMutex());
        source = currentSource();
    }
    // The source is called outside the lock so that it may itself ask the clock.
    return source ? source().toUTC() : QDateTime::currentDateTimeUtc();
}

qint64 Clock::nowMSecsSinceEpoch()
{
    return now().toMSecsSinceEpoch();
}

Clock::Source Clock::setSource(Source source)
{
    std::lock_guard lock(sourceMutex());
    Source previous = std::move(currentSource());
    currentSource() = std::move(source);
    return previous;
}

void Clock::setFixed(const QDateTime& moment)
{
    const QDateTime fixed = moment.toUTC();
    setSource([fixed] { return fixed; });
}

void Clock::reset()
{
    setSource({});
}

FixedClock::FixedClock(const QDateTime& moment)
{
    const QDateTime fixed = moment.toUTC();
    m_previous = Clock::setSource([fixed] { return fixed; });
}

// Nested scopes must end in reverse order of creation, since each puts back the source it found.
FixedClock::~FixedClock()
{
    Clock::setSource(std::move(m_previous));
}

// m_previous stays untouched, so the destructor still restores the source from before
// construction.
void FixedClock::set(const QDateTime& moment)
{
    Clock::setFixed(moment);
}

void FixedClock::advance(qint64 msecs)
{
    Clock::setFixed(Clock::now().addMSecs(msecs));
}

} // namespace platform
