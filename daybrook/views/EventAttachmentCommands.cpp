/*
 * Carries out menu commands for the attachments, attendees and templates of a view's selected
 * item. A command takes its object from the sending menu item, or finds it by that item's title,
 * and the event from the view's selection; if something it needs is absent, it returns without
 * changing the event. Additions to and deletions from an event go through the view's editing
 * document after willUpdateEvent has agreed. Adding files takes two stages, a sheet and then
 * addFileAttachments from its callback. Templates come in through a private pasteboard and are
 * saved as copies read from a calendar document.
 */
#include "daybrook/views/EventAttachmentCommands.h"

#include "daybrook/views/EventClientView.h"

#include "daybrook/interchange/DyABSupport.h"
#include "daybrook/interchange/StringDyGoogleStringExtensions.h"
#include "daybrook/model/CopyPasteSupport.h"
#include "daybrook/model/DyCalendar.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/model/DyTemplateDocument.h"
#include "daybrook/views/AttachmentDrawingExtensions.h"
#include "daybrook/views/AttachmentLinks.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrook/views/DyScriptLoaderSupport.h"
#include "daybrook/views/EventItemCommands.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Attendee.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/StringDyXMLStringExtensions.h"
#include "platform/core/Assertion.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/ui/Event.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/URLOpener.h"
#include "platform/ui/Window.h"
#include "daybrook/views/EventItemPasteboard.h"

#include <QUrl>
#include <functional>

using platform::MenuItem;

namespace {

// Gives null for a sender that is not a menu item, so a command invoked another way finds no
// object to act on.
template <class T> std::shared_ptr<T> representedBy(platform::Object* sender)
{
    const auto* item = dynamic_cast<MenuItem*>(sender);
    return item ? platform::fromVariant<std::shared_ptr<T>>(item->representedObject()) : nullptr;
}

std::vector<platform::ObjectRef> objectList(const auto& elements)
{
    return std::vector<platform::ObjectRef>(elements.begin(), elements.end());
}

// The document's changes made by a view name its window as their sender.
platform::ObjectRef windowOf(const EventClientView& view)
{
    platform::Window* window = view.window();
    return window ? window->weak_from_this().lock() : nullptr;
}

// The whole list (attachments or attendees) of the selected item's event
// deleted in one change; an empty list is no change at all.
void deleteAllOf(EventClientView& view, const std::function<std::vector<platform::ObjectRef>(const Event&)>& listOf)
{
    const EventClientView::ItemRef item = view.selectedItem();
    DyEventEditingDocument* document = view.editingDocument();
    // prepareUpdateEvent may return nothing, which ends the command. The list is read from the
    // event it returns, as that is the one about to be changed.
    const EventClientView::EventRef event = item && document ? document->prepareUpdateEvent(item->event()) : nullptr;
    if (!event)
        return;
    const std::vector<platform::ObjectRef> objects = listOf(*event);
    // Emptiness comes first, so the view is not asked about a change that will not happen.
    if (objects.empty() || !view.willUpdateEvent(event, QString()))
        return;
    document->deleteAttachments(objects, event, windowOf(view));
}

} // namespace

// ================= Opening and revealing

void EventAttachmentCommands::openAttachmentByMenuItem(EventClientView& view, Sender sender)
{
    const auto attachment = representedBy<Attachment>(sender);
    // The last test has a side effect: when it is true the script has been dealt with there, and
    // the address must not be opened as well.
    if (!attachment || attachment->href().isEmpty() || startFindMailScript(attachment->href()))
        return;
    AttachmentLinks::openAddress(attachment->href());
}

void EventAttachmentCommands::revealAttachmentFromMenuInFileManager(EventClientView& view, Sender sender)
{
    const auto attachment = representedBy<Attachment>(sender);
    if (attachment)
        AttachmentLinks::revealAddress(attachment->href());
}

void EventAttachmentCommands::openAllAttachmentsFromMenu(EventClientView& view, Sender)
{
    const EventClientView::ItemRef item = view.selectedItem();
    const EventRef event = item ? item->event() : nullptr;
    if (!event || !view.canUpdateEvent(event))
        return;
    // A copy: opening may hand control to the loop, which may change the item.
    const Event::AttachmentList attachments = event->attachments();
    for (const auto& attachment : attachments)
        AttachmentLinks::openAddress(attachment->href());
}

// ================= Deleting

void EventAttachmentCommands::deleteAttachmentFromMenu(EventClientView& view, Sender sender)
{
    const auto attachment = representedBy<Attachment>(sender);
    const EventClientView::ItemRef item = view.selectedItem();
    const EventRef event = item ? item->event() : nullptr;
    DyEventEditingDocument* document = view.editingDocument();
    if (!attachment || !event || !document || !view.canUpdateEvent(event))
        return;
    if (event->attachments().empty() || !view.willUpdateEvent(event, QString()))
        return;
    document->deleteAttachments({attachment}, event, windowOf(view));
}

void EventAttachmentCommands::deleteAllAttachmentsFromMenu(EventClientView& view, Sender)
{
    deleteAllOf(view, [](const Event& event) { return objectList(event.attachments()); });
}

void EventAttachmentCommands::deleteAllAttendeesFromMenu(EventClientView& view, Sender)
{
    // deleteAttachments takes attendees too, so this differs from deleting all attachments only in
    // the list chosen.
    deleteAllOf(view, [](const Event& event) { return objectList(event.attendees()); });
}

void EventAttachmentCommands::abDeleteAttendee(EventClientView& view, Sender sender)
{
    const EventClientView::ItemRef item = view.selectedItem();
    const auto addressBook = DyABSupport::sharedAddressBook();
    if (!item || !addressBook)
        return;
    // Record and attendee are compared by address-book identifier, taken from the record's URI on
    // one side and from the attendee on the other.
    const QString identifier =
        StringDyXMLStringExtensions::addressBookUID(addressBook->uriForRecord(representedBy<ABRecord>(sender)));
    // An empty identifier could match an attendee that has none, and delete the wrong person.
    if (identifier.isEmpty())
        return;
    DyEventEditingDocument* document = view.editingDocument();
    const EventRef event = document ? document->prepareUpdateEvent(item->event()) : nullptr;
    if (!event || !view.willUpdateEvent(event, QString()))
        return;
    // One entry per deletion: a person listed twice keeps the later one.
    for (const auto& attendee : event->attendees())
        if (AttachmentDrawingExtensions::addressBookUID(*attendee) == identifier) {
            document->deleteAttachments({attendee}, event, windowOf(view));
            // Leaves the loop at once, as the deletion may have changed the list being walked.
            return;
        }
}

// ================= Adding

void EventAttachmentCommands::addAttendeeFromMenuItem(EventClientView& view, Sender)
{
    const auto addressBook = DyABSupport::sharedAddressBook();
    if (view.selectedItem() && addressBook)
        addressBook->showPeoplePicker(&view);
}

void EventAttachmentCommands::addAttachmentFromMenuItem(EventClientView& view, Sender)
{
    const EventClientView::ItemRef item = view.selectedItem();
    const EventRef event = item ? item->event() : nullptr;
    if (!event || !view.canUpdateEvent(event) || !view.willUpdateEvent(event, QString()))
        return;
    // One choice at a time per view: a second request while the panel runs
    // leaves it as it is.
    if (m_attachmentPanel && m_attachmentPanel->isRunning())
        return;
    // The member keeps the panel alive while the sheet runs, since the callback holds it weakly; a
    // strong pointer there could make the panel own itself.
    m_attachmentPanel = std::make_shared<platform::OpenPanel>();
    m_attachmentPanel->setCanChooseDirectories(true);
    m_attachmentPanel->setAllowsMultipleSelection(true);
    const std::weak_ptr<EventClientView> weak = view.sharedAs<EventClientView>();
    const std::weak_ptr<platform::OpenPanel> panel = m_attachmentPanel;
    // The event is captured now, so a later change of selection does not move the files to another
    // item. The callback reaches the commands through the view instead of capturing this, because
    // the view may be gone when the sheet ends.
    m_attachmentPanel->beginSheetForDirectory(QString(), QString(), view.window(), [weak, panel, event](int returnCode) {
        const auto chooser = weak.lock();
        const auto running = panel.lock();
        if (chooser && running && returnCode == platform::OpenPanel::kOKButton)
            EventItemCommands::forView(*chooser).attachments().addFileAttachments(*chooser, running->filenames(), event);
    });
}

void EventAttachmentCommands::addFileAttachments(EventClientView& view, const QStringList& paths, const EventRef& event)
{
    DyEventEditingDocument* document = view.editingDocument();
    if (paths.isEmpty() || !document || !event)
        return;
    // Prepared here, at the time of the change, and not when the sheet was opened. What follows
    // uses the prepared event, not the one passed in.
    const EventRef prepared = document->prepareUpdateEvent(event);
    if (!prepared || !view.willUpdateEvent(prepared, QString()))
        return;
    document->addAttachments(objectList(AttachmentLinks::fileAttachments(paths)), prepared, windowOf(view));
}

// ================= Templates

void EventAttachmentCommands::addEventWithTemplate(EventClientView& view, Sender sender)
{
    const auto* menuItem = dynamic_cast<MenuItem*>(sender);
    const EventRef templateEvent = representedBy<Event>(sender);
    if (!menuItem || !templateEvent || !view.dayModel())
        return;
    const platform::CalendarDate day = view.dayModel()->date();
    if (DyCalendarWindowControllerSupport* controller = view.windowController()) {
        const auto calendars = controller->displayedCalendars();
        // With several calendars shown, the menu item's tag is an index into them: with three,
        // tags 0 to 2 are valid and 1 means the second. With a single calendar the tag is not
        // looked at.
        if (calendars.size() > 1) {
            const int tag = menuItem->tag();
            if (tag < 0 || std::size_t(tag) >= calendars.size())
                DY_ASSERT_FAILURE(QStringLiteral("Inconsitent calendar tag to insert template"));
            // The new item goes into the selected calendar.
            controller->selectCalendarWithName(calendars[std::size_t(tag)]->uniqueID());
        }
    }
    EventItemCommands::recordInHistory(view, QStringLiteral("Inserted Template"), QStringLiteral("addEventWithTemplate:"), sender);
    DyEventEditingDocument* document = view.editingDocument();
    // The calendar selection and the history entry come before this test, so they remain when the
    // insertion is refused.
    if (!document || !document->canInsertEventForDate(day)) {
        platform::log(QStringLiteral("Can't insert template %1 to date %2").arg(templateEvent->description(), day.description()));
        return;
    }
    // The template goes through a pasteboard of its own: pasting makes the
    // copy a new item on the view's day with the template's clock times,
    // while the template and the user's pasteboard stay as they were.
    const auto pasteboard = platform::Pasteboard::pasteboardWithUniqueName();
    pasteboard->declareTypes({EventClientView::XMLPasteboardType}, nullptr);
    pasteboard->setData(CopyPasteSupport::calendarDocumentDataForEvents({templateEvent}), EventClientView::XMLPasteboardType);
    EventItemPasteboard::insertItemsFromPasteboard(view, *pasteboard);
    // Clears the rubber band, then asks for a new layout as well as a redraw, since the added item
    // needs a place before it can be drawn.
    view.setRubberbandRect(platform::Rect(), platform::Event());
    view.setLayoutChanged(true);
    view.setNeedsDisplay(true);
}

void EventAttachmentCommands::addEventAsTemplate(EventClientView& view, Sender)
{
    const EventClientView::ItemRef item = view.selectedItem();
    const EventRef event = item ? item->event() : nullptr;
    if (!event)
        return;
    // Copies read back from the item's calendar text share nothing with the
    // item, which stays in its own calendar.
    const auto copies = EventItemPasteboard::eventsFromCalendarDocument(*EventItemPasteboard::calendarDocumentForEvents({event}));
    DyTemplateDocument& templates = DyTemplateDocument::sharedDocument();
    // The second argument is true for the last copy alone, so three copies pass false, false,
    // true; an empty result inserts nothing.
    for (std::size_t i = 0; i < copies.size(); ++i)
        templates.insertEvent(copies[i], i + 1 == copies.size());
}

// ================= The Attachments submenu of an item and the address book's map items

void EventAttachmentCommands::openAttachmentFromMenu(EventClientView& view, Sender sender)
{
    const auto* menuItem = dynamic_cast<MenuItem*>(sender);
    const EventClientView::ItemRef item = view.selectedItem();
    if (!menuItem || !item || !item->event())
        return;
    // The element is found by the menu item's title, so the submenu's titles must be the same
    // labels as those built here. Where two elements share a label, the first one is opened.
    const auto elements = AttachmentDrawingExtensions::allAttachments(*item->event());
    std::shared_ptr<platform::Object> element;
    for (const auto& candidate : elements) {
        const auto* attendee = dynamic_cast<const Attendee*>(candidate.get());
        const auto* attachment = dynamic_cast<const Attachment*>(candidate.get());
        // An element that is neither has an empty label, which matches only an untitled menu item.
        const QString label = attendee ? AttachmentDrawingExtensions::labelString(*attendee)
                              : attachment ? AttachmentDrawingExtensions::labelString(*attachment)
                                           : QString();
        if (label == menuItem->title()) {
            element = candidate;
            break;
        }
    }
    if (!element)
        return;
    QString action = item->actionStringForAttachment(*element);
    // An attendee's action becomes a mail link unless it already holds the scheme. An attachment's
    // is first offered to the script, and if that takes it there is nothing left to open.
    if (dynamic_cast<const Attendee*>(element.get())) {
        if (!action.contains(QLatin1String("mailto:")))
            action = QStringLiteral("mailto:") + action;
    } else if (startFindMailScript(action)) {
        return;
    }
    // Only an attachment's action can be empty here; an attendee's has at least the scheme.
    if (action.isEmpty())
        return;
    const QUrl url(action);
    if (url.isValid())
        platform::URLOpener::openURL(url);
}

bool EventAttachmentCommands::startFindMailScript(const QString& action)
{
    // The marker is looked for anywhere in the text, not just at the start. It has 9 characters,
    // so for findmail:abc, found at 0, the id is mid(9), which is abc. An empty id is passed on as
    // it is.
    const qsizetype at = action.indexOf(QLatin1String("findmail:"));
    if (at < 0)
        return false;
    // The message id goes to the script as data, never into its text.
    const QString messageId = action.mid(at + 9);
    platform::log(QStringLiteral("findmail: %1 ").arg(messageId));
    if (const auto loader = DyScriptLoaderSupport::sharedScriptLoader())
        loader->startScript(QStringLiteral("FindMailScript"), {{QStringLiteral("Message-ID"), messageId}});
    // True even without a script loader: the address was recognised as a mail search, so callers
    // must not hand it to the URL opener.
    return true;
}

void EventAttachmentCommands::abLocationSelected(EventClientView&, Sender sender)
{
    const auto* menuItem = dynamic_cast<MenuItem*>(sender);
    if (!menuItem)
        return;
    // The represented object is read as text here, not as a model object; the map link is built
    // from it, and an invalid link is dropped.
    const QUrl url = StringDyGoogleStringExtensions::googleMapActionURL(menuItem->representedObject().toString());
    if (url.isValid())
        platform::URLOpener::openURL(url);
}
