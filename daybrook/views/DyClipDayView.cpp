/*
 * Clips a scrolled day view and keeps one strip view in place vertically while the rest scrolls
 * under it. The strip is a subview kept last in the order, and each change of this view's bounds
 * moves it to the top of the visible rectangle. The bounds observer is registered on entering a
 * window and dropped on leaving it.
 */
#include "daybrook/views/DyClipDayView.h"

#include "daybrook/views/ItemControlView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/GraphicsContext.h"

#include <QPainterPath>

using platform::Rect;

DyClipDayView::DyClipDayView(const Rect& frame) : ClipView(frame)
{
    setCopiesOnScroll(true);
}

DyClipDayView::~DyClipDayView()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_strip && m_strip->superview() == this)
        m_strip->removeFromSuperviewWithoutNeedingDisplay();
}

void DyClipDayView::setStripView(const std::shared_ptr<platform::View>& strip)
{
    if (strip != m_strip) {
        if (m_strip)
            m_strip->removeFromSuperviewWithoutNeedingDisplay();
        m_strip = strip;
        // A strip that already has a superview is left where it is and only has its origin set.
        if (m_strip && !m_strip->superview()) {
            addSubview(m_strip);
            sortSubviews();
        }
    }
    if (m_strip)
        pinStrip();
}

void DyClipDayView::pinStrip()
{
    const Rect frame = m_strip->frame();
    // Only y follows the scrolling: with the visible rectangle at y 240, a strip at x 0 goes to
    // (0, 240).
    m_strip->setFrameOrigin(platform::Point(frame.x(), documentVisibleRect().y()));
}

void DyClipDayView::sortSubviews()
{
    const View* strip = m_strip.get();
    // The strip after everything else; the others keep their order.
    View::sortSubviews([strip](const View& a, const View& b) { return &a != strip && &b == strip; });
}

void DyClipDayView::viewWillMoveToWindow(platform::Window* window)
{
    ClipView::viewWillMoveToWindow(window);
    resetObserverForWindow(window);
    if (window)
        sortSubviews();
}

void DyClipDayView::resetObserverForWindow(platform::Window* window)
{
    auto& center = platform::NotificationCenter::defaultCenter();
    // Removed first, so moving from one window to another does not register the observer twice.
    center.removeObserver(this);
    if (window)
        center.addObserver(sharedAs<DyClipDayView>(), View::BoundsDidChangeNotification, QVariant(),
                           [this](const platform::Notification& n) { viewBoundsChanged(n); });
}

void DyClipDayView::viewBoundsChanged(const platform::Notification& notification)
{
    // The observer is registered without an object, so bounds changes of other views arrive here
    // too and are passed over.
    if (notification.objectRef().get() == this && m_strip)
        pinStrip();
}

void DyClipDayView::drawViewFrame(platform::View* view)
{
    if (!ItemControlView::viewIsPrinting(view))
        return;
    const Rect b = bounds();
    // Three sides only: the edge at minY stays open.
    QPainterPath path;
    path.moveTo(b.minX(), b.minY());
    path.lineTo(b.minX(), b.maxY());
    path.lineTo(b.maxX(), b.maxY());
    path.lineTo(b.maxX(), b.minY());
    QPen pen(platform::Color::lightGrayColor().toQt());
    pen.setWidthF(1.0);
    platform::GraphicsContext::current().strokePath(path, pen);
}
