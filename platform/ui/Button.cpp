/*
 * Maps integer button states onto a hosted Qt widget: a QCheckBox for a switch, a QPushButton for
 * the other types. The widget itself holds title and state, so nothing is cached here, and the
 * getters fall back to an empty title or 0 when there is no widget. Clicks come back through the
 * clicked signal, which sends the action.
 */
#include "platform/ui/Button.h"

#include <QCheckBox>
#include <QPushButton>

namespace platform {

namespace {

QAbstractButton* makeButton(Button::Type type)
{
    if (type == Button::Type::Switch)
        return new QCheckBox;
    auto* button = new QPushButton;
    button->setCheckable(type == Button::Type::Toggle);
    return button;
}

} // namespace

Button::Button(const Rect& frame, Type type) : HostedView(makeButton(type), frame)
{
    // Qt emits clicked for the user's clicks and for click(), but not for setChecked or
    // setCheckState, so setState sends no action.
    QObject::connect(button(), &QAbstractButton::clicked, button(), [this] {
        runFromWidget(QStringLiteral("button action"), [this] { sendAction(); });
    });
}

QAbstractButton* Button::button() const
{
    return static_cast<QAbstractButton*>(widget());
}

QString Button::title() const
{
    return button() ? button()->text() : QString();
}

void Button::setTitle(const QString& title)
{
    if (button())
        button()->setText(title);
}

int Button::state() const
{
    if (const auto* box = qobject_cast<const QCheckBox*>(button()))
        return box->checkState() == Qt::PartiallyChecked ? -1 : box->checkState() == Qt::Checked ? 1 : 0;
    return button() && button()->isChecked() ? 1 : 0;
}

void Button::setState(int state)
{
    // On a switch that doesn't allow the mixed state, -1 ends as Checked.
    if (auto* box = qobject_cast<QCheckBox*>(button()))
        box->setCheckState(state == 0 ? Qt::Unchecked : state < 0 && box->isTristate() ? Qt::PartiallyChecked : Qt::Checked);
    else if (button() && button()->isCheckable())
        button()->setChecked(state != 0);
}

bool Button::allowsMixedState() const
{
    const auto* box = qobject_cast<const QCheckBox*>(button());
    return box && box->isTristate();
}

void Button::setAllowsMixedState(bool flag)
{
    if (auto* box = qobject_cast<QCheckBox*>(button())) {
        box->setTristate(flag);
        // setTristate(false) leaves a partial check in place, so it is turned into on here, as
        // setState would do.
        if (!flag && box->checkState() == Qt::PartiallyChecked)
            box->setCheckState(Qt::Checked);
    }
}

void Button::performClick()
{
    if (button())
        button()->click();
}

} // namespace platform
