#include "platform/core/Timer.h"

#include "platform/core/Clock.h"
#include "platform/core/Exception.h"
#include "platform/core/Log.h"

#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform {

// The timers of one thread by fire date (equal dates in scheduling order),
// and the one system timer of that thread's loop, armed for the earliest.
struct Timer::ThreadQueue {
    std::multimap<qint64, TimerRef> timers;
    QTimer* wakeUp = nullptr; // lives in the thread; deleted when the thread ends
};

namespace {

// The loop wakes at least this often, so long intervals never overflow
// QTimer's millisecond count.
constexpr qint64 kLongestWait = 24 * 3600 * 1000;

std::mutex& scheduledMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The queue of each thread that scheduled timers; the queues keep their
// timers alive until they stop. Never destroyed: timers may be dropped
// during the process's end.
std::unordered_map<QThread*, Timer::ThreadQueue*>& queues()
{
    static auto* const map = new std::unordered_map<QThread*, Timer::ThreadQueue*>();
    return *map;
}

qint64 intervalMSecs(double seconds) { return qint64(std::ceil(std::max(seconds, 0.0) * 1000.0)); }

void removeLocked(Timer::ThreadQueue& queue, const Timer* timer, qint64 fireMSecs, TimerRef& removed)
{
    auto [first, last] = queue.timers.equal_range(fireMSecs);
    for (auto it = first; it != last; ++it)
        if (it->second.get() == timer) {
            removed = std::move(it->second);
            queue.timers.erase(it);
            return;
        }
}

// Arms the thread's system timer for the earliest fire date; called on the
// queue's own thread.
void arm(Timer::ThreadQueue& queue)
{
    qint64 earliest = -1;
    {
        std::lock_guard lock(scheduledMutex());
        if (!queue.timers.empty())
            earliest = queue.timers.begin()->first;
    }
    if (earliest < 0) {
        queue.wakeUp->stop();
        return;
    }
    const qint64 remaining = std::clamp<qint64>(earliest - Clock::nowMSecsSinceEpoch(), 0, kLongestWait);
    queue.wakeUp->start(int(remaining));
}

// Fires the queue's due timers in fire-date order (the process clock
// decides; a wake before any is due only waits again); answers how many.
int fireDue(Timer::ThreadQueue& queue)
{
    std::vector<TimerRef> due;
    const qint64 now = Clock::nowMSecsSinceEpoch();
    {
        std::lock_guard lock(scheduledMutex());
        for (auto it = queue.timers.begin(); it != queue.timers.end() && it->first <= now; ++it)
            due.push_back(it->second);
    }
    int fired = 0;
    for (const TimerRef& timer : due) {
        if (!timer->isValid() || timer->fireDate().toMSecsSinceEpoch() > now)
            continue; // an earlier callback (or a loop it ran) invalidated or fired it
        // Armed before each callback: one that runs a loop of its own (a
        // modal panel) lets the other timers fire inside it.
        arm(queue);
        timer->fire();
        ++fired;
    }
    arm(queue);
    return fired;
}

// The calling thread's queue, made with its system timer on first use.
Timer::ThreadQueue& queueOfCurrentThread()
{
    QThread* thread = QThread::currentThread();
    {
        std::lock_guard lock(scheduledMutex());
        if (const auto found = queues().find(thread); found != queues().end())
            return *found->second;
    }
    auto* queue = new Timer::ThreadQueue();
    queue->wakeUp = new QTimer();
    queue->wakeUp->setSingleShot(true);
    queue->wakeUp->setTimerType(Qt::PreciseTimer);
    QObject::connect(queue->wakeUp, &QTimer::timeout, queue->wakeUp, [queue] { fireDue(*queue); });
    // A thread that ends takes its timers with it: they could never fire.
    QObject::connect(thread, &QThread::finished, queue->wakeUp, [thread] {
        Timer::ThreadQueue* ended = nullptr;
        std::multimap<qint64, TimerRef> dropped;
        {
            std::lock_guard lock(scheduledMutex());
            const auto found = queues().find(thread);
            if (found == queues().end())
                return;
            ended = found->second;
            queues().erase(found);
            dropped.swap(ended->timers);
        }
        for (auto& [when, timer] : dropped)
            timer->invalidate();
        ended->wakeUp->deleteLater();
        delete ended;
    }, Qt::DirectConnection);
    std::lock_guard lock(scheduledMutex());
    queues().emplace(thread, queue);
    return *queue;
}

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
    ThreadQueue& queue = queueOfCurrentThread();
    bool earliest = false;
    {
        std::lock_guard lock(scheduledMutex());
        m_queue = &queue;
        const auto placed = queue.timers.emplace(m_fireMSecs, sharedAs<Timer>());
        earliest = placed == queue.timers.begin();
    }
    if (earliest || !queue.wakeUp->isActive())
        arm(queue);
}

void Timer::fire()
{
    if (!m_valid)
        return;
    const TimerRef keep = sharedAs<Timer>(); // the callback may drop the last other reference
    // Out of the queue while it runs, so that a loop the callback runs
    // never fires it again.
    {
        TimerRef queued;
        std::lock_guard lock(scheduledMutex());
        if (m_queue)
            removeLocked(*m_queue, this, m_fireMSecs, queued);
    }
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
    std::lock_guard lock(scheduledMutex());
    if (m_queue)
        m_queue->timers.emplace(m_fireMSecs, keep);
    // The queue arms itself again once its due timers have fired.
}

void Timer::invalidate()
{
    if (!m_valid)
        return;
    m_valid = false;
    TimerRef self; // dropped after the lock is released
    std::lock_guard lock(scheduledMutex());
    if (m_queue)
        removeLocked(*m_queue, this, m_fireMSecs, self);
    // The queue's system timer may wake for nothing once; it then waits for the next.
}

QDateTime Timer::fireDate() const
{
    return m_valid ? QDateTime::fromMSecsSinceEpoch(m_fireMSecs, Qt::UTC) : QDateTime();
}

int Timer::fireDueTimers()
{
    ThreadQueue* queue = nullptr;
    {
        std::lock_guard lock(scheduledMutex());
        if (const auto found = queues().find(QThread::currentThread()); found != queues().end())
            queue = found->second;
    }
    return queue ? fireDue(*queue) : 0;
}

} // namespace platform
