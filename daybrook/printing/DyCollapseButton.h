#pragma once

#include "platform/ui/Button.h"

// The disclosure button that shows or hides a box of further options; a
// button of its own kind only so that it can be told apart.
class DyCollapseButton : public platform::Button {
public:
    explicit DyCollapseButton(const platform::Rect& frame = platform::Rect()) : Button(frame, Type::Toggle) {}
    QString className() const override { return QStringLiteral("DyCollapseButton"); }
};
