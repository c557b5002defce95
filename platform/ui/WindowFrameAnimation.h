#pragma once

#include "platform/core/Object.h"
#include "platform/core/Timer.h"
#include "platform/ui/Geometry.h"

#include <QtGlobal>

namespace platform {

class Window;

// An animated change of a window's frame: the frame moves from where it is
// to the target in steps on a repeating platform timer (so a test with a
// fixed clock steps it by moving the clock), each step placing the frame
// by the time elapsed. The window is in a live resize from the start to the
// last step. Owned by its window, which detaches it when it goes.
class WindowFrameAnimation : public Object {
public:
    // Seconds between two steps.
    static constexpr double StepInterval = 1.0 / 60.0;

    explicit WindowFrameAnimation(Window* window) : m_window(window) {}
    ~WindowFrameAnimation() override;

    QString className() const override { return QStringLiteral("WindowFrameAnimation"); }

    // Moves towards target over duration seconds from the current frame; a
    // running animation takes the new target from where the frame is now.
    // A duration of 0 or less sets the frame at the first step.
    void start(const Rect& target, bool display, double duration);
    // Ends the animation where the frame is, ending the live resize.
    void stop();
    bool isRunning() const { return bool(m_timer); }
    // Whether a step is placing the frame now.
    bool isStepping() const { return m_stepping; }
    const Rect& target() const { return m_target; }
    // The window is going away.
    void detach();

private:
    void step();
    void finish(bool endLiveResize);

    Window* m_window;
    TimerRef m_timer;
    Rect m_from;
    Rect m_target;
    bool m_display = true;
    double m_duration = 0;
    qint64 m_startMSecs = 0;
    bool m_stepping = false;
};

} // namespace platform
