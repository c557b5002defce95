#pragma once

#include "platform/ui/Geometry.h"

namespace platform {

// The main screen. Screen coordinates grow upwards from the bottom-left
// corner of the main screen; Qt's grow downwards from its top-left corner.
class Screen {
public:
    static Rect frame();
    // The frame less the desktop's panels.
    static Rect visibleFrame();

    static Point pointFromQt(const QPointF& global);
    static QPointF pointToQt(const Point& screen);
    static Rect rectFromQt(const QRectF& global);
    static QRectF rectToQt(const Rect& screen);
};

} // namespace platform
