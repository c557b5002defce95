#pragma once

#include "platform/ui/HostedView.h"

class QSlider;

namespace platform {

// A horizontal or vertical slider (a Qt slider) of whole values between a
// minimum and a maximum. The user's moves send the action by name to the
// target, or along the responder chains when the target is nullptr: while
// the knob moves when continuous (the default), else when it is let go.
// Values set in code are kept within the range and send nothing.
class Slider : public HostedView {
public:
    explicit Slider(const Rect& frame = Rect());

    QString className() const override { return QStringLiteral("NSSlider"); }

    int minValue() const;
    int maxValue() const;
    void setMinValue(int value);
    void setMaxValue(int value);
    int intValue() const;
    void setIntValue(int value);
    // Fractional values: the slider's whole steps stand for stepsPerUnit
    // steps of one unit each (100: a value of 0.25 is step 25). The range
    // set in whole steps is the fractional range times stepsPerUnit.
    int stepsPerUnit() const { return m_stepsPerUnit; }
    void setStepsPerUnit(int steps) { m_stepsPerUnit = steps > 0 ? steps : 1; }
    double doubleValue() const { return double(intValue()) / m_stepsPerUnit; }
    void setDoubleValue(double value);
    double minDoubleValue() const { return double(minValue()) / m_stepsPerUnit; }
    double maxDoubleValue() const { return double(maxValue()) / m_stepsPerUnit; }
    void setDoubleRange(double minimum, double maximum);
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool flag) { m_continuous = flag; }
    // Tick marks below (or right of) the knob; 0: none.
    int numberOfTickMarks() const { return m_tickMarks; }
    void setNumberOfTickMarks(int count);

    // Moves the knob as the user drags it there and lets it go (the value
    // kept within the range), sending the action.
    void moveTo(int value);

    // A slider takes the focus: a click makes it the first responder.
    bool acceptsFirstResponder() const override { return isEnabled(); }

    QSlider* slider() const;

private:
    bool m_continuous = true;
    int m_tickMarks = 0;
    int m_stepsPerUnit = 1;
};

} // namespace platform
