/*
 * Moves, fades and hides the clock's floating window. A move cancels whatever timers are waiting,
 * then sets the new frame at once or, for most animated cases, through startLateAnimation() a
 * moment later. Each fade has a delay stage and a repeating stage, and both kinds of fade use one
 * timer slot and one alpha, so one can take over where the other stopped. These are file-wide
 * state, and several steps act on the shared window from infoWindow() rather than on the object
 * called.
 */
#include "Datefold/InfoWindow.h"

#include "Datefold/ClockView.h"
#include "Datefold/FadeOutWindow.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ApplicationActivation.h"

#include <algorithm>

using platform::Rect;
using platform::Timer;

namespace {

platform::TimerRef s_animationTimer;
// One slot for the fade-out and the fade-in, and for the delay before either.
platform::TimerRef s_fadeOutTimer;
// Outlives a single fade, so a fade-in can go on from the alpha at which a fade-out was
// interrupted.
float s_fadeOutAlpha = InfoWindow::FullAlpha;

void release(platform::TimerRef& slot)
{
    // The slot is emptied before the timer is invalidated, so it no longer refers to a stopped
    // timer.
    if (const platform::TimerRef timer = std::move(slot))
        timer->invalidate();
}

bool isValid(const platform::TimerRef& timer)
{
    return timer && timer->isValid();
}

} // namespace

InfoWindow* InfoWindow::infoWindow()
{
    // Kept for the life of the process, never destroyed.
    static const auto* shared = [] {
        auto window = std::make_shared<InfoWindow>(Rect(0, 0, ClockView::DefaultSize.width, ClockView::DefaultSize.height));
        platform::NotificationCenter::defaultCenter().addObserver(
            window, platform::ApplicationActivation::DidResignActiveNotification, QVariant(),
            [w = window.get()](const platform::Notification&) { w->hide(w); });
        return new std::shared_ptr<InfoWindow>(window);
    }();
    return shared->get();
}

InfoWindow::InfoWindow(const Rect& contentRect, unsigned styleMask) : Window(contentRect, styleMask)
{
    setHasShadow(true);
    setLevel(platform::windowLevelForKey(5));
    setOpaque(false);
    setAlphaValue(FullAlpha);
    setBackgroundColor(platform::Color::white(1, 0));
    setContentView(std::make_shared<ClockView>(Rect(platform::Point(), contentRect.size)));
}

InfoWindow::~InfoWindow()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

ClockView* InfoWindow::clockView() const
{
    return dynamic_cast<ClockView*>(contentView().get());
}

platform::Timer::Callback InfoWindow::callback(void (InfoWindow::*step)(Timer&))
{
    // A weak reference lets the window go while a timer is waiting; the callback then does
    // nothing.
    std::weak_ptr<Object> weak = weak_from_this();
    return [weak, step](Timer& timer) {
        if (const auto window = std::dynamic_pointer_cast<InfoWindow>(weak.lock()))
            (window.get()->*step)(timer);
    };
}

// Sets the kept alpha and the window's alpha together; the next fade step is computed from the
// kept one.
void InfoWindow::setFadeAlpha(float alpha)
{
    s_fadeOutAlpha = alpha;
    setAlphaValue(alpha);
}

// ---- Moves.

void InfoWindow::moveTopLeft(const platform::Point& point, bool animate)
{
    ClockView* clock = clockView();
    const int mode = clock ? clock->animationMode() : ClockView::ClockAlone;
    // Without a clock the window keeps its size and only its origin changes.
    const Rect target = clock ? clock->windowFrameForLocation(point) : Rect(point, frame().size);
    // A late move still waiting would put the window back to its old target, and a running fade
    // would go on changing the alpha set below.
    releaseAnimationTimer();
    releaseTimer();
    const auto content = contentView();
    const bool liveResize = content && content->inLiveResize();

    if (animate) {
        // An animation always starts from the clock alone at the point.
        if (frame().origin == platform::Point() || !isVisible()) {
            setFrame(Rect(point, ClockView::DefaultSize), false);
            if (!isVisible())
                orderFront();
        }
        // A growing clock animates at once. The other modes, and a live resize, wait 0.05 seconds
        // for startLateAnimation(). Without animation, a live resize leaves frame and alpha alone.
        if (!liveResize && mode == ClockView::Growing) {
            setFadeAlpha(FullAlpha);
            setFrame(target, true, true);
        } else {
            // The target travels as text in the timer's user info and is parsed again when the
            // timer fires.
            s_animationTimer = Timer::scheduledTimer(0.05, callback(&InfoWindow::startLateAnimation), platform::toString(target));
        }
    } else if (!liveResize) {
        setFadeAlpha(FullAlpha);
        setFrame(target, true);
    }
    if (!isVisible())
        orderFront();
}

void InfoWindow::startLateAnimation(Timer& timer)
{
    // Read before the release, which invalidates this timer and empties the slot that holds it.
    const Rect target = platform::rectFromString(timer.userInfo().toString());
    releaseAnimationTimer();
    InfoWindow* shared = infoWindow();
    shared->setFadeAlpha(FullAlpha);
    shared->setFrame(target, true, true);
}

// ---- Fades.

void InfoWindow::fadeOutWindow()
{
    // The slot also serves the fade-in, so a fade-in that is waiting or running makes this call do
    // nothing.
    if (s_fadeOutTimer || !isVisible())
        return;
    s_fadeOutTimer = Timer::scheduledTimer(0.1, callback(&InfoWindow::startFadeOutFromTimer));
}

void InfoWindow::startFadeOut()
{
    // Clears the delay timer, which would otherwise still fill the slot.
    releaseTimer();
    infoWindow()->setAlphaValue(s_fadeOutAlpha);
    orderFront();
    s_fadeOutTimer = Timer::scheduledTimer(0, callback(&InfoWindow::fadeOut), QVariant(), true);
}

void InfoWindow::fadeOut(Timer&)
{
    InfoWindow* shared = infoWindow();
    // A step without a valid timer does not continue the fade; it takes the shared window straight
    // off the screen.
    if (!isValid(s_fadeOutTimer)) {
        platform::log(QStringLiteral("fadeOut: timer is invalid"));
        releaseTimer();
        if (shared->isVisible())
            shared->orderOut();
        return;
    }
    // Steps of 0.07 bring an alpha of 0.5 to 0 in eight passes. The kept alpha then stays 0 until
    // a move or a fade-in sets it.
    if (!FadeOutWindow::fadeOutStep(*this, s_fadeOutAlpha, 0.07f))
        releaseTimer();
}

// After a fade-out stopped at 0.4 the fade-in starts at 0.4, so the window does not jump; a value
// below 0 counts as 0.
float InfoWindow::fadeInStartAlpha() const
{
    return s_fadeOutAlpha <= 0 ? 0.0f : s_fadeOutAlpha;
}

void InfoWindow::fadeInWindow()
{
    // Drops a fade-out at either stage, which is how showing the window again wins over hiding it.
    releaseTimer();
    // Set before the window is ordered in, so it does not appear for a moment with another alpha.
    setFadeAlpha(fadeInStartAlpha());
    if (!isVisible())
        orderFront();
    s_fadeOutTimer = Timer::scheduledTimer(0.1, callback(&InfoWindow::startFadeInFromTimer));
}

void InfoWindow::startFadeIn()
{
    releaseTimer();
    setFadeAlpha(fadeInStartAlpha());
    if (!isVisible())
        orderFront();
    s_fadeOutTimer = Timer::scheduledTimer(0, callback(&InfoWindow::fadeIn), QVariant(), true);
}

void InfoWindow::fadeIn(Timer&)
{
    if (!isValid(s_fadeOutTimer)) {
        platform::log(QStringLiteral("fadeIn: timer is invalid"));
        releaseTimer();
        return;
    }
    // A window hidden during the fade gets its full alpha back as well, so no half-faded value is
    // left for its next showing.
    if (s_fadeOutAlpha >= FullAlpha || !isVisible()) {
        setFadeAlpha(FullAlpha);
        releaseTimer();
        return;
    }
    setFadeAlpha(std::min(s_fadeOutAlpha + 0.04f, FullAlpha));
    // Ends the fade on the pass that reaches full alpha, without waiting for one more.
    if (s_fadeOutAlpha >= FullAlpha)
        releaseTimer();
}

void InfoWindow::releaseTimer()
{
    release(s_fadeOutTimer);
}

void InfoWindow::releaseAnimationTimer()
{
    release(s_animationTimer);
}

// The delay before a fade or a late move counts too, as its timer is already valid.
bool InfoWindow::isAnimating()
{
    return isValid(s_fadeOutTimer) || isValid(s_animationTimer);
}

float InfoWindow::fadeOutAlpha()
{
    return s_fadeOutAlpha;
}

// ---- Hiding.

void InfoWindow::orderOut()
{
    // The timers go first: a waiting fade-in would otherwise order the window to the front again
    // after it was hidden.
    releaseAnimationTimer();
    releaseTimer();
    if (ClockView* clock = clockView())
        clock->hideHandle();
    Window::orderOut();
}

// Hides the shared window whichever object is called; the sender is ignored.
void InfoWindow::hide(platform::Object*)
{
    infoWindow()->orderOut();
}
