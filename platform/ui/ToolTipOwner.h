#pragma once

#include "platform/ui/Geometry.h"

#include <QString>
#include <QVariant>

namespace platform {

class View;

// Gives the text of a tool-tip area when the pointer rests on it.
class ToolTipOwner {
public:
    virtual ~ToolTipOwner() = default;
    // point in view's coordinates; userData as the area was added with.
    virtual QString viewStringForToolTip(View* view, int tag, const Point& point, const QVariant& userData) = 0;
};

} // namespace platform
