#pragma once

#include "platform/core/Timer.h"
#include "platform/ui/Window.h"

class ClockView;

// The one floating, borderless, see-through window that shows a clock face
// beside the pointer while the user moves or resizes a calendar item. It
// never takes the focus, floats over the document windows, hides at once
// when the application turns inactive, grows and shrinks with an animation
// as its clock opens or closes the time box, and fades in and out in small
// alpha steps. Full alpha is 0.95: it is always slightly transparent.
//
// Its state (the pending delayed move, the fade timer, the fade's alpha) is
// process-wide, as the window is.
class InfoWindow : public platform::Window {
public:
    static constexpr float FullAlpha = 0.95f;

    // The shared window, made on first use and kept until the process ends.
    static InfoWindow* infoWindow();
    // The shared window (callers treat the info window like a window owner).
    InfoWindow* window() const { return infoWindow(); }

    // A borderless window of the content rect with the info window's settings
    // and a clock view as its content.
    explicit InfoWindow(const platform::Rect& contentRect, unsigned styleMask = platform::BorderlessWindowMask);
    ~InfoWindow() override;

    QString className() const override { return QStringLiteral("InfoWindow"); }

    bool canBecomeKeyWindow() const override { return false; }
    bool canBecomeMainWindow() const override { return false; }

    // ---- ClockViewExtensions
    // The clock view in the window (the content view), or nullptr.
    ClockView* clockView() const;

    // Places the window's origin at point (screen coordinates) with the size
    // its clock asks for. A move stops any fade and delayed move and shows
    // the window at full alpha. Animated, a window not shown yet first
    // appears as the clock alone at point; it then grows at once when the
    // clock is growing, else after 0.05 seconds. Not animated, nothing moves
    // while the clock's window is in a live resize.
    void moveTopLeft(const platform::Point& point, bool animate = false);
    // The delayed half of an animated move: the timer's user info is the target frame's text.
    void startLateAnimation(platform::Timer& timer);

    // Fades the window out after 0.1 seconds, 0.07 of alpha per pass of the
    // event loop; nothing when hidden or while a fade or its delay is pending.
    void fadeOutWindow();
    void startFadeOut();
    void fadeOut(platform::Timer& timer);
    // Fades in after 0.1 seconds, 0.04 per pass, up to full alpha.
    void fadeInWindow();
    void startFadeIn();
    void fadeIn(platform::Timer& timer);
    static void releaseTimer();
    static void releaseAnimationTimer();
    // A delayed move or a fade is pending or running.
    static bool isAnimating();
    // The alpha the fades work with.
    static float fadeOutAlpha();

    // Hides at once: stops the timers and the clock's hands.
    void orderOut() override;
    // Hides the shared window (the application turned inactive).
    void hide(platform::Object* sender);

private:
    // Applies the alpha and keeps it as the fades' alpha.
    void setFadeAlpha(float alpha);
    platform::Timer::Callback callback(void (InfoWindow::*step)(platform::Timer&));
    void startFadeOutFromTimer(platform::Timer&) { startFadeOut(); }
    void startFadeInFromTimer(platform::Timer&) { startFadeIn(); }
    // The fades' alpha for a fade-in: 0 once faded out, else as it is.
    float fadeInStartAlpha() const;
};
