// The layout cycle of the item views: discarding the items, the layout pass
// over all of them with their tip rectangles, one item at full width, and
// an item taking in a dragged item.
#include "daybrook/views/EventClientView.h"

#include "daybrook/model/DayModel.h"
#include "daybrook/model/Event+RecurrenceValidation.h"
#include "daybrook/views/ItemControlView.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

// Does nothing, not even the base class layout, until setLayoutChanged has marked the view. Frames
// are updated first, because reselecting the event and placing the info window both depend on
// where the items now are. Without a window that part is skipped, but the base layout still runs
// and the updating flag is still cleared.
void EventClientView::layoutSubviews()
{
    if (!layoutChanged())
        return;
    if (platform::Window* window = this->window()) {
        platform::Window* info = infoWindow();
        updateEventItemsFrames();
        if (!selectedItem() && autoFormatItems())
            reselectSelectedEvent();
        if (wantsInfoWindow() && selectedItem() && info && info->isVisible() && window->firstResponder() == this)
            updateInfoForItem(selectedItem().get(), wantsRichAnimation());
    }
    CalendarClientView::layoutSubviews();
    setIsUpdating(false);
}

void EventClientView::drawRect(const Rect& rect)
{
    CalendarClientView::drawRect(rect);
    // Comes after the base class has drawn, so it picks up only the items that still need layout
    // at that point.
    layOutSummariesAhead(rect);
}

void EventClientView::layOutSummariesAhead(const Rect& rect)
{
    const auto items = eventItems();
    if (!items)
        return;
    std::vector<EventItem*> shown;
    shown.reserve(items->size());
    // Items outside the drawn rectangle are passed over, which keeps the work in proportion to
    // what is visible.
    for (const ItemRef& item : *items)
        if (item->needsLayout() && item->drawRect().intersects(rect))
            shown.push_back(item.get());
    if (shown.empty())
        return;
    const std::shared_ptr<DayModel> day = ItemControlView::viewDayModel(this);
    EventItem::layOutSummariesAhead(shown, day ? day->date() : platform::CalendarDate());
}

// Drops the selected, accepted and dragged items before the list goes, so none of these references
// outlives the items it belonged to.
void EventClientView::update()
{
    setSelectedItem(nullptr, false);
    setAcceptedItem(nullptr);
    setDraggingItem(nullptr);
    updateEventItems();
}

void EventClientView::updateEventItems()
{
    // No list is not the same as an empty one: the layout methods return at once when there is
    // none.
    setEventItems(std::nullopt);
    removeAllToolTips();
    setLayoutChanged(true);
}

void EventClientView::updateEventItemsFrames()
{
    if (autoFormatItems())
        updateEventItemsFramesForView(*this);
}

void EventClientView::resetEventItemsFrames()
{
    removeAllToolTips();
    if (const auto items = eventItems())
        for (const ItemRef& item : *items)
            resetEventItem(*item);
}

void EventClientView::updateEventItemsFramesForView(EventClientView& view)
{
    const Rect visible = view.visibleRect();
    const int margin = calendarLayout() ? calendarLayout()->leftMargin() : 0;
    // Markers of items out of sight line up from the right, one row along
    // the top edge and one along the bottom.
    double topX = visible.maxX() - margin;
    // Each marker moves its row's position left by the icon width plus 2. With a right edge of
    // 500, a margin of 10 and icons 16 wide, markers start at 472, then 454. The two rows advance
    // separately.
    double bottomX = topX;
    const auto items = view.eventItems();
    if (!items)
        return;
    view.resetEventItemsFrames();
    for (const ItemRef& item : *items) {
        // Clears the old tip rectangle first, so a dragged item or one outside the bounds does not
        // keep a stale one.
        setTipRect(Rect(), &view, *item);
        view.checkIntersectionForItem(*item, item->frame());
        if (item == m_draggingItem) {
            platform::log(QStringLiteral("don't set tip rect for dragging item: %1").arg(className()));
            continue;
        }
        const Rect f = item->frame();
        if (view.wantsHiddenTipRects()) {
            const auto image = item->image();
            const Size icon = image ? image->size() : Size();
            // An item with 4 units or less showing counts as hidden: if the visible area runs from
            // 100 to 600, that means a bottom edge at 104 or above, or, in the test below, a top
            // edge at 596 or below.
            if (f.maxY() <= visible.y() + 4) {
                topX -= icon.width + 2;
                setTipRect(Rect(topX, visible.y(), icon.width + 2, icon.height), &view, *item);
                continue;
            }
            if (f.y() >= visible.maxY() - 4) {
                bottomX -= icon.width + 2;
                setTipRect(Rect(bottomX, visible.maxY() - icon.height, icon.width + 2, icon.height), &view, *item);
                continue;
            }
        }
        if (f.intersects(bounds()))
            setTipRect(f, &view, *item);
    }
}

// Widens the item to the whole item area, keeping its vertical position and height. A single
// overlapping neighbour prevents this, as the item would otherwise cover it.
void EventClientView::setToFullSize(EventItem& item)
{
    if (!canMoveItems())
        return;
    if (const auto items = eventItems())
        for (const ItemRef& other : *items)
            if (other.get() != &item && other->frame().intersects(item.frame()))
                return;
    const Rect area = eventItemRect();
    const Rect f = item.frame();
    item.setFrame(Rect(area.x(), f.y(), area.width(), f.height()));
}

// Called with the dragged item and a point; true means some item holds it. The current host is
// asked first, so moving within it changes nothing. Otherwise the first item under the point that
// accepts becomes the new host and is selected.
bool EventClientView::acceptItem(const ItemRef& item, const Point& point)
{
    if (!item)
        return false;
    if (m_acceptedItem && m_acceptedItem->frame().contains(point))
        return true;
    if (m_acceptedItem && m_acceptedItem->acceptItem(*item, point))
        return true;
    const auto redisplay = [&](const EventItem* accepted) {
        // The dragged item can lie partly outside the bounds, so its frame and the host's are
        // added to the area.
        Rect area = bounds().united(item->frame());
        if (accepted)
            area = area.united(accepted->frame());
        setNeedsDisplayInRect(area);
    };
    if (const auto items = eventItems()) {
        for (const ItemRef& candidate : *items) {
            if (candidate == item || candidate == m_acceptedItem || !candidate->frame().contains(point))
                continue;
            // An occurrence that is not the original for the shown day takes nothing in, and the
            // search ends there.
            if (candidate->event() && dayModel()
                && !RecurrenceValidation::isOriginalForDate(*candidate->event(), dayModel()->date()))
                return false;
            if (!candidate->acceptItem(*item, point))
                continue;
            // The old host gives the item up before the new one adds it, so it never belongs to
            // two at once.
            if (m_acceptedItem)
                m_acceptedItem->removeItem(*item);
            setAcceptedItem(candidate);
            candidate->addItem(*item);
            setToFullSize(*candidate);
            redisplay(candidate.get());
            setSelectedItem(candidate);
            return true;
        }
    }
    if (m_acceptedItem) {
        m_acceptedItem->removeItem(*item);
        // Must precede clearing the accepted item, whose frame is still needed for the redraw.
        redisplay(m_acceptedItem.get());
        setAcceptedItem(nullptr);
        setSelectedItem(nullptr);
    }
    return false;
}
