/*
 * Keeps the clip view's size, its scroll position and the scroll bars in step. tile() divides the
 * bounds between the clip view and the bars, then passes the position on to the bars through
 * reflectScrolledClipView(). In the other direction a bar's move comes in through scrollerMoved(),
 * which scrolls the clip view. The wheel, page and line commands all end in scrollBy(), which
 * constrains the target to the document. Both directions share m_reflecting, so a move that starts
 * in a bar is not echoed back to it.
 */
#include "platform/ui/ScrollView.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Scroller.h"

namespace platform {

ScrollView::ScrollView(const Rect& frame) : View(frame)
{
    // tile() computes the frames of the parts itself, so the view's own autoresizing is turned
    // off.
    setAutoresizesSubviews(false);
    m_clipView = std::make_shared<ClipView>();
    addSubview(m_clipView);
    tile();
    registerAction(QStringLiteral("scrollPageUp:"), [this](Object*) { scrollPageUp(); });
    registerAction(QStringLiteral("scrollPageDown:"), [this](Object*) { scrollPageDown(); });
    registerAction(QStringLiteral("scrollLineUp:"), [this](Object*) { scrollLineUp(); });
    registerAction(QStringLiteral("scrollLineDown:"), [this](Object*) { scrollLineDown(); });
}

ScrollView::~ScrollView() = default;

void ScrollView::setContentView(const std::shared_ptr<ClipView>& clipView)
{
    if (m_clipView)
        m_clipView->removeFromSuperview();
    m_clipView = clipView;
    // The scrollers may already be subviews here, so the clip view's place in the order is given
    // explicitly.
    if (m_clipView)
        addSubview(m_clipView, WindowOrderingMode::Below, nullptr);
    tile();
}

View* ScrollView::documentView() const
{
    return m_clipView ? m_clipView->documentView() : nullptr;
}

void ScrollView::setDocumentView(const std::shared_ptr<View>& view)
{
    if (m_clipView)
        m_clipView->setDocumentView(view);
}

Rect ScrollView::documentVisibleRect() const
{
    return m_clipView ? m_clipView->documentVisibleRect() : Rect();
}

Size ScrollView::contentSize() const
{
    return m_clipView ? m_clipView->frame().size : Size();
}

void ScrollView::setHasVerticalScroller(bool flag)
{
    setScroller(m_verticalScroller, Qt::Vertical, flag);
}

void ScrollView::setHasHorizontalScroller(bool flag)
{
    setScroller(m_horizontalScroller, Qt::Horizontal, flag);
}

// The reference is to one of the two scroller members, so filling or resetting it changes what the
// has...Scroller() methods report, and the tile() at the end gives the room to the bar or back to
// the clip view. Asking for the present state does nothing.
void ScrollView::setScroller(std::shared_ptr<Scroller>& scroller, Qt::Orientation orientation, bool flag)
{
    if (flag == bool(scroller))
        return;
    if (flag) {
        scroller = std::make_shared<Scroller>(orientation, [this, orientation](double v) { scrollerMoved(orientation, v); });
        addSubview(scroller);
    } else {
        scroller->removeFromSuperview();
        scroller.reset();
    }
    tile();
}

void ScrollView::setBorderType(BorderType type)
{
    m_borderType = type;
    tile();
    setNeedsDisplay(true);
}

// With bounds of 200 by 100, a border and both bars (15 wide), the inner area is 198 by 98 at (1,
// 1). The clip view gets 183 by 83, the vertical bar starts at x 184 and the horizontal one at y
// 84, and the corner between the bars stays free. The max() calls keep sizes from going negative
// in a tiny view.
void ScrollView::tile()
{
    const double border = m_borderType == BorderType::None ? 0 : 1;
    const Rect inner = bounds().insetBy(border, border);
    const double v = hasVerticalScroller() ? Scroller::width : 0;
    const double h = hasHorizontalScroller() ? Scroller::width : 0;
    if (m_clipView)
        m_clipView->setFrame(Rect(inner.x(), inner.y(), std::max(0.0, inner.width() - v), std::max(0.0, inner.height() - h)));
    if (m_verticalScroller)
        m_verticalScroller->setFrame(Rect(inner.maxX() - v, inner.y(), v, std::max(0.0, inner.height() - h)));
    if (m_horizontalScroller)
        m_horizontalScroller->setFrame(Rect(inner.x(), inner.maxY() - h, std::max(0.0, inner.width() - v), h));
    // A new clip size changes the bars' range and page step even where the position stays the
    // same.
    if (m_clipView)
        reflectScrolledClipView(m_clipView.get());
}

void ScrollView::reflectScrolledClipView(ClipView* clipView)
{
    if (m_reflecting || clipView != m_clipView.get())
        return;
    const View* document = documentView();
    if (!document)
        return;
    m_reflecting = true;
    const Rect f = document->frame();
    const Rect b = clipView->bounds();
    // The bar counts from the document's top edge, whichever way y grows. For a document from y 0
    // to 500 and a visible part from 50 to 150, the value is 50 when flipped and 500 - 150 = 350
    // when not.
    if (m_verticalScroller)
        m_verticalScroller->setRange(f.height(), b.height(), m_verticalLine,
                                     clipView->isFlipped() ? b.y() - f.minY() : f.maxY() - b.maxY());
    if (m_horizontalScroller)
        m_horizontalScroller->setRange(f.width(), b.width(), m_horizontalLine, b.x() - f.minX());
    m_reflecting = false;
}

void ScrollView::scrollerMoved(Qt::Orientation orientation, double value)
{
    const View* document = documentView();
    if (!document || m_reflecting)
        return;
    const Rect f = document->frame();
    const Rect b = m_clipView->bounds();
    Point target = b.origin;
    // This undoes the conversion in reflectScrolledClipView(): unflipped, the value 350 gives 500
    // - 350 - 100 = 50 again.
    if (orientation == Qt::Vertical)
        target.y = m_clipView->isFlipped() ? f.minY() + value : f.maxY() - value - b.height();
    else
        target.x = f.minX() + value;
    // While this is set, reflectScrolledClipView() returns at once, so the bar gets no new range
    // or value in the middle of its own move.
    m_reflecting = true;
    m_clipView->scrollToPoint(m_clipView->constrainScrollPoint(target));
    m_reflecting = false;
}

void ScrollView::scrollBy(double dx, double dy)
{
    if (!m_clipView || !documentView())
        return;
    const Rect b = m_clipView->bounds();
    // Positive dy leads towards the document's end, which is a larger y only in a flipped clip
    // view.
    const Point target(b.x() + dx, m_clipView->isFlipped() ? b.y() + dy : b.y() - dy);
    m_clipView->scrollToPoint(m_clipView->constrainScrollPoint(target));
}

void ScrollView::scrollByLines(double dx, double dy)
{
    scrollBy(dx * m_horizontalLine, dy * m_verticalLine);
}

void ScrollView::scrollPageUp()
{
    // A page is the visible height less the part that stays in view: 300 with 10 kept moves by
    // 290.
    scrollBy(0, -(contentSize().height - m_pageScroll));
}

void ScrollView::scrollPageDown()
{
    scrollBy(0, contentSize().height - m_pageScroll);
}

void ScrollView::scrollWheel(const Event& event)
{
    if (!documentView()) {
        View::scrollWheel(event);
        return;
    }
    // A wheel turned away from the user (positive) shows what is above.
    scrollByLines(-event.deltaX(), -event.deltaY());
}

void ScrollView::resizeSubviewsWithOldSize(const Size&)
{
    // The layout is computed from the present bounds alone, so the old size is not needed.
    tile();
}

void ScrollView::drawRect(const Rect& rect)
{
    if (m_borderType == BorderType::None)
        return;
    GraphicsContext& context = GraphicsContext::current();
    // Bezel and Groove share the gray outline; tile() has left one point on each side for it.
    context.setFillColor(m_borderType == BorderType::Line ? Color::blackColor() : Color::grayColor());
    context.frameRect(bounds());
}

} // namespace platform
