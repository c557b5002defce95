/*
 * Shows two stacked arrow buttons and steps an integer between a least and a greatest value. A
 * click runs stepUp or stepDown, both of which hand a direction to step; step stores the new value
 * before it sends the action, so whoever receives the action reads the new value. The setters keep
 * the range in order and clamp the value without sending anything.
 */
#include "platform/ui/Stepper.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace platform {

namespace {

QToolButton* arrowButton(QWidget* parent, Qt::ArrowType arrow)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return button;
}

} // namespace

Stepper::Stepper(const Rect& frame) : HostedView(new QWidget, frame)
{
    QWidget* box = widget();
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_up = arrowButton(box, Qt::UpArrow);
    m_down = arrowButton(box, Qt::DownArrow);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    // With box as the context object, Qt drops the connection when box is destroyed.
    QObject::connect(m_up, &QToolButton::clicked, box, [this] {
        runFromWidget(QStringLiteral("stepper action"), [this] { stepUp(); });
    });
    QObject::connect(m_down, &QToolButton::clicked, box, [this] {
        runFromWidget(QStringLiteral("stepper action"), [this] { stepDown(); });
    });
}

void Stepper::setMinValue(int value)
{
    m_minValue = value;
    // Raising the minimum to 70 over a maximum of 59 makes both 70, and the value follows;
    // std::clamp needs the ends in order.
    m_maxValue = std::max(m_maxValue, value);
    setIntValue(m_value);
}

void Stepper::setMaxValue(int value)
{
    m_maxValue = value;
    m_minValue = std::min(m_minValue, value);
    setIntValue(m_value);
}

void Stepper::setIncrement(int increment)
{
    m_increment = std::max(1, increment);
}

bool Stepper::autorepeat() const
{
    return m_up && m_up->autoRepeat();
}

void Stepper::setAutorepeat(bool flag)
{
    if (m_up)
        m_up->setAutoRepeat(flag);
    if (m_down)
        m_down->setAutoRepeat(flag);
}

void Stepper::setIntValue(int value)
{
    m_value = std::clamp(value, m_minValue, m_maxValue);
}

void Stepper::stepUp()
{
    step(1);
}

void Stepper::stepDown()
{
    step(-1);
}

void Stepper::step(int direction)
{
    // Wide enough that a step past either end of any int range cannot overflow.
    const long long next = static_cast<long long>(m_value) + static_cast<long long>(direction) * m_increment;
    // Wrapping lands on the far end and carries nothing over: from 58 by 5 in 0 to 59 the value
    // becomes 0, not 3.
    if (next > m_maxValue)
        m_value = m_valueWraps ? m_minValue : m_maxValue;
    else if (next < m_minValue)
        m_value = m_valueWraps ? m_maxValue : m_minValue;
    else
        m_value = static_cast<int>(next);
    sendAction();
}

} // namespace platform
