/*
 * Draws either a wheel of fading spokes or a bar filled up to a value, as m_indeterminate says.
 * For the wheel, startAnimation() schedules a timer whose ticks call step(); that moves m_step on
 * and asks for a redraw, and drawRect() derives the brightness of the spokes from m_step. For the
 * bar, the setters hold m_value inside the range and drawRect() fills the share that fraction()
 * gives.
 */
#include "platform/ui/ProgressIndicator.h"

#include "platform/core/Timer.h"
#include "platform/ui/BezierPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

ProgressIndicator::ProgressIndicator(const Rect& frame) : View(frame) {}

ProgressIndicator::~ProgressIndicator()
{
    if (m_timer)
        m_timer->invalidate();
}

bool ProgressIndicator::isAnimating() const
{
    return m_timer && m_timer->isValid();
}

void ProgressIndicator::startAnimation(Object*)
{
    // A second start leaves the running timer alone, so the rhythm is not restarted. m_step is
    // kept as well: a stopped wheel goes on from the spoke where it stood.
    if (isAnimating() || !m_indeterminate)
        return;
    schedule();
    setNeedsDisplay(true);
}

void ProgressIndicator::stopAnimation(Object*)
{
    if (!m_timer)
        return;
    m_timer->invalidate();
    m_timer.reset();
    setNeedsDisplay(true);
}

void ProgressIndicator::setAnimationDelay(double seconds)
{
    // Zero or a negative delay is ignored and the previous one stays in force.
    m_delay = seconds > 0 ? seconds : m_delay;
    if (isAnimating()) {
        // The timer is made with its delay, so a new delay needs a new timer. The old one is
        // invalidated first, because schedule() overwrites the pointer to it.
        m_timer->invalidate();
        schedule();
    }
}

void ProgressIndicator::schedule()
{
    // The timer holds the wheel weakly: a wheel that goes stops its timer.
    std::weak_ptr<ProgressIndicator> weak = std::dynamic_pointer_cast<ProgressIndicator>(weak_from_this().lock());
    // The wheel must already be owned by a shared_ptr here; otherwise the weak pointer is empty
    // and the ticks do nothing.
    m_timer = Timer::scheduledTimer(
        m_delay,
        [weak](Timer&) {
            if (const auto wheel = weak.lock())
                wheel->step();
        },
        QVariant(), true);
}

void ProgressIndicator::step()
{
    m_step = (m_step + 1) % kSpokes;
    setNeedsDisplay(true);
}

void ProgressIndicator::setDisplayedWhenStopped(bool flag)
{
    m_displayedWhenStopped = flag;
    setNeedsDisplay(true);
}

void ProgressIndicator::setIndeterminate(bool flag)
{
    if (m_indeterminate == flag)
        return;
    // Without this the timer would go on stepping a wheel that is no longer drawn. Switching back
    // to the wheel does not restart it.
    if (!flag)
        stopAnimation();
    m_indeterminate = flag;
    setNeedsDisplay(true);
}

void ProgressIndicator::setMinValue(double value)
{
    m_min = value;
    // Setting the value again clamps it to the new range: with a value of 20, a minimum of 50
    // moves it to 50, and lowering the minimum later does not bring 20 back.
    setDoubleValue(m_value);
    setNeedsDisplay(true);
}

void ProgressIndicator::setMaxValue(double value)
{
    m_max = value;
    setDoubleValue(m_value);
    setNeedsDisplay(true);
}

void ProgressIndicator::setDoubleValue(double value)
{
    // std::clamp needs its lower bound not above its upper one. While the range is reversed, say
    // 10 to 5, the upper bound becomes 10 and so does the value.
    m_value = std::clamp(value, m_min, std::max(m_min, m_max));
    setNeedsDisplay(true);
}

double ProgressIndicator::fraction() const
{
    return m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0.0;
}

void ProgressIndicator::drawRect(const Rect&)
{
    if (!m_indeterminate) {
        const Rect b = bounds().insetBy(0.5, 0.5);
        const double radius = std::min(3.0, b.height() / 2);
        BezierPath track = BezierPath::withRoundedRect(b, radius, radius);
        Color::white(0.92, 1).setFill();
        track.fill();
        Color::white(0.6, 1).setStroke();
        track.stroke();
        if (const double filled = b.width() * fraction(); filled > 0) {
            Color(0.24, 0.5, 0.9).setFill();
            BezierPath::withRoundedRect(Rect(b.x(), b.y(), filled, b.height()), radius, radius).fill();
        }
        return;
    }
    const bool animating = isAnimating();
    if (!animating && !m_displayedWhenStopped)
        return;
    const Rect b = bounds();
    const double radius = std::min(b.width(), b.height()) / 2.0;
    if (radius <= 1)
        return;
    const Point centre(b.midX(), b.midY());
    BezierPath spoke;
    spoke.setLineWidth(std::max(1.5, radius / 4.5));
    spoke.setLineCapStyle(LineCapStyle::Round);
    for (int i = 0; i < kSpokes; ++i) {
        // Clockwise from the top; the spokes behind the brightest fade out.
        const double angle = std::numbers::pi / 2 - 2 * std::numbers::pi * i / kSpokes;
        // Adding kSpokes keeps the remainder from going negative. With m_step 2, spoke 11 is (2 -
        // 11 + 12) % 12 = 3 steps behind, giving an alpha of about 0.8; the range runs from 1 down
        // to 0.25.
        const int behind = (m_step - i + kSpokes) % kSpokes;
        const double alpha = animating ? 1.0 - 0.75 * behind / (kSpokes - 1) : 0.45;
        Color::white(0.25, alpha).setStroke();
        // The path is reused for its width and cap; with the old points left in, each stroke would
        // paint the earlier spokes again.
        spoke.removeAllPoints();
        spoke.moveToPoint(Point(centre.x + std::cos(angle) * radius * 0.45, centre.y + std::sin(angle) * radius * 0.45));
        spoke.lineToPoint(Point(centre.x + std::cos(angle) * radius * 0.9, centre.y + std::sin(angle) * radius * 0.9));
        spoke.stroke();
    }
}

} // namespace platform
