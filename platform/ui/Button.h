#pragma once

#include "platform/ui/HostedView.h"

class QAbstractButton;

namespace platform {

// A push button or check box (a Qt button). A click sends the action by
// name to the target, or along the responder chains when the target is nullptr.
class Button : public HostedView {
public:
    // Push: a push button; Switch: a check box; Toggle: a push button that
    // stays in when pressed and comes out when pressed again (on and off).
    enum class Type { Push, Switch, Toggle };

    explicit Button(const Rect& frame = Rect(), Type type = Type::Push);

    QString className() const override { return QStringLiteral("NSButton"); }

    QString title() const;
    void setTitle(const QString& title);
    // 1 on, 0 off, -1 mixed (switches). Mixed is shown only by a switch that
    // allows it; another shows it as on.
    int state() const;
    void setState(int state);
    // A switch that allows the mixed state goes off, mixed, on, off … as it is clicked.
    bool allowsMixedState() const;
    void setAllowsMixedState(bool flag);

    // Clicks the button as the user does.
    void performClick();

    QAbstractButton* button() const;

};

} // namespace platform
