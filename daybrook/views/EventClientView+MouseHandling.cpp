// A press of the left button in an item view: first judged as a click (it
// may select or deselect an item, act on it, or focus the view), then, when
// the click rules leave it, tracked until the button goes up as a move or
// resize of the selected item, a scroll of the view, a rubber band or an
// external drag.
#include "daybrook/views/EventClientView.h"

#include "Datefold/ClockView.h"
#include "Datefold/InfoWindow.h"
#include "daybrook/views/EventWindowController.h"
#include "daybrookLogic/Event.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <optional>

using UIEvent = platform::Event;
using platform::EventType;

namespace {

bool inRect(const EventClientView& view, const platform::Point& p, const platform::Rect& r)
{
    return view.mouseInRect(p, r);
}

} // namespace

// The work is done in trackPress, which returns only when the press is over, as it fetches the
// events up to the release itself.
void EventClientView::mouseDown(const UIEvent& event)
{
    trackPress(event);
}

// ================= The gate and the click rules

bool EventClientView::handleEvent(const UIEvent& event)
{
    // The flag covers a single press: it is cleared here, so the next one is judged again.
    if (lastEventHandled()) {
        setLastEventHandled(false);
        return true;
    }
    if (!canSelectItems())
        return true;
    const Point loc = convertPointFromView(event.locationInWindow(), nullptr);
    const ResizeType kind = evalDragActionAtPoint(loc);
    if (platform::Window* info = infoWindow(); info && info->isVisible() && rubberbandRect().width() > 0) {
        if (auto* controller = dynamic_cast<EventWindowController*>(infoWindowController()))
            controller->fadeOutWindow();
        if (auto* clockWindow = dynamic_cast<InfoWindow*>(info); clockWindow && clockWindow->clockView())
            clockWindow->clockView()->setShouldDisplayTimeString(false);
    }
    // A press that scrolls the view skips the selection rules, and false sends it on to the
    // tracking loop.
    if (kind == DragView)
        return false;
    return handleSelectionWithEvent(event);
}

// Returns true when the press is used up and false when trackPress should go on with it. Pending
// layout ends the press at once, because the item frames may no longer match what is on the
// screen.
bool EventClientView::handleSelectionWithEvent(const UIEvent& event)
{
    if (!canSelectItems() || layoutChanged())
        return true;
    const Point loc = convertPointFromView(event.locationInWindow(), nullptr);
    const ItemList items = eventItems().value_or(ItemList());

    // Tip rectangles, the item drawn last first; only the first hit counts.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const ItemRef& candidate = *it;
        // An item whose tip rectangle is its whole frame is passed over, or each click on it would
        // count as a click on the tip. If the first hit has no action to perform, the press goes
        // on to the ordinary rules.
        if (candidate->tipRect() == candidate->frame() || !inRect(*this, loc, candidate->tipRect()))
            continue;
        if (performTipRectAction(candidate.get()))
            return true;
        break;
    }

    platform::Window* window = this->window();
    if (window && window->firstResponder() != this && inRect(*this, loc, visibleRect())) {
        // The focusing click selects through the first-responder handling.
        if (!window->makeFirstResponder(this))
            window->endEditingFor(nullptr);
        return true;
    }

    const quint32 flags = event.modifierFlags();
    const bool command = flags & platform::CommandKeyMask;
    const bool shift = flags & platform::ShiftKeyMask;
    const bool option = flags & platform::AlternateKeyMask;
    ItemRef item = selectedItem();
    bool deselect = false;
    if (item && inRect(*this, loc, item->frame())) {
        // On the selected item, Command deselects, and so does Shift unless Option is held as
        // well. A plain single click may toggle the item instead and end there.
        if (command || (shift && !option)) {
            deselect = true;
        } else {
            setSelectedItem(item);
            if (event.clickCount() == 1 && performToggleAction(item.get()))
                return true;
        }
    } else if (shift) {
        deselect = true;
    } else {
        ItemRef hit;
        // The search runs backwards, so that of overlapping items the one drawn last wins. The
        // selected item was tested above and is left out.
        for (auto it = items.rbegin(); it != items.rend() && !hit; ++it)
            if (*it != item && inRect(*this, loc, (*it)->frame()))
                hit = *it;
        if (hit) {
            setSelectedItem(hit);
            item = hit;
        } else {
            deselect = true;
        }
    }
    if (deselect) {
        setSelectedItem(nullptr);
        // The selection is read back rather than assumed empty, so the steps below work with what
        // the view really holds.
        item = selectedItem();
        if (event.clickCount() == 2 && autoFormatItems()) {
            performDoubleClickAction(this, event);
            return true;
        }
    }

    if (!autoFormatItems())
        return true;
    // With nothing selected the press is left to the tracking loop, which can draw a rubber band.
    if (!item)
        return false;
    if (const auto action = item->actionForEvent(event, loc); action && perform(action, item.get()))
        return true;
    // A locked item uses up the press here and so never reaches the loop that would move it.
    return item->isLocked();
}

// ================= The tracking loop

void EventClientView::trackPress(const UIEvent& event)
{
    Rect band;
    if (handleEvent(event))
        return;
    platform::Window* window = this->window();
    if (!window)
        return;
    const ItemRef item = selectedItem();
    const Point origLoc = convertPointFromView(event.locationInWindow(), nullptr);
    setRubberbandRect(Rect(), event);
    Point mouseOffset = origLoc;
    ResizeType resizeType;
    if (item) {
        // With the item at (10, 100) and the press at (15, 112), the offset is (5, 12); moveItem
        // subtracts its part along the time axis.
        mouseOffset = origLoc - item->frame().origin;
        resizeType = evalDragActionForItem(*item, origLoc);
    } else {
        resizeType = evalDragActionAtPoint(origLoc);
    }

    // The first event stays set until the first drag or periodic event, so the feedback for
    // holding still comes at most once. The autoscroll event is set only while the pointer is
    // outside the visible part.
    std::optional<UIEvent> firstEvent = event;
    std::optional<UIEvent> autoscrollEvent;
    const auto stopPeriodic = [window] {
        if (window->periodicEventsRunning())
            window->stopPeriodicEvents();
    };
    window->startPeriodicEvents(0.2, 0.1);
    Point lastLoc;
    bool ignoreDragging = false;
    int waitForMaxSize = 0;
    const platform::EventMask mask =
        platform::LeftMouseUpMask | platform::LeftMouseDraggedMask | platform::PeriodicMask | platform::ScrollWheelMask;

    // The move of the item to a point, held back while the pointer is not
    // below waitForMaxSize. A drag step that switched the item's end time
    // holds the next moves back until the pointer is 30 points below the
    // item's top; an autoscroll step tells its feedback first.
    const auto move = [&](const Point& to, const UIEvent& current, bool autoscrolling) {
        const bool beginFirst = autoscrolling;
        // An item without an event gives false both before and after the move, so it never
        // triggers the wait. The caller must make sure that there is an item.
        const bool endTimesAgreed = item->event() && item->hasEndTime() == item->event()->hasEndTime();
        if (waitForMaxSize != 0) {
            if (to.y <= waitForMaxSize)
                return;
            waitForMaxSize = 0;
        }
        if (beginFirst)
            beginItemMovement(item.get(), current, resizeType);
        moveItem(item.get(), to, mouseOffset, resizeType);
        if (!beginFirst)
            beginItemMovement(item.get(), current, resizeType);
        if (autoscrolling)
            return;
        const bool endTimesAgree = item->event() && item->hasEndTime() == item->event()->hasEndTime();
        // With the item's top at 100.6 the limit is 130: a move to 130 is still ignored, one to
        // 131 goes through and lifts the limit.
        if (endTimesAgree != endTimesAgreed)
            waitForMaxSize = int(std::trunc(item->frame().y() + 30));
    };

    while (std::optional<UIEvent> next = window->nextEventMatchingMask(mask)) {
        const UIEvent& current = *next;
        const Rect visible = visibleRect();
        const double step = moveOffset().y;
        switch (current.type()) {
        case EventType::LeftMouseDragged: {
            const Point thisLoc = convertPointFromView(current.locationInWindow(), nullptr);
            Point newLoc = positionForMouseLocation(thisLoc);
            const double yDelta = origLoc.y - thisLoc.y;
            if (firstEvent) {
                stopPeriodic();
                firstEvent.reset();
            }
            if (resizeType == DragView) {
                // The content follows the pointer: pressed at 100 and now at 120, yDelta is -20
                // and the visible part moves back by 20.
                scrollRectToVisible(visible.offsetBy(0, yDelta));
                if (item)
                    beginItemMovement(item.get(), current, DragView);
                continue;
            }
            // An external drag starts only after an earlier drag step has recorded a position, and
            // not once the item has moved within the view. It takes a pull of more than 10 whole
            // points sideways, or also up or down if items cannot be moved here. Truncation makes
            // 10.9 count as 10, which is not enough.
            if (canSelectItems() && lastLoc.y > 0 && item && !ignoreDragging
                && (std::abs(std::trunc(origLoc.x - thisLoc.x)) > 10
                    || (!canMoveItems() && std::abs(std::trunc(yDelta)) > 10))) {
                const Rect f = item->frame();
                startDraggingAt(Point(f.x(), f.maxY()), mouseOffset, current, this);
                stopPeriodic();
                return;
            }
            // Positions within one step count as the same. With a step of 15, heights 31 and 44
            // both give 2 and nothing happens, while 46 gives 3 and the item moves on.
            const bool unchanged =
                std::floor(lastLoc.y / step) == std::floor(newLoc.y / step) && lastLoc.x == newLoc.x;
            if (!unchanged) {
                newLoc = positionForPoint(thisLoc);
                // The first drag step has no earlier position to compare with, so it only records
                // one and the item stays where it is.
                const bool crossed = lastLoc.y > 0 && std::floor(newLoc.y / step) != std::floor(lastLoc.y / step);
                if (item && crossed) {
                    if (canMoveItems()) {
                        move(newLoc, current, false);
                        ignoreDragging = true;
                    }
                } else if (!item) {
                    if (thisLoc == origLoc) {
                        band = Rect();
                        setRubberbandRect(band, current);
                    } else {
                        // Both corners go through positionForPoint, so small moves of the pointer
                        // may leave the band as it was, and then nothing is redrawn.
                        const Rect spanned = DyRectFromPoints(positionForPoint(origLoc), positionForPoint(thisLoc));
                        if (spanned != band) {
                            band = spanned;
                            setRubberbandRect(band, current);
                            beginItemMovement(nullptr, current, resizeType);
                        }
                    }
                }
                lastLoc = newLoc;
            }
            if (!inRect(*this, thisLoc, visible)) {
                if (!window->periodicEventsRunning())
                    window->startPeriodicEvents(0.1, 0.1);
                // The pointer may now rest outside without sending further drags, so the event is
                // kept and replayed on each periodic event.
                autoscrollEvent = current;
            } else {
                stopPeriodic();
                autoscrollEvent.reset();
                displayIfNeeded();
            }
            break;
        }
        case EventType::Periodic:
            if (autoscrollEvent) {
                autoscroll(*autoscrollEvent);
                if (item && canMoveItems()) {
                    // The place in the window is the same, but the view has scrolled beneath it,
                    // so the point is converted anew each time.
                    const Point p = convertPointFromView(autoscrollEvent->locationInWindow(), nullptr);
                    move(p, current, true);
                }
            } else if (firstEvent) {
                // Held still: the item's feedback shows before any move.
                if (item)
                    beginItemMovement(item.get(), *firstEvent, resizeType);
                stopPeriodic();
                firstEvent.reset();
            }
            break;
        case EventType::LeftMouseUp: {
            stopPeriodic();
            endItemMovement(item.get(), current, resizeType);
            // An item that did not change leaves its event alone, so a mere click does not ask the
            // document for an update.
            if (canMoveItems() && item && item->hasChanges()) {
                const EventRef oldEvent = item->event();
                if (canUpdateEvent(oldEvent)) {
                    const ItemRef cur = selectedItem();
                    // canUpdateEvent may have selected a different item. If that one stands for
                    // another event, it gets the same move before its times are read.
                    if (cur && cur->event() != oldEvent)
                        moveItem(cur.get(), convertPointFromView(current.locationInWindow(), nullptr), mouseOffset,
                                 resizeType);
                    std::optional<QVariantMap> info;
                    // The kind of drag tells updateEventItem which times to take from the item, so
                    // that the end not dragged keeps its stored value.
                    switch (resizeType) {
                    case DragItem: info = QVariantMap{{QStringLiteral("dragging"), true}}; break;
                    case ResizeLeft:
                    case ResizeTop: info = QVariantMap{{QStringLiteral("moveStart"), true}}; break;
                    case ResizeRight:
                    case ResizeBottom: info = QVariantMap{{QStringLiteral("moveEnd"), true}}; break;
                    case DragView: break;
                    }
                    if (cur)
                        updateEventItem(*cur, info);
                }
                return;
            }
            // Without a band, or with one that has no height, there is no span of time to finish.
            if (band == Rect() || band.height() == 0)
                return;
            endRubberbandRect(band, current);
            return;
        }
        default:
            // The wheel does not scroll the view during a press.
            break;
        }
    }
    // Reached only when the window delivers no further event; the release returns from inside the
    // loop.
    stopPeriodic();
}
