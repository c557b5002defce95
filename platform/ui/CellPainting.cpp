/*
 * Draws cells through a graphics context onto a Qt painter, either on request or in place of a
 * hosted widget's own painting. The delegate filters the widget's events: a paint event opens a
 * painter on the widget and goes through paintCell(), while other events pass on untouched.
 */
#include "platform/ui/CellPainting.h"

#include "platform/ui/Boundary.h"
#include "platform/ui/Cell.h"
#include "platform/ui/GraphicsContext.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace platform {

void paintCell(QPainter& painter, Cell& cell, const Rect& frame, View* controlView, const Rect& clip)
{
    const GraphicsContext* outer = GraphicsContext::currentOrNull();
    // A nested paint takes over the outer context's screen flag; with no outer context it counts
    // as drawing to the screen.
    GraphicsContext context(painter, outer ? outer->isDrawingToScreen() : true);
    context.resetState(true);
    // Saved, so that Qt's painter is as it was when the context goes.
    context.saveGraphicsState();
    context.clipToRect(clip);
    cell.drawWithFrame(frame, controlView);
}

CellPaintingDelegate::CellPaintingDelegate(QWidget* widget, View* controlView, std::shared_ptr<Cell> cell)
    : QObject(widget), m_controlView(controlView), m_cell(std::move(cell))
{
    widget->installEventFilter(this);
    widget->update();
}

bool CellPaintingDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Paint || !m_controlView || !m_cell)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    QPainter painter(widget);
    const Rect bounds = Rect::fromQt(QRectF(widget->rect()));
    catchAtBoundary(QStringLiteral("cell drawing"), [&] { paintCell(painter, *m_cell, bounds, m_controlView, bounds); });
    // True keeps the event from the widget, whose own painting would otherwise run after the
    // cell's.
    return true;
}

} // namespace platform
