/*
 * Binds a day's grid to the hour scale of its window and derives from it the area for items, the
 * place of the now marker and the first scroll position. The scale is fetched on the way into a
 * window and then kept in m_timebar; until then, code that needs it uses a fallback or returns.
 * Scrolling comes back as a bounds notification, which is compared with the last visible part in
 * m_visibleRect to find the bands to redraw. Overlapping items are laid out through m_itemTree,
 * which is made on demand and dropped when the item list is replaced or loses an item.
 */
#include "daybrook/views/DayTimebarView.h"

#include "DyFoundation/DayUtilities.h"
#include "daybrook/views/EventItemNode.h"
#include "daybrook/views/SharedTimebarExtensions.h"
#include "daybrook/views/StripViewOwner.h"
#include "daybrook/views/Timebar.h"
#include "daybrook/views/TimebarItem.h"
#include "daybrookLogic/Event.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ClipView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

#include <cmath>

using platform::CalendarDate;

namespace {

struct TimerImages {
    // Set once the images are settled, even if one or both are null.
    bool loaded = false;
    std::shared_ptr<platform::Image> timer;
    std::shared_ptr<platform::Image> timerH;
};

TimerImages& timerImages()
{
    // One set serves all grids, created at the first call.
    static TimerImages images;
    return images;
}

// The images are loaded together, the first time a marker needs them.
void loadTimerImages()
{
    TimerImages& images = timerImages();
    if (images.loaded)
        return;
    // A missing image is therefore not looked up again at each marker computation.
    images.loaded = true;
    images.timer = platform::Image::imageNamed(QStringLiteral("Timer"));
    images.timerH = platform::Image::imageNamed(QStringLiteral("TimerH"));
}

} // namespace

DayTimebarView::~DayTimebarView()
{
    // The bounds observer holds a bare pointer to this grid, so it has to go before the grid does.
    platform::NotificationCenter::defaultCenter().removeObserver(observerKey());
    // During destruction this virtual call reaches this class's version, not an override in a
    // derived class.
    resetTrackingRectsForItem(nullptr);
}

// ================= Class operations

platform::Size DayTimebarView::contentSizeForFrameSize(const Size& size, const CalendarLayout* layout)
{
    return Timebar::contentSizeForFrameSize(size, layout);
}

platform::Size DayTimebarView::minSizeForLayout(const CalendarLayout* layout)
{
    return Timebar::minSizeForLayout(layout);
}

const platform::Cursor& DayTimebarView::verticalResizeCursor()
{
    static const platform::Cursor cursor(platform::Image::imageNamed(QStringLiteral("ResizeCursorV")),
                                         platform::Point(8, 8), QStringLiteral("ResizeCursorV"));
    return cursor;
}

const platform::Cursor& DayTimebarView::horizontalResizeCursor()
{
    static const platform::Cursor cursor(platform::Image::imageNamed(QStringLiteral("ResizeCursorH")),
                                         platform::Point(8, 8), QStringLiteral("ResizeCursorH"));
    return cursor;
}

const platform::Cursor& DayTimebarView::dragViewCursor()
{
    static const platform::Cursor cursor = platform::Cursor::openHandCursor();
    return cursor;
}

std::shared_ptr<platform::Image> DayTimebarView::timerImage()
{
    // This loads nothing itself: the answer is null until loadTimerImages or setTimerImages has
    // run.
    return timerImages().timer;
}

std::shared_ptr<platform::Image> DayTimebarView::timerImageH()
{
    return timerImages().timerH;
}

void DayTimebarView::setTimerImages(const std::shared_ptr<platform::Image>& timer,
                                    const std::shared_ptr<platform::Image>& timerH)
{
    // Marking them loaded keeps loadTimerImages from replacing them, so two null images mean that
    // the marker is drawn without any.
    timerImages() = TimerImages{true, timer, timerH};
}

// ================= Creation and the window

void DayTimebarView::initView()
{
    DefaultDayClientView::initView();
    // The cursors exist from the first grid on.
    verticalResizeCursor();
    horizontalResizeCursor();
    dragViewCursor();
    // The zero width tells viewBoundsChangedToBounds that no earlier visible part is known.
    m_visibleRect = Rect();
    m_timerRect = Rect();
    m_rubberbandRect = Rect();
}

void DayTimebarView::viewWillMoveToWindow(platform::Window* window)
{
    DefaultDayClientView::viewWillMoveToWindow(window);
    // Leaving a window passes null here, and the scale bound earlier stays.
    if (window)
        timebarForWindow(window);
    resetTrackingRectsForItem(nullptr);
}

void DayTimebarView::viewDidMoveToWindow()
{
    platform::Window* window = this->window();
    if (window) {
        // The scale is normally bound already and this changes nothing, but centerInSuperview does
        // nothing without one.
        timebarForWindow(window);
        centerInSuperview();
    }
    DefaultDayClientView::viewDidMoveToWindow();
    if (!window)
        return;
    // The edges of the selected item are tracked only while the grid has the focus.
    resetTrackingRectsForItem(window->firstResponder() == this ? selectedItem().get() : nullptr);
    window->invalidateCursorRectsForView(this);
}

void DayTimebarView::resetObserverForWindow(platform::Window* window)
{
    DefaultDayClientView::resetObserverForWindow(window);
    if (!window)
        return;
    auto& center = platform::NotificationCenter::defaultCenter();
    // The old registration goes first, so that repeated calls do not handle a scroll twice.
    center.removeObserver(observerKey(), View::BoundsDidChangeNotification, QVariant());
    // No sender is named, so the bounds changes of other views arrive too; viewBoundsChanged keeps
    // those of its own clip view.
    center.addObserver(sharedAs<CalendarClientView>(), View::BoundsDidChangeNotification, QVariant(),
                       [this](const platform::Notification& n) { viewBoundsChanged(n); });
}

const std::shared_ptr<Timebar>& DayTimebarView::timebarForWindow(platform::Window* window)
{
    // Once bound, the scale is returned whatever window is passed.
    if (!m_timebar)
        m_timebar = SharedTimebarExtensions::sharedTimebarForWindow(window, calendarLayout().get(),
                                                                    Rect(0, 0, frame().width(), frame().height()));
    return m_timebar;
}

void DayTimebarView::setCalendarLayout(const CalendarLayoutRef& layout)
{
    DefaultDayClientView::setCalendarLayout(layout);
    // The scale gets a copy of its own, so later changes to the grid's layout object do not reach
    // it.
    if (m_timebar)
        m_timebar->setCalendarLayout(layout ? layout->copy() : nullptr);
}

void DayTimebarView::setOrientation(CalendarOrientation orientation)
{
    if (orientation == this->orientation())
        return;
    DefaultDayClientView::setOrientation(orientation);
    if (m_timebar)
        m_timebar->setOrientation(orientation);
}

void DayTimebarView::setDayModel(const std::shared_ptr<DayModel>& model)
{
    DefaultDayClientView::setDayModel(model);
    // Edge rectangles made for the former day's selection must not outlive the change.
    resetTrackingRectsForItem(nullptr);
}

// ================= Rectangles and sizes

platform::Rect DayTimebarView::eventItemRect() const
{
    const Rect bar = timebarRect();
    // The legend takes the left side of a vertical grid: a bar 200 wide with a legend of 40 leaves
    // 160, starting at 40. A horizontal grid loses the same amount from its height, and its origin
    // stays.
    const int legend = m_timebar ? m_timebar->legendOffset() : 0;
    if (isHorizontal())
        return Rect(bar.x(), bar.y(), bar.width(), bar.height() - legend);
    return Rect(bar.x() + legend, bar.y(), bar.width() - legend, bar.height());
}

platform::Rect DayTimebarView::visibleRect() const
{
    if (const auto* clip = dynamic_cast<const platform::ClipView*>(superview()))
        return clip->documentVisibleRect();
    return DefaultDayClientView::visibleRect();
}

platform::Rect DayTimebarView::editableRect() const
{
    const Rect visible = visibleRect();
    const View* strip = stripView();
    if (!strip)
        return visible;
    // The strip lies over what shows, not over fixed hours, so this area moves with the scroll. A
    // visible part from 100 to 500 under a strip of 30 leaves 130 to 500.
    const double height = strip->frame().height();
    return Rect(visible.x(), visible.y() + height, visible.width(), visible.height() - height);
}

platform::View* DayTimebarView::stripView() const
{
    // The strip is found two levels up: the grid's superview is the clip view, and that view's
    // superview owns the strip. If either link is absent, the grid counts as having no strip.
    const View* clip = superview();
    const auto* cell = clip ? dynamic_cast<const StripViewOwner*>(clip->superview()) : nullptr;
    return cell ? cell->stripView() : nullptr;
}

platform::Size DayTimebarView::resizeIncrements() const
{
    // Both ends count: a focus from 8 to 18 gives 11. Without a scale the step is 1.
    const double focus = m_timebar ? m_timebar->focusEnd() - m_timebar->focusStart() + 1 : 1;
    return isHorizontal() ? Size(focus, 1) : Size(1, focus);
}

// ================= Items

DayModel::EventList DayTimebarView::eventsToDisplay() const
{
    // No day model and a model without a list both come out as an empty list.
    return dayModel() ? dayModel()->timeEvents().value_or(DayModel::EventList()) : DayModel::EventList();
}

bool DayTimebarView::acceptsEvent(const Event& event) const
{
    // The comparison is strict, so an event exactly as long as the day is refused.
    return DefaultDayClientView::acceptsEvent(event)
        && event.duration() < DayUtilities::dayDuration(dayModel()->date());
}

EventClientView::EventRef DayTimebarView::alignedEvent(const EventRef& event)
{
    if (!event)
        return event;
    // A zero rubber band means that none is drawn. With a band, even a short event takes new
    // times.
    if (event->duration() < DayUtilities::dayTimeInterval() && m_rubberbandRect == Rect())
        return event;
    // The event passed in is itself changed, not a copy, and then handed back.
    CalendarDate start = event->startTime();
    CalendarDate end = event->endTime();
    startDateEndDateForClass(&start, &end, event->className());
    event->setStartTime(start);
    event->setEndTime(end);
    return event;
}

void DayTimebarView::setEventItems(const std::optional<ItemList>& items)
{
    DefaultDayClientView::setEventItems(items);
    setItemTree(nullptr);
}

// The tree's nodes point at their items bare: an item leaving the list takes
// the tree with it, and the next layout builds it from the items that stay.
void DayTimebarView::deleteEventItem(const ItemRef& item)
{
    DefaultDayClientView::deleteEventItem(item);
    setItemTree(nullptr);
}

void DayTimebarView::resetEventItem(EventItem& item)
{
    DefaultDayClientView::resetEventItem(item);
    item.alignFrameToDate(dayModel() ? dayModel()->date() : CalendarDate());
}

void DayTimebarView::verifyDimensionsForItem(EventItem& item)
{
    // Across the time axis an item not placed yet takes the item area's place.
    const bool vertical = !isHorizontal();
    Rect f = item.frame();
    // These references let one path serve both orientations. They point into the local copy f, so
    // the item changes only at setFrame.
    double& place = vertical ? f.origin.x : f.origin.y;
    double& extent = vertical ? f.size.width : f.size.height;
    // Zero stands for not set, and each value is filled separately: in an area starting at 40, an
    // item at 0 with a width of 50 moves to 40 and keeps its 50.
    if (place == 0 || extent == 0) {
        const Rect area = eventItemRect();
        if (place == 0)
            place = vertical ? area.x() : area.y();
        if (extent == 0)
            extent = vertical ? area.width() : area.height();
        item.setFrame(f);
        if (vertical)
            item.fixFrame();
    }
    if (!vertical)
        return;
    // Only vertical grids get this far, and only timed items take the scale.
    if (auto* timed = dynamic_cast<TimebarItem*>(&item); timed && m_timebar)
        timed->setTimebar(m_timebar);
}

platform::Rect DayTimebarView::checkIntersectionForItem(EventItem& item, const Rect& rect)
{
    if (!canMoveItems())
        return rect;
    // The tree is made at the first placement after it was dropped, and the later items join the
    // same one.
    if (!m_itemTree)
        m_itemTree = std::make_shared<EventItemNode>();
    item.setFrame(rect);
    // The tree does not consult the item list: it is not copied for each item.
    return m_itemTree->buildTreeWithItems({}, &item, eventItemRect());
}

void DayTimebarView::updateEventItemsFrames()
{
    DefaultDayClientView::updateEventItemsFrames();
    // The frames may just have moved, so the edge rectangles of the selected item are set again.
    if (autoFormatItems())
        resetTrackingRectsForItem(selectedItem().get());
}

// ================= The now marker and scrolling

bool DayTimebarView::isToday() const
{
    return dayModel() && DayUtilities::isSameDay(dayModel()->date(), CalendarDate::now());
}

void DayTimebarView::timerFired(platform::Timer&)
{
    if (!isToday())
        return;
    // The old place is marked before resetTimerRect overwrites it and the new one after; leaving
    // out the first would leave the old marker standing.
    setNeedsDisplayInRect(m_timerRect);
    resetTimerRect();
    setNeedsDisplayInRect(m_timerRect);
}

void DayTimebarView::resetTimerRect()
{
    const CalendarDate now = CalendarDate::now();
    // Cleared first, so that the early return leaves the zero rect and no stale place.
    m_timerRect = Rect();
    if (!isToday() || !m_timebar)
        return;
    const Rect bar = timebarRect();
    const platform::Point position = m_timebar->positionForDate(now);
    // This size serves when there is no image: a quarter hour high and as wide as the legend.
    double h = m_timebar->hourUnit() / 4;
    double w = m_timebar->legendOffset();
    loadTimerImages();
    if (const auto& image = timerImage()) {
        w = image->size().width;
        h = image->size().height;
    }
    // With a legend of 40 and an image of 16 by 16, the marker starts 12 points into the bar; for
    // a time at 300 its top is at 292.
    m_timerRect = Rect(bar.x() + std::floor((m_timebar->legendOffset() - w) * 0.5), position.y - h * 0.5, w, h);
}

void DayTimebarView::viewBoundsChanged(const platform::Notification& notification)
{
    auto* clip = dynamic_cast<platform::ClipView*>(superview());
    if (!clip || notification.objectRef().get() != clip)
        return;
    const Rect visible = clip->documentVisibleRect();
    viewBoundsChangedToBounds(visible);
    m_visibleRect = visible;
}

DayTimebarView::ScrollBands DayTimebarView::bandsForScroll(const Rect& o, const Rect& n, const Rect& e)
{
    // A band counts only with area.
    auto band = [](const Rect& r) { return r.width() > 0 && r.height() > 0 ? r : Rect(); };
    // Towards earlier hours: going from 200 to 150 with 400 points showing and a strip of 30, the
    // first band runs from 180 to 250. It covers where the top tips stood and where they stand
    // now; the second is the bottom 20 points, 530 to 550.
    if (o.y() > n.y())
        return {band(Rect(e.x(), e.y(), e.width(), o.intersection(n).y() - n.y() + 20)),
                band(e.intersection(Rect(n.x(), n.maxY() - 20, n.width(), 20)))};
    // Towards later hours: going from 150 to 200 with the same sizes, the first band is 530 to
    // 550, where the bottom tips were copied to, and the second is 230 to 250, just under the
    // strip.
    return {band(n.intersection(Rect(n.x(), o.y() + n.height() - 20, n.width(), 20)).intersection(e)),
            band(Rect(e.x(), e.y(), e.width(), 20))};
}

void DayTimebarView::viewBoundsChangedToBounds(const Rect& n)
{
    const Rect o = m_visibleRect;
    if (o.y() == n.y())
        return;
    // Without an earlier visible part there is nothing to compare, so the first one is just
    // remembered.
    if (o.width() == 0) {
        m_visibleRect = n;
        return;
    }
    // The tips at the edges stand relative to what shows; a scroll would
    // copy them along, so their bands redraw.
    const ScrollBands bands = bandsForScroll(o, n, editableRect());
    for (const Rect& band : {bands.first, bands.second})
        if (!band.isEmpty())
            setNeedsDisplayInRect(band);
    if (!bands.second.isEmpty())
        if (View* strip = stripView())
            strip->setNeedsDisplay(true);
    // Stored last, because the bands need the old part.
    m_visibleRect = n;
}

void DayTimebarView::centerInSuperview()
{
    if (!m_timebar)
        return;
    const int current = m_timebar->hourUnit();
    // This is the unit that the present frame calls for, which may differ from the one the scale
    // still has.
    const int unit = Timebar::hourUnitForFrameSize(frame().size, calendarLayout().get());
    const int hours = m_timebar->focusStart() - m_timebar->startHour();
    if (isUpdating())
        return;
    const ItemRef item = selectedItem();
    // A selected item that already shows, even in part, keeps the scroll position as it is.
    if (item && item->frame().intersects(editableRect()))
        return;
    // With a day from 0, a focus from 8 and a unit of 40, this is 7 * 40 + 20 = 300, the middle of
    // the hour from 7 to 8.
    const double along = (hours - 1) * unit + unit / 2;
    const CalendarLayout* layout = calendarLayout().get();
    const platform::Point target = isVertical() ? platform::Point(0, along + (layout ? layout->topMargin() : 0))
                                                : platform::Point(along + (layout ? layout->leftMargin() : 0), 0);
    const Rect visible = visibleRect();
    if (current == unit && visible.y() == target.y)
        return;
    // The scroll is also dropped if the selected item would not start within the part then
    // showing.
    if (item && !(item->frame().y() >= target.y && item->frame().y() <= target.y + visible.height()))
        return;
    scrollTimebarToRect(Rect(target, visible.size));
}

void DayTimebarView::scrollTimebarToRect(const Rect& rect)
{
    auto* clip = dynamic_cast<platform::ClipView*>(superview());
    if (!clip)
        return;
    const Rect visible = clip->documentVisibleRect();
    // Only the y of the rect counts, and an unchanged y asks the clip view for nothing.
    if (rect.y() != visible.y())
        clip->scrollToPoint(platform::Point(visible.x(), rect.y()));
}
