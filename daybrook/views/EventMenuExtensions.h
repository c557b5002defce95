#pragma once

#include <QString>
#include <memory>

class Attachment;
class Attendee;
class Event;

namespace platform {
class Menu;
class Object;
} // namespace platform

// The menus that depend on one item: its Priority, its Status and its
// Attachments (attendees and attached files or links, each with a menu of
// its own). Built anew on every call; their items have no target, so they
// reach the first responder (normally the item view).
namespace EventMenuExtensions {

// Six items, "no priority" and the types 1 to 5, each tagged with its type
// and sending "setPriorityFromMenuItem:"; the item's own type is marked, and
// the types 1 to 5 show their badge in the user's priority colour.
std::shared_ptr<platform::Menu> priorityMenu(const Event& event);
// The kind's statuses in the order of their numbers ("setStatusFromMenuItem:",
// the number as tag, the own one marked); nothing for a kind without status.
std::shared_ptr<platform::Menu> statusMenu(const Event& event);
// "Add Attendee..." (with the address book), the attendees, their common
// commands, "Add Attachment...", the attachments and theirs.
std::shared_ptr<platform::Menu> attachmentMenu(const std::shared_ptr<Event>& event);
// The item of an attendee or attachment: its label as title (which
// "openAttachmentFromMenu:" finds it by), its picture at most 48 points, and
// its own menu as submenu.
void addAttachmentToMenu(const std::shared_ptr<platform::Object>& element, platform::Menu& menu);

// Open, Reveal (a file only) and Delete of an attachment.
std::shared_ptr<platform::Menu> customMenu(const std::shared_ptr<Attachment>& attachment);
// The address book's menu of the person, by record, by address, or for the
// attendee; nothing without one.
std::shared_ptr<platform::Menu> customMenu(const std::shared_ptr<Attendee>& attendee);
// The address book's menu of a record id or e-mail address; nothing
// without the plug-in or a record.
std::shared_ptr<platform::Menu> customMenu(const QString& recordOrAddress);

} // namespace EventMenuExtensions
