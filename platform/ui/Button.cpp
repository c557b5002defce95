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
    return button() && button()->isChecked() ? 1 : 0;
}

void Button::setState(int state)
{
    if (button() && button()->isCheckable())
        button()->setChecked(state != 0);
}

void Button::performClick()
{
    if (button())
        button()->click();
}

} // namespace platform
