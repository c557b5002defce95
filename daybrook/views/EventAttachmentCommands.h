#pragma once

#include <QStringList>
#include <memory>

class Event;
class EventClientView;
namespace platform {
class Object;
class OpenPanel;
} // namespace platform

// The commands of the Attachments and template menus of an item, each taking
// the item view that received it and its menu item, and acting on the view's
// selected item. Changes go through the window's document with the window
// as sender; refusals beep and change nothing.
class EventAttachmentCommands {
public:
    using EventRef = std::shared_ptr<Event>;
    using Sender = platform::Object*;

    // The represented attachment's link, opened with the desktop (one that
    // finds a mail starts its script).
    void openAttachmentByMenuItem(EventClientView& view, Sender sender);
    // A file attachment shown in the file manager; other links do nothing.
    void revealAttachmentFromMenuInFileManager(EventClientView& view, Sender sender);
    // Every attachment of the selected item that has a URL, in order.
    void openAllAttachmentsFromMenu(EventClientView& view, Sender sender);
    void deleteAttachmentFromMenu(EventClientView& view, Sender sender);
    // All at once; an item without attachments takes no undo step.
    void deleteAllAttachmentsFromMenu(EventClientView& view, Sender sender);
    // Files and folders chosen in an open panel, a sheet of the view's
    // window, become attachments of the selected item in one change.
    void addAttachmentFromMenuItem(EventClientView& view, Sender sender);
    // One attachment per path, in order: the file URL with symbolic links
    // resolved, named by the last component without its extension.
    void addFileAttachments(EventClientView& view, const QStringList& paths, const EventRef& event);
    // The open panel of addAttachmentFromMenuItem while it runs (one per window).
    platform::OpenPanel* attachmentPanel() const { return m_attachmentPanel.get(); }
    void deleteAllAttendeesFromMenu(EventClientView& view, Sender sender);
    // The first attendee of the represented Address Book record.
    void abDeleteAttendee(EventClientView& view, Sender sender);
    void addAttendeeFromMenuItem(EventClientView& view, Sender sender);
    // A new item from the represented template on the view's day (in the
    // calendar the tag picks when the window shows several), keeping its
    // wall-clock times; the template and the user's pasteboard stay as they were.
    void addEventWithTemplate(EventClientView& view, Sender sender);
    // Independent copies of the selected item's event become templates.
    void addEventAsTemplate(EventClientView& view, Sender sender);
    // The attendee or attachment of the selected item whose label is the
    // menu item's title: an attendee's mail address, or an attachment's link
    // (one that finds a mail starts its script), opened with the desktop.
    void openAttachmentFromMenu(EventClientView& view, Sender sender);
    // An attachment whose action finds a mail ("findmail:<message id>")
    // starts the script "FindMailScript" with the message id instead of
    // opening a link; false for any other action.
    static bool startFindMailScript(const QString& action);
    // An address chosen in the address book's menu (the item's represented
    // text) opens its map search with the desktop.
    void abLocationSelected(EventClientView& view, Sender sender);

private:
    std::shared_ptr<platform::OpenPanel> m_attachmentPanel;
};
