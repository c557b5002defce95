#pragma once

#include <daybrook/interchange/VCard.h>

#include <QString>
#include <vector>

class Event;

// What a drop on an item adds to it: people from vCards become attendees,
// other files and links attachments. Main thread only.
namespace FileAttachmentExtensions {

// One attendee per card, in order: named by the card's full name, else its
// address; the address is the card's preferred e-mail address as a
// percent-escaped "mailto:" link. The source is the one given, until a card
// that has a source of its own: from it on, "addressbook://" and that
// source, percent-escaped.
void addVCards(Event& event, const std::vector<VCard>& cards, const QString& source);
void addVCards(Event& event, const std::vector<VCard>& cards);

// A dropped file or link. Text that is no URL with a scheme is a path;
// symbolic links in a path or a file URL are resolved. A file whose name has
// the extension "vcf" (any case) and that holds cards adds one attendee per
// card with the file's URL as source; anything else (another file, a
// ".vcf" file that cannot be read, is empty or holds no card, a web link)
// becomes one attachment named by the link's display name.
void addFileAttachment(Event& event, const QString& text);

} // namespace FileAttachmentExtensions
