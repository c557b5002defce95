/*
 * Moves calendar events between a day view and the pasteboards as XML. Copying and dragging write
 * the selected event under an events element; the HTML, RTF and plain text forms are made from
 * that XML only when asked for. Pasting runs the other way: pasteboard data becomes a document,
 * its elements become events, and each event is shifted to the view's day, given a new identity
 * and wrapped in an item the view can insert. Copy, cut, paste and clear act on the view passed
 * in; nothing is kept here between calls.
 */
#include "daybrook/views/EventItemPasteboard.h"

#include "daybrook/views/EventClientView.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyFoundation/DayUtilities.h"
#include "DyFoundation/TimeUtilities.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrook/interchange/DyCalendarExporter.h"
#include "daybrook/model/CalendarLayout.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/ObjectDyUniqueKeySupport.h"
#include "platform/core/Clock.h"
#include "platform/core/Exception.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Window.h"

#include <QTimeZone>

using platform::CalendarDate;
using platform::Pasteboard;

namespace {

// Both directions depend on this name: it is passed along when events are written out and looked
// up when a document is read, so changing one use alone would make copied events unreadable here.
const QString kEvents = QStringLiteral("events");
const QString kCreatedFormat = QStringLiteral("%Y-%m-%d %H:%M:%S %Z");

// The date moved by whole calendar days, so that its wall-clock time stays
// across a change of the clocks in between.
CalendarDate movedByDays(const CalendarDate& date, int days)
{
    // An invalid date comes back as it is, so an event without an end time still has none after
    // the shift.
    return date.isValid() && days != 0 ? date.dateByAddingYears(0, 0, days, 0, 0, 0) : date;
}

// The elements of the document's events element, in order.
DyXMLNodeList eventElements(const DyXMLDocument& document)
{
    const auto events = document.elementWithName(kEvents);
    DyXMLNodeList elements;
    if (!events)
        return elements;
    for (const DyXMLNodeRef& child : events->childNodes())
        if (child && child->isElementNode())
            elements.push_back(child);
    return elements;
}

// Nothing when the element is no generic record, or when the object bound to it is no Event;
// callers drop such elements.
std::shared_ptr<Event> eventOfElement(const DyXMLNodeRef& element)
{
    const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
    return record ? std::dynamic_pointer_cast<Event>(record->boundUserObject()) : nullptr;
}

// The pasteboard's own data read as a calendar document; nothing, with a
// log line, for data that is none (another program may have put anything there).
std::shared_ptr<DyXMLDocument> documentOfPasteboard(Pasteboard& pasteboard)
{
    const auto data = pasteboard.dataForType(EventClientView::XMLPasteboardType);
    if (!data)
        return nullptr;
    // Parsing may throw on foreign data, and the exception must not reach the paste or drag that
    // asked. Absent data and a null document also end in nothing, but without a log line.
    try {
        if (auto document = DyXMLDocument::documentWithData(*data))
            return document;
    } catch (const std::exception& e) {
        platform::log(QStringLiteral("pasteboard: unreadable %1 (%2 bytes): %3")
                          .arg(EventClientView::XMLPasteboardType)
                          .arg(data->size())
                          .arg(QString::fromUtf8(e.what())));
    }
    return nullptr;
}

} // namespace

// ================= Copy, cut, paste, clear

void EventItemPasteboard::copy(EventClientView& view, Sender)
{
    const ItemRef item = view.selectedItem();
    if (!item || !item->event())
        return;
    const QString text = DyXMLEditingContext::defaultEditingContext().committedDescriptionForUserObjects({item->event()}, kEvents);
    const auto pasteboard = Pasteboard::generalPasteboard();
    // Four types are promised but only the XML is written below. The view is named as owner
    // because the other three are left for provideDataForType to fill in.
    pasteboard->declareTypes({EventClientView::XMLPasteboardType, platform::HTMLPboardType, platform::RTFPboardType, platform::StringPboardType},
                             view.sharedAs<platform::PasteboardOwner>());
    pasteboard->setData(text.toUtf8(), EventClientView::XMLPasteboardType);
}

void EventItemPasteboard::cut(EventClientView& view, Sender sender)
{
    // The copy must come first, since clear removes the selected item that copy reads. When clear
    // then refuses the deletion, the event stays in the view and the pasteboard still holds it.
    copy(view, sender);
    clear(view, sender);
}

void EventItemPasteboard::paste(EventClientView& view, Sender)
{
    const auto pasteboard = Pasteboard::generalPasteboard();
    const std::optional<ItemList> items = insertItemsFromPasteboard(view, *pasteboard);
    // A refused paste (no list) and one that yielded no items both leave nothing selected.
    view.setSelectedItem(items && !items->empty() ? items->front() : nullptr);
    view.setLayoutChanged(true);
    view.setNeedsDisplay(true);
}

void EventItemPasteboard::clear(EventClientView& view, Sender)
{
    const ItemRef item = view.selectedItem();
    const EventClientView::EventRef event = item ? item->event() : nullptr;
    DyEventEditingDocument* document = view.editingDocument();
    // With no event selected this ends silently; the beep is kept for an event that is there but
    // can't be deleted, which includes a view without editing document.
    if (!event || !document || !document->canDeleteEvent(event)) {
        if (event)
            platform::beep();
        return;
    }
    view.selectItemForEvent(event, false);
    if (!view.willUpdateEvent(event, QString()))
        return;
    CalendarModel* model = view.calendarModel();
    // Looked up while the event still exists in the model, because the notification after the
    // deletion needs the answer.
    const EventClientView::EventRef replaced = model ? model->recurringEventForReplaced(*event) : nullptr;
    view.deleteEvent(event);
    view.deleteEventItem(item);
    // Posted only after both the event and its item are gone, so that observers find the deletion
    // done. The event sent is the one the model named, not the deleted one.
    if (replaced) {
        platform::NotificationCenter::defaultCenter().postNotificationName(
            EventClientView::EventChangedNotification, QVariantMap{{QStringLiteral("Event"), platform::toVariant(replaced)},
                                                  {QStringLiteral("Sender"), platform::objectVariant(view.window())},
                                                  {QStringLiteral("Key"), QStringLiteral("recurrence")},
                                                  {QStringLiteral("Inspector"), QStringLiteral("Inspector")}});
    }
}

// ================= The text forms

QVariantMap EventItemPasteboard::exportOptions(const EventClientView& view)
{
    QVariantMap options{{QStringLiteral("Template"), QStringLiteral("EventList")},
                        {QStringLiteral("SupressCopyright"), true},
                        {QStringLiteral("Style"), QStringLiteral("item")},
                        {QStringLiteral("display-divider"), true},
                        {QStringLiteral("display-date"), true}};
    if (view.dayModel() && view.dayModel()->date().isValid())
        options.insert(QStringLiteral("Date"), platform::toVariant(view.dayModel()->date()));
    if (const CalendarLayout* layout = view.calendarLayout().get())
        for (const char* key : {"display-note", "display-location", "display-colors"}) {
            // A key the layout has no value for is passed as false; without any layout the three
            // keys are left out.
            const QVariant value = layout->layoutValueForKey(QString::fromLatin1(key));
            options.insert(QString::fromLatin1(key), value.isValid() && value.toBool());
        }
    return options;
}

void EventItemPasteboard::provideDataForType(const EventClientView& view, Pasteboard& pasteboard, const QString& type)
{
    // The XML was written at copy time and is the source of the other forms, so there is nothing
    // to make for it.
    if (type == EventClientView::XMLPasteboardType)
        return;
    const auto exporter = DyCalendarExporter::sharedCalendarExporter();
    // The text is made from the pasteboard's own XML, not from the view's selection, so it matches
    // what was copied even if another item has been selected since.
    const auto document = exporter ? documentOfPasteboard(pasteboard) : nullptr;
    if (!document)
        return;
    const QString text = exporter->convertDocument(*document, type, exportOptions(view));
    if (!text.isEmpty())
        pasteboard.setString(text, type);
}

// ================= Drag pasteboard

std::shared_ptr<Pasteboard> EventItemPasteboard::dragPasteboardWithSelectedItems(const EventClientView& view)
{
    const ItemRef item = view.selectedItem();
    if (!item || !item->event())
        return nullptr;
    // The event as it stands, also where its element has not caught up yet.
    const QString text = DyXMLEditingContext::defaultEditingContext().committedDescriptionForUserObjects({item->event()}, kEvents);
    const auto pasteboard = Pasteboard::pasteboardWithName(platform::DragPboard);
    // No owner is needed: the single declared type gets its data at once, and no text forms are
    // offered to a drag.
    pasteboard->declareTypes({EventClientView::XMLPasteboardType}, nullptr);
    pasteboard->setData(text.toUtf8(), EventClientView::XMLPasteboardType);
    return pasteboard;
}

// ================= Items from the pasteboard

EventItemPasteboard::ItemList EventItemPasteboard::eventsFromPasteboard(EventClientView& view, Pasteboard& pasteboard)
{
    ItemList items;
    if (pasteboard.availableTypeFromArray({EventClientView::XMLPasteboardType}).isNull())
        return items;
    const auto document = documentOfPasteboard(pasteboard);
    const CalendarDate day = view.dayModel() ? view.dayModel()->date() : CalendarDate();
    if (!document || !day.isValid())
        return items;
    // Read once, so all events of one paste carry the same creation time.
    const QDateTime now = platform::Clock::now();
    DayModel::EventList events;
    try {
        // When this throws, the list stays empty, the loop below does nothing and the caller gets
        // an empty list.
        events = eventsFromCalendarDocument(*document);
    } catch (const std::exception& e) {
        platform::log(QStringLiteral("pasteboard: no items from %1: %2").arg(EventClientView::XMLPasteboardType, QString::fromUtf8(e.what())));
    }
    for (const EventClientView::EventRef& event : events) {
        // An item without a start (a note) starts at the beginning of the day.
        const CalendarDate start = event->startTime();
        // The shift is counted in whole days and applied to start and end alike, which keeps the
        // length of events that cross midnight. An event from 3 March 22:00 to 4 March 01:00
        // pasted on 10 March has days = 7 and runs from 10 March 22:00 to 11 March 01:00. Without
        // a valid start the shift is 0 and the stored end stays as it is.
        const int days = start.isValid() ? day.ignoringTimeZone().dayOfCommonEra() - start.ignoringTimeZone().dayOfCommonEra() : 0;
        event->setStartTime(start.isValid() ? movedByDays(start, days) : DayUtilities::firstOfDay(day));
        event->setEndTime(movedByDays(event->storedEndTime(), days));
        event->setCreated(CalendarDate(now, QTimeZone::utc(), kCreatedFormat));
        // A new uid makes the copy an event of its own, so that pasting next to the original, or
        // pasting twice, gives separate events.
        event->setUid(ObjectDyUniqueKeySupport::uidString());
        event->setSequence(0);
        // A copy replaces no occurrence of the series it came from.
        event->setRecurid(CalendarDate());
        // Must follow setStartTime, as the test is on the new start: an event moved into the past
        // keeps its reminders as they came.
        if (TimeUtilities::isFuture(event->startTime()) && !event->reminders().empty() && !event->hasUncleanReminders())
            event->resetReminders();
        // The view may answer nothing, which skips the event. From here on only the aligned event
        // is used, as it need not be the same object.
        const EventClientView::EventRef aligned = view.alignedEvent(event);
        if (!aligned)
            continue;
        // Cuts the tie to the element of the pasteboard's document, which is only a local of this
        // function.
        aligned->setXMLElement(nullptr);
        const ItemRef item = EventItem::newItemOfClass(EventItem::itemClassNameForEvent(*aligned));
        if (!item)
            continue;
        item->initWithEvent(aligned);
        items.push_back(item);
    }
    return items;
}

std::optional<EventItemPasteboard::ItemList> EventItemPasteboard::insertItemsFromPasteboard(EventClientView& view, Pasteboard& pasteboard)
{
    DyEventEditingDocument* document = view.editingDocument();
    // The day model is tested before its date is read, so the order of these conditions matters.
    // No list means that pasting was not possible here; an empty list means that it was, but no
    // item came of it.
    if (pasteboard.availableTypeFromArray({EventClientView::XMLPasteboardType}).isNull() || !document || !view.dayModel()
        || !document->canInsertEventForDate(view.dayModel()->date()))
        return std::nullopt;
    const ItemList items = eventsFromPasteboard(view, pasteboard);
    for (const ItemRef& item : items)
        if (view.acceptsEvent(*item->event()))
            view.insertEventItem(item, true, false);
    return items;
}

// ================= Events and documents

std::shared_ptr<DyXMLDocument> EventItemPasteboard::calendarDocumentForEvents(const DayModel::EventList& events)
{
    platform::ObjectList objects(events.begin(), events.end());
    // Null entries are dropped before the editing context sees the list.
    std::erase(objects, nullptr);
    return DyXMLDocument::documentWithString(
        DyXMLEditingContext::defaultEditingContext().committedDescriptionForUserObjects(objects, kEvents));
}

// Keeps the order of the document; elements without a bound event are passed over, so the list may
// be shorter than the number of elements.
DayModel::EventList EventItemPasteboard::eventsFromCalendarDocument(const DyXMLDocument& document)
{
    DayModel::EventList events;
    for (const DyXMLNodeRef& element : eventElements(document))
        if (EventClientView::EventRef event = eventOfElement(element))
            events.push_back(std::move(event));
    return events;
}
