#pragma once

#include "platform/core/Timer.h"
#include "platform/ui/Window.h"

// A window that can take itself off the screen with a short fade: from the
// alpha it has, 0.14 less on every pass of the event loop, then ordered out.
// It does not restore its alpha; whoever shows it again sets it. The fade's
// alpha and timer are shared by all instances (one fades at a time).
class FadeOutWindow : public platform::Window {
public:
    using Window::Window;
    ~FadeOutWindow() override;

    QString className() const override { return QStringLiteral("FadeOutWindow"); }

    // Starts a fade on the next pass of the event loop; nothing when the
    // window is hidden or a fade is pending or running.
    void fadeOutWindow();
    // Starts the fade from the window's current alpha, one step per pass of the loop.
    void startFadeOut();
    // One step of the fade.
    void fadeOut(platform::Timer& timer);
    // Stops a pending or running fade.
    static void releaseTimer();
    // The alpha of the running fade.
    static float fadeOutAlpha();
    // One step of a window's fade from alpha (kept by the caller) by step:
    // false when the fade is over, the window then out of sight.
    static bool fadeOutStep(platform::Window& window, float& alpha, float step);

private:
    // A fade callback that reaches this window while it lives.
    platform::Timer::Callback callback(void (FadeOutWindow::*step)(platform::Timer&));
    void startFadeOutFromTimer(platform::Timer&) { startFadeOut(); }
};
