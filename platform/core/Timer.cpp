#include "platform/core/Timer.h"

#include "platform/core/Clock.h"
#include "platform/core/Exception.h"
#include "platform/core/Log.h"

#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// The loop wakes at least this often, so long intervals never overflow
// QTimer's millisecond count.
constexpr qint64 kLongestWait = 24 * 3600 * 1000;

std::mutex& scheduledMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The scheduled timers; the loop keeps them alive until they stop.
std::vector<TimerRef>& scheduled()
{
    static std::vector<TimerRef> timers;
    return timers;
}

qint64 intervalMSecs(double seconds) { return qint64(std::ceil(std::max(seconds, 0.0) * 1000.0)); }

} // namespace

Timer::Timer(Token, double seconds, Callback callback, const QVariant& userInfo, bool repeats)
    : m_callback(std::move(callback)), m_userInfo(userInfo), m_interval(std::max(seconds, 0.0)), m_repeats(repeats),
      m_fireMSecs(Clock::nowMSecsSinceEpoch() + intervalMSecs(seconds))
{
}

Timer::~Timer() = default;

QString Timer::className() const { return QStringLiteral("NSTimer"); }

TimerRef Timer::scheduledTimer(double seconds, Callback callback, const QVariant& userInfo, bool repeats)
{
    auto timer = std::make_shared<Timer>(Token(), seconds, std::move(callback), userInfo, repeats);
    timer->schedule();
    return timer;
}

void Timer::schedule()
{
    m_timer = std::make_unique<QTimer>();
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    std::weak_ptr<Timer> weak = sharedAs<Timer>();
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [weak] {
        TimerRef timer = weak.lock();
        if (!timer)
            return;
        timer->wake();
        // When this is the last reference, the QTimer is still inside its
        // own signal: let the loop delete it once the signal is done.
        if (timer.use_count() == 1 && timer->m_timer)
            timer->m_timer.release()->deleteLater();
    });
    {
        std::lock_guard lock(scheduledMutex());
        scheduled().push_back(sharedAs<Timer>());
    }
    arm();
}

void Timer::arm()
{
    if (!m_valid || !m_timer)
        return;
    const qint64 remaining = std::clamp<qint64>(m_fireMSecs - Clock::nowMSecsSinceEpoch(), 0, kLongestWait);
    m_timer->start(int(remaining));
}

void Timer::wake()
{
    if (!m_valid)
        return;
    // The process clock decides: a wake before the fire date only waits again.
    if (Clock::nowMSecsSinceEpoch() < m_fireMSecs) {
        arm();
        return;
    }
    fire();
}

void Timer::fire()
{
    if (!m_valid)
        return;
    const TimerRef keep = sharedAs<Timer>(); // the callback may drop the last other reference
    try {
        if (m_callback)
            m_callback(*this);
    } catch (const std::exception& error) {
        log(QStringLiteral("Timer: the callback failed: %1").arg(QString::fromUtf8(error.what())));
    } catch (...) {
        log(QStringLiteral("Timer: the callback failed"));
    }
    if (!m_repeats) {
        invalidate();
        return;
    }
    if (!m_valid)
        return;
    const qint64 now = Clock::nowMSecsSinceEpoch();
    const qint64 step = intervalMSecs(m_interval);
    if (step == 0)
        m_fireMSecs = now;
    else if (m_fireMSecs <= now)
        m_fireMSecs += ((now - m_fireMSecs) / step + 1) * step;
    arm();
}

void Timer::invalidate()
{
    if (!m_valid)
        return;
    m_valid = false;
    if (m_timer)
        m_timer->stop();
    TimerRef self; // dropped after the lock is released
    std::lock_guard lock(scheduledMutex());
    auto& timers = scheduled();
    auto found = std::find_if(timers.begin(), timers.end(), [this](const TimerRef& t) { return t.get() == this; });
    if (found != timers.end()) {
        self = std::move(*found);
        timers.erase(found);
    }
}

QDateTime Timer::fireDate() const
{
    return m_valid ? QDateTime::fromMSecsSinceEpoch(m_fireMSecs, Qt::UTC) : QDateTime();
}

int Timer::fireDueTimers()
{
    std::vector<TimerRef> due;
    const qint64 now = Clock::nowMSecsSinceEpoch();
    {
        std::lock_guard lock(scheduledMutex());
        for (const TimerRef& timer : scheduled())
            if (timer->m_fireMSecs <= now && timer->m_timer && timer->m_timer->thread() == QThread::currentThread())
                due.push_back(timer);
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const TimerRef& a, const TimerRef& b) { return a->m_fireMSecs < b->m_fireMSecs; });
    int fired = 0;
    for (const TimerRef& timer : due) {
        if (!timer->isValid())
            continue; // an earlier callback invalidated it
        timer->fire();
        ++fired;
    }
    return fired;
}

} // namespace platform
