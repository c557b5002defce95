// How an item view follows the item notifications of its document: which
// notifications concern it, and how each one changes its items.
#include "daybrook/views/EventClientView.h"

#include "daybrook/model/CalendarModel.h"
#include "daybrookLogic/Event.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Document.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowController.h"

namespace {

// These keys are part of the agreement with the senders of the notifications; a different spelling
// would make the lookup come back empty without an error.
const QString kEvent = QStringLiteral("Event");
const QString kEvents = QStringLiteral("Events");
const QString kSender = QStringLiteral("Sender");

} // namespace

// Accepts a window or a view as the object. A view without a window matches nothing, so two views
// that are both outside a window do not count as being together.
bool EventClientView::isSameWindow(const QVariant& object) const
{
    const platform::Window* own = window();
    if (!own)
        return false;
    const platform::ObjectRef value = platform::objectFromVariant(object);
    if (value.get() == own)
        return true;
    const auto* view = dynamic_cast<const platform::View*>(value.get());
    return view && view->window() == own;
}

namespace {

// Returns null for a document without a file name, so two unsaved documents never pass for the
// same one. The pointer leads into the document and must not outlive it.
const QString* documentFileName(platform::Window* window)
{
    const auto* controller = window ? dynamic_cast<platform::WindowController*>(window->delegate()) : nullptr;
    const platform::Document* document = controller ? controller->document() : nullptr;
    return document && !document->fileName().isEmpty() ? &document->fileName() : nullptr;
}

} // namespace

// Compares documents by file name, so that windows on the same file match even with separate
// document objects. The view itself as the object gives false.
bool EventClientView::isSameDocument(const QVariant& object) const
{
    const platform::ObjectRef value = platform::objectFromVariant(object);
    if (!value || value.get() == this)
        return false;
    platform::Window* other = dynamic_cast<platform::Window*>(value.get());
    if (const auto* view = dynamic_cast<const platform::View*>(value.get()))
        other = view->window();
    else if (auto* controller = dynamic_cast<platform::WindowController*>(value.get()))
        other = controller->isWindowLoaded() ? controller->window() : nullptr;
    const QString* otherFile = documentFileName(other);
    const QString* ownFile = documentFileName(window());
    return otherFile && ownFile && *otherFile == *ownFile;
}

// A single event under "Event" wins and is returned untested. Only without one is the list under
// "Events" searched, and there the event must be accepted or already contained.
EventClientView::EventRef EventClientView::eventFromDictionary(const QVariantMap& info)
{
    if (const auto event = platform::fromVariant<EventRef>(info.value(kEvent)))
        return event;
    return acceptedEventFromEvents(platform::fromVariant<DayModel::EventList>(info.value(kEvents)));
}

EventClientView::EventRef EventClientView::acceptedEventFromEvents(const DayModel::EventList& events)
{
    for (const EventRef& event : events)
        if (event && (acceptsEvent(*event) || containsEvent(event)))
            return event;
    return nullptr;
}

// Stricter than eventFromDictionary: an event from the list that the view merely contains, but
// does not accept, gives null here.
EventClientView::EventRef EventClientView::acceptedEventFromDictionary(const QVariantMap& info)
{
    const EventRef event = eventFromDictionary(info);
    return event && acceptsEvent(*event) ? event : nullptr;
}

EventClientView::ItemRef EventClientView::eventItemFromDictionary(const QVariantMap& info)
{
    const EventRef event = eventFromDictionary(info);
    if (ItemRef item = eventItemForEvent(event))
        return item;
    // After a change of the recurrence the direct lookup may miss the item, so a search follows.
    // For other keys a miss stays a miss, and the callers decide whether to search.
    if (event && info.value(QStringLiteral("Key")).toString() == QLatin1String("recurrence"))
        return searchItemForEvent(event);
    return nullptr;
}

// Replaces the day model by a fresh one for the same date. Without a calendar model or a day on
// show the view keeps what it has.
void EventClientView::refetchDay()
{
    CalendarModel* model = calendarModel();
    if (!model || !dayModel())
        return;
    setDayModel(model->dayModelForDate(dayModel()->date()));
}

void EventClientView::eventInserted(const platform::Notification& notification)
{
    if (!isNotificationForMe(notification))
        return;
    // The event must suit the view and also belong to its document or be contained already;
    // otherwise an insertion elsewhere would cause a needless fetch.
    const EventRef event = acceptedEventFromDictionary(notification.objectDictionary());
    if (!event || !(documentContainsEvent(event) || containsEvent(event)))
        return;
    refetchDay();
    setNeedsDisplay(true);
}

void EventClientView::eventDeleted(const platform::Notification& notification)
{
    const QVariantMap info = notification.objectDictionary();
    const EventRef event = eventFromDictionary(info);
    if (!isNotificationForMe(notification))
        return;
    ItemRef item = eventItemFromDictionary(info);
    if (!item && event)
        item = searchItemForEvent(event);
    if (!item) {
        // An item of the view's day may still stand for it in the model.
        CalendarModel* model = calendarModel();
        if (!event || !model || !model->containsEvent(*event))
            return;
    }
    // The selection is cleared before the day is fetched again, so that the view does not go on
    // holding the item of a deleted event.
    if (item && item == selectedItem())
        setSelectedItem(nullptr, false);
    refetchDay();
    setNeedsDisplay(true);
}

void EventClientView::eventChanged(const platform::Notification& notification)
{
    const QVariantMap info = notification.objectDictionary();
    const EventRef event = eventFromDictionary(info);
    if (!event)
        return;
    // The view's own changes come back to it as notifications too. They pass without
    // isNotificationForMe as long as the view can have items.
    const bool own = platform::objectFromVariant(info.value(kSender)).get() == static_cast<platform::Object*>(this);
    if (!(own && canHaveItems()) && !isNotificationForMe(notification))
        return;
    ItemRef item = eventItemFromDictionary(info);
    if (!item)
        item = searchItemForEvent(event);
    if (item) {
        refetchDay();
        setNeedsDisplayInRect(visibleRect());
    } else if (acceptsEvent(*event) || containsEvent(event)) {
        // The change brought the event onto this day; the layout pass
        // clears the flag again.
        setIsUpdating(true);
        update();
        setNeedsDisplayInRect(visibleRect());
    }
}

// Follows a selection made elsewhere in the same window. An event with no item here clears the
// selection, so the views of a window do not show different events as selected.
void EventClientView::eventSelected(const platform::Notification& notification)
{
    const QVariantMap info = notification.objectDictionary();
    if (!isSameWindow(info.value(QStringLiteral("Window"))) && !isSameWindow(info.value(kSender)))
        return;
    if (!isNotificationForMe(notification))
        return;
    if (const ItemRef item = eventItemFromDictionary(info)) {
        // Selecting the same item again is skipped, but its attachments are still opened if the
        // notification asks for it.
        if (item != selectedItem())
            setSelectedItem(item, false);
        if (selectedItem() && info.value(QStringLiteral("OpenAttachments")).toBool())
            selectedItem()->openAllAttachments();
    } else if (selectedItem()) {
        setSelectedItem(nullptr, false);
    }
}
