#pragma once

#include "platform/core/AttributedString.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class Attachment;
class Attendee;
class Event;

namespace platform {
class Image;
class Object;
} // namespace platform

// How the attendees and attachments of an item are shown: their pictures,
// labels and links. An attachment's picture is its file's icon, a person's
// for an e-mail link, else the "html" image; an attendee's comes from the
// address book, else the "Person" image. The forms taking an object answer
// for an Attachment or an Attendee and nothing for anything else.
namespace AttachmentDrawingExtensions {

// The event's attendees followed by its attachments.
std::vector<std::shared_ptr<platform::Object>> allAttachments(const Event& event);

// ---- Attachments
// The desktop's icon of a file, the person picture of an e-mail link, else
// "html". No picture at all is a programming error.
std::shared_ptr<platform::Image> image(const Attachment& attachment);
// For an e-mail link the address book's picture of the address, else image.
std::shared_ptr<platform::Image> addressBookImage(const Attachment& attachment);
QString urlString(const Attachment& attachment);
// The summary's text.
QString labelString(const Attachment& attachment);
std::optional<platform::AttributedString> attributedLabelString(const Attachment& attachment);

// ---- Attendees
// The record id of the attendee's "src", else of the address-book record of
// its e-mail address; nothing without the plug-in or a record.
QString addressBookUID(const Attendee& attendee);
std::shared_ptr<platform::Image> addressBookImage(const Attendee& attendee);
std::shared_ptr<platform::Image> image(const Attendee& attendee);
QString urlString(const Attendee& attendee);
// The name with its percent escapes resolved.
QString labelString(const Attendee& attendee);
// The label as plain text; nothing without a label (or only blanks).
std::optional<platform::AttributedString> attributedLabelString(const Attendee& attendee);

// ---- Either
std::shared_ptr<platform::Image> image(const platform::Object& element);
QString urlString(const platform::Object& element);
std::optional<platform::AttributedString> attributedLabelString(const platform::Object& element);

} // namespace AttachmentDrawingExtensions
