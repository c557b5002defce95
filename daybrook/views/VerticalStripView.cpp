/*
 * Stacks the event items of a cell as rows over the full width, with a handle below them for
 * resizing. Geometry starts from eventItemRect(), which divides the bounds among slotCount() rows;
 * rowHeights() then gives the selected item a larger share, and the layout methods place items
 * from both. The handle view follows the focus: it is made when the strip becomes first responder,
 * fades with the pointer through a tracking rect, and is dropped when focus or superview goes. A
 * resize notes its start in s_resizeRect and changes the frame only when the drag ends.
 */
#include "daybrook/views/VerticalStripView.h"

#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "daybrook/views/DyCalendarImaging.h"
#include "daybrook/views/DyNSViewImageSupport.h"
#include "daybrook/views/SimpleClientView.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/Window.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

using platform::Color;
using platform::GraphicsContext;

VerticalStripView::~VerticalStripView()
{
    // The tracking rect names this strip as its owner and must not outlast it. The drag view may
    // have other holders, so it is stopped and detached, not just released.
    removeTrackingRects();
    if (m_dragView) {
        m_dragView->stopAnimation();
        m_dragView->removeFromSuperviewWithoutNeedingDisplay();
    }
}

double VerticalStripView::minimumRowHeight()
{
    // With a user font of size 12 a row is at least 18 high.
    return DyXMLUserDefaultAttributes::userFontSize() + 6;
}

size_t VerticalStripView::slotCount() const
{
    SimpleClientView* cell = delegate();
    if (!cell)
        return 0;
    const auto items = cell->eventItems();
    const size_t count = items ? items->size() : 0;
    // A dragged item the cell has not accepted yet takes a slot of its own: three items and one
    // such guest make 4.
    return count + (cell->draggingItem() && !cell->acceptedItem() ? 1 : 0);
}

// ---- Geometry

platform::Size VerticalStripView::minItemSize() const
{
    const QFont font = platform::QtFont::toQFont(DyXMLUserDefaultAttributes::displayUserFont());
    const double line = platform::FontMetrics::shared().lineHeight(font);
    const Rect margin = itemMarginRect();
    const Rect padding = itemPaddingRect();
    // Margin and padding count as insets, y and height both adding to the line: a line of 14.5
    // with margins 1 and 1 and padding 2 and 2 makes 20.5, cut to 20.
    return Size(0, std::floor(line + margin.y() + margin.height() + padding.y() + padding.height()));
}

platform::Size VerticalStripView::minSize() const
{
    // Three slots with rows of 20 and a handle of 10 need 70.
    const double row = std::max(minItemSize().height, minimumRowHeight());
    return Size(0, double(slotCount()) * row + handleHeight());
}

platform::Rect VerticalStripView::eventItemRect() const
{
    const Rect b = bounds();
    SimpleClientView* cell = delegate();
    const auto items = cell ? cell->eventItems() : std::nullopt;
    // Without items there are no rows to divide, and the area is the whole bounds.
    if (!items || items->empty())
        return b;
    const size_t n = slotCount();
    const double D = handleHeight();
    // Rows are whole numbers, and the remainder stays out of the area: bounds of 110, a handle of
    // 10 and 3 slots give rows of 33 and an area of 99, with the handle starting at 99. A single
    // row takes all the height above the handle.
    double row = n > 1 ? std::floor((b.height() - D) / double(n)) : std::max(b.height(), minSize().height) - D;
    // In a strip that is too low this lets the area grow past the bounds.
    row = std::max(row, minItemSize().height);
    return Rect(b.x(), b.y(), b.width(), double(n) * row);
}

platform::Rect VerticalStripView::dragRect() const
{
    const Rect area = eventItemRect();
    return Rect(area.x(), area.maxY(), area.width(), handleHeight());
}

platform::Rect VerticalStripView::dragImageRect() const
{
    const Rect area = eventItemRect();
    const auto image = dragImage();
    // Without an image the rect has no width, so no press can land in it.
    const double w = image ? image->size().width : 0;
    return Rect((area.x() + area.width() - w) * 0.5, area.maxY(), w, handleHeight());
}

VerticalStripView::Rows VerticalStripView::rowHeights(bool forLayout) const
{
    return rowHeights(eventItemRect().height(), slotCount(), bool(selectedItem()), forLayout, minimumRowHeight());
}

VerticalStripView::Rows VerticalStripView::rowHeights(double H, size_t count, bool selection, bool forLayout, double m)
{
    const double n = double(count);
    // best is the height of an ordinary row, selected that of the selected one. They start out
    // equal.
    Rows rows{n <= 1 ? H : std::floor(H / n), 0};
    rows.selected = rows.best;
    // The selected row gets H / 1.618 and the others share the rest: H 200 with 4 rows gives 123
    // and then floor(77 / 3) = 25. A single selected row keeps all of H in layout and shrinks only
    // when forLayout is false.
    if (selection && (n > 1 || !forLayout)) {
        rows.selected = std::floor(H / 1.618);
        if (n > 1)
            rows.best = std::floor((H - rows.selected) / (n - 1));
    }
    rows.selected = std::max(rows.selected, m);
    rows.best = std::max(rows.best, m);
    // Raising rows to m can overfill H. With H 200, 4 rows and m 30, 123 + 3 * 30 is 213, so the
    // selected row gives way to 110. If H cannot hold even n rows of m, all stand at m and run
    // past it.
    if (selection && n > 1 && (n - 1) * rows.best + rows.selected > H) {
        rows.best = m;
        rows.selected = std::max(m, H - (n - 1) * m);
    }
    return rows;
}

void VerticalStripView::placeItem(EventItem& item, const Rect& frame, bool tips)
{
    // An unchanged frame needs no new layout, and no second tool tip is set for it.
    if (frame == item.frame())
        return;
    item.setFrame(frame);
    item.fixFrame();
    if (tips && frame.intersects(visibleRect()))
        setTipRect(frame, this, item);
}

// Lays out all items before this one in list order, then puts this one below them. With rows of
// 25, a selected second row of 123 and the area at 0, the third item lands at 25 + 123 = 148. The
// rect passed in matters only through its y, and only for the first item.
platform::Rect VerticalStripView::checkIntersectionForItem(EventItem& item, const Rect& rect)
{
    const Rows rows = rowHeights(true);
    const ItemRef dragging = draggingItem();
    const ItemRef selected = selectedItem();
    const bool tips = dragging.get() != &item
                      && platform::UserDefaults::standard().boolForKey(QStringLiteral("ShowItemToolTips"));
    const Rect area = eventItemRect();
    double y = area.y();
    bool preceded = false;
    for (const ItemRef& other : eventItems().value_or(ItemList())) {
        if (other.get() == &item)
            break;
        preceded = true;
        Rect frame(area.x(), y, area.width(), other == selected ? rows.selected : rows.best);
        // The dragged item keeps the y and height the drag gave it; only x and width follow the
        // strip.
        if (other == dragging)
            frame = Rect(area.x(), other->frame().y(), area.width(), other->frame().height());
        placeItem(*other, frame, tips);
        // A dragged item may sit above the rows already placed, so y must not step back.
        y = std::max(y, frame.maxY());
    }
    const double height = selected.get() == &item ? rows.selected : rows.best;
    placeItem(item, Rect(area.x(), preceded ? y : rect.y(), area.width(), height), tips);
    return item.frame();
}

void VerticalStripView::verifyDimensionsForItem(EventItem& item)
{
    const Rows rows = rowHeights(false);
    const Rect area = eventItemRect();
    Rect frame(area.x(), item.frame().y(), area.width(), item.frame().height());
    const ItemList items = eventItems().value_or(ItemList());
    // A height of 0 marks an item not laid out yet; it goes below the lowest item before it. An
    // item with a height keeps its y, and so does the first in the list.
    if (frame.height() == 0 && !items.empty()) {
        double bottom = area.y();
        bool preceded = false;
        for (const ItemRef& other : items) {
            if (other.get() == &item)
                break;
            preceded = true;
            bottom = std::max(bottom, other->frame().maxY());
        }
        if (preceded)
            frame.origin.y = bottom;
    }
    // These rows are made with forLayout false, so a single selected item in an area of 100 gets
    // 61 here, unless the minimum is higher.
    frame.size.height = selectedItem().get() == &item ? rows.selected : rows.best;
    placeItem(item, frame, platform::UserDefaults::standard().boolForKey(QStringLiteral("ShowItemToolTips")));
}

// ---- Items and selection

void VerticalStripView::willInsertEventItem(EventItem& item)
{
    StripView::willInsertEventItem(item);
    item.setDisplayTime(false);
}

void VerticalStripView::insertEventItem(const ItemRef& item, bool insert, bool select)
{
    StripView::insertEventItem(item, insert, select);
    // The cell is repainted as well when the inserted item is the one being dragged.
    if (item && item == draggingItem() && delegate())
        delegate()->setNeedsDisplay(true);
}

bool VerticalStripView::wantsRelayoutTransition(const ItemRef& item) const
{
    const platform::Window* window = this->window();
    const auto& defaults = platform::UserDefaults::standard();
    // The fade is wanted only if the rows have height to spare, the selection really moves to
    // another item, and the focused strip is on screen with no drag or printing under way. Must be
    // asked before the selection changes, since it compares with the old one.
    return minSize().height - handleHeight() < eventItemRect().height() && item && item != selectedItem() && window
           && window->firstResponder() == this && defaults.boolForKey(QStringLiteral("AnimateMoves"))
           && !defaults.boolForKey(QStringLiteral("SuspendViewAnimation")) && !isPrinting() && window->isVisible()
           && !draggingItem();
}

void VerticalStripView::setSelectedItem(const ItemRef& item, bool post)
{
    const bool relayout = minSize().height - handleHeight() < eventItemRect().height();
    // A picture of the old rows, to fade out above the new ones.
    std::shared_ptr<platform::Image> picture;
    if (wantsRelayoutTransition(item))
        picture = DyNSViewImageSupport::imageForView(*this, *this, eventItemRect(),
                                                     DyNSViewImageSupport::enclosingCalendarView(*this));
    // From here on the strip would draw the new selection, so the picture has to be taken above.
    StripView::setSelectedItem(item, post);
    if (!relayout)
        return;
    setLayoutChanged(true);
    setNeedsDisplay(true);
    if (picture)
        DyCalendarImaging::startAnimationWithImage(*this, picture, eventItemRect(), DyFadeView);
}

// ---- Focus and the handle

bool VerticalStripView::acceptsFirstResponder() const
{
    const platform::Window* window = this->window();
    if (window && window->currentEvent()) {
        // A press on the handle band must not move the focus to the strip. The event's point is in
        // window coordinates and has to be converted first.
        const Point p = const_cast<VerticalStripView*>(this)->convertPointFromView(window->currentEvent()->locationInWindow(), nullptr);
        if (mouseInRect(p, dragRect()))
            return false;
    }
    return true;
}

bool VerticalStripView::becomeFirstResponder()
{
    if (!StripView::becomeFirstResponder())
        return false;
    // The view must exist before it can be animated. The tracking rect comes with focus too and is
    // removed again by hideDragView().
    createDragView();
    if (m_dragView)
        m_dragView->animateDragger(DrawerState::Open, sharedAs<VerticalStripView>());
    resetTrackingRects();
    return true;
}

bool VerticalStripView::resignFirstResponder()
{
    // If the base refuses, the strip keeps the focus and so the handle.
    if (!StripView::resignFirstResponder())
        return false;
    hideDragView();
    return true;
}

bool VerticalStripView::delegateSelection(bool flag)
{
    if (!StripView::delegateSelection(flag))
        return false;
    if (!flag)
        hideDragView();
    return true;
}

void VerticalStripView::setFrame(const Rect& frame)
{
    if (frame == this->frame())
        return;
    StripView::setFrame(frame);
    // Follows the base call, because the handle's place is computed from the new bounds.
    if (isHandleShown())
        m_dragView->setFrame(dragImageRect());
    // The tracking rect was added with the old bounds, so it is made anew, but only if one is in
    // use.
    if (m_trackingTag != 0)
        resetTrackingRects();
}

void VerticalStripView::viewWillMoveToSuperview(View* newSuperview)
{
    StripView::viewWillMoveToSuperview(newSuperview);
    // A null superview means the strip is being taken out; only then are the handle and the
    // tracking rect given up.
    if (newSuperview)
        return;
    if (m_dragView)
        m_dragView->stopAnimation();
    removeDragView();
    removeTrackingRects();
}

void VerticalStripView::layoutSubviews()
{
    if (!layoutChanged())
        return;
    // A fade still running is ended at once in its final state, so the layout does not work with a
    // half-open handle.
    if (isHandleShown() && m_dragView->draggingState() == DrawerState::Opening) {
        if (m_dragView->isAnimating())
            m_dragView->stopAnimation();
        m_dragView->setDraggingState(DrawerState::Open);
    }
    StripView::layoutSubviews();
    // After the base has placed the items, since the handle stands below them.
    resetDragView();
}

void VerticalStripView::createDragView()
{
    if (!m_dragView)
        m_dragView = std::make_shared<DyDragView>(dragImageRect());
    // A view that exists but was detached is only added again, not replaced.
    if (!m_dragView->superview())
        addDragView();
}

void VerticalStripView::addDragView()
{
    if (!m_dragView || m_dragView->superview())
        return;
    m_dragView->setFrame(dragImageRect());
    addSubview(m_dragView);
}

void VerticalStripView::removeDragView()
{
    if (!m_dragView)
        return;
    if (m_dragView->superview())
        m_dragView->removeFromSuperview();
    m_dragView.reset();
}

void VerticalStripView::hideDragView()
{
    // Noted before the handle goes, so that the repaint covers the place where it stood.
    const Rect noted = dragImageRect();
    removeTrackingRects();
    if (m_dragView)
        m_dragView->stopAnimation();
    removeDragView();
    setNeedsDisplayInRect(noted);
}

void VerticalStripView::resetDragView()
{
    const auto items = eventItems();
    const bool hasItems = items && !items->empty();
    // The handle belongs to a strip with items that has the focus; once either is missing it is
    // removed.
    if (isHandleShown() && (!hasItems || !respondsToMe())) {
        removeDragView();
        return;
    }
    if (autoFormatItems() && isHandleShown()) {
        // While items are formatted automatically, the frame is set only if it differs.
        if (m_dragView->frame() != dragImageRect())
            m_dragView->setFrame(dragImageRect());
        return;
    }
    if (respondsToMe() && hasItems) {
        // Reached without a handle after items arrive in a focused strip, which then gets one
        // here.
        if (!m_dragView)
            createDragView();
        else if (isHandleShown())
            m_dragView->setFrame(dragImageRect());
    }
}

bool VerticalStripView::respondsToMe() const
{
    const platform::Window* window = this->window();
    return (window && window->firstResponder() == this) || responderIsClientView();
}

void VerticalStripView::removeTrackingRects()
{
    // Tag 0 means no tracking rect, which makes repeated calls harmless.
    if (m_trackingTag != 0)
        removeTrackingRect(m_trackingTag);
    m_trackingTag = 0;
}

void VerticalStripView::resetTrackingRects()
{
    removeTrackingRects();
    const platform::Window* window = this->window();
    if (!window)
        return;
    // The handle fades in and out as the pointer enters and leaves.
    const Point mouse = convertPointFromView(window->mouseLocationOutsideOfEventStream(), nullptr);
    // The last argument tells whether the pointer is inside already, so that leaving is noticed
    // even if no entry came before.
    m_trackingTag = addTrackingRect(bounds(), this, QVariant(), mouseInRect(mouse, bounds()));
}

void VerticalStripView::mouseEntered(const platform::Event& event)
{
    if (m_trackingTag != 0 && isHandleShown() && respondsToMe()) {
        const DrawerState state = m_dragView->draggingState();
        // A handle that is open or opening is left alone, so its animation does not start over.
        if (state == DrawerState::Closed || state == DrawerState::Closing)
            m_dragView->animateDragger(DrawerState::Open, sharedAs<VerticalStripView>());
    }
    StripView::mouseEntered(event);
}

void VerticalStripView::mouseExited(const platform::Event& event)
{
    // Unlike the fade-in this does not ask for focus: a visible handle closes in any case.
    if (m_trackingTag != 0 && isHandleShown()) {
        const DrawerState state = m_dragView->draggingState();
        if (state == DrawerState::Opening || state == DrawerState::Open)
            m_dragView->animateDragger(DrawerState::Closed, sharedAs<VerticalStripView>());
    }
    StripView::mouseExited(event);
}

// ---- The mouse and the resize

void VerticalStripView::mouseDown(const platform::Event& event)
{
    const Point p = convertPointFromView(event.locationInWindow(), nullptr);
    Rect area = eventItemRect();
    const Rect image = dragImageRect();
    const Rect band = dragRect();
    // If the area is no higher than the handle, a press there does not count as one on the items.
    if (area.height() == image.height())
        area = Rect();
    if (mouseInRect(p, area) || mouseInRect(p, image)) {
        // The cell gets a press on items or handle image first, and the strip takes it only if the
        // cell declines.
        if (!delegate() || !delegate()->handleEvent(event))
            StripView::mouseDown(event);
        return;
    }
    // The strip lies in the clip view of its cell's grid: a client view
    // that takes presses gets the first say.
    if (auto* client = dynamic_cast<EventClientView*>(superview())) {
        // What the client view declines reaches the strip only on the handle band; elsewhere it
        // ends here.
        if (!client->handleEvent(event) && mouseInRect(p, band))
            StripView::mouseDown(event);
        return;
    }
    StripView::mouseDown(event);
}

bool VerticalStripView::handleEvent(const platform::Event& event)
{
    // A press on the handle band does not focus the strip: the focusing
    // click would take the keyboard from the cell's grid.
    const platform::Window* window = this->window();
    if (window && window->firstResponder() != this
        && mouseInRect(convertPointFromView(event.locationInWindow(), nullptr), dragRect()))
        return true;
    return StripView::handleEvent(event);
}

void VerticalStripView::setRubberbandRect(const Rect& rect, const platform::Event& event)
{
    const auto items = eventItems();
    // Only the call with an empty rect starts a resize; calls with a real rubber band are ignored.
    if (!items || items->empty() || rect != Rect())
        return;
    // The origin holds the press point in window coordinates, which stay the same while the
    // strip's own frame changes.
    s_resizeRect = Rect(event.locationInWindow(), frame().size);
}

void VerticalStripView::endRubberbandRect(const Rect&, const platform::Event& event)
{
    const auto items = eventItems();
    // A height of 0 means no resize was started.
    if (items && !items->empty() && s_resizeRect.height() != 0) {
        // A press at window y 300 released at 260.5 gives 39.5, cut to 39, so a strip of 100
        // becomes 139. Going the other way it stops at minSize().
        const double offset = std::trunc(s_resizeRect.y() - event.locationInWindow().y);
        const double height = std::max(frame().height() + offset, minSize().height);
        // Marked before and after the change, so that the old and the new extent are both
        // repainted.
        setNeedsDisplay(true);
        setFrame(Rect(frame().origin, Size(frame().width(), height)));
        setLayoutChanged(true);
        setNeedsDisplay(true);
    }
    s_resizeRect = Rect();
}

// ---- Drawing

void VerticalStripView::drawRect(const Rect& rect)
{
    const auto items = eventItems();
    const bool formatted = items && !items->empty() && autoFormatItems();
    if (formatted) {
        GraphicsContext& context = GraphicsContext::current();
        const Rect area = eventItemRect();
        // The tint lies only under the rows and only on screen: half-transparent white first, then
        // the control tint at a quarter on top of it.
        if (!isPrinting() && rect.intersects(area)) {
            const Rect fill = rect.intersection(area);
            context.setFillColor(Color::whiteColor().withAlphaComponent(0.5));
            context.fillRect(fill, platform::CompositingOperation::SourceOver);
            context.setFillColor(Color::colorForControlTint(Color::currentControlTint()).withAlphaComponent(0.25));
            context.fillRect(fill, platform::CompositingOperation::SourceOver);
        }
        // The shadow stays set in the context while the base draws, and must be cleared afterwards
        // or later drawing would carry it too.
        setDrawDropShadow(true);
    }
    StripView::drawRect(rect);
    if (formatted)
        setDrawDropShadow(false);
    drawDropShadow(rect);
}

void VerticalStripView::setDrawDropShadow(bool flag)
{
    GraphicsContext* context = GraphicsContext::currentOrNull();
    // Without a current context, or where shadows cannot be drawn, both setting and clearing do
    // nothing.
    if (!context || !canDrawShadow())
        return;
    if (flag)
        context->setShadow(platform::Shadow{Size(0, -1.5), 3.0, Color::blackColor().withAlphaComponent(0.8)});
    else
        context->setShadow(platform::Shadow{Size(0, 0), 0, std::nullopt});
}

void VerticalStripView::drawDropShadow(const Rect& rect, double)
{
    // Strokes a line along the y origin of the bounds, only as wide as the rect being drawn. The
    // shadow is switched on and off around it, and the line is lighter in print.
    setDrawDropShadow(true);
    QPainterPath path;
    path.moveTo(rect.x(), bounds().y());
    path.lineTo(rect.x() + rect.width(), bounds().y());
    QPen pen((isPrinting() ? Color::lightGrayColor() : Color::darkGrayColor()).toQt());
    pen.setWidthF(1.0);
    GraphicsContext::current().strokePath(path, pen);
    setDrawDropShadow(false);
}

platform::View* VerticalStripView::editingView() const
{
    // Editing takes place in the cell rather than in the strip; without a cell this is null.
    return delegate();
}
