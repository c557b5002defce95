// Selection and focus of the item views: the selected day, the selected item
// of each view and the window's selected event kept in step.
#include "daybrook/views/EventClientView.h"

#include "Datefold/InfoWindow.h"
#include "DyFoundation/DayUtilities.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/model/EventDateExtensions.h"
#include "daybrookLogic/Event.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Window.h"
#include "daybrook/views/SummaryEditor.h"

using platform::CalendarDate;

namespace {

// Keeps three things in step: whether a day view is selected, whether it has the keyboard focus,
// and which of its items is selected. Selecting a view may request the focus, and gaining the
// focus selects the view and may pass its day to the window controller and to observers. Item
// changes go through setSelectedItem, which settles any open summary edit, redraws and optionally
// posts a notification. The lookups by event feed that setter, and methods that follow a selection
// made elsewhere call it with posting off. Two event objects count as the same here when they
// share a uid, as occurrences of one series may.
bool sameEvent(const Event& a, const Event& b)
{
    return &a == &b || a.uid() == b.uid();
}

} // namespace

// ================= Day selection and focus

bool EventClientView::needsSelection(bool flag) const
{
    return CalendarClientView::needsSelection(flag) || needsClientSelection(flag);
}

bool EventClientView::needsSelectionForDate(const CalendarDate& date) const
{
    return containsDate(date) && needsSelection(true);
}

bool EventClientView::delegateSelection(bool flag)
{
    // Asked before the base class takes the flag, since that call can change the answer.
    bool changed = needsSelection(flag);
    CalendarClientView::setSelected(flag);
    View* client = clientView();
    auto* clientDay = dynamic_cast<CalendarClientView*>(client);
    // The test against this keeps a view that is its own client from calling its own setSelected
    // over and over.
    if (needsClientSelection(flag) && client != this && clientDay) {
        clientDay->setSelected(flag);
        changed = true;
    } else if (!changed) {
        return false;
    }
    // Reached only when something changed, so selecting an already selected view again does not
    // interrupt typing.
    endEditing();
    if (wantsInfoWindow()) {
        InfoWindow* info = InfoWindow::infoWindow();
        if (!flag) {
            if (info && info->isVisible())
                updateInfoForItem(nullptr, false);
        } else if (selectedItem() && info && !info->isVisible() && selectedItem()->frame().intersects(visibleRect())) {
            updateInfoForItem(selectedItem().get(), false);
        }
    }
    return changed;
}

void EventClientView::setSelected(bool flag)
{
    // Deselecting never moves the focus, and neither does a call that changed nothing. The second
    // case matters because becomeFirstResponder calls this method again.
    if (!delegateSelection(flag) || !flag)
        return;
    platform::Window* window = this->window();
    if (!window || !acceptsFirstResponder())
        return;
    platform::Responder* first = window->firstResponder();
    // A table that has the focus keeps it.
    if (first != this && first->className() != QLatin1String("NSTableView"))
        window->makeFirstResponder(this);
}

void EventClientView::clearSelection(platform::Object*)
{
    if (selectedItem())
        setSelectedItem(nullptr);
}

bool EventClientView::becomeFirstResponder()
{
    if (!CalendarClientView::becomeFirstResponder())
        return false;
    setSelected(true);
    setNeedsDisplay(true);
    didBecomeFirstResponder();
    platform::Window* window = this->window();
    if (!postDateSelectionNotification() || !window || !dayModel())
        return true;
    DyCalendarWindowControllerSupport* controller = windowController();
    const auto* page = controller ? dynamic_cast<const CalendarSubview*>(controller->calendarView()) : nullptr;
    // While the page is rebuilding its views, a change of focus is a side effect and must not
    // change the selected date.
    if (page && page->isUpdatingViews())
        return true;
    const CalendarDate day = dayModel()->date();
    // A cell of several days that holds the selected date keeps it: a month
    // of the year page stands for all its days, not for its first.
    if (controller) {
        const CalendarDate selected = controller->selectedDate();
        // For a January cell whose day is 1 January, a selected 15 January returns here and stays
        // selected. With 1 January selected, or a date outside the cell, the method goes on and
        // sets the cell's day.
        if (containsDate(selected) && !DayUtilities::isSameDay(selected, day))
            return true;
    }
    const QVariantMap info{{QStringLiteral("Window"), platform::objectVariant(window)},
                           {QStringLiteral("Date"), QVariant::fromValue(day)}};
    // The controller gets the date before the notification goes out, so an observer that asks it
    // already finds the new day.
    if (controller)
        controller->setSelectedDate(day);
    platform::NotificationCenter::defaultCenter().postNotificationName(DateSelectedNotification, info);
    return true;
}

bool EventClientView::resignFirstResponder()
{
    const bool resigned = CalendarClientView::resignFirstResponder();
    if (resigned)
        setNeedsDisplay(true);
    return resigned;
}

void EventClientView::didBecomeFirstResponder()
{
    platform::Window* window = this->window();
    if (!window)
        return;
    // Focus can also arrive by keyboard or from code. Only when a left press brought it is that
    // press used to select an item, so one click both focuses the view and selects.
    const auto& current = window->currentEvent();
    if (!current || current->type() != platform::EventType::LeftMouseDown)
        return;
    const ItemRef before = selectedItem();
    handleSelectionWithEvent(*current);
    // Marked as handled only if the press really changed the selection.
    if (selectedItem() != before)
        setLastEventHandled(true);
}

// ================= Items by event

bool EventClientView::containsEvent(const EventRef& event)
{
    if (!event)
        return false;
    if (dayModel() && dayModel()->containsEvent(*event))
        return true;
    // The day model did not have the event. Only a repeating event gets a second chance, because
    // an occurrence shown here can be a different object with the same uid.
    if (!event->recurrence())
        return false;
    const auto items = eventItems();
    if (!items)
        return false;
    return std::any_of(items->begin(), items->end(),
                       [&](const ItemRef& item) { return item->event() && sameEvent(*item->event(), *event); });
}

EventClientView::ItemList EventClientView::searchItems()
{
    return eventItems().value_or(ItemList());
}

EventClientView::ItemRef EventClientView::searchItemForEvent(const EventRef& event)
{
    if (!event)
        return nullptr;
    // Several items may share a uid when a series shows more than one occurrence, and the loop
    // below would return the first. Checking the selected item for the identical event object
    // keeps the selection from jumping to another occurrence.
    if (selectedItem() && selectedItem()->event() == event)
        return selectedItem();
    for (const ItemRef& item : searchItems())
        if (item->event() && sameEvent(*item->event(), *event))
            return item;
    return nullptr;
}

EventClientView::ItemRef EventClientView::searchItemForEvents(const DayModel::EventList& events)
{
    // The order of the events decides, not that of the items: the first event with an item wins.
    for (const EventRef& event : events)
        if (ItemRef item = searchItemForEvent(event))
            return item;
    return nullptr;
}

EventClientView::ItemRef EventClientView::eventItemForEvent(const EventRef& event)
{
    if (!event || !canHaveItems())
        return nullptr;
    // Stricter than searchItemForEvent: the event must meet the view's day or be contained in the
    // view before its items are searched.
    const bool meetsDay = dayModel() && EventDateExtensions::intersectsWithDate(*event, dayModel()->date());
    if (meetsDay || containsEvent(event))
        return searchItemForEvent(event);
    return nullptr;
}

EventClientView::ItemRef EventClientView::eventItemForEvents(const DayModel::EventList& events)
{
    for (const EventRef& event : events)
        if (ItemRef item = eventItemForEvent(event))
            return item;
    return nullptr;
}

EventClientView::ItemRef EventClientView::selectItemForEvent(const EventRef& event, bool post)
{
    ItemRef item = eventItemForEvent(event);
    // An event without an item here gives null, which clears the current selection.
    if (item != selectedItem())
        setSelectedItem(item, post);
    return item;
}

void EventClientView::updateSelectionForEvent(const EventRef& event)
{
    if (!canSelectItems())
        return;
    // Posting is off, so following a selection announced elsewhere does not announce it again. If
    // the item is already selected, only the info window is refreshed.
    ItemRef item = eventItemForEvent(event);
    if (item != selectedItem())
        setSelectedItem(item, false);
    else if (item && wantsInfoWindow())
        updateInfoForItem(item.get(), wantsRichAnimation());
}

void EventClientView::reselectEvent(const EventRef& event)
{
    // A null event leaves the selection as it is, whereas updateSelectionForEvent clears it.
    if (!event)
        return;
    ItemRef item = eventItemForEvent(event);
    // An occurrence shown on another day than its series' own.
    if (!item && event->recurrence())
        item = searchItemForEvent(event);
    if (item)
        setSelectedItem(item, false);
    else if (selectedItem())
        setSelectedItem(nullptr, false);
}

void EventClientView::reselectSelectedEvent()
{
    if (!window())
        return;
    const DyCalendarWindowControllerSupport* controller = windowController();
    reselectEvent(controller ? controller->selectedEvent() : nullptr);
}

bool EventClientView::isNotificationForMe(const platform::Notification& notification) const
{
    const QVariant sender = notification.objectDictionary().value(QStringLiteral("Sender"));
    // Drops notifications this view sent itself, so it does not react to its own changes. One
    // without a Sender yields a null object and counts as coming from elsewhere.
    return sender.value<platform::ObjectRef>().get() != static_cast<const platform::Object*>(this) && canHaveItems();
}

// ================= The selection setter

void EventClientView::setSelectedItem(const ItemRef& item, bool post)
{
    // Choosing the same item again is not ignored: the item is scrolled back into view if needed
    // and the notification is repeated. With nothing selected before or after, a post still goes
    // out if the view can select items.
    if (item == m_selectedItem) {
        if (item) {
            if (!isVisibleItem(item.get()))
                scrollItemToVisible(item.get());
            if (post && postEventSelectionNotification())
                postEventSelected(item.get());
        } else if (canSelectItems() && post && postEventSelectionNotification()) {
            postEventSelected(nullptr);
        }
        return;
    }
    if (SummaryEditor::shared().isEditing(*this)) {
        // The typed text belongs to the item it was typed on: it is
        // committed before another item is selected. The commit may lay
        // the items out anew, so the new item is looked up again by its event.
        const EventRef wanted = item ? item->event() : nullptr;
        endEditing();
        // The nested call below relies on editing being over, or it would enter this branch again;
        // an editor still attached after endEditing is therefore released.
        if (SummaryEditor::shared().isEditing(*this))
            SummaryEditor::shared().release(*this);
        setSelectedItem(wanted ? searchItemForEvent(wanted) : nullptr, post);
        return;
    }
    const ItemRef old = m_selectedItem;
    if (old) {
        old->setSelected(false);
        // The area is requested for the selected state, although the item was just deselected,
        // because the selected drawing is what has to be erased.
        setNeedsDisplayInRect(old->drawRectForSelection(true));
        if (old->tipRect().width() != 0)
            setNeedsDisplayInRect(old->tipRect());
    }
    // Stored before the notification is posted, so an observer that asks for the selected item
    // gets the new one.
    m_selectedItem = item;
    if (item) {
        // The shared colour panel follows the selected item's colour once
        // that panel exists.
        item->setSelected(true);
    }
    scrollItemToVisible(item.get());
    if (post && window() && postEventSelectionNotification())
        postEventSelected(item.get());
    if (window())
        window()->invalidateCursorRectsForView(this);
}

void EventClientView::postEventSelected(const EventItem* item)
{
    // The keys in this order, up to the first missing value.
    QVariantMap info{{QStringLiteral("Sender"), platform::objectVariant(this)}};
    const std::pair<QString, QVariant> values[] = {
        {QStringLiteral("Event"), item ? platform::objectVariant(item->event().get()) : QVariant()},
        {QStringLiteral("Date"), item && dayModel() ? platform::toVariant(dayModel()->date()) : QVariant()},
        {QStringLiteral("StartTime"), item ? platform::toVariant(item->startTime()) : QVariant()},
        {QStringLiteral("EndTime"), item ? platform::toVariant(item->endTime()) : QVariant()},
    };
    // A null item fails at Event, so observers receive only Sender, which signals an empty
    // selection. An item in a view without a day model stops at Date: Sender and Event are sent,
    // and the two times are left out even if they are valid.
    for (const auto& [key, value] : values) {
        if (!value.isValid())
            break;
        info.insert(key, value);
    }
    platform::NotificationCenter::defaultCenter().postNotificationName(EventSelectedNotification, info);
}
