/*
 * Runs a step function repeatedly, either in timed slices that each schedule the next through a
 * zero timer, or all at once in finishNow. Both ways go through step, which remembers the end in
 * m_done, and through finish.
 */
#include "platform/core/SlicedWork.h"

#include <QElapsedTimer>

namespace platform {

SlicedWork::SlicedWork(Step step, std::function<void()> finished, int sliceMilliseconds)
    : m_step(std::move(step)), m_finished(std::move(finished)), m_sliceMilliseconds(sliceMilliseconds)
{
}

SlicedWork::~SlicedWork() { cancel(); }

void SlicedWork::start()
{
    if (m_done || m_timer)
        return;
    // The timer lives no longer than this object (cancel in the destructor),
    // so the callback may use it.
    m_timer = Timer::scheduledTimer(0, [this](Timer&) { runSlice(); });
}

void SlicedWork::cancel()
{
    if (m_timer)
        std::exchange(m_timer, nullptr)->invalidate();
}

bool SlicedWork::step()
{
    if (m_done)
        return false;
    if (!m_step()) {
        m_done = true;
        return false;
    }
    return true;
}

void SlicedWork::runSlice()
{
    // start does nothing while m_timer is set, so it is cleared before the next slice can be
    // scheduled.
    m_timer.reset();
    QElapsedTimer slice;
    slice.start();
    bool more = step();
    while (more && slice.elapsed() < m_sliceMilliseconds)
        more = step();
    if (more)
        start();
    else
        finish();
}

void SlicedWork::finishNow()
{
    cancel();
    while (step()) {
    }
    finish();
}

void SlicedWork::finish()
{
    // The callback is taken out before it is called, so a second finishNow finds none.
    if (m_finished)
        std::exchange(m_finished, nullptr)();
}

} // namespace platform
