#pragma once

#include "platform/core/Timer.h"

#include <functional>
#include <memory>

namespace platform {

// Long work on the thread's event loop in slices: from the next pass of the
// loop on, each pass runs steps until the slice's time is spent (at least
// one step a pass), so that drawing and input wait a slice at most, never
// the whole work. A step answers false when the work is done; `finished`
// runs once after the last step, whether the slices or finishNow ran it.
// Cancelling or destroying the work stops it without `finished`. An
// exception thrown by a step ends the work (the loop logs it), without
// `finished`. Main thread or any thread with an event loop.
class SlicedWork {
public:
    using Step = std::function<bool()>;

    SlicedWork(Step step, std::function<void()> finished, int sliceMilliseconds = 5);
    ~SlicedWork();
    SlicedWork(const SlicedWork&) = delete;
    SlicedWork& operator=(const SlicedWork&) = delete;

    // Runs the first slice on the next pass of the loop (again from where it
    // stands when it was stopped by cancel).
    void start();
    // Runs the steps that remain at once, then `finished`.
    void finishNow();
    void cancel();
    // Started and not yet finished or cancelled.
    bool isRunning() const { return m_timer != nullptr; }

private:
    void runSlice();
    // Runs one step; true when the work goes on.
    bool step();
    void finish();

    Step m_step;
    std::function<void()> m_finished;
    int m_sliceMilliseconds;
    TimerRef m_timer;
    bool m_done = false;
};

} // namespace platform
