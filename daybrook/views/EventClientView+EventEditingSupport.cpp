/*
 * Turns drags, changes and deletions in an item view into updates of the editing document. A drag
 * first reshapes only the item through moveItem; updateEventItem later works out the new start and
 * end and passes them to updateEvent. A plain event goes straight to the document, while a
 * repeated one leads to a question or the move panel, whose answer arrives later. Answers
 * therefore travel with a change or context recorded when the question was asked, and hold the
 * view weakly. A refused or cancelled change is followed by a redraw, which shows the items as
 * their events are.
 */
#include "daybrook/views/EventClientView.h"

#include "DyFoundation/DayUtilities.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "daybrook/model/Event+RecurrenceValidation.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrook/views/EventAttributeActions.h"
#include "daybrookLogic/Event.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/views/MoveRecurrenceWindowController.h"
#include "daybrookLogic/DayRule.h"
#include "daybrookLogic/Recurrence.h"
#include "platform/core/Assertion.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Window.h"

#include <cmath>

using platform::CalendarDate;

namespace {

// The entries of the context a deletion question hands to its answer.
const QString kEvent = QStringLiteral("event");
const QString kDate = QStringLiteral("date");
// Besides the context, this key also appears in the notification that postEventDeleted sends after
// a whole series was deleted.
const QString kTarget = QStringLiteral("target");

// Gives the callbacks a reference that does not keep the view alive: if the view goes while a
// question is open, the lock fails and the answer is dropped.
std::weak_ptr<EventClientView> weakSelf(EventClientView& view)
{
    return std::dynamic_pointer_cast<EventClientView>(view.weak_from_this().lock());
}

// The questions about repeated events: title, buttons (default, alternate,
// other) and message, each a key of the string table.
struct Question {
    const char* title;
    std::vector<const char*> buttons;
    const char* message;
};
const Question kChangeFirst{"Changing a recurring event",
                            {"Change All", "Cancel"},
                            "This is the first event in a series of events. If you change it, all other occurrences "
                            "will be modified."};
const Question kDeleteFirst{"Delete all occurrences of this event",
                            {"Delete All", "Cancel"},
                            "This is the first event in a series of events. If you delete the first event, all "
                            "occurrences in the series are also deleted. Do you want to delete all occurrences of "
                            "this event?"};
// The order of the buttons fixes the return codes: the first is kDefaultReturn and the third
// kOtherReturn. deleteRepeatedEvent relies on this, so moving "Delete All" to the front would
// delete the series where one day was meant.
const Question kDeleteLater{"Delete event",
                            {"Delete Only This Event", "Cancel", "Delete All"},
                            "Do you want to delete all occurrences of this event, or only the selected occurrence?"};

// Shown as a panel of its own: the question belongs to no document window.
void askAbout(const Question& question, platform::Alert::End end)
{
    const auto text = [](const char* key) { return platform::StringsTable::localizedString(QString::fromUtf8(key)); };
    QStringList buttons;
    for (const char* button : question.buttons)
        buttons << text(button);
    platform::Alert::beginSheetModalForWindow(
        {platform::Alert::Style::Informational, text(question.title), text(question.message), buttons}, nullptr,
        std::move(end));
}

} // namespace

// Computes the frame the item would have with the pointer at the point and hands it to
// checkIntersectionForItem, between willMoveItem and didMoveItem. The event itself is not changed
// here. For a drag the offset is the distance from the item's origin to the pointer, so the item
// keeps its place under the pointer; a resize ignores it, because the edge follows the pointer
// itself.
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
        // The height n may be zero or negative here. With a top at 100 and the bottom edge dragged
        // to 95, n is -5: the item is asked what size it allows, and if it answers with another
        // height its end time is switched.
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
    // The right edge stays put: with x 100, width 50 and q.x 90, the new width is 50 - (90 - 100)
    // = 60.
    case ResizeLeft: r = Rect(q.x, y, w - (q.x - x), h); break;
    case ResizeRight: r = Rect(x, y, q.x - x, h); break;
    case ResizeTop: {
        // The bottom edge stays put: with y 100, height 40 and q.y 110, the new height is 40 - 10
        // = 30.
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

// Asks the document whether the event may change, and beeps if it may not or if there is no
// document. On success it also selects the item of the event, so a caller must read selectedItem()
// again afterwards. Without a selected item it fails silently.
bool EventClientView::canUpdateEvent(const EventRef& event)
{
    if (!selectedItem())
        return false;
    // A reference of its own keeps the event alive and the same, even if the caller's reference
    // belongs to something that the new selection replaces.
    const EventRef held = event;
    DyEventEditingDocument* document = editingDocument();
    if (!held || !document || !document->canUpdateEvent(held)) {
        platform::beep();
        return false;
    }
    selectItemForEvent(held, false);
    return true;
}

// Gives the item's start and end, moved to the day on show when the event is stored on an earlier
// day. Either result pointer may be null. Another event passed in takes the place of the item's
// own for the stored start, but then the dates move only if that event is the original for the
// day.
void EventClientView::eventItemStartsEnds(const EventItem& item, const Event* otherEvent, CalendarDate* start,
                                          CalendarDate* end) const
{
    CalendarDate s = item.startDate();
    CalendarDate e = item.endDate();
    const Event* event = otherEvent ? otherEvent : item.event().get();
    if (event && dayModel()) {
        const CalendarDate day = dayModel()->date();
        const CalendarDate stored = event->startTime();
        // With an event stored on the 3rd and the 10th on show, days is 7, so an item date of the
        // 3rd at 9:00 becomes the 10th at 9:00. An event stored on the shown day or later is not
        // shifted.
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

// Writes the times of a moved or resized item back to its event. The entries of userInfo tell
// which end the user moved, and the first one that is true counts; without them both dates are
// taken from the item.
void EventClientView::updateEventItem(EventItem& item, const std::optional<QVariantMap>& userInfo)
{
    // The item held as the dragging item is left alone, and its event keeps its times.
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
            // A dragged item keeps its length: the end is the new start plus the item's duration,
            // expressed in the time zone of the stored end.
            end = start.dateByAddingTimeInterval(item.duration());
            if (storedEnd.isValid())
                end = end.withTimeZone(storedEnd.timeZone());
            // An end that lies on a day boundary both before and after the move goes through
            // endsOnDate as well.
            if (storedEnd.isValid() && DayUtilities::isDayAligned(storedEnd) && DayUtilities::isDayAligned(end))
                end = DayUtilities::endsOnDate(end);
        } else if (userInfo->value(QStringLiteral("moveStart")).toBool()) {
            // Only the start was dragged, so the end comes from the event and not from the item,
            // whose frame can only give positions the view allows.
            end = event->storedEndTime();
        } else if (userInfo->value(QStringLiteral("moveEnd")).toBool()) {
            start = event->startTime();
        }
    }
    if (!updateEvent(event, start, end))
        setNeedsDisplay(true);
}

// Returns false if the document is missing or refuses the update. For a repeated event true means
// only that the change was passed on: the user may still cancel it, and the redraw then comes from
// cancelQuestion.
bool EventClientView::updateEvent(const EventRef& event, const CalendarDate& start, const CalendarDate& end)
{
    const EventRef series = seriesForEvent(event);
    if (series && series->recurrence() && dayModel()) {
        updateRepeatedEvent(series, dayModel()->date(), changeOfEvent(series, ItemChange::Time{}, start, end));
        return true;
    }
    DyEventEditingDocument* document = editingDocument();
    return document && document->updateEvent(event, start, end, sharedAs<platform::Object>());
}

bool EventClientView::willUpdateEvent(const EventRef& event, const QString& key)
{
    if (!event)
        return false;
    // A locked item may still be unlocked.
    if (event->isLocked() && key != QLatin1String("locked")) {
        platform::beep();
        return false;
    }
    return true;
}

// Packs a change so that it can wait for an answer. Target and document are weak references, so a
// waiting change keeps neither of them alive.
ItemChange EventClientView::changeOfEvent(const EventRef& event, ItemChange::Field field, const CalendarDate& start,
                                          const CalendarDate& end)
{
    ItemChange change{.event = event, .field = std::move(field), .start = start, .end = end};
    change.target = weak_from_this();
    if (auto* object = dynamic_cast<platform::Object*>(document()))
        change.document = object->weak_from_this();
    return change;
}

// Carries out a change made by changeOfEvent, often only after the user has agreed to it. A time
// change goes to the editing document, and a change of another field to EventAttributeActions.
void EventClientView::performChange(const ItemChange& change)
{
    bool applied = false;
    if (std::holds_alternative<ItemChange::Time>(change.field)) {
        // The sender of a time change is always the view that made it.
        DyEventEditingDocument* document = editingDocument();
        applied = document && change.event
                  && document->updateEvent(change.event, change.start, change.end, sharedAs<platform::Object>());
    } else {
        applied = EventAttributeActions::applyChange(*this, change);
    }
    // A refused change shows the items as their events are.
    if (!applied)
        setNeedsDisplay(true);
}

// ================= Repeated events

EventClientView::EventRef EventClientView::seriesForEvent(const EventRef& event) const
{
    // Falls back to the event passed in when it has no recurrence, or when the model is missing or
    // knows no similar one. The result is therefore null only for a null event, which deleteEvent
    // relies on.
    if (!event || !event->recurrence())
        return event;
    CalendarModel* model = calendarModel();
    const EventRef series = model ? model->items().repeatedEventSimilar(*event) : nullptr;
    return series ? series : event;
}

// Changing the original means changing the series, so the user is asked first. On a later day the
// change goes to the move panel, and on a day the event does not repeat on, nothing happens.
void EventClientView::updateRepeatedEvent(const EventRef& event, const CalendarDate& day, const ItemChange& change)
{
    if (!event)
        return;
    if (RecurrenceValidation::isOriginalForDate(*event, day)) {
        const auto weak = weakSelf(*this);
        askAbout(kChangeFirst, [weak, change](int code) {
            if (const auto view = weak.lock())
                view->updateFirstRepeatedEvent(code, change);
        });
        return;
    }
    CalendarDate starts;
    if (!RecurrenceValidation::isRepeatedOnDay(*event, day, &starts))
        return;
    // The copy names the occurrence by the start that isRepeatedOnDay filled in, while the
    // caller's change stays as it was.
    ItemChange occurrence = change;
    occurrence.recurid = starts;
    MoveRecurrenceWindowController::sharedController()->updateEventWithChange(occurrence);
}

void EventClientView::updateFirstRepeatedEvent(int returnCode, const ItemChange& change)
{
    if (returnCode != platform::Alert::kDefaultReturn) {
        cancelQuestion();
        return;
    }
    // The lock keeps the target alive for the length of the call. If it is gone by now, the change
    // is reported and dropped.
    const platform::ObjectRef held = change.target.lock();
    auto* target = dynamic_cast<DyEventChangeTarget*>(held.get());
    if (!target) {
        DY_ASSERT_FAILURE(QStringLiteral("No action to change event attribute <%1> while updating first repeated event")
                              .arg(change.key()));
        return;
    }
    target->performChange(change);
}

// Deletes an event without recurrence at once and announces it; a repeated one is deleted only by
// the answer to a question. The first occurrence offers just the whole series, a later one also
// the single day.
void EventClientView::deleteEvent(const EventRef& event)
{
    if (!event)
        return;
    const EventRef series = seriesForEvent(event);
    if (!series->recurrence()) {
        if (DyEventEditingDocument* document = editingDocument())
            document->deleteEvent(series);
        postEventDeleted(series, false);
        return;
    }
    // The day is recorded now, so that the answer concerns the occurrence the user saw, even if
    // the view shows another day by then.
    const CalendarDate day = dayModel() ? dayModel()->date() : CalendarDate();
    const QVariantMap context{{kEvent, platform::toVariant(series)},
                              {kDate, platform::toVariant(day)},
                              {kTarget, platform::objectVariant(this)}};
    const auto weak = weakSelf(*this);
    if (day.isValid() && RecurrenceValidation::isOriginalForDate(*series, day))
        askAbout(kDeleteFirst, [weak, context](int code) {
            if (const auto view = weak.lock())
                view->deleteAllRepeatedEvents(code, context);
        });
    else
        askAbout(kDeleteLater, [weak, context](int code) {
            if (const auto view = weak.lock())
                view->deleteRepeatedEvent(code, context);
        });
}

void EventClientView::deleteAllRepeatedEvents(int returnCode, const QVariantMap& context)
{
    if (returnCode == platform::Alert::kDefaultReturn)
        deleteSeries(context);
    else
        cancelQuestion();
}

// Deletes a single day without removing the event: the day becomes an exception in the recurrence.
// "Delete All" leads to deleteSeries, and a code other than these two counts as a cancel.
void EventClientView::deleteRepeatedEvent(int returnCode, const QVariantMap& context)
{
    if (returnCode == platform::Alert::kOtherReturn) {
        deleteSeries(context);
        return;
    }
    if (returnCode != platform::Alert::kDefaultReturn) {
        cancelQuestion();
        return;
    }
    const auto event = platform::fromVariant<EventRef>(context.value(kEvent));
    const CalendarDate day = context.value(kDate).value<CalendarDate>();
    DyEventEditingDocument* document = editingDocument();
    // The rule may have gone while the question was open.
    if (!event || !event->recurrence() || !day.isValid() || !document)
        return;
    // The day rule is added to a copy, so the event's own recurrence is not altered here and the
    // document receives the new one as a change.
    const std::shared_ptr<Recurrence> rule = event->recurrence()->copy();
    rule->addDayRule(DayRule::dayRuleWithDate(DayUtilities::firstOfDay(day)));
    document->updateRecurrenceWith(rule, event, nullptr);
}

void EventClientView::deleteSeries(const QVariantMap& context)
{
    const auto event = platform::fromVariant<EventRef>(context.value(kEvent));
    if (!event)
        return;
    if (DyEventEditingDocument* document = editingDocument())
        document->deleteEvent(event);
    postEventDeleted(event, true);
}

void EventClientView::cancelQuestion()
{
    update();
    setNeedsDisplay(true);
}

// Tells the observers which event went and which view deleted it. Views that follow their document
// take "Event" from this dictionary to find and drop their item.
void EventClientView::postEventDeleted(const EventRef& event, bool withTarget)
{
    QVariantMap info{{QStringLiteral("Event"), platform::toVariant(event)}, {QStringLiteral("Sender"), platform::objectVariant(this)}};
    if (withTarget)
        info.insert(kTarget, platform::objectVariant(this));
    platform::NotificationCenter::defaultCenter().postNotificationName(EventDeletedNotification, info);
}
