#pragma once

#include "platform/ui/View.h"

namespace platform {

class Timer;

// A spinning progress wheel: twelve spokes around the centre, the brightest
// one moving a step round on every tick of a platform timer while the
// wheel is animated. Stopped, it stands still (shown or not, as set).
// Ticks follow the process clock, so tests step the wheel with a fixed
// clock and Timer::fireDueTimers().
class ProgressIndicator : public View {
public:
    static constexpr int kSpokes = 12;

    explicit ProgressIndicator(const Rect& frame = Rect());
    ~ProgressIndicator() override;

    QString className() const override { return QStringLiteral("NSProgressIndicator"); }

    void startAnimation(Object* sender = nullptr);
    void stopAnimation(Object* sender = nullptr);
    bool isAnimating() const;
    // Seconds between two steps of the wheel.
    double animationDelay() const { return m_delay; }
    void setAnimationDelay(double seconds);
    // The spoke drawn brightest (0 to kSpokes - 1); it moves on one a step.
    int animationStep() const { return m_step; }
    // Whether the wheel is drawn while it stands still (it is by default).
    bool isDisplayedWhenStopped() const { return m_displayedWhenStopped; }
    void setDisplayedWhenStopped(bool flag);

    void drawRect(const Rect& rect) override;

private:
    void step();
    void schedule();

    std::shared_ptr<Timer> m_timer;
    double m_delay = 1.0 / 12.0;
    int m_step = 0;
    bool m_displayedWhenStopped = true;
};

} // namespace platform
