#include "platform/ui/ViewRenderer.h"

#include "platform/ui/Boundary.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/View.h"

namespace platform {

void ViewRenderer::render(View& root, const QTransform& rootToDevice, const QRectF& deviceClip, const std::vector<DirtyArea>& dirty)
{
    if (dirty.empty())
        return;
    drawView(root, rootToDevice, deviceClip, dirty, 1.0);
    m_context.painterToSetUp().setOpacity(1.0);
}

void ViewRenderer::drawView(View& view, const QTransform& toDevice, const QRectF& clip, const std::vector<DirtyArea>& dirty,
                            double opacity)
{
    opacity *= view.alphaValue();
    if (view.isHidden() || opacity <= 0)
        return;
    const Rect bounds = view.bounds();
    const QRectF full = toDevice.mapRect(bounds.toQt());
    const QRectF visible = full & clip;
    if (visible.isEmpty())
        return;

    // The part of the dirty areas on this view: exact for the view's own
    // marks, converted for the others.
    const QTransform fromDevice = toDevice.inverted();
    const Rect visibleLocal = visible == full ? bounds : Rect::fromQt(fromDevice.mapRect(visible)).intersection(bounds);
    Rect rect;
    QRectF deviceRect;
    for (const DirtyArea& area : dirty) {
        const QRectF part = area.device & visible;
        if (part.isEmpty())
            continue;
        deviceRect |= part;
        if (area.source == &view)
            rect = rect.united(area.local.intersection(visibleLocal));
        else
            rect = rect.united(Rect::fromQt(fromDevice.mapRect(part)).intersection(visibleLocal));
    }
    if (deviceRect.isEmpty())
        return;

    QPainter& painter = m_context.painterToSetUp();
    if (!rect.isEmpty()) {
        // Transform and clip are set anew for every view, and every view
        // starts from a fresh state, so nothing needs saving around it.
        const int depth = m_context.graphicsStateDepth();
        painter.setTransform(QTransform());
        painter.setClipRect(deviceRect.toAlignedRect(), Qt::ReplaceClip);
        painter.setTransform(toDevice);
        painter.setOpacity(opacity);
        m_context.resetState(view.isFlipped());
        catchAtBoundary(QStringLiteral("drawing %1").arg(view.className()), [&] { view.drawRect(rect); });
        m_context.restoreGraphicsStateToDepth(depth);
    }

    // Subviews as they are after the view drew (it may have laid them out).
    const std::vector<std::shared_ptr<View>> subviews = view.subviews();
    for (const auto& subview : subviews)
        drawView(*subview, subview->transformToSuperview() * toDevice, visible, dirty, opacity);
}

} // namespace platform
