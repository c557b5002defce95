/*
 * Moves list entries to and from the pasteboard and deletes them. Copying writes the calendar XML
 * at once and promises the HTML, RTF and plain text forms, which are converted from that XML when
 * asked for. Pasting reads the XML back, turns each item into a new one and gives them to the
 * delegate. Each deletion asks canDeleteEvent first, and a deletion that goes through is announced
 * with "EventDeleted", to which this list also listens while it is displayed.
 */
#include "daybrook/window/EventController.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "daybrook/interchange/DyCalendarExporter.h"
#include "daybrook/model/CalendarLayout.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/CalendarSearch.h"
#include "daybrook/model/CopyPasteSupport.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/model/EventSort.h"
#include "daybrook/window/DyEventListTableView.h"
#include "daybrookLogic/Event.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Beep.h"

// ================= Pasteboard

std::shared_ptr<platform::Pasteboard> EventController::pasteboardWithSelectedItems()
{
    const std::optional<EventList> selected = selectedEvents();
    if (!selected || selected->empty())
        return nullptr;
    const QByteArray data = CopyPasteSupport::calendarDocumentDataForEvents(*selected);
    const auto pasteboard = platform::Pasteboard::generalPasteboard();
    // The types must be declared before the data is set. This controller is named as owner, so
    // pasteboardProvideDataForType is asked for the three types that get no data here.
    pasteboard->declareTypes({XMLPasteboardType, platform::HTMLPboardType, platform::RTFPboardType, platform::StringPboardType},
                             sharedAs<EventController>());
    pasteboard->setData(data, XMLPasteboardType);
    return pasteboard;
}

void EventController::pasteboardProvideDataForType(platform::Pasteboard& pasteboard, const QString& type)
{
    // The XML was already stored by pasteboardWithSelectedItems and is the source of the other
    // forms, so there is nothing to provide for it.
    if (type == XMLPasteboardType)
        return;
    const auto exporter = DyCalendarExporter::sharedCalendarExporter();
    // The conversion starts from the XML on the pasteboard, not from the current selection, so the
    // text matches what was copied even if the selection has changed since.
    const auto data = exporter ? pasteboard.dataForType(XMLPasteboardType) : std::nullopt;
    const auto document = data ? DyXMLDocument::documentWithData(*data) : nullptr;
    if (!document)
        return;
    QVariantMap options{{QStringLiteral("Template"), QStringLiteral("EventList")},
                        {QStringLiteral("SupressCopyright"), true},
                        {QStringLiteral("Style"), QStringLiteral("item")},
                        {QStringLiteral("display-divider"), true},
                        {QStringLiteral("display-date"), true}};
    // The three display options follow the layout of the window showing the list. While the list
    // is hidden there is no delegate, and they are left out of the options.
    if (const CalendarLayout* layout = m_delegate ? m_delegate->calendarLayout() : nullptr)
        for (const char* key : {"display-note", "display-location", "display-colors"})
            options.insert(QString::fromLatin1(key), layout->layoutValueForKey(QString::fromLatin1(key)).toBool());
    const QString text = exporter->convertDocument(*document, type, options);
    if (!text.isEmpty())
        pasteboard.setString(text, type);
}

EventController::EventList EventController::eventsFromPasteboard(platform::Pasteboard& pasteboard)
{
    // Unreadable data, a document without an "events" element and a pasteboard without the XML
    // type give the same empty list; child nodes that yield no item are passed over.
    EventList items;
    if (pasteboard.availableTypeFromArray({XMLPasteboardType}) != XMLPasteboardType)
        return items;
    const auto data = pasteboard.dataForType(XMLPasteboardType);
    const auto document = data ? DyXMLDocument::documentWithData(*data) : nullptr;
    const auto events = document ? document->elementWithName(QStringLiteral("events")) : nullptr;
    if (!events)
        return items;
    for (const DyXMLNodeRef& child : events->childNodes())
        if (EventRef item = EventFilterController::itemOf(child))
            items.push_back(std::move(item));
    return items;
}

std::optional<EventController::EventList> EventController::insertItemsFromPasteboard(platform::Pasteboard& pasteboard)
{
    // Nothing is returned when there is no delegate to insert into or no calendar XML on the
    // pasteboard. An empty list means that the type was there but held no items, and the delegate
    // is then not called.
    if (!m_delegate || pasteboard.availableTypeFromArray({XMLPasteboardType}) != XMLPasteboardType)
        return std::nullopt;
    EventList items;
    // A pasted item is a new item: a calendar never holds two items of one
    // uid, and a pasted occurrence replaces nothing. The calendar stamps its
    // creation when it takes it.
    for (const EventRef& copied : eventsFromPasteboard(pasteboard)) {
        // The copy is changed rather than the item read from the pasteboard, so a second paste
        // starts from the same source and gives another set of new items.
        EventRef item = copied->copyAsNewItem();
        item->setSequence(0);
        item->setRecurid(platform::CalendarDate());
        item->setCreated(platform::CalendarDate());
        items.push_back(std::move(item));
    }
    EventSort::sortEvents(items, true);
    if (!items.empty())
        m_delegate->insertEvents(items);
    return items;
}

void EventController::paste(platform::Object*)
{
    insertItemsFromPasteboard(*platform::Pasteboard::generalPasteboard());
}

// ================= Deletion

bool EventController::canDeleteEvent(EventRef& event)
{
    if (!event || !m_delegate)
        return false;
    const DyCalendarRef calendar = DyCalendarManager::sharedCalendarManager().calendarForEvent(event);
    // Noted before the delegate is asked, because that call can lock the calendar; afterwards it
    // would no longer be known that the lock is new.
    const bool sharedUnlocked = calendar && calendar->isSharedEditingEnabled() && !calendar->isLocked();
    if (!m_delegate->canDeleteEvent(event))
        return false;
    // The permission fetched and locked the shared calendar: its items are
    // new objects now, and the item is deleted in its fresh form.
    if (sharedUnlocked && calendar->isLocked()) {
        CalendarModel* model = document() ? document()->calendarModel() : nullptr;
        EventRef fresh = model ? CalendarSearch::searchEventWithIdentifier(event->uid(), calendar) : nullptr;
        if (!fresh)
            return false;
        // The caller's reference is replaced, so the caller must go on with the item it gets back
        // and not with the one it passed in.
        event = std::move(fresh);
    }
    return true;
}

void EventController::deleteEvent(const EventRef& event, bool beep)
{
    // A local copy, since canDeleteEvent may exchange it for a fresh object; the lock test, the
    // deletion and the notice below all use the exchanged one.
    EventRef item = event;
    if (!canDeleteEvent(item) || !item)
        return;
    if (item->isLocked()) {
        if (beep)
            platform::beep();
        return;
    }
    // The item is deleted before the notice goes out, so that lists refetching in response no
    // longer find it. The local reference keeps the object alive for the receivers.
    m_delegate->deleteEvent(item);
    platform::NotificationCenter::defaultCenter().postNotificationName(
        QStringLiteral("EventDeleted"),
        QVariantMap{{QStringLiteral("Event"), platform::objectVariant(item.get())},
                    {QStringLiteral("Sender"), platform::objectVariant(this)}});
}

void EventController::clear(platform::Object*)
{
    const std::optional<EventList> selected = selectedEvents();
    if (!selected || selected->empty() || !m_delegate)
        return;
    // A single entry goes without a question, with a beep if it is locked; two or more are
    // confirmed in a sheet first.
    if (selected->size() == 1) {
        deleteEvent(selected->front(), true);
        return;
    }
    // What the user confirms is what was counted now: a refetch while the
    // sheet is open must not change which items go.
    const EventList counted = *selected;
    const DyCalendarDocument* own = document();
    platform::Alert::Content content;
    content.style = platform::Alert::Style::Informational;
    content.messageText = platform::StringsTable::localizedString(QStringLiteral("Delete calendar entries"));
    content.informativeText = platform::StringsTable::localizedString(QStringLiteral("Delete %d events from document %@?"))
                                  .replace(QStringLiteral("%d"), QString::number(counted.size()))
                                  .replace(QStringLiteral("%@"), own ? own->documentRepositoryName() : QString());
    content.buttons = {platform::StringsTable::localizedString(QStringLiteral("Delete")), platform::StringsTable::localizedString(QStringLiteral("Cancel"))};
    // The sheet can outlast the list, so its callback holds the controller weakly and does nothing
    // once the list is gone. The counted items are held by value.
    std::weak_ptr<EventController> weak = sharedAs<EventController>();
    platform::Alert::beginSheetModalForWindow(content, m_delegate->eventListWindow(), [weak, counted](int returnCode) {
        if (const auto list = weak.lock())
            list->deleteSelectedEvents(returnCode, counted);
    });
}

void EventController::deleteSelectedEvents(int returnCode, const EventList& counted)
{
    if (returnCode != platform::Alert::kDefaultReturn)
        return;
    // Each item passes through deleteEvent by itself, so one that is refused or locked stays while
    // the others still go, and each deletion posts its own notice.
    for (const EventRef& item : counted)
        if (item)
            deleteEvent(item);
}
