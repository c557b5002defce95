/*
 * Sends the action from a QSlider's signals and converts between its whole steps and fractional
 * values. The setters of range and value block the widget's signals, so changes through them stay
 * silent, while moveTo() leaves them on and sends. With m_continuous off, a drag is silent until
 * sliderReleased.
 */
#include "platform/ui/Slider.h"

#include <QSlider>

#include <algorithm>
#include <cmath>

namespace platform {

// The longer side of the frame chooses the orientation; equal sides give a horizontal slider.
Slider::Slider(const Rect& frame)
    : HostedView(new QSlider(frame.size.height > frame.size.width ? Qt::Vertical : Qt::Horizontal), frame)
{
    QSlider* s = slider();
    QObject::connect(s, &QSlider::valueChanged, s, [this] {
        // Only the user's moves: a drag while continuous, keys and clicks on the track.
        if (slider()->isSliderDown() && !m_continuous)
            return;
        runFromWidget(QStringLiteral("slider action"), [this] { sendAction(); });
    });
    QObject::connect(s, &QSlider::sliderReleased, s, [this] {
        if (!m_continuous)
            runFromWidget(QStringLiteral("slider action"), [this] { sendAction(); });
    });
}

QSlider* Slider::slider() const { return static_cast<QSlider*>(widget()); }

int Slider::minValue() const { return slider() ? slider()->minimum() : 0; }
int Slider::maxValue() const { return slider() ? slider()->maximum() : 0; }

void Slider::setMinValue(int value)
{
    if (QSlider* s = slider()) {
        // Qt moves the value when the new limit excludes it, which would otherwise emit
        // valueChanged and send the action.
        const QSignalBlocker quiet(s);
        s->setMinimum(value);
    }
}

void Slider::setMaxValue(int value)
{
    if (QSlider* s = slider()) {
        const QSignalBlocker quiet(s);
        s->setMaximum(value);
    }
}

int Slider::intValue() const { return slider() ? slider()->value() : 0; }

void Slider::setIntValue(int value)
{
    if (QSlider* s = slider()) {
        const QSignalBlocker quiet(s);
        s->setValue(value);
    }
}

void Slider::setDoubleValue(double value)
{
    // Clamping before the conversion keeps a huge value from overflowing int, and NaN or infinity
    // changes nothing. With 100 steps per unit, 0.256 becomes step 26.
    if (std::isfinite(value))
        setIntValue(int(std::lround(std::clamp(value * m_stepsPerUnit, double(minValue()), double(maxValue())))));
}

void Slider::setDoubleRange(double minimum, double maximum)
{
    // Uses the present m_stepsPerUnit, so set that first: changing it later does not rescale the
    // range.
    setMinValue(int(std::lround(minimum * m_stepsPerUnit)));
    setMaxValue(int(std::lround(maximum * m_stepsPerUnit)));
}

void Slider::setNumberOfTickMarks(int count)
{
    m_tickMarks = std::max(0, count);
    if (QSlider* s = slider()) {
        s->setTickPosition(m_tickMarks > 0 ? QSlider::TicksBelow : QSlider::NoTicks);
        // Five marks have four gaps, so a range of 0 to 100 gives an interval of 25. A later
        // change of the range does not update it.
        if (m_tickMarks > 1)
            s->setTickInterval(std::max(1, (s->maximum() - s->minimum()) / (m_tickMarks - 1)));
    }
}

void Slider::moveTo(int value)
{
    QSlider* s = slider();
    if (!s)
        return;
    const int clamped = std::clamp(value, s->minimum(), s->maximum());
    // Qt emits no valueChanged for an unchanged value, so the action is sent directly.
    if (clamped == s->value()) {
        runFromWidget(QStringLiteral("slider action"), [this] { sendAction(); });
        return;
    }
    s->setValue(clamped); // sends the action (valueChanged)
}

} // namespace platform
