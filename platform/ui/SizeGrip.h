#pragma once

#include "platform/ui/HostedView.h"

namespace platform {

// The corner by which the user drags the size of the window it lies in
// (a Qt size grip). It draws nothing itself: the view behind it shows its
// own resize mark.
class SizeGrip : public HostedView {
public:
    explicit SizeGrip(const Rect& frame = Rect());
    QString className() const override { return QStringLiteral("DySizeGrip"); }
};

} // namespace platform
