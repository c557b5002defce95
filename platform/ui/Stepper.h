#pragma once

#include "platform/ui/HostedView.h"

class QToolButton;

namespace platform {

// A pair of up and down arrows that step a whole value between a minimum and
// a maximum by an increment. A click (held down, it repeats) steps the value
// and then sends the action by name to the target, or along the responder
// chains when the target is nullptr. At an end the value stays there, or,
// when the stepper wraps, goes round to the other end. Values set in code are
// kept within the range and send nothing.
class Stepper : public HostedView {
public:
    explicit Stepper(const Rect& frame = Rect());

    QString className() const override { return QStringLiteral("NSStepper"); }

    int minValue() const { return m_minValue; }
    int maxValue() const { return m_maxValue; }
    // A new end pulls the other end and the value along when they cross it.
    void setMinValue(int value);
    void setMaxValue(int value);
    int increment() const { return m_increment; }
    // Below 1 counts as 1.
    void setIncrement(int increment);
    bool valueWraps() const { return m_valueWraps; }
    void setValueWraps(bool flag) { m_valueWraps = flag; }
    bool autorepeat() const;
    void setAutorepeat(bool flag);

    int intValue() const { return m_value; }
    void setIntValue(int value);

    // The user's click on the up or the down arrow.
    void stepUp();
    void stepDown();

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

private:
    void step(int direction);

    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    int m_minValue = 0;
    int m_maxValue = 59;
    int m_increment = 1;
    int m_value = 0;
    bool m_valueWraps = true;
};

} // namespace platform
