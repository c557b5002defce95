/*
 * Carries out the attachment, attendee and template commands of the item view.
 * registerAttachmentActions ties action names to methods; a method then takes its object from the
 * menu item that sent it, or works on the selected item's event. Changes to attachments and
 * attendees ask for consent through willUpdateEvent and end in one document call that names the
 * window as sender. Adding files runs through a panel and finishes later in a callback, while
 * templates travel as calendar text, so the copies share nothing with their source.
 */
#include "daybrook/views/EventClientView.h"

#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "daybrook/interchange/DyABSupport.h"
#include "daybrook/model/CopyPasteSupport.h"
#include "daybrook/model/DyCalendar.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/model/DyTemplateDocument.h"
#include "daybrook/views/AttachmentDrawingExtensions.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Attendee.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/StringDyXMLStringExtensions.h"
#include "platform/core/Assertion.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/PathText.h"
#include "platform/core/URLText.h"
#include "platform/ui/Event.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/URLOpener.h"
#include "platform/ui/Window.h"

#include <functional>

using platform::MenuItem;

namespace {

// Null comes back when the sender is null or no menu item, as well as when the item holds no
// object of type T. Callers therefore need only this one null test.
template <class T> std::shared_ptr<T> representedBy(platform::Object* sender)
{
    const auto* item = dynamic_cast<MenuItem*>(sender);
    return item ? platform::fromVariant<std::shared_ptr<T>>(item->representedObject()) : nullptr;
}

// Copies shared pointers, not the objects: the result names the same attachments or attendees in
// the same order, and keeps them alive even if the event drops them.
std::vector<platform::ObjectRef> objectList(const auto& elements)
{
    return std::vector<platform::ObjectRef>(elements.begin(), elements.end());
}

// The document's changes made by a view name its window as their sender.
platform::ObjectRef windowOf(const EventClientView& view)
{
    // Locking the weak pointer yields null for a window that no shared pointer owns, where
    // shared_from_this would throw.
    platform::Window* window = view.window();
    return window ? window->weak_from_this().lock() : nullptr;
}

// The whole list (attachments or attendees) of the selected item's event
// deleted in one change; an empty list is no change at all.
void deleteAllOf(EventClientView& view, const std::function<std::vector<platform::ObjectRef>(const Event&)>& listOf)
{
    const EventClientView::ItemRef item = view.selectedItem();
    DyEventEditingDocument* document = view.editingDocument();
    // The list is read from the event the document prepared, not from the item's own, since the
    // two may be different objects and the deletion is made on the prepared one.
    const EventClientView::EventRef event = item && document ? document->prepareUpdateEvent(item->event()) : nullptr;
    if (!event)
        return;
    const std::vector<platform::ObjectRef> objects = listOf(*event);
    if (objects.empty() || !view.willUpdateEvent(event, QString()))
        return;
    // The same document call serves both lists, so attendees pass through deleteAttachments too.
    // The vector holds its own references, so deleting does not disturb the list being passed.
    document->deleteAttachments(objects, event, windowOf(view));
}

} // namespace

void EventClientView::registerAttachmentActions()
{
    using Sender = platform::Object*;
    // The names are the keys under which senders find these methods, so each must match the
    // sender's text exactly, including the final colon. A new command needs a line here.
    const std::pair<const char*, void (EventClientView::*)(Sender)> actions[] = {
        {"openAttachmentByMenuItem:", &EventClientView::openAttachmentByMenuItem},
        {"revealAttachmentFromMenuInFileManager:", &EventClientView::revealAttachmentFromMenuInFileManager},
        {"openAllAttachmentsFromMenu:", &EventClientView::openAllAttachmentsFromMenu},
        {"deleteAttachmentFromMenu:", &EventClientView::deleteAttachmentFromMenu},
        {"deleteAllAttachmentsFromMenu:", &EventClientView::deleteAllAttachmentsFromMenu},
        {"addAttachmentFromMenuItem:", &EventClientView::addAttachmentFromMenuItem},
        {"deleteAllAttendeesFromMenu:", &EventClientView::deleteAllAttendeesFromMenu},
        {"abDeleteAttendee:", &EventClientView::abDeleteAttendee},
        {"addAttendeeFromMenuItem:", &EventClientView::addAttendeeFromMenuItem},
        {"addEventWithTemplate:", &EventClientView::addEventWithTemplate},
        {"addEventAsTemplate:", &EventClientView::addEventAsTemplate},
    };
    // The method pointer is copied into the lambda because the table is local and gone by the time
    // an action runs.
    for (const auto& [name, method] : actions)
        registerAction(QString::fromLatin1(name), [this, method = method](Sender sender) { (this->*method)(sender); });
}

// ================= Opening and revealing

void EventClientView::openAttachmentByMenuItem(platform::Object* sender)
{
    const auto attachment = representedBy<Attachment>(sender);
    // The order matters: startFindMailScript runs the script as part of this test, so it comes
    // last, after the null and empty checks. When it answers true the link has been dealt with and
    // must not be opened as well.
    if (!attachment || attachment->href().isEmpty() || startFindMailScript(attachment->href()))
        return;
    if (const QUrl url = attachment->url(); url.isValid())
        platform::URLOpener::openURL(url);
}

void EventClientView::revealAttachmentFromMenuInFileManager(platform::Object* sender)
{
    const auto attachment = representedBy<Attachment>(sender);
    if (!attachment || attachment->href().isEmpty())
        return;
    if (const QUrl url = attachment->url(); url.isLocalFile())
        platform::URLOpener::selectFile(url.toLocalFile());
}

void EventClientView::openAllAttachmentsFromMenu(platform::Object*)
{
    const ItemRef item = selectedItem();
    const EventRef event = item ? item->event() : nullptr;
    if (!event || !canUpdateEvent(event))
        return;
    // A copy: opening may hand control to the loop, which may change the item.
    const Event::AttachmentList attachments = event->attachments();
    for (const auto& attachment : attachments)
        if (const QUrl url = attachment->url(); url.isValid())
            platform::URLOpener::openURL(url);
}

// ================= Deleting

void EventClientView::deleteAttachmentFromMenu(platform::Object* sender)
{
    // The attachment to delete comes from the menu item and the event from the selection, so the
    // menu must have been built for the item that is selected now.
    const auto attachment = representedBy<Attachment>(sender);
    const ItemRef item = selectedItem();
    const EventRef event = item ? item->event() : nullptr;
    DyEventEditingDocument* document = editingDocument();
    if (!attachment || !event || !document || !canUpdateEvent(event))
        return;
    if (event->attachments().empty() || !willUpdateEvent(event, QString()))
        return;
    document->deleteAttachments({attachment}, event, windowOf(*this));
}

void EventClientView::deleteAllAttachmentsFromMenu(platform::Object*)
{
    deleteAllOf(*this, [](const Event& event) { return objectList(event.attachments()); });
}

void EventClientView::deleteAllAttendeesFromMenu(platform::Object*)
{
    deleteAllOf(*this, [](const Event& event) { return objectList(event.attendees()); });
}

void EventClientView::abDeleteAttendee(platform::Object* sender)
{
    const ItemRef item = selectedItem();
    const auto addressBook = DyABSupport::sharedAddressBook();
    if (!item || !addressBook)
        return;
    // The record is turned into an address book identifier because attendees are matched by that
    // text, not by object. An empty one ends the command, otherwise it could match attendees that
    // have no identifier either.
    const QString identifier =
        StringDyXMLStringExtensions::addressBookUID(addressBook->uriForRecord(representedBy<ABRecord>(sender)));
    if (identifier.isEmpty())
        return;
    DyEventEditingDocument* document = editingDocument();
    const EventRef event = document ? document->prepareUpdateEvent(item->event()) : nullptr;
    if (!event || !willUpdateEvent(event, QString()))
        return;
    // One entry per deletion: a person listed twice keeps the later one.
    for (const auto& attendee : event->attendees())
        if (AttachmentDrawingExtensions::addressBookUID(*attendee) == identifier) {
            // The return must follow at once: the deletion may change the very list this loop
            // walks, so going on could use an invalid iterator.
            document->deleteAttachments({attendee}, event, windowOf(*this));
            return;
        }
}

// ================= Adding

void EventClientView::addAttendeeFromMenuItem(platform::Object*)
{
    const auto addressBook = DyABSupport::sharedAddressBook();
    // Nothing is added here. The view passes itself to the picker, and without a selected item the
    // picker is not opened, as there would be nobody to add people to.
    if (selectedItem() && addressBook)
        addressBook->showPeoplePicker(this);
}

void EventClientView::addAttachmentFromMenuItem(platform::Object*)
{
    const ItemRef item = selectedItem();
    const EventRef event = item ? item->event() : nullptr;
    // Consent is asked before the panel opens, so nobody picks files for an item that refuses
    // them. addFileAttachments asks again for the prepared event, because things may have changed
    // while the panel was up.
    if (!event || !canUpdateEvent(event) || !willUpdateEvent(event, QString()))
        return;
    // One choice at a time per view: a second request while the panel runs
    // leaves it as it is.
    if (m_attachmentPanel && m_attachmentPanel->isRunning())
        return;
    m_attachmentPanel = std::make_shared<platform::OpenPanel>();
    m_attachmentPanel->setCanChooseDirectories(true);
    m_attachmentPanel->setAllowsMultipleSelection(true);
    // View and panel are held weakly, so a waiting callback keeps neither alive and does nothing
    // once one is gone. The event is held strongly: the files go to the item that was selected
    // when the panel opened, even if the selection moves meanwhile.
    const std::weak_ptr<EventClientView> weak = sharedAs<EventClientView>();
    const std::weak_ptr<platform::OpenPanel> panel = m_attachmentPanel;
    m_attachmentPanel->beginSheetForDirectory(QString(), QString(), window(), [weak, panel, event](int returnCode) {
        const auto view = weak.lock();
        const auto running = panel.lock();
        if (view && running)
            view->addAttachmentsDidEnd(*running, returnCode, event);
    });
}

void EventClientView::addAttachmentsDidEnd(platform::OpenPanel& panel, int returnCode, const EventRef& event)
{
    // Any other return code, such as a cancelled panel, leaves the event untouched.
    if (returnCode == platform::OpenPanel::kOKButton)
        addFileAttachments(panel.filenames(), event);
}

void EventClientView::addFileAttachments(const QStringList& paths, const EventRef& event)
{
    DyEventEditingDocument* document = editingDocument();
    if (paths.isEmpty() || !document || !event)
        return;
    const EventRef prepared = document->prepareUpdateEvent(event);
    if (!prepared || !willUpdateEvent(prepared, QString()))
        return;
    std::vector<platform::ObjectRef> attachments;
    for (const QString& path : paths) {
        // The link uses the resolved path but the name uses the path as chosen. If /a/Plan.pdf is
        // a symbolic link to /b/v2.pdf, the attachment points to /b/v2.pdf and is called "Plan".
        const QString resolved = DyDocumentLocation::resolvedPath(path);
        auto attachment = std::make_shared<Attachment>();
        attachment->setHref(DyDocumentLocation::absoluteString(platform::URLText::fileURLWithPath(resolved)));
        attachment->setSummary(platform::AttributedString(
            platform::PathText::stringByDeletingPathExtension(platform::PathText::lastPathComponent(path)),
            DyXMLUserDefaultAttributes::defaultXMLUserAttributes()));
        attachments.push_back(std::move(attachment));
    }
    // One call for the whole list makes it a single change, however many files were chosen.
    document->addAttachments(attachments, prepared, windowOf(*this));
}

// ================= Templates

void EventClientView::addEventWithTemplate(platform::Object* sender)
{
    const auto* menuItem = dynamic_cast<MenuItem*>(sender);
    const EventRef templateEvent = representedBy<Event>(sender);
    if (!menuItem || !templateEvent || !dayModel())
        return;
    const platform::CalendarDate day = dayModel()->date();
    if (DyCalendarWindowControllerSupport* controller = windowController()) {
        const auto calendars = controller->displayedCalendars();
        if (calendars.size() > 1) {
            // The tag is a position in displayedCalendars(), so the menu has to number its items
            // in that order: with three calendars 0, 1 and 2 are valid. With one calendar or none
            // the tag is not looked at.
            const int tag = menuItem->tag();
            if (tag < 0 || std::size_t(tag) >= calendars.size())
                DY_ASSERT_FAILURE(QStringLiteral("Inconsitent calendar tag to insert template"));
            // The new item goes into the selected calendar.
            controller->selectCalendarWithName(calendars[std::size_t(tag)]->uniqueID());
        }
    }
    recordInHistory(QStringLiteral("Inserted Template"), QStringLiteral("addEventWithTemplate:"), sender);
    DyEventEditingDocument* document = editingDocument();
    // Asked after the calendar is selected and the action recorded, so a refused day still leaves
    // both of those in place; only the insertion is skipped and logged.
    if (!document || !document->canInsertEventForDate(day)) {
        platform::log(QStringLiteral("Can't insert template %1 to date %2").arg(templateEvent->description(), day.description()));
        return;
    }
    // The template goes through a pasteboard of its own: pasting makes the
    // copy a new item on the view's day with the template's clock times,
    // while the template and the user's pasteboard stay as they were.
    const auto pasteboard = platform::Pasteboard::pasteboardWithUniqueName();
    // The type is declared before its data is set, and both calls must name the same type, which
    // pasting relies on to find the data.
    pasteboard->declareTypes({XMLPasteboardType}, nullptr);
    pasteboard->setData(CopyPasteSupport::calendarDocumentDataForEvents({templateEvent}), XMLPasteboardType);
    insertItemsFromPasteboard(*pasteboard);
    // An empty rectangle drops any rubber band selection left in the view, then layout and drawing
    // are renewed for the new item.
    setRubberbandRect(Rect(), platform::Event());
    setLayoutChanged(true);
    setNeedsDisplay(true);
}

void EventClientView::addEventAsTemplate(platform::Object*)
{
    const ItemRef item = selectedItem();
    const EventRef event = item ? item->event() : nullptr;
    if (!event)
        return;
    // Copies read back from the item's calendar text share nothing with the
    // item, which stays in its own calendar.
    const auto copies = eventsFromCalendarDocument(*calendarDocumentForEvents({event}));
    DyTemplateDocument& templates = DyTemplateDocument::sharedDocument();
    // Only the last copy passes true: three copies give false, false, true. If no copy was read
    // back, the loop does nothing and the templates stay unchanged.
    for (std::size_t i = 0; i < copies.size(); ++i)
        templates.insertEvent(copies[i], i + 1 == copies.size());
}
