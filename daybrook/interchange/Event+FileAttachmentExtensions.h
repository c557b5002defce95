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
// A group card stands for its members: the cards of the same list that its
// MEMBER lines name (by UID or by address), else the addresses of its
// "mailto:" members, each person once. When a group names no member it can
// find, nothing is added and the answer is false (the caller refuses the
// drop); otherwise true.
bool addVCards(Event& event, const std::vector<VCard>& cards, const QString& source);
bool addVCards(Event& event, const std::vector<VCard>& cards);

// A dropped file or link. Text that is no URL with a scheme is a path;
// symbolic links in a path or a file URL are resolved. A file whose name has
// the extension "vcf" (any case) and that holds cards adds one attendee per
// card with the file's URL as source; anything else (another file, a
// ".vcf" file that cannot be read, is empty or holds no card, a web link)
// becomes one attachment named by the link's display name. False when the
// file's cards are refused (addVCards), and then nothing is added.
bool addFileAttachment(Event& event, const QString& text);

} // namespace FileAttachmentExtensions
