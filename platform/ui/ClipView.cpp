/*
 * Shows a movable window onto a document view by shifting its own bounds origin, while the
 * document's frame stays where it is. Callers that must stay within the document pass a point
 * through constrainScrollPoint() first and hand the result to scrollToPoint(), as autoscroll()
 * does. A new document, a new origin or a new size is reported to the enclosing scroll view, if
 * there is one.
 */
#include "platform/ui/ClipView.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

ClipView::ClipView(const Rect& frame) : View(frame)
{
    // Resizing the clip view changes how much of the document shows, not the document's size.
    setAutoresizesSubviews(false);
}

View* ClipView::documentView() const
{
    return subviews().empty() ? nullptr : subviews().front().get();
}

void ClipView::setDocumentView(const std::shared_ptr<View>& view)
{
    if (View* old = documentView())
        old->removeFromSuperview();
    if (view) {
        // Placed below any other subviews, because documentView() takes the first subview as the
        // document.
        addSubview(view, WindowOrderingMode::Below, nullptr);
        setBoundsOrigin(view->frame().origin);
    }
    tellScrollView();
}

Rect ClipView::documentRect() const
{
    const View* document = documentView();
    if (!document)
        return bounds();
    Rect r = document->frame();
    r.size.width = std::max(r.width(), bounds().width());
    r.size.height = std::max(r.height(), bounds().height());
    return r;
}

Rect ClipView::documentVisibleRect() const
{
    const View* document = documentView();
    if (!document)
        return Rect();
    // The intersection drops the area beyond the document, which the bounds cover when the
    // document is smaller or scrolled past its edge.
    return document->convertRectFromView(bounds(), this).intersection(document->bounds());
}

void ClipView::scrollToPoint(const Point& point)
{
    if (point == bounds().origin)
        return;
    setBoundsOrigin(point);
    setNeedsDisplay(true);
    tellScrollView();
}

Point ClipView::constrainScrollPoint(const Point& point) const
{
    const View* document = documentView();
    if (!m_constrains || !document)
        return point;
    const Rect doc = document->frame();
    const Rect b = bounds();
    // The range is empty when the document is smaller than the clip view, and std::clamp must not
    // be given max < min, so the document's near edge wins. With a clip 200 wide, a document from
    // 0 to 500 allows 0 to 300, so 350 becomes 300; a document 100 wide gives a max of -100 and
    // the result 0.
    auto keep = [](double v, double min, double max) { return max < min ? min : std::clamp(v, min, max); };
    return Point(keep(point.x, doc.minX(), doc.maxX() - b.width()), keep(point.y, doc.minY(), doc.maxY() - b.height()));
}

void ClipView::setDrawsBackground(bool flag)
{
    m_drawsBackground = flag;
    setNeedsDisplay(true);
}

void ClipView::setBackgroundColor(const Color& color)
{
    m_backgroundColor = color;
    setNeedsDisplay(true);
}

bool ClipView::isFlipped() const
{
    const View* document = documentView();
    return document && document->isFlipped();
}

void ClipView::drawRect(const Rect& rect)
{
    if (!m_drawsBackground)
        return;
    GraphicsContext::current().setFillColor(m_backgroundColor);
    GraphicsContext::current().fillRect(rect);
}

bool ClipView::autoscroll(const Event& event)
{
    const Point p = convertPointFromView(event.locationInWindow(), nullptr);
    const Rect b = bounds();
    // The distance past an edge is the step: with bounds from 100 to 300, a pointer at 320 gives
    // dx = 20 and a target x of 120, before constraining.
    double dx = 0, dy = 0;
    if (p.x < b.minX())
        dx = p.x - b.minX();
    else if (p.x > b.maxX())
        dx = p.x - b.maxX();
    if (p.y < b.minY())
        dy = p.y - b.minY();
    else if (p.y > b.maxY())
        dy = p.y - b.maxY();
    if (dx == 0 && dy == 0)
        return false;
    const Point target = constrainScrollPoint(Point(b.x() + dx, b.y() + dy));
    // False also when the document is already at its limit in that direction, so a caller can tell
    // that nothing moved.
    if (target == b.origin)
        return false;
    scrollToPoint(target);
    return true;
}

void ClipView::setFrameSize(const Size& size)
{
    View::setFrameSize(size);
    tellScrollView();
}

void ClipView::tellScrollView()
{
    if (auto* scroll = dynamic_cast<ScrollView*>(superview()))
        scroll->reflectScrolledClipView(this);
}

void ClipView::setDocumentCursor(const std::optional<Cursor>& cursor)
{
    m_documentCursor = cursor;
    if (Window* w = window())
        w->invalidateCursorRectsForView(this);
}

void ClipView::resetCursorRects()
{
    if (m_documentCursor)
        addCursorRect(bounds(), *m_documentCursor);
}

} // namespace platform
