/*
 * Opens a painter on the window's backing for a view and, on destruction, reports the drawn pixels
 * to the window, which must outlive the lock.
 */
#include "platform/ui/FocusLock.h"

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

FocusLock::FocusLock(View& view) : m_window(view.window())
{
    const Rect visible = view.visibleRect();
    m_pixels = m_window->hostRectForBaseRect(view.convertRectToView(visible, nullptr));
    m_painter = std::make_unique<QPainter>(&m_window->backingForDrawing());
    // Set before the transform, while the painter still uses the backing's own coordinates.
    m_painter->setClipRect(m_pixels);
    m_painter->setTransform(view.transformToBase() * m_window->baseToDevice());
    m_context = std::make_unique<GraphicsContext>(*m_painter);
    m_context->setFlipped(view.isFlipped());
    m_context->setWindowBacking(true);
}

FocusLock::~FocusLock()
{
    // The context goes before its painter, and painting ends before the window is told.
    m_context.reset();
    m_painter.reset();
    m_window->backingChanged(m_pixels);
}

} // namespace platform
