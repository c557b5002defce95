#pragma once

#include "platform/ui/View.h"

namespace platform {

class Timer;

// A spinning progress wheel: twelve spokes around the centre, the brightest
// one moving a step round on every tick of a platform timer while the
// wheel is animated. Stopped, it stands still (shown or not, as set).
// Ticks follow the process clock, so tests step the wheel with a fixed
// clock and Timer::fireDueTimers().
//
// Made determinate, it is a bar instead, filled from the left by the part
// of its range (minValue to maxValue) that its value has reached; the
// wheel's animation calls do nothing then.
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

    // ---- The bar.
    bool isIndeterminate() const { return m_indeterminate; }
    void setIndeterminate(bool flag);
    double minValue() const { return m_min; }
    void setMinValue(double value);
    double maxValue() const { return m_max; }
    void setMaxValue(double value);
    // Kept within minValue and maxValue.
    double doubleValue() const { return m_value; }
    void setDoubleValue(double value);
    // The filled part of the bar, 0 to 1 (0 for an empty range).
    double fraction() const;

    void drawRect(const Rect& rect) override;

private:
    void step();
    void schedule();

    std::shared_ptr<Timer> m_timer;
    double m_delay = 1.0 / 12.0;
    int m_step = 0;
    bool m_displayedWhenStopped = true;
    bool m_indeterminate = true;
    double m_min = 0;
    double m_max = 100;
    double m_value = 0;
};

} // namespace platform
