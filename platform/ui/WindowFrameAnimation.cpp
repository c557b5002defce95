/*
 * Moves a window's frame by elapsed time rather than by counting steps, so late timer ticks cost
 * steps, not duration. start() records both ends and the clock, step() places the frame, and every
 * ending goes through finish(). m_timer doubles as the running flag.
 */
#include "platform/ui/WindowFrameAnimation.h"

#include "platform/core/Clock.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace platform {

WindowFrameAnimation::~WindowFrameAnimation()
{
    if (m_timer)
        m_timer->invalidate();
}

void WindowFrameAnimation::start(const Rect& target, bool display, double duration)
{
    if (!m_window)
        return;
    m_from = m_window->frame();
    m_target = target;
    m_display = display;
    m_duration = std::max(duration, 0.0);
    m_startMSecs = Clock::nowMSecsSinceEpoch();
    if (m_timer)
        return; // the running timer goes on towards the new target
    m_window->setInLiveResize(true);
    // The timer's callback must not own the animation, or a repeating timer would keep it alive.
    std::weak_ptr<WindowFrameAnimation> weak = sharedAs<WindowFrameAnimation>();
    m_timer = Timer::scheduledTimer(StepInterval, [weak](Timer&) {
        if (const auto animation = weak.lock())
            animation->step();
    }, QVariant(), true);
}

void WindowFrameAnimation::step()
{
    if (!m_window || !m_timer)
        return;
    const double elapsed = (Clock::nowMSecsSinceEpoch() - m_startMSecs) / 1000.0;
    // Capped at 1 so a late tick cannot overshoot; a zero duration goes straight to 1 without
    // dividing.
    const double t = m_duration > 0 ? std::min(elapsed / m_duration, 1.0) : 1.0;
    // Halfway from 100 to 201 is 150.5, rounded to 151. The last step uses the target itself,
    // unrounded.
    auto between = [t](double a, double b) { return std::round(a + (b - a) * t); };
    const Rect frame = t >= 1.0 ? m_target
                                : Rect(between(m_from.x(), m_target.x()), between(m_from.y(), m_target.y()),
                                       between(m_from.width(), m_target.width()), between(m_from.height(), m_target.height()));
    m_stepping = true;
    m_window->setFrame(frame, m_display);
    m_stepping = false;
    if (t >= 1.0)
        finish(true);
}

void WindowFrameAnimation::stop()
{
    if (m_timer)
        finish(true);
}

void WindowFrameAnimation::finish(bool endLiveResize)
{
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
    // The window may have gone while its frame was set.
    if (endLiveResize && m_window)
        m_window->setInLiveResize(false);
}

void WindowFrameAnimation::detach()
{
    // Cleared before finish(), so nothing more is called on the departing window.
    m_window = nullptr;
    finish(false);
}

} // namespace platform
