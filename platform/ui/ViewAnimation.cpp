/*
 * Interpolates the frames and opacities of weakly held views and windows over time. Starting
 * resolves each entry into a run with fixed from and to frames, places the targets at progress 0
 * and sets a repeating timer. Each tick works out the progress from the clock, places the targets,
 * reports the marks passed and finishes at 1. The timer reference doubles as the running state:
 * without it, ticks, marks and stopping do nothing. Delegates may stop or release the animation
 * while they are called, so strong references are held around those calls.
 */
#include "platform/ui/ViewAnimation.h"

#include "platform/core/Clock.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// Each of the four numbers is interpolated by itself and, with whole, rounded afterwards: from 10
// to 15 at 0.5 gives 12.5 for a view and 13 for a window.
Rect between(const Rect& from, const Rect& to, double value, bool whole)
{
    auto at = [value, whole](double a, double b) {
        const double v = a + (b - a) * value;
        return whole ? std::round(v) : v;
    };
    return Rect(at(from.x(), to.x()), at(from.y(), to.y()), at(from.width(), to.width()), at(from.height(), to.height()));
}

} // namespace

ViewAnimation::Entry ViewAnimation::Entry::forView(const std::shared_ptr<View>& view, std::optional<Rect> startFrame,
                                                   std::optional<Rect> endFrame, AnimationEffect effect)
{
    return Entry{view, {}, startFrame, endFrame, effect};
}

ViewAnimation::Entry ViewAnimation::Entry::forWindow(const std::shared_ptr<Window>& window, std::optional<Rect> startFrame,
                                                     std::optional<Rect> endFrame, AnimationEffect effect)
{
    return Entry{{}, window, startFrame, endFrame, effect};
}

ViewAnimation::~ViewAnimation()
{
    // The timer's callback holds only a weak reference, so a running timer does not keep the
    // animation alive and this can be reached while it is still scheduled.
    if (m_timer)
        m_timer->invalidate();
}

double ViewAnimation::valueForProgress(AnimationCurve curve, double progress)
{
    const double p = std::clamp(progress, 0.0, 1.0);
    switch (curve) {
    case AnimationCurve::EaseInOut:
        // Progress 0.25 gives about 0.146 and 0.5 gives 0.5. The end is answered as exactly 1,
        // whatever the rounding of the cosine.
        return p >= 1.0 ? 1.0 : (1.0 - std::cos(std::numbers::pi * p)) / 2.0;
    case AnimationCurve::Linear:
        break;
    }
    return p;
}

void ViewAnimation::startAnimation()
{
    if (m_timer || (m_delegate && !m_delegate->animationShouldStart(*this)))
        return;
    // The runs stay after the animation has finished, so setCurrentProgress can still place the
    // targets; before the first start there are none and it moves nothing.
    m_runs.clear();
    for (const Entry& entry : m_entries) {
        Rect current;
        if (const auto view = entry.view.lock())
            current = view->frame();
        else if (const auto window = entry.window.lock())
            current = window->frame();
        else
            continue;
        // Frames are settled once per start. An entry with neither frame gets the current one as
        // both from and to, so it only fades.
        const Rect from = entry.startFrame.value_or(current);
        m_runs.push_back(Run{entry, from, entry.endFrame.value_or(from)});
    }
    m_progress = 0;
    // Below every mark from 0 to 1, so that a mark at 0 counts as newly passed in the first
    // report.
    m_reportedProgress = -1;
    m_startMSecs = Clock::nowMSecsSinceEpoch();
    apply(0);
    std::weak_ptr<ViewAnimation> weak = sharedAs<ViewAnimation>();
    const double rate = m_frameRate > 0 ? m_frameRate : DefaultFrameRate;
    m_timer = Timer::scheduledTimer(1.0 / rate, [weak](Timer&) {
        if (const auto animation = weak.lock())
            animation->step();
    }, QVariant(), true);
    // Comes after the timer is set, because reportMarks does nothing without one.
    reportMarks(0);
}

void ViewAnimation::step()
{
    if (!m_timer)
        return;
    const double elapsed = (Clock::nowMSecsSinceEpoch() - m_startMSecs) / 1000.0;
    // With a duration of 0.5 s, 250 ms give 0.5, and a late tick at 700 ms is held to 1.0, so a
    // slow frame skips ahead and does not lengthen the animation.
    const double progress = m_duration > 0 ? std::min(elapsed / m_duration, 1.0) : 1.0;
    apply(progress);
    // The delegate may stop or let go of the animation when it hears of a mark.
    const auto keep = weak_from_this().lock();
    reportMarks(progress);
    // The timer is looked at again because the delegate may have stopped the animation at a mark;
    // it then heard of the stop and must not hear of an end as well.
    if (progress >= 1.0 && m_timer)
        finish(true);
}

void ViewAnimation::setCurrentProgress(double progress)
{
    // Progress 0.4 of 0.5 s puts the start 200 ms before now, so the next tick works out 0.4 and a
    // little more.
    progress = std::clamp(progress, 0.0, 1.0);
    // The time goes on from the new progress.
    m_startMSecs = Clock::nowMSecsSinceEpoch() - qint64(std::llround(progress * std::max(m_duration, 0.0) * 1000.0));
    apply(progress);
    reportMarks(progress);
}

void ViewAnimation::setProgressMarks(std::vector<double> marks)
{
    m_marks = std::move(marks);
    std::sort(m_marks.begin(), m_marks.end());
}

void ViewAnimation::addProgressMark(double progress)
{
    // Keeps the order reportMarks relies on. Equal marks are kept side by side and each is
    // reported.
    m_marks.insert(std::upper_bound(m_marks.begin(), m_marks.end(), progress), progress);
}

void ViewAnimation::removeProgressMark(double progress)
{
    std::erase(m_marks, progress);
}

void ViewAnimation::reportMarks(double progress)
{
    // Going back leaves the reported progress where it was, so marks passed once are not told
    // again when the animation replays that stretch.
    if (!m_timer || progress <= m_reportedProgress)
        return;
    const auto keep = weak_from_this().lock();
    const double from = m_reportedProgress;
    m_reportedProgress = progress;
    // A copy: the delegate may change the marks while it hears of one.
    const std::vector<double> marks = m_marks;
    for (const double mark : marks) {
        // The stretch is open below and closed above: going from 0.2 to 0.5 reports a mark at 0.5
        // but not the one at 0.2.
        if (mark <= from || mark > progress)
            continue;
        // Checked before each mark, as the previous call may have stopped the animation or cleared
        // the delegate.
        if (!m_timer || !m_delegate)
            return;
        m_delegate->animationDidReachProgressMark(*this, mark);
    }
}

void ViewAnimation::apply(double progress)
{
    m_progress = progress;
    const double value = valueForProgress(m_curve, progress);
    const bool atEnd = progress >= 1.0;
    const double opacityIn = atEnd ? 1.0 : value;
    // Window::setFrame reads this through isApplyingFrames; without it, the first frame placed
    // here would count as one set from outside and stop the animation.
    m_applying = true;
    for (const Run& run : m_runs) {
        const AnimationEffect effect = run.entry.effect;
        const double opacity = effect == AnimationEffect::FadeIn ? opacityIn : 1.0 - value;
        if (const auto view = run.entry.view.lock()) {
            const Rect old = view->frame();
            // At the end the target frame is used as given, so neither interpolation nor
            // whole-pixel rounding can leave it slightly off.
            const Rect frame = atEnd ? run.to : between(run.from, run.to, value, false);
            if (frame != old) {
                view->setFrame(frame);
                if (View* superview = view->superview())
                    superview->setNeedsDisplayInRect(old.united(frame));
            }
            if (effect == AnimationEffect::FadeOut && atEnd) {
                view->setHidden(true);
                view->setAlphaValue(1.0);
            } else if (effect != AnimationEffect::None) {
                view->setAlphaValue(opacity);
                // Showing belongs to progress 0 alone, for both kinds of fade: going back to 0
                // brings back a view hidden at the end, going back to 0.5 does not.
                if (progress <= 0)
                    view->setHidden(false);
            }
        } else if (const auto window = run.entry.window.lock()) {
            const Rect frame = atEnd ? run.to : between(run.from, run.to, value, true);
            if (frame != window->frame())
                window->setFrame(frame);
            if (effect == AnimationEffect::FadeOut && atEnd) {
                window->orderOut();
                window->setAlphaValue(1.0);
            } else if (effect != AnimationEffect::None) {
                window->setAlphaValue(opacity);
                if (progress <= 0 && !window->isVisible())
                    window->orderFront();
            }
        }
    }
    m_applying = false;
}

void ViewAnimation::stopAnimation()
{
    if (m_timer)
        finish(false);
}

void ViewAnimation::finish(bool ended)
{
    // The delegate may let go of the animation while it hears the news.
    const auto keep = weak_from_this().lock();
    // The timer goes before the delegate is told, so isAnimating() is false in its callback and it
    // may start the animation again from there.
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
    if (!m_delegate)
        return;
    if (ended)
        m_delegate->animationDidEnd(*this);
    else
        m_delegate->animationDidStop(*this);
}

} // namespace platform
