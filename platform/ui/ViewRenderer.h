#pragma once

#include "platform/ui/Geometry.h"

#include <QRectF>
#include <QTransform>
#include <vector>

namespace platform {

class GraphicsContext;
class View;

// Draws a view tree for a set of dirty areas: parents first, each view with
// the part of the dirty areas that falls on its visible part, clipped to it,
// subviews after their superview (so layout done while a view draws is
// drawn in the same pass), each with its opacity times its superview's. An exception thrown while a view draws is logged
// and the drawing goes on with the next view.
class ViewRenderer {
public:
    struct DirtyArea {
        QRectF device;             // in device pixels
        const View* source = nullptr;  // the view that marked it, when one did
        Rect local;                // the exact area in the source's coordinates
    };

    explicit ViewRenderer(GraphicsContext& context) : m_context(context) {}

    // rootToDevice maps root's coordinates to device pixels; deviceClip limits the drawing.
    void render(View& root, const QTransform& rootToDevice, const QRectF& deviceClip, const std::vector<DirtyArea>& dirty);

private:
    void drawView(View& view, const QTransform& toDevice, const QRectF& clip, const std::vector<DirtyArea>& dirty, double opacity);

    GraphicsContext& m_context;
};

} // namespace platform
