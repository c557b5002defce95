// The clock window of the time grids: the shared info window with its clock
// face, placed beside the item that is moved, resized, scrolled or selected
// (or beside the rubber band) and showing the times it stands for. With the
// setting "ShowClock" off, a movement shows the clock for its own length
// (the temporary clock).
#include "daybrook/views/DayTimebarView.h"

#include "Datefold/ClockView.h"
#include "Datefold/InfoWindow.h"
#include "daybrook/views/ClockController.h"
#include "daybrookLogic/Event.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Event.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowOrdering.h"

#include <cmath>

namespace {

const QString kShowClock = QStringLiteral("ShowClock");
// These four flags travel in a userInfo map from the start or end of a movement to
// clockTimesForItem, where they choose which times the clock shows.
const QString kDragging = QStringLiteral("dragging");
const QString kMoveStart = QStringLiteral("moveStart");
const QString kMoveEnd = QStringLiteral("moveEnd");
const QString kShowTime = QStringLiteral("showTime");
// The two edge names are the user data of the tracking rects. They come back with the mouse events
// and tell animateHandleForEvent which handle is meant.
const QString kStartEdge = QStringLiteral("start");
const QString kEndEdge = QStringLiteral("end");

bool showClockSetting()
{
    // This reads the value in force, the temporary override included. beginItemMovement relies on
    // that when it asks again after switching the temporary clock on.
    return platform::UserDefaults::standard().boolForKey(kShowClock);
}

bool isStartEdge(ResizeType type)
{
    // Left is the start in a horizontal grid, top in a vertical one; right and bottom are the ends
    // likewise.
    return type == ResizeLeft || type == ResizeTop;
}

bool isEndEdge(ResizeType type)
{
    return type == ResizeRight || type == ResizeBottom;
}

bool isClosedOrClosing(int mode)
{
    return mode == ClockView::ClockAlone || mode == ClockView::Shrinking;
}

// A plain left press: the movement's first event when the press is held still.
bool isSingleMouseDown(const platform::Event& event)
{
    return event.type() == platform::EventType::LeftMouseDown && event.clickCount() == 1;
}

QVariantMap flag(const QString& key)
{
    return QVariantMap{{key, true}};
}

ClockView* clockOf(platform::Window* window)
{
    auto* info = dynamic_cast<InfoWindow*>(window);
    return info ? info->clockView() : nullptr;
}

// Opens a closed or closing clock; answers whether it was closed or closing.
bool openClock(ClockView& clock)
{
    // The mode is read before it is changed, because callers pass the answer on as the animate
    // argument of updateInfoForItem.
    const bool closed = isClosedOrClosing(clock.animationMode());
    if (closed)
        clock.setAnimationMode(ClockView::Growing);
    return closed;
}

void showTimeString(ClockView& clock)
{
    if (!clock.shouldDisplayTimeString())
        clock.setShouldDisplayTimeString(1);
}

} // namespace

// ================= The setting

bool DayTimebarView::wantsInfoWindow() const
{
    return showClockSetting() || s_temporaryClock;
}

platform::WindowController* DayTimebarView::infoWindowController() const
{
    return ClockController::sharedClockController().get();
}

platform::Window* DayTimebarView::infoWindow() const
{
    // Null while no clock is wanted. Callers rely on this: clockOf then gives null as well, and
    // they stop without asking for the setting themselves.
    return wantsInfoWindow() ? infoWindowController()->window() : nullptr;
}

// The temporary switch lives in the volatile domain: a crash in the middle
// of a movement must not leave the user's own setting changed.
void DayTimebarView::switchTemporaryClockOn()
{
    // With the setting on, nothing is temporary, and the flag stays off so that the end of the
    // movement leaves the window open. A second call within a movement stops here too, since the
    // override already reads as on.
    if (showClockSetting())
        return;
    setTemporaryClock(true);
    platform::UserDefaults::standard().setVolatileObject(true, kShowClock);
}

void DayTimebarView::switchTemporaryClockOff()
{
    // The flag and the override go together. Once the override is removed, the user's own value
    // counts again.
    setTemporaryClock(false);
    platform::UserDefaults::standard().removeVolatileObjectForKey(kShowClock);
}

// ================= Placing the window

platform::Point DayTimebarView::infoAnchorForRect(const Rect& r, double clockHeight) const
{
    // The anchor lies at the right edge of the rect, one clock height below its top, and is then
    // kept in the visible part. With 100 to 600 visible and a clock of 80, a top at 50 gives 130,
    // corrected to 180; a top at 590 gives 670, cut to 600. The lower limit is tested last and
    // wins if the visible part is lower than the clock.
    Point anchor(std::trunc(r.x() + r.width()), std::trunc(r.y()) + clockHeight);
    const Rect visible = visibleRect();
    if (anchor.y - clockHeight < visible.y())
        anchor = Point(r.x() + r.width(), visible.y() + clockHeight);
    if (anchor.y > visible.maxY())
        anchor = Point(r.x() + r.width(), visible.maxY());
    return anchor;
}

void DayTimebarView::clockTimesForItem(const EventItem* item, const std::optional<QVariantMap>& userInfo,
                                       platform::CalendarDate* start, platform::CalendarDate* end) const
{
    // No item means a new one is being drawn out, so the times come from the rubber band.
    if (!item) {
        startDateEndDateForRect(start, end, m_rubberbandRect);
        return;
    }
    const Event* event = item->event().get();
    // The first matching flag decides. When an edge is moved, that side comes from the item and
    // the resting side from the event: for an event from 9:00 to 10:00 whose start is pulled to
    // 8:30, the clock shows 8:30 to 10:00. Without a flag both times are the item's own.
    const auto has = [&userInfo](const QString& key) { return userInfo && userInfo->value(key).toBool(); };
    *start = item->startDate();
    *end = item->endDate();
    // A dragged item keeps its length, so the end is worked out from the new start and the
    // duration.
    if (item->hasEndTime() && has(kDragging)) {
        *end = start->dateByAddingTimeInterval(item->duration());
    } else if (event && has(kShowTime)) {
        *start = event->startTime();
        *end = event->endTime();
    } else if (event && has(kMoveStart)) {
        *end = event->endTime();
    } else if (event && has(kMoveEnd)) {
        *start = event->startTime();
    }
    // This comes last so that it overrides each case above: an item without end gets an invalid
    // end date.
    if (!item->hasEndTime())
        *end = platform::CalendarDate();
}

void DayTimebarView::updateInfoForItem(EventItem* item, bool animate, const std::optional<QVariantMap>& userInfo)
{
    auto* info = dynamic_cast<InfoWindow*>(infoWindow());
    platform::Window* window = this->window();
    if (!info || !window || !window->isMainWindow())
        return;
    // Hiding comes before the test of the first responder, so that the window can be faded out
    // even after the grid has lost the focus.
    if (!item && m_rubberbandRect.width() == 0) {
        if (info->isVisible())
            info->fadeOutWindow();
        return;
    }
    // Grids share the one info window; the grid with the focus is the one that may place it.
    if (window->firstResponder() != this)
        return;
    ClockView* clock = info->clockView();
    if (!clock)
        return;
    const Rect r = item ? item->frame() : m_rubberbandRect;
    const Point anchor = infoAnchorForRect(r, clock->frame().height());
    // A null view stands for the window's own coordinates, so the anchor goes from grid to window
    // to screen. It is rounded down to whole points below.
    const Point screen = window->convertBaseToScreen(convertPointToView(anchor, nullptr));

    platform::CalendarDate start, end;
    clockTimesForItem(item, userInfo, &start, &end);
    clock->setStart(start, end);

    info->moveTopLeft(Point(std::floor(screen.x), std::floor(screen.y)), animate);
    if (info->isVisible())
        platform::orderWindow(*info, platform::WindowOrderingMode::Above, window->windowNumber());
}

platform::Point DayTimebarView::infoLocationForEvent(const platform::Event& event)
{
    const Point loc = convertPointFromView(event.locationInWindow(), nullptr);
    ItemRef item;
    // The loop runs to its end on purpose: where items overlap, the later one is taken, which
    // drawItems paints over the earlier.
    for (const ItemRef& candidate : eventItems().value_or(ItemList()))
        if (mouseInRect(loc, candidate->frame()))
            item = candidate;
    if (!item)
        return Point();
    const Rect f = item->frame();
    Point point(std::trunc(f.x() + f.width()) + 2, std::trunc(f.y()) + 1);
    // When the item's top is scrolled out of sight, the window is lined up with the item's lower
    // end instead, by taking the window's height off it.
    if (visibleRect().y() > point.y) {
        const auto* info = InfoWindow::infoWindow();
        point = Point(std::trunc(f.x() + f.width()) + 2, std::trunc(f.y() + f.height()) - info->frame().height());
    }
    platform::Window* window = this->window();
    if (!window)
        return Point();
    const Point screen = window->convertBaseToScreen(convertPointToView(point, nullptr));
    return Point(std::floor(screen.x), std::floor(screen.y));
}

// ================= Movements

void DayTimebarView::beginItemMovement(EventItem* item, const platform::Event& event, ResizeType type)
{
    // A movement starts with a single press or a drag. Second clicks and other events leave the
    // clock alone.
    if (!isSingleMouseDown(event) && event.type() != platform::EventType::LeftMouseDragged)
        return;
    if (!item) {
        // A band no wider than 40 brings up no clock.
        if (m_rubberbandRect.width() <= 40)
            return;
        switchTemporaryClockOn();
        ClockView* clock = clockOf(infoWindow());
        if (!clock)
            return;
        const bool closed = openClock(*clock);
        showTimeString(*clock);
        clock->setShouldDisplayDuration(true);
        updateInfoForItem(nullptr, closed);
        return;
    }

    // While the press is held still, an edge shows the event's stored times; once the mouse is
    // dragged, it shows the moved edge.
    QVariantMap userInfo;
    if (type == DragItem || type == DragView)
        userInfo = flag(kDragging);
    else if (isStartEdge(type))
        userInfo = flag(isSingleMouseDown(event) ? kShowTime : kMoveStart);
    else if (isEndEdge(type))
        userInfo = flag(isSingleMouseDown(event) ? kShowTime : kMoveEnd);
    // Scrolling does not switch the temporary clock on. It goes on from here only if the setting
    // is in force already.
    if (type != DragView)
        switchTemporaryClockOn();
    if (!showClockSetting())
        return;
    ClockView* clock = clockOf(infoWindow());
    if (!clock)
        return;
    // For scrolling the clock is moved along but not opened, so the mode is just read here.
    bool closed = isClosedOrClosing(clock->animationMode());
    if (type != DragView) {
        closed = openClock(*clock);
        showTimeString(*clock);
        // Dragging leaves the length as it is, so neither the duration nor a handle is shown.
        // Resizing changes it, so both are.
        if (type == DragItem) {
            clock->setShouldDisplayDuration(false);
            clock->hideHandle();
        } else {
            clock->setShouldDisplayDuration(true);
            if (isStartEdge(type))
                clock->setDrawStartHandle(true);
            else
                clock->setDrawEndHandle(true);
        }
    }
    updateInfoForItem(item, closed, userInfo);
}

void DayTimebarView::endItemMovement(EventItem* item, const platform::Event& event, ResizeType type)
{
    auto* info = dynamic_cast<InfoWindow*>(infoWindow());
    if (info && info->isVisible() && event.type() == platform::EventType::LeftMouseUp) {
        ClockView* clock = info->clockView();
        // A missing clock is treated as a closed one, so the block below never touches a null
        // pointer.
        const int mode = clock ? clock->animationMode() : ClockView::ClockAlone;
        if (mode == ClockView::Growing || mode == ClockView::Grown) {
            std::optional<QVariantMap> userInfo;
            if (type == DragItem || type == DragView)
                userInfo = flag(kDragging);
            else if (isStartEdge(type))
                userInfo = flag(kMoveStart);
            else if (isEndEdge(type))
                userInfo = flag(kMoveEnd);
            clock->setAnimationMode(ClockView::Shrinking);
            // If nothing was changed, the clock goes back to the event's stored times instead of
            // those of the moved edge.
            if (!item || !item->hasChanges())
                userInfo = flag(kShowTime);
            updateInfoForItem(item, true, userInfo);
        }
        if (s_temporaryClock)
            info->fadeOutWindow();
    }
    // This stands outside the test above, so the override is lifted even when the window is hidden
    // or the event is not a mouse-up.
    if (s_temporaryClock) {
        InfoWindow::infoWindow()->orderOut();
        switchTemporaryClockOff();
    }
}

void DayTimebarView::draggedImageBeganAt(const Point& screenPoint)
{
    DefaultDayClientView::draggedImageBeganAt(screenPoint);
    // The item leaves the grid for another view or program: the clock has
    // nothing more to show. The press that switched a temporary clock on
    // ends in the drag, without the mouse-up that would switch it off.
    updateInfoForItem(nullptr, true);
    if (s_temporaryClock) {
        InfoWindow::infoWindow()->orderOut();
        switchTemporaryClockOff();
    }
}

void DayTimebarView::didMoveItem(EventItem* item, ResizeType type)
{
    DefaultDayClientView::didMoveItem(item, type);
    ClockView* clock = clockOf(infoWindow());
    if (!clock)
        return;
    if (isStartEdge(type))
        clock->setDrawStartHandle(true);
    else if (isEndEdge(type))
        clock->setDrawEndHandle(true);
    else
        clock->hideHandle();
}

// ================= Handles on hover

void DayTimebarView::resetTrackingRectsForItem(EventItem* item)
{
    resetStartTrackingRectForItem(item);
    resetEndTrackingRectForItem(item);
}

void DayTimebarView::setSelectedItem(const ItemRef& item, bool post)
{
    // A copy, not a reference: selectedItem() hands out the member itself, which the base class
    // call changes, and the comparison would then find no difference.
    const ItemRef old = selectedItem();
    DefaultDayClientView::setSelectedItem(item, post);
    if (selectedItem() != old)
        resetTrackingRectsForItem(selectedItem().get());
}

void DayTimebarView::didUpdateEventItem(EventItem* item)
{
    DefaultDayClientView::didUpdateEventItem(item);
    // The tracking rects belong to the selected item, so they are rebuilt for it whichever item
    // was updated.
    resetTrackingRectsForItem(selectedItem().get());
}

void DayTimebarView::resetStartTrackingRectForItem(EventItem* item)
{
    resetEdgeTrackingRect(item, m_startTag, true);
}

void DayTimebarView::resetEndTrackingRectForItem(EventItem* item)
{
    resetEdgeTrackingRect(item, m_endTag, false);
}

void DayTimebarView::resetEdgeTrackingRect(EventItem* item, int& tag, bool start)
{
    // Zero stands for no tracking rect. The old one is removed before the tests below, so an item
    // deselected or a grid without focus is left with none.
    if (tag != 0) {
        removeTrackingRect(tag);
        tag = 0;
    }
    platform::Window* window = this->window();
    if (!item || !window || window->firstResponder() != this)
        return;
    const Rect rect = start ? startCursorRectForItem(*item) : endCursorRectForItem(*item);
    const auto& current = window->currentEvent();
    // Tells the new tracking rect whether the pointer is in it from the start, since then the next
    // crossing is an exit.
    const bool inside =
        current && mouseInRect(convertPointFromView(current->locationInWindow(), nullptr), rect);
    // An item without end gets no user data, which makes animateHandleForEvent pass over its mouse
    // events.
    const QVariant userData = item->hasEndTime() ? QVariant(start ? kStartEdge : kEndEdge) : QVariant();
    tag = addTrackingRect(rect, this, userData, inside);
    ClockView* clock = clockOf(infoWindow());
    if (!clock)
        return;
    if (inside && userData.isValid()) {
        if (start)
            clock->animateStartHandle(true);
        else
            clock->animateEndHandle(true);
    } else {
        clock->hideHandle();
    }
}

void DayTimebarView::animateHandleForEvent(const platform::Event& event, bool fadeIn)
{
    InfoWindow* shared = InfoWindow::infoWindow();
    // Both tags have to be set, and the event must carry an edge name. Other tracking rects and a
    // hidden window leave the handles alone.
    if (m_startTag == 0 || m_endTag == 0 || !event.userData().isValid() || !shared->isVisible())
        return;
    ClockView* clock = shared->clockView();
    if (!clock)
        return;
    const QString edge = event.userData().toString();
    if (edge == kStartEdge)
        clock->animateStartHandle(fadeIn);
    else if (edge == kEndEdge)
        clock->animateEndHandle(fadeIn);
}

void DayTimebarView::mouseEntered(const platform::Event& event)
{
    animateHandleForEvent(event, true);
    DefaultDayClientView::mouseEntered(event);
}

void DayTimebarView::mouseExited(const platform::Event& event)
{
    animateHandleForEvent(event, false);
    DefaultDayClientView::mouseExited(event);
}
