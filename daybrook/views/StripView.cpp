/*
 * Answers item requests by forwarding them to the day cell set as delegate, so selecting, dragging
 * or editing through either view works on one list. Without a delegate the item getters give null
 * or no list, and the item setters do nothing, so setDelegate has to come before items can be
 * shown or changed here. What the strip settles itself is which events are long enough, which
 * notifications to skip, and in what order items are painted.
 */
#include "daybrook/views/StripView.h"

#include "DyFoundation/DayUtilities.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/views/SimpleClientView.h"
#include "daybrookLogic/Event.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

StripView::~StripView()
{
    m_delegate = nullptr;
}

bool StripView::classAcceptsEvent(const Event& event)
{
    // No date is known here, so one fixed day length serves; acceptsEvent measures against the
    // length of the strip's own date instead.
    return event.duration() >= DayUtilities::dayTimeInterval();
}

bool StripView::acceptsEvent(const Event& event) const
{
    if (!DefaultDayClientView::acceptsEvent(event) || !dayModel())
        return false;
    return event.duration() >= DayUtilities::dayDuration(dayModel()->date());
}

DayModel::EventList StripView::eventsToDisplay() const
{
    return dayModel() ? dayModel()->bannerEvents().value_or(DayModel::EventList()) : DayModel::EventList();
}

bool StripView::isNotificationForMe(const platform::Notification& notification) const
{
    const QVariant sender = notification.objectDictionary().value(QStringLiteral("Sender"));
    // The cast to Object makes both sides the same pointer type. A notification without a sender
    // never matches, as the delegate is known to be set here.
    if (m_delegate && sender.value<platform::ObjectRef>().get() == static_cast<const platform::Object*>(m_delegate))
        return false;
    return DefaultDayClientView::isNotificationForMe(notification);
}

bool StripView::responderIsClientView() const
{
    const platform::Window* window = this->window();
    if (!window || !m_delegate)
        return false;
    const platform::Responder* first = window->firstResponder();
    if (first == m_delegate)
        return true;
    const View* client = m_delegate->clientView();
    // The null check matters: with no first responder and no client view, two null pointers would
    // otherwise count as focus.
    return client && first == client;
}

void StripView::setSelectedItem(const ItemRef& item, bool post)
{
    if (!m_delegate)
        return;
    const DyCalendarWindowControllerSupport* controller = windowController();
    // Skipped only when the cell and the window's controller already agree on this item. If the
    // cell has it selected but the controller holds another event, the call goes through; so does
    // a null item, which clears the selection.
    if (item && item == m_delegate->selectedItem() && controller && controller->selectedEvent() == item->event())
        return;
    m_delegate->setSelectedItem(item, post);
    setNeedsDisplay(true);
}

void StripView::setDraggingItem(const ItemRef& item)
{
    if (m_delegate && m_delegate->draggingItem() != item)
        m_delegate->setDraggingItem(item);
}

bool StripView::performAttachmentAction(platform::Object* sender)
{
    setWantsInfoWindow(false);
    // A sender that is not an EventItem arrives as null, which the implementation below tolerates
    // because it ignores its argument.
    showInfoWindowForItem(dynamic_cast<EventItem*>(sender));
    return true;
}

void StripView::showInfoWindowForItem(EventItem*)
{
    platform::Application::sendAction(QStringLiteral("showInspectorPanelAction:"), nullptr, this);
}

void StripView::updateEventItemsFrames()
{
    if (autoFormatItems() && m_delegate)
        m_delegate->updateEventItemsFramesForView(*this);
}

void StripView::drawRect(const Rect& rect)
{
    DefaultDayClientView::drawRect(rect);
    drawEventsInRect(rect);
}

void StripView::drawEventsInRect(const Rect& rect)
{
    const ItemList items = eventItems().value_or(ItemList());
    const ItemRef dragging = draggingItem();
    const ItemRef accepted = acceptedItem();
    const ItemRef selected = selectedItem();
    const bool content = autoFormatItems();
    // Items without width are passed over, and the selected one is held back so that its
    // neighbours cannot cover it.
    for (const ItemRef& item : items)
        if (item != selected && item->frame().width() > 0)
            item->drawRect(item->drawRect(), this, content);
    if (selected && selected->frame().width() > 0)
        selected->drawRect(selected->drawRect(), this, content);
    // Drawn only while the cell has no accepted item, and only if it touches the area being
    // redrawn.
    if (dragging && !accepted && dragging->drawRect().intersects(rect))
        dragging->drawRect(dragging->drawRect(), this);
}

platform::View* StripView::clientView() const
{
    return m_delegate;
}

StripView::EventRef StripView::alignedEvent(const EventRef& event)
{
    return m_delegate ? m_delegate->alignedEvent(event) : event;
}

std::optional<StripView::ItemList> StripView::eventItems()
{
    return m_delegate ? m_delegate->eventItems() : std::nullopt;
}

void StripView::setEventItems(const std::optional<ItemList>& items)
{
    if (m_delegate)
        m_delegate->setEventItems(items);
}

void StripView::addEventItem(const ItemRef& item)
{
    if (m_delegate)
        m_delegate->addEventItem(item);
}

void StripView::insertEventItem(const ItemRef& item, bool insert, bool select)
{
    if (m_delegate)
        m_delegate->insertEventItem(item, insert, select);
}

StripView::ItemRef StripView::selectedItem() const
{
    return m_delegate ? m_delegate->selectedItem() : nullptr;
}

StripView::ItemRef StripView::eventItemForEvent(const EventRef& event)
{
    return m_delegate ? m_delegate->eventItemForEvent(event) : nullptr;
}

StripView::ItemRef StripView::acceptedItem() const
{
    return m_delegate ? m_delegate->acceptedItem() : nullptr;
}

void StripView::setAcceptedItem(const ItemRef& item)
{
    if (m_delegate)
        m_delegate->setAcceptedItem(item);
}

StripView::ItemRef StripView::draggingItem() const
{
    return m_delegate ? m_delegate->draggingItem() : nullptr;
}

void StripView::startDraggingAt(const Point& point, const Point& offset, const platform::Event& event, View* sourceView)
{
    if (m_delegate)
        m_delegate->startDraggingAt(point, offset, event, sourceView);
}

bool StripView::acceptsDragSource(const platform::DraggingInfo& info) const
{
    // The strip and its cell show the same items: a drag from either is a
    // move inside the cell, which the mouse loop handles.
    const platform::Object* source = info.draggingSource();
    // The delegate check keeps a null source acceptable when no cell is set; comparing it with a
    // null delegate would refuse the drag.
    return source != static_cast<const View*>(this) && (!m_delegate || source != static_cast<const View*>(m_delegate));
}
