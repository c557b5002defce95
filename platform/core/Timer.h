#pragma once

#include "platform/core/Object.h"

#include <QDateTime>
#include <QVariant>
#include <functional>
#include <memory>

namespace platform {

// A timer on the event loop of the thread that schedules it: one-shot or
// repeating, with user info, a validity flag and a fire date. A scheduled
// timer is kept by its loop until it is invalidated or, for a one-shot,
// until it has fired, so the caller may keep it or not.
//
// The timers of a thread wait in one queue ordered by fire date, behind one
// system timer armed for the earliest: tens of thousands of timers (one per
// reminder of a large calendar) cost a queue entry each, not a timer of the
// event loop each.
//
// Fire dates come from the process clock (Clock): a timer is due when
// Clock::now() has reached its fire date. The loop wakes at the real time
// that remains and fires only a due timer (otherwise it waits again), so a
// test that fixes the clock never sees a timer fire by itself; it moves the
// clock and calls fireDueTimers(). An interval of 0 fires on the next pass of
// the loop. A repeating timer that missed fire dates fires once and moves on
// to its next fire date after now.
//
// The callback runs on the timer's thread. An exception it throws is caught
// and logged; it never crosses the event loop.
class Timer : public Object {
public:
    using Callback = std::function<void(Timer& timer)>;

    // Schedules a timer that fires `seconds` from now (a negative interval
    // counts as 0).
    static std::shared_ptr<Timer> scheduledTimer(double seconds, Callback callback, const QVariant& userInfo = QVariant(),
                                                 bool repeats = false);

    ~Timer() override;
    QString className() const override;

    bool isValid() const { return m_valid; }
    // Stops the timer for good; the loop lets go of it.
    void invalidate();
    // Runs the callback now; a one-shot timer is invalidated after it.
    void fire();

    // The moment of the next firing (UTC); an invalid moment once invalidated.
    QDateTime fireDate() const;
    double timeInterval() const { return m_interval; }
    bool repeats() const { return m_repeats; }
    const QVariant& userInfo() const { return m_userInfo; }

    // Fires, in fire-date order, every valid timer of the calling thread whose
    // fire date is not after Clock::now(); answers how many fired.
    static int fireDueTimers();

    // Made through scheduledTimer only.
    struct Token {
        explicit Token() = default;
    };
    Timer(Token, double seconds, Callback callback, const QVariant& userInfo, bool repeats);

    struct ThreadQueue;

private:
    void schedule();

    Callback m_callback;
    QVariant m_userInfo;
    double m_interval = 0;
    bool m_repeats = false;
    bool m_valid = true;
    qint64 m_fireMSecs = 0; // since the epoch, by the process clock
    ThreadQueue* m_queue = nullptr; // the queue of the scheduling thread
};

using TimerRef = std::shared_ptr<Timer>;

} // namespace platform
