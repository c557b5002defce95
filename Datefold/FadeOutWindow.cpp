/*
 * Fades a window out in two timer stages that share one slot. fadeOutWindow() schedules a single
 * call of startFadeOut(), which puts a repeating timer in its place; that one calls fadeOut()
 * until fadeOutStep() reports the end.
 */
#include "Datefold/FadeOutWindow.h"

#include <algorithm>

namespace {

float s_fadeOutAlpha = 0.95f;
platform::TimerRef s_fadeOutTimer;

} // namespace

FadeOutWindow::~FadeOutWindow()
{
    releaseTimer();
}

platform::Timer::Callback FadeOutWindow::callback(void (FadeOutWindow::*step)(platform::Timer&))
{
    // Held weakly, so a waiting timer does not keep the window alive.
    std::weak_ptr<Object> weak = weak_from_this();
    return [weak, step](platform::Timer& timer) {
        if (const auto window = std::dynamic_pointer_cast<FadeOutWindow>(weak.lock()))
            (window.get()->*step)(timer);
    };
}

void FadeOutWindow::fadeOutWindow()
{
    if (s_fadeOutTimer || !isVisible())
        return;
    s_fadeOutTimer = platform::Timer::scheduledTimer(0, callback(&FadeOutWindow::startFadeOutFromTimer));
}

void FadeOutWindow::startFadeOut()
{
    // The slot may still hold the single-shot timer that led here.
    releaseTimer();
    s_fadeOutAlpha = float(alphaValue());
    setAlphaValue(s_fadeOutAlpha);
    orderFront();
    s_fadeOutTimer = platform::Timer::scheduledTimer(0, callback(&FadeOutWindow::fadeOut), QVariant(), true);
}

void FadeOutWindow::fadeOut(platform::Timer&)
{
    if (!fadeOutStep(*this, s_fadeOutAlpha, 0.14f))
        releaseTimer();
}

bool FadeOutWindow::fadeOutStep(platform::Window& window, float& alpha, float step)
{
    if (alpha <= 0 || !window.isVisible()) {
        if (window.isVisible())
            window.orderOut();
        return false;
    }
    // Clamped so the last step lands on 0: from 0.95 by 0.14 the seventh step ends the fade.
    alpha = std::max(alpha - step, 0.0f);
    window.setAlphaValue(alpha);
    if (alpha > 0)
        return true;
    window.orderOut();
    return false;
}

void FadeOutWindow::releaseTimer()
{
    if (const platform::TimerRef timer = std::move(s_fadeOutTimer))
        timer->invalidate();
}

float FadeOutWindow::fadeOutAlpha()
{
    return s_fadeOutAlpha;
}
