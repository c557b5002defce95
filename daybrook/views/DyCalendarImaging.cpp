/*
 * Fades a picture out over a view through one process-wide slot, which holds the current animation
 * and, weakly, the view it belongs to. Starting a transition first ends the running one, then
 * fills the slot, makes it the animation's delegate and starts. A natural end and a stop are
 * handled alike by the slot: the overlay is removed and a hidden view is shown again.
 */
#include "daybrook/views/DyCalendarImaging.h"

#include "daybrook/views/CalendarSubview.h"
#include "daybrook/views/DyImageView.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewAnimation.h"

using platform::AnimationEffect;
using platform::ViewAnimation;

namespace DyCalendarImaging {

namespace {

// The process-wide transition slot, and the end handling of its animation.
class CellTransition : public platform::ViewAnimationDelegate {
public:
    std::shared_ptr<ViewAnimation> animation;
    std::weak_ptr<platform::View> view;

    void animationDidEnd(ViewAnimation& ended) override { end(ended); }
    void animationDidStop(ViewAnimation& stopped) override { end(stopped); }
    // Nothing sets marks on a cell transition; one set from outside is logged.
    void animationDidReachProgressMark(ViewAnimation&, double progress) override
    {
        platform::log(QString::asprintf("Animation reach progress: %f", progress));
    }

private:
    void end(ViewAnimation& ended)
    {
        for (const ViewAnimation::Entry& entry : ended.entries())
            if (const auto overlay = std::dynamic_pointer_cast<DyImageView>(entry.view.lock()))
                overlay->removeFromSuperviewWithoutNeedingDisplay();
        // An animation that is no longer the slot's own must not clear the pointer to its
        // successor.
        if (animation.get() == &ended)
            animation.reset();
        if (const auto shown = view.lock(); shown && shown->isHidden())
            shown->setHidden(false);
        view.reset();
    }
};

CellTransition& transition()
{
    // Kept to the end of the process, past the application's own end.
    static CellTransition* const shared = new CellTransition;
    return *shared;
}

} // namespace

void startAnimationWithImage(CalendarSubview& view, const std::shared_ptr<platform::Image>& image, const platform::Rect& rect,
                             DyViewAnimationMode mode, const QVariantMap& userInfo)
{
    // Comes before the checks, so a call without a picture or a window still ends the running
    // transition.
    stopAnimation();
    if (!image || !view.superview() || !view.window())
        return;
    std::vector<ViewAnimation::Entry> entries;
    if (mode == DyFadeView) {
        auto overlay = std::make_shared<DyImageView>(rect);
        overlay->setImage(image);
        view.addSubview(overlay);
        // Start and end rectangles are the same, so the overlay fades in place.
        entries.push_back(ViewAnimation::Entry::forView(overlay, rect, rect, AnimationEffect::FadeOut));
    }
    CellTransition& slot = transition();
    auto animation = std::make_shared<ViewAnimation>(std::move(entries));
    const QVariant time = userInfo.value(QStringLiteral("AnimationTime"));
    // The default 0.26 s at 20 frames a second gives a fade of about five frames.
    animation->setDuration(time.isValid() ? time.toDouble() : kDefaultAnimationTime);
    animation->setFrameRate(kFramesPerSecond);
    animation->setCurve(platform::AnimationCurve::EaseInOut);
    animation->setDelegate(&slot);
    // The slot is filled before the start, so end() finds it however soon the animation finishes.
    slot.animation = animation;
    slot.view = view.sharedView();
    animation->startAnimation();
}

void stopAnimation()
{
    // A copy, not a reference: end() may empty the slot while the calls below still use the
    // animation.
    const auto running = transition().animation;
    if (!running || !running->isAnimating())
        return;
    running->setCurrentProgress(1.0);
    running->stopAnimation();
}

bool isAnimationRunning()
{
    const auto& running = transition().animation;
    return running && running->isAnimating();
}

std::shared_ptr<ViewAnimation> sharedAnimation()
{
    return transition().animation;
}

} // namespace DyCalendarImaging
