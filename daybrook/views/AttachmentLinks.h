#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class Attachment;
class Event;
namespace platform {
class Object;
}

// What the item views and the inspector's attachments table both do with an
// element's link, so that both do it alike: the address of a chosen file,
// the attachments made from chosen files, opening an address and showing a
// file in the file manager. Addresses go only to the platform's URL opener,
// never to a shell.
namespace AttachmentLinks {

// The file URL of the path with its symbolic links resolved, in the form
// items store ("file:///…", percent-escaped).
QString fileAddress(const QString& path);
// One attachment per path, in order: fileAddress, named by the file name
// without its extension.
std::vector<std::shared_ptr<Attachment>> fileAttachments(const QStringList& paths);
// Attendees added to the item's attendees and anything else to its
// attachments, in order; and taken from them.
void addElements(Event& event, const std::vector<std::shared_ptr<platform::Object>>& elements);
void removeElements(Event& event, const std::vector<std::shared_ptr<platform::Object>>& elements);
// Opens the URL the address makes (files in their program, mail and web
// addresses in theirs); false, opening nothing, when it makes none.
bool openAddress(const QString& address);
// Shows the file of a file address, symbolic links resolved, in the file
// manager; false, showing nothing, for any other address.
bool revealAddress(const QString& address);

} // namespace AttachmentLinks
