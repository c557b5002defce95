#pragma once

#include "daybrook/model/DayModel.h"

#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

class DyXMLDocument;
class EventClientView;
class EventItem;
namespace platform {
class Object;
class Pasteboard;
} // namespace platform

// Copy, cut, paste and delete of items, and the pasteboards of drags: items
// travel as the calendar XML of their events ("DyXMLPasteboard"), and come
// back as new items with identities of their own on the day they are pasted
// on; other programs get plain text, RTF and HTML, made only when they ask.
// Each command acts on the selected item of the item view that received it.
class EventItemPasteboard {
public:
    using Sender = platform::Object*;
    using ItemRef = std::shared_ptr<EventItem>;
    using ItemList = std::vector<ItemRef>;

    // The selected item's event on the general pasteboard, with the view as
    // the owner that makes the text forms.
    void copy(EventClientView& view, Sender sender);
    // copy then clear; a refused clear leaves the copy.
    void cut(EventClientView& view, Sender sender);
    // The general pasteboard's events on the view's day; the first new item is selected.
    void paste(EventClientView& view, Sender sender);
    // Deletes the selected item's event (a repeated one asks first); after
    // deleting an occurrence's replacement, its series is announced changed.
    void clear(EventClientView& view, Sender sender);

    // The text forms through the shared exporter, from the pasteboard's XML,
    // with the view's export options.
    static void provideDataForType(const EventClientView& view, platform::Pasteboard& pasteboard, const QString& type);
    // The drag pasteboard with the selected item's event as it stands; nothing without a selection.
    static std::shared_ptr<platform::Pasteboard> dragPasteboardWithSelectedItems(const EventClientView& view);
    // One new item per event on the pasteboard: a new identity ("uid",
    // "sequence" 0, "created" now, no occurrence it replaces), moved by
    // whole days to the view's day (wall-clock times kept), fired reminders
    // pending again on a future day, aligned by the view; none inserted.
    static ItemList eventsFromPasteboard(EventClientView& view, platform::Pasteboard& pasteboard);
    // The items made, with those the view accepts inserted; nothing when
    // the pasteboard has no items or the document refuses the day.
    static std::optional<ItemList> insertItemsFromPasteboard(EventClientView& view, platform::Pasteboard& pasteboard);
    // The events as a calendar document, and back as new event objects.
    static std::shared_ptr<DyXMLDocument> calendarDocumentForEvents(const DayModel::EventList& events);
    static DayModel::EventList eventsFromCalendarDocument(const DyXMLDocument& document);
    // The export options of the view's text forms.
    static QVariantMap exportOptions(const EventClientView& view);
};
