/*
 * Runs both ends of a drag between item views. The source side puts the selected item on a
 * pasteboard and starts a session with a faded picture. On the destination side, entering reads or
 * builds an item and parks it in the responder; updating moves it or lends it to an item under the
 * pointer; exiting takes it out; the drop inserts it, moves the source's event or merges it into
 * the accepted item. Between calls the state lives in the responder (dragging item, accepted item)
 * and in one file-wide offset, so each step relies on the ones before.
 */
#include "daybrook/views/ItemDragging.h"

#include "daybrook/views/EventClientView.h"

#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "daybrook/interchange/DyABSupport.h"
#include "daybrook/interchange/Event+FileAttachmentExtensions.h"
#include "daybrook/interchange/StringVContentParsingExtension.h"
#include "daybrook/model/Event+RecurrenceValidation.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrook/views/DyNSViewImageSupport.h"
#include "daybrookLogic/Attendee.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/ObjectDyUniqueKeySupport.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RTFText.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Beep.h"
#include "platform/ui/DragSession.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"
#include "daybrook/views/EventItemPasteboard.h"

#include <QPainter>
#include <QStringDecoder>
#include <cmath>

using platform::CalendarDate;
using platform::DraggingInfo;
using platform::Pasteboard;

namespace {

// The pointer's offset from the dragged item's frame origin, recorded when
// a drag of this program starts; every destination places its item by it.
platform::Point _dragOffset;

const QString kPeopleType = QStringLiteral("ABPeopleUIDsPboardType");
const QString kGroupsType = QStringLiteral("ABGroupsUIDsPboardType");
const QString kVCardStringType = QStringLiteral("ABVCardStringPBoardType");
const QString kOutlinerType = QStringLiteral("OOXMLItemPboardType");

// A source must allow at least one of these; entering, updating, performing and concluding each
// test the mask again.
constexpr unsigned kDropMask = platform::DragOperationCopy | platform::DragOperationGeneric | platform::DragOperationLink;

// The types a drop is read from, best first.
const QStringList& preferredTypes()
{
    // With file names and plain text both on the pasteboard, the file names win because they stand
    // earlier. RTF is not listed: draggingEntered asks for it separately.
    static const QStringList types{EventClientView::XMLPasteboardType,
                                   kPeopleType,
                                   kGroupsType,
                                   kVCardStringType,
                                   platform::VCardPboardType,
                                   platform::FilenamesPboardType,
                                   platform::URLPboardType,
                                   platform::StringPboardType,
                                   kOutlinerType};
    return types;
}

QStringList stringList(const QVariant& plist)
{
    // A missing property gives an empty list, and entries without text are dropped, so callers
    // need only test for emptiness.
    QStringList list;
    for (const QVariant& entry : plist.toList())
        if (!entry.toString().isEmpty())
            list << entry.toString();
    return list;
}

// vCard bytes as UTF-8, else as UTF-16 (as some address books write them).
QString vCardText(const QByteArray& data)
{
    // Stateless because the bytes are a whole card, not a chunk: a sequence cut off at the end
    // then counts as an error and leads to the UTF-16 attempt.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(data);
    if (!utf8.hasError())
        return text;
    QStringDecoder utf16(QStringDecoder::Utf16, QStringDecoder::Flag::Stateless);
    const QString wide = utf16(data);
    // Bytes that fit neither encoding give a null string, which draggingEntered treats as having
    // no card text.
    return utf16.hasError() ? QString() : wide;
}

// False when the cards are refused (a group that names nobody).
bool addVCardText(Event& event, const QString& text)
{
    std::vector<VCard> cards;
    StringVContentParsingExtension::vContentWithConfiguration(text, nullptr, &cards);
    // Text in which no card is found passes as taken and adds nothing; only addVCards can refuse.
    return cards.empty() || FileAttachmentExtensions::addVCards(event, cards);
}

EventClientView* responderOf(const EventClientView& view)
{
    // Null when the view has no responder or the responder is not an item view, so each caller
    // tests the result first.
    return dynamic_cast<EventClientView*>(view.draggingResponder());
}

} // namespace

// ================= The source side

void ItemDragging::startDraggingAt(const Point& point, const Point& offset, const platform::Event& event, platform::View* sourceView)
{
    const auto pasteboard = EventItemPasteboard::dragPasteboardWithSelectedItems(m_view);
    if (!pasteboard)
        return;
    // Stored before the session starts, because draggingUpdated reads it while the session runs to
    // place the item relative to the pointer.
    _dragOffset = offset;
    platform::View* source = sourceView ? sourceView : &m_view;
    const QImage image = dragImageFromView(source);
    // The point comes in the source view's coordinates, but the session is run from m_view, so it
    // is converted to that view's.
    const Point at = m_view.convertPointFromView(point, source);
    platform::DragSession::dragImage(image, at, offset, event, pasteboard, m_view, true);
}

QImage ItemDragging::dragImageFromView(platform::View* sourceView)
{
    const EventClientView::ItemRef item = m_view.selectedItem();
    platform::View* view = sourceView ? sourceView : &m_view;
    // Without a selected item the rectangle is empty, which sends dragImageWithRect to its
    // fallback picture.
    const Rect rect = item ? item->frame().intersection(m_view.visibleRect()) : Rect();
    return dragImageWithRect(rect, view);
}

// Fades a snapshot of the rectangle. When there is none, it returns an unfaded image named after
// the event's class, such as "AppointmentCell", and a null image if that is missing as well.
QImage ItemDragging::dragImageWithRect(const Rect& rect, platform::View* view)
{
    const auto shown = view && !rect.isEmpty() ? DyNSViewImageSupport::imageForView(m_view, *view, rect, nullptr) : nullptr;
    if (!shown || shown->pixels().isNull()) {
        const EventClientView::ItemRef item = m_view.selectedItem();
        const QString kind = item && item->event() ? item->event()->className() : QStringLiteral("Appointment");
        const auto fallback = platform::Image::imageNamed(kind + QStringLiteral("Cell"));
        return fallback ? fallback->pixels() : QImage();
    }
    const QImage& pixels = shown->pixels();
    QImage faded(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    // Must be set before painting: on a screen with ratio 2, a snapshot 200 pixels wide is drawn
    // 100 units wide, and only an image with the same ratio is filled by it exactly.
    faded.setDevicePixelRatio(pixels.devicePixelRatio());
    // A new QImage holds uninitialised pixels, and the half-opaque snapshot would blend with them.
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(0.5);
    painter.drawImage(QPointF(0, 0), pixels);
    return faded;
}

// ================= The destination side

unsigned ItemDragging::draggingEntered(DraggingInfo& info)
{
    // The responder, not necessarily the view that got the drag, keeps the dragging item; the
    // later calls find it by the same lookup.
    EventClientView* responder = responderOf(m_view);
    const unsigned mask = info.draggingSourceOperationMask();
    if (!responder || !responder->acceptsDragSource(info) || !(mask & kDropMask))
        return platform::DragOperationNone;
    Pasteboard& pasteboard = *info.draggingPasteboard();
    const QStringList types = pasteboard.types();
    const QString plain = pasteboard.stringForType(platform::StringPboardType);
    const QString best = pasteboard.availableTypeFromArray(preferredTypes());
    const bool useNote = !(mask & platform::DragOperationCopy);
    const bool useAlternate = !(mask & platform::DragOperationGeneric);
    if (platform::Window* window = m_view.window())
        window->endEditingFor(nullptr);

    if (best == EventClientView::XMLPasteboardType) {
        const EventClientView::ItemList items = EventItemPasteboard::eventsFromPasteboard(*responder, pasteboard);
        // Of several items on the pasteboard, the last one is taken.
        const EventClientView::ItemRef item = items.empty() ? nullptr : items.back();
        // An item that is already the dragging item is not inserted a second time.
        if (item && item->event() && responder->acceptsEvent(*item->event()) && item != responder->draggingItem()) {
            responder->setDraggingItem(item);
            responder->insertEventItem(item, false, false);
            responder->setLayoutChanged(true);
            responder->setNeedsDisplay(true);
        }
        // Generic is answered even when the item was not taken. If no dragging item is parked,
        // performDragOperation then turns the drop down.
        return platform::DragOperationGeneric;
    }

    const auto kindByMask = [&] { return useNote ? QStringLiteral("Note") : useAlternate ? QStringLiteral("Appointment") : QStringLiteral("ToDo"); };
    QString kind;
    QString vcard;
    std::optional<platform::AttributedString> richSummary;
    // People and groups only fix the kind here; their entries are read further down, once there is
    // an event to hold the attendees.
    if (types.contains(kPeopleType) || types.contains(kGroupsType) || types.contains(kVCardStringType)) {
        kind = QStringLiteral("Appointment");
    } else if (const auto data = pasteboard.dataForType(platform::VCardPboardType)) {
        kind = QStringLiteral("Appointment");
        vcard = vCardText(*data);
    } else if (types.contains(platform::FilenamesPboardType) || types.contains(platform::URLPboardType)) {
        // Files, card files too, make the kind the keys choose; their cards
        // become the item's attendees.
        kind = kindByMask();
    } else if (const auto rtf = pasteboard.dataForType(platform::RTFPboardType)) {
        richSummary = RTFText::attributedStringWithRTF(*rtf, DyXMLUserDefaultAttributes::defaultXMLUserAttributes());
        kind = kindByMask();
    } else {
        platform::log(QStringLiteral("dragging entered: pasteboard:%1, types:%2").arg(pasteboard.name(), types.join(QStringLiteral(", "))));
        // Plain text is taken as the name of the kind itself: the text "Note" asks for the class
        // "NoteItem". Text that names no item class ends in the log and the refusal below.
        kind = plain;
    }

    const EventClientView::ItemRef item = kind.isEmpty() ? nullptr : EventItem::newItemOfClass(kind + QStringLiteral("Item"));
    if (!item) {
        const QVariant urls = pasteboard.propertyListForType(QStringLiteral("Platform URL pasteboard type"));
        platform::log(QStringLiteral("unknown class for pasteboard types: %1 string=<%2> URL=%3 vcard(%4) rtfd(%5)")
                          .arg(types.join(QStringLiteral(", ")), vcard.isEmpty() ? plain : vcard,
                               stringList(urls).join(QStringLiteral(", ")),
                               pasteboard.stringForType(QStringLiteral("+//ISBN 1-887687-00-9::versit::PDI//vCard")),
                               richSummary ? richSummary->string() : QString()));
        return platform::DragOperationNone;
    }

    CalendarDate start, end;
    // The kind decides the first start and end; the item must be set up with them before its event
    // is asked for.
    responder->startDateEndDateForClass(&start, &end, kind);
    item->initWithStartDate(start, end);
    EventClientView::EventRef event = item->event();
    if (event) {
        event->setUid(ObjectDyUniqueKeySupport::uidString());
        event = responder->alignedEvent(event);
    }
    if (!event)
        return platform::DragOperationNone;
    // Alignment may hand back another event. The item is then set up again with it, or the
    // summary, attendees and files added below would go to an event the item does not hold.
    if (event != item->event())
        item->initWithEvent(event);

    // Dragged rich text becomes the summary; every other source starts with the localized name of
    // its kind.
    event->setSummary(richSummary ? *richSummary
                                  : platform::AttributedString(platform::StringsTable::localizedString(kind),
                                                               DyXMLUserDefaultAttributes::defaultXMLUserAttributes()));

    // Cleared when cards or a file are refused; the attendee branch leaves it true.
    bool taken = true;
    const auto addressBook = DyABSupport::sharedAddressBook();
    // Groups lead here even when another type is the best one. Both lists are read and joined,
    // people first, and an empty result leaves the event's attendees alone.
    if (addressBook && (best == kPeopleType || types.contains(kGroupsType))) {
        std::vector<std::shared_ptr<Attendee>> attendees;
        for (const QString& type : {kPeopleType, kGroupsType})
            if (const auto found = addressBook->attendeesFromPropertyList(stringList(pasteboard.propertyListForType(type))))
                attendees.insert(attendees.end(), found->begin(), found->end());
        if (!attendees.empty())
            event->setAttendees(attendees);
    } else if (best == platform::VCardPboardType && !vcard.isEmpty()) {
        taken = addVCardText(*event, vcard);
    } else {
        // URLs are read only when there are no file names. The best type then decides whether an
        // entry is added as an attachment or parsed as card text.
        QStringList entries = stringList(pasteboard.propertyListForType(platform::FilenamesPboardType));
        if (entries.isEmpty())
            entries = stringList(pasteboard.propertyListForType(platform::URLPboardType));
        const bool asFiles = best == platform::FilenamesPboardType || best == platform::URLPboardType;
        for (const QString& entry : entries) {
            taken = asFiles ? FileAttachmentExtensions::addFileAttachment(*event, entry) : addVCardText(*event, entry);
            // The first refusal ends the loop and rejects the whole drop, including entries
            // already added; the item is not in the responder yet, so there is nothing to take
            // out.
            if (!taken)
                break;
        }
    }
    if (!taken) {
        // Cards of a group whose people are not among them: an item would
        // stand for nobody.
        platform::beep();
        return platform::DragOperationNone;
    }

    // Asked when the event has its dates and contents but before the item is inserted, so a
    // refusal leaves no item behind.
    if (!responder->acceptsEvent(*event))
        return platform::DragOperationNone;
    responder->setDraggingItem(item);
    responder->insertEventItem(item, false, false);
    responder->setLayoutChanged(true);
    responder->setNeedsDisplay(true);
    responder->updateInfoForItem(item.get(), false);
    return platform::DragOperationGeneric;
}

// Offers the dragged item to whatever lies under the pointer first; only when nothing there
// accepts it does the item itself move. Each path returns an operation, none an empty optional.
std::optional<unsigned> ItemDragging::draggingUpdated(DraggingInfo& info)
{
    EventClientView* responder = responderOf(m_view);
    if (!responder || !responder->acceptsDragSource(info) || !(info.draggingSourceOperationMask() & kDropMask))
        return platform::DragOperationNone;
    const Point location = m_view.convertPointFromView(m_view.pointForDragging(info), nullptr);
    const EventClientView::ItemRef dragging = responder->draggingItem();
    if (!dragging)
        return platform::DragOperationGeneric;
    if (responder->acceptItem(dragging, location)) {
        if (const EventClientView::ItemRef accepted = responder->acceptedItem())
            responder->updateInfoForItem(accepted.get(), false);
        return platform::DragOperationGeneric;
    }
    if (m_view.canMoveItems()) {
        responder->moveItem(dragging.get(), location, _dragOffset, DragItem);
        CalendarDate start, end;
        // Start and end are worked out from the item's new place, so this has to follow moveItem.
        // Writing them to the event keeps its times in step with where it is shown.
        responder->eventItemStartsEnds(*dragging, nullptr, &start, &end);
        if (const EventClientView::EventRef event = dragging->event()) {
            event->setStartTime(start);
            event->setEndTime(end);
        }
    }
    return platform::DragOperationGeneric;
}

void ItemDragging::draggingExited(DraggingInfo& info)
{
    EventClientView* responder = responderOf(m_view);
    if (!responder)
        return;
    // Comes before the checks below, so the info is cleared even when no item is being dragged.
    responder->updateInfoForItem(nullptr, false);
    const EventClientView::ItemRef dragging = responder->draggingItem();
    if (!responder->acceptsDragSource(info) || !dragging)
        return;
    // An accepted item is still carrying what hovering lent it. That is taken back while both
    // items are at hand, and only then are the accepted item and the selection cleared.
    if (const EventClientView::ItemRef accepted = responder->acceptedItem()) {
        accepted->removeItem(*dragging);
        responder->setNeedsDisplayInRect(accepted->frame());
        responder->setAcceptedItem(nullptr);
        responder->setSelectedItem(nullptr);
    }
    responder->setNeedsDisplay(true);
    responder->setDraggingItem(nullptr);
    responder->setLayoutChanged(true);
}

bool ItemDragging::performDragOperation(DraggingInfo& info)
{
    EventClientView* responder = responderOf(m_view);
    // Changes nothing: it only confirms that an item is parked, and concludeDragOperation does the
    // work.
    return (info.draggingSourceOperationMask() & kDropMask) && responder && responder->draggingItem();
}

// Picks one of three outcomes. An accepted item takes the dragged contents; failing that, a drag
// without a selected event in a source item view inserts a new item; otherwise the source's event
// is moved to the new times.
void ItemDragging::concludeDragOperation(DraggingInfo& info)
{
    EventClientView* responder = responderOf(m_view);
    if (!responder || !(info.draggingSourceOperationMask() & kDropMask) || !responder->draggingItem())
        return;
    const EventClientView::ItemRef dragging = responder->draggingItem();
    DyEventEditingDocument* document = responder->editingDocument();

    if (const EventClientView::ItemRef accepted = responder->acceptedItem()) {
        responder->setSelectedItem(accepted);
        const EventClientView::EventRef event = accepted->event();
        // What hovering lent the item goes back, so that the undo step sees
        // the event as it was; then the drop adds it as one change.
        accepted->removeItem(*dragging);
        // willUpdateEvent has to come before addItem and updateEvent after it, so that the
        // document sees both states. When updating is not allowed, the lent contents stay removed
        // and the event keeps its old state.
        if (document && event && responder->canUpdateEvent(event)) {
            document->willUpdateEvent(event);
            accepted->addItem(*dragging);
            document->updateEvent(event);
            platform::NotificationCenter::defaultCenter().postNotificationName(
                EventClientView::EventChangedNotification, QVariantMap{{QStringLiteral("Event"), platform::toVariant(event)},
                                                      {QStringLiteral("Sender"), platform::objectVariant(responder)}});
        }
        responder->setNeedsDisplayInRect(accepted->frame());
    } else {
        auto* source = dynamic_cast<EventClientView*>(info.draggingSource());
        // A source that is not an item view, or has nothing selected, leaves this null, and the
        // drop counts as new data.
        const EventClientView::ItemRef sourceItem = source ? source->selectedItem() : nullptr;
        const EventClientView::EventRef dragged = sourceItem ? sourceItem->event() : nullptr;
        if (!dragged) {
            if (document && document->canInsertEvent(dragging->event())) {
                // The responder lets go of the hovering item before it is inserted for good; the
                // local reference still holds it. Both flags are true here, while hovering passed
                // false.
                responder->setDraggingItem(nullptr);
                responder->insertEventItem(dragging, true, true);
            } else {
                responder->setNeedsDisplay(true);
            }
        } else {
            CalendarDate start = dragging->startDate();
            CalendarDate end = dragging->endDate();
            const CalendarDate sourceDay = source->dayModel() ? source->dayModel()->date() : CalendarDate();
            // The dragging item's own times serve only when the source shows a valid day on which
            // the event is the original. For a repetition, or a source without such a day, the
            // times are worked out against the dragged event instead.
            if (!sourceDay.isValid() || !RecurrenceValidation::isOriginalForDate(*dragged, sourceDay))
                source->eventItemStartsEnds(*dragging, dragged.get(), &start, &end);
            bool moved = false;
            // The source view checks and makes the change, since the event is its own selected
            // one; the responder holds only the item used for hovering.
            if (source->canUpdateEvent(dragged))
                moved = source->updateEvent(dragged, start, end);
            if (moved)
                platform::NotificationCenter::defaultCenter().postNotificationName(
                    EventClientView::EventSelectedNotification, QVariantMap{{QStringLiteral("Event"), platform::toVariant(dragged)},
                                                           {QStringLiteral("Sender"), platform::objectVariant(source)}});
            else
                source->setNeedsDisplay(true);
        }
    }
    // Reached from all three outcomes, successful or not, so that no item of this drag is left for
    // the next draggingEntered to compare against.
    responder->setDraggingItem(nullptr);
    responder->setAcceptedItem(nullptr);
    responder->setLayoutChanged(true);
    responder->setNeedsDisplay(true);
}
