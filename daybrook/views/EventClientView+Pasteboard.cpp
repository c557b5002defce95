// Copy, cut, paste and delete of items, and the pasteboards of drags: items
// travel as the calendar XML of their events, and come back as new items
// with identities of their own on the day they are pasted on.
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

// Moves the selected item to and from pasteboards as XML text under an events element. Copying
// writes the XML at once and only promises HTML, RTF and plain text, which are made from that XML
// when a reader asks for them. Pasting takes the opposite path: the data is parsed into a
// document, its elements give their bound events, and each event gets a new day and identity
// before an item is built around it. The view's editing document must agree before anything is
// inserted or deleted, and the day model supplies the target day.
const QString kEvents = QStringLiteral("events");
const QString kCreatedFormat = QStringLiteral("%Y-%m-%d %H:%M:%S %Z");

// The date moved by whole calendar days, so that its wall-clock time stays
// across a change of the clocks in between.
CalendarDate movedByDays(const CalendarDate& date, int days)
{
    // An invalid date passes through unchanged, so callers need not test for a missing end time.
    return date.isValid() && days != 0 ? date.dateByAddingYears(0, 0, days, 0, 0, 0) : date;
}

// The elements of the document's events element, in order.
DyXMLNodeList eventElements(const DyXMLDocument& document)
{
    const auto events = document.elementWithName(kEvents);
    DyXMLNodeList elements;
    if (!events)
        return elements;
    // Child nodes can include text such as the white space between elements, so only element nodes
    // are kept.
    for (const DyXMLNodeRef& child : events->childNodes())
        if (child && child->isElementNode())
            elements.push_back(child);
    return elements;
}

// Gives null when the element is no generic record or is bound to something other than an Event; a
// null element gives null too.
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
    // Reading may throw on malformed data. The exception stops here, so callers only have to test
    // for null, and the log names the type and size but not the content.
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

void EventClientView::registerPasteboardActions()
{
    using Command = void (EventClientView::*)(platform::Object*);
    const std::pair<const char*, Command> commands[] = {
        {"copy:", &EventClientView::copy},
        {"cut:", &EventClientView::cut},
        {"paste:", &EventClientView::paste},
        {"clear:", &EventClientView::clear},
        {"deleteItem:", &EventClientView::clear},
        {"deleteBackward:", &EventClientView::clear},
        // The Delete key deletes the selected item as Backspace does.
        {"deleteForward:", &EventClientView::clear},
    };
    // The table is local to this method, so each lambda keeps its own copy of the member pointer.
    // It also holds a plain this, so the registered actions must not outlive the view.
    for (const auto& [name, command] : commands)
        registerAction(QString::fromLatin1(name), [this, command](platform::Object* sender) { (this->*command)(sender); });
}

// ================= Copy, cut, paste, clear

void EventClientView::copy(platform::Object*)
{
    const ItemRef item = selectedItem();
    if (!item || !item->event())
        return;
    const QString text = DyXMLEditingContext::defaultEditingContext().committedDescriptionForUserObjects({item->event()}, kEvents);
    const auto pasteboard = Pasteboard::generalPasteboard();
    // This view is declared as owner for the three text types, which get no data here;
    // pasteboardProvideDataForType fills them on request. The XML has to be written now, because
    // those text forms are read back from it and not from the selection, which may have changed by
    // then.
    pasteboard->declareTypes({XMLPasteboardType, platform::HTMLPboardType, platform::RTFPboardType, platform::StringPboardType},
                             sharedAs<platform::PasteboardOwner>());
    pasteboard->setData(text.toUtf8(), XMLPasteboardType);
}

void EventClientView::cut(platform::Object* sender)
{
    // The copy has to come first, since clear takes the selected item away. When the deletion is
    // refused, the copy stays on the pasteboard.
    copy(sender);
    clear(sender);
}

void EventClientView::paste(platform::Object*)
{
    const auto pasteboard = Pasteboard::generalPasteboard();
    // No value means the paste was not allowed, an empty list that nothing usable was read. Both
    // end with no item selected.
    const std::optional<ItemList> items = insertItemsFromPasteboard(*pasteboard);
    setSelectedItem(items && !items->empty() ? items->front() : nullptr);
    setLayoutChanged(true);
    setNeedsDisplay(true);
}

void EventClientView::clear(platform::Object*)
{
    const ItemRef item = selectedItem();
    const EventRef event = item ? item->event() : nullptr;
    DyEventEditingDocument* document = editingDocument();
    // With no selected event the command does nothing silently; the beep is kept for an event that
    // exists but may not be deleted.
    if (!event || !document || !document->canDeleteEvent(event)) {
        if (event)
            platform::beep();
        return;
    }
    // Brings the selection in line with the event without posting a notification. The local item
    // and event references are used from here on, so the deletion does not depend on what is
    // selected afterwards.
    selectItemForEvent(event, false);
    if (!willUpdateEvent(event, QString()))
        return;
    CalendarModel* model = calendarModel();
    // Looked up before the deletion, while the event is still in place. If the event stood in for
    // one occurrence of a series, the notification below reports that series as changed in its
    // recurrence.
    const EventRef replaced = model ? model->recurringEventForReplaced(*event) : nullptr;
    deleteEvent(event);
    deleteEventItem(item);
    if (replaced) {
        platform::NotificationCenter::defaultCenter().postNotificationName(
            EventChangedNotification, QVariantMap{{QStringLiteral("Event"), platform::toVariant(replaced)},
                                                  {QStringLiteral("Sender"), platform::objectVariant(window())},
                                                  {QStringLiteral("Key"), QStringLiteral("recurrence")},
                                                  {QStringLiteral("Inspector"), QStringLiteral("Inspector")}});
    }
}

// ================= The text forms

QVariantMap EventClientView::exportOptions() const
{
    QVariantMap options{{QStringLiteral("Template"), QStringLiteral("EventList")},
                        {QStringLiteral("SupressCopyright"), true},
                        {QStringLiteral("Style"), QStringLiteral("item")},
                        {QStringLiteral("display-divider"), true},
                        {QStringLiteral("display-date"), true}};
    if (dayModel() && dayModel()->date().isValid())
        options.insert(QStringLiteral("Date"), platform::toVariant(dayModel()->date()));
    // Without a layout these three keys are left out altogether; with one, a value the layout does
    // not have is passed as false.
    if (const CalendarLayout* layout = calendarLayout().get())
        for (const char* key : {"display-note", "display-location", "display-colors"}) {
            const QVariant value = layout->layoutValueForKey(QString::fromLatin1(key));
            options.insert(QString::fromLatin1(key), value.isValid() && value.toBool());
        }
    return options;
}

void EventClientView::pasteboardProvideDataForType(Pasteboard& pasteboard, const QString& type)
{
    // The XML was already written when the types were declared, so there is nothing left to
    // provide for it.
    if (type == XMLPasteboardType)
        return;
    const auto exporter = DyCalendarExporter::sharedCalendarExporter();
    const auto document = exporter ? documentOfPasteboard(pasteboard) : nullptr;
    if (!document)
        return;
    // The layout and date options are those of the view at the time of the request, not of the
    // copy. An empty result leaves the type without data.
    const QString text = exporter->convertDocument(*document, type, exportOptions());
    if (!text.isEmpty())
        pasteboard.setString(text, type);
}

// ================= Drag pasteboard

std::shared_ptr<Pasteboard> EventClientView::dragPasteboardWithSelectedItems()
{
    const ItemRef item = selectedItem();
    if (!item || !item->event())
        return nullptr;
    // The event as it stands, also where its element has not caught up yet.
    const QString text = DyXMLEditingContext::defaultEditingContext().committedDescriptionForUserObjects({item->event()}, kEvents);
    const auto pasteboard = Pasteboard::pasteboardWithName(platform::DragPboard);
    // XML is the only type offered and is written straight away, so the drag needs no owner to
    // supply data later.
    pasteboard->declareTypes({XMLPasteboardType}, nullptr);
    pasteboard->setData(text.toUtf8(), XMLPasteboardType);
    return pasteboard;
}

// ================= Items from the pasteboard

EventClientView::ItemList EventClientView::eventsFromPasteboard(Pasteboard& pasteboard)
{
    ItemList items;
    if (pasteboard.availableTypeFromArray({XMLPasteboardType}).isNull())
        return items;
    const auto document = documentOfPasteboard(pasteboard);
    // The day model's date is the target for the items, so without a valid one nothing is read
    // from the document.
    const CalendarDate day = dayModel() ? dayModel()->date() : CalendarDate();
    if (!document || !day.isValid())
        return items;
    // Taken once, so that all items of one paste carry the same creation time.
    const QDateTime now = platform::Clock::now();
    DayModel::EventList events;
    // If this throws, the assignment never happens, events stays empty and the method returns an
    // empty list.
    try {
        events = eventsFromCalendarDocument(*document);
    } catch (const std::exception& e) {
        platform::log(QStringLiteral("pasteboard: no items from %1: %2").arg(XMLPasteboardType, QString::fromUtf8(e.what())));
    }
    for (const EventRef& event : events) {
        // An item without a start (a note) starts at the beginning of the day.
        const CalendarDate start = event->startTime();
        // Both dates drop their time zone so that calendar days are counted, not elapsed hours.
        // Each event gets its own distance: one from 30 March 23:00 to 31 March 01:00, pasted on 2
        // April, has days = 3 and runs from 2 April 23:00 to 3 April 01:00.
        const int days = start.isValid() ? day.ignoringTimeZone().dayOfCommonEra() - start.ignoringTimeZone().dayOfCommonEra() : 0;
        event->setStartTime(start.isValid() ? movedByDays(start, days) : DayUtilities::firstOfDay(day));
        event->setEndTime(movedByDays(event->storedEndTime(), days));
        event->setCreated(CalendarDate(now, QTimeZone::utc(), kCreatedFormat));
        // Events are matched by uid elsewhere in this view, as in searchItemForEvent, so a copy
        // that kept its uid would be taken for the original.
        event->setUid(ObjectDyUniqueKeySupport::uidString());
        event->setSequence(0);
        // A copy replaces no occurrence of the series it came from.
        event->setRecurid(CalendarDate());
        if (TimeUtilities::isFuture(event->startTime()) && !event->reminders().empty() && !event->hasUncleanReminders())
            event->resetReminders();
        // The item is built on the event returned here, which need not be the one passed in; an
        // event that yields none is skipped and the others go on.
        const EventRef aligned = alignedEvent(event);
        if (!aligned)
            continue;
        // Detaches the event from the element of the pasteboard's document, which is only a
        // carrier.
        aligned->setXMLElement(nullptr);
        const ItemRef item = EventItem::newItemOfClass(EventItem::itemClassNameForEvent(*aligned));
        if (!item)
            continue;
        item->initWithEvent(aligned);
        items.push_back(item);
    }
    return items;
}

std::optional<EventClientView::ItemList> EventClientView::insertItemsFromPasteboard(Pasteboard& pasteboard)
{
    DyEventEditingDocument* document = editingDocument();
    // Permission is asked before the data is parsed, so a refused paste costs no reading and
    // creates no events.
    if (pasteboard.availableTypeFromArray({XMLPasteboardType}).isNull() || !document || !dayModel()
        || !document->canInsertEventForDate(dayModel()->date()))
        return std::nullopt;
    const ItemList items = eventsFromPasteboard(pasteboard);
    // The event can be dereferenced without a test because eventsFromPasteboard only returns items
    // initialised with one.
    for (const ItemRef& item : items)
        if (acceptsEvent(*item->event()))
            insertEventItem(item, true, false);
    return items;
}

// ================= Events and documents

std::shared_ptr<DyXMLDocument> EventClientView::calendarDocumentForEvents(const DayModel::EventList& events)
{
    platform::ObjectList objects(events.begin(), events.end());
    // Null entries are dropped here, so callers may pass a list with gaps.
    std::erase(objects, nullptr);
    return DyXMLDocument::documentWithString(
        DyXMLEditingContext::defaultEditingContext().committedDescriptionForUserObjects(objects, kEvents));
}

// The reverse of calendarDocumentForEvents. Elements without a bound event are left out, so the
// list can be shorter than the document's and positions need not match.
DayModel::EventList EventClientView::eventsFromCalendarDocument(const DyXMLDocument& document)
{
    DayModel::EventList events;
    for (const DyXMLNodeRef& element : eventElements(document))
        if (EventRef event = eventOfElement(element))
            events.push_back(std::move(event));
    return events;
}
