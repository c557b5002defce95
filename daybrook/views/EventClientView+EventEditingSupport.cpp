#include "daybrook/views/EventClientView.h"

#include "DyFoundation/DayUtilities.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "daybrook/model/Event+RecurrenceValidation.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrookLogic/Event.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Window.h"

#include <cmath>

using platform::CalendarDate;

namespace {

DyEventEditingDocument* editingDocument(const EventClientView& view)
{
    return dynamic_cast<DyEventEditingDocument*>(view.document());
}

} // namespace

void EventClientView::moveItem(EventItem* item, const Point& point, const Point& offset, ResizeType type)
{
    if (!item)
        return;
    Point p = point;
    if (type == DragItem) {
        if (isVertical())
            p.y -= offset.y;
        else
            p.x -= offset.x;
    }
    platform::Window* window = this->window();
    const platform::Event* current = window && window->currentEvent() ? &*window->currentEvent() : nullptr;
    willMoveItem(*item, current, type);
    const Point q = positionForPoint(p);
    const Rect f = item->frame();
    const double x = f.x(), y = f.y(), w = f.width(), h = f.height();

    // An edge dragged below the smallest size: the item takes what it
    // allows, and dragged onto or past the other edge it switches its end time.
    const auto resized = [&](double n, const Rect& fitting, double newY) {
        if (n >= minDragSizeForItem(*item).height)
            return fitting;
        const Size answered = item->setMinSize(Size(w, n));
        if (n <= 0 && answered.height != n)
            item->toggleEndTime();
        return Rect(x, newY, answered.width, answered.height);
    };
    Rect r = f;
    switch (type) {
    case DragItem: r = isVertical() ? Rect(x, q.y, w, h) : Rect(q.x, y, w, h); break;
    case ResizeLeft: r = Rect(q.x, y, w - (q.x - x), h); break;
    case ResizeRight: r = Rect(x, y, q.x - x, h); break;
    case ResizeTop: {
        const double n = h - (q.y - y);
        r = resized(n, Rect(x, q.y, w, n), q.y);
        break;
    }
    case ResizeBottom: {
        const double n = q.y - y;
        r = resized(n, Rect(x, y, w, n), y);
        break;
    }
    case DragView: break;
    }
    checkIntersectionForItem(*item, r, true);
    didMoveItem(item, type);
}

bool EventClientView::canUpdateEvent(const EventRef& event)
{
    if (!selectedItem())
        return false;
    const EventRef held = event;
    DyEventEditingDocument* document = editingDocument(*this);
    if (!held || !document || !document->canUpdateEvent(held)) {
        platform::beep();
        return false;
    }
    selectItemForEvent(held, false);
    return true;
}

void EventClientView::eventItemStartsEnds(const EventItem& item, const Event* otherEvent, CalendarDate* start,
                                          CalendarDate* end) const
{
    CalendarDate s = item.startDate();
    CalendarDate e = item.endDate();
    const Event* event = otherEvent ? otherEvent : item.event().get();
    if (event && dayModel()) {
        const CalendarDate day = dayModel()->date();
        const CalendarDate stored = event->startTime();
        if ((!otherEvent || RecurrenceValidation::isOriginalForDate(*otherEvent, day)) && stored.isValid()
            && DayUtilities::isLessThanDay(stored, day)) {
            // Whole calendar days, not seconds: an hour gained or lost in
            // between must not shift the wall-clock times.
            const int days = day.ignoringTimeZone().dayOfCommonEra() - stored.ignoringTimeZone().dayOfCommonEra();
            s = s.isValid() ? s.dateByAddingYears(0, 0, days, 0, 0, 0) : s;
            e = e.isValid() ? e.dateByAddingYears(0, 0, days, 0, 0, 0) : e;
        }
    }
    if (start)
        *start = s;
    if (end)
        *end = e;
}

void EventClientView::updateEventItem(EventItem& item, const std::optional<QVariantMap>& userInfo)
{
    if (m_draggingItem.get() == &item)
        return;
    const EventRef event = item.event();
    if (!event)
        return;
    CalendarDate start, end;
    eventItemStartsEnds(item, nullptr, &start, &end);
    if (userInfo) {
        if (userInfo->value(QStringLiteral("dragging")).toBool() && item.hasEndTime()) {
            const CalendarDate storedEnd = event->storedEndTime();
            end = start.dateByAddingTimeInterval(item.duration());
            if (storedEnd.isValid())
                end = end.withTimeZone(storedEnd.timeZone());
            if (storedEnd.isValid() && DayUtilities::isDayAligned(storedEnd) && DayUtilities::isDayAligned(end))
                end = DayUtilities::endsOnDate(end);
        } else if (userInfo->value(QStringLiteral("moveStart")).toBool()) {
            end = event->storedEndTime();
        } else if (userInfo->value(QStringLiteral("moveEnd")).toBool()) {
            start = event->startTime();
        }
    }
    if (!updateEvent(event, start, end))
        setNeedsDisplay(true);
}

bool EventClientView::updateEvent(const EventRef& event, const CalendarDate& start, const CalendarDate& end)
{
    DyEventEditingDocument* document = editingDocument(*this);
    return document && document->updateEvent(event, start, end, sharedAs<platform::Object>());
}
