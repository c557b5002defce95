/*
 * Finds pictures, labels and links by trying several sources in a fixed order and taking the first
 * that yields something. A null or empty result from one source means going on to the next. The
 * forms for a plain object find out the type with dynamic_cast and hand over to the typed forms,
 * where the actual choices are made. No state is kept here between calls.
 */
#include "daybrook/views/AttachmentDrawingExtensions.h"

#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "daybrook/interchange/DyABSupport.h"
#include "daybrook/views/EmailImageExtensions.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Attendee.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/StringDyXMLStringExtensions.h"
#include "platform/core/Assertion.h"
#include "platform/ui/Image.h"
#include "platform/ui/WorkspaceIcons.h"

namespace AttachmentDrawingExtensions {

namespace {

using StringDyXMLStringExtensions::emailAddress;
using StringDyXMLStringExtensions::shortEmailAddress;

std::shared_ptr<platform::Image> personImage()
{
    return platform::Image::imageNamed(QStringLiteral("Person"));
}

} // namespace

std::vector<std::shared_ptr<platform::Object>> allAttachments(const Event& event)
{
    // The order tells the two kinds apart by index: with 2 attendees and 3 attachments, 0 and 1
    // are attendees and 2 to 4 attachments. The list shares the event's objects, so a change to an
    // element shows in the event.
    std::vector<std::shared_ptr<platform::Object>> elements(event.attendees().begin(), event.attendees().end());
    elements.insert(elements.end(), event.attachments().begin(), event.attachments().end());
    return elements;
}

// ---- Attachments

std::shared_ptr<platform::Image> image(const Attachment& attachment)
{
    std::shared_ptr<platform::Image> picture;
    if (const QString path = attachment.filePath(); !path.isEmpty())
        picture = platform::Workspace::iconForFile(path);
    // Each further source is tried while there is still no picture, so a file whose icon is not
    // found can still end with the "html" image.
    if (!picture) {
        if (const QString address = emailAddress(attachment.href()); !address.isNull())
            picture = EmailImageExtensions::emailImage(shortEmailAddress(address));
    }
    if (!picture)
        picture = platform::Image::imageNamed(QStringLiteral("html"));
    // Reached when even the "html" image cannot be found by its name.
    if (!picture)
        DY_ASSERT_FAILURE(QStringLiteral("no image for attachment %1").arg(attachment.description()));
    return picture;
}

std::shared_ptr<platform::Image> addressBookImage(const Attachment& attachment)
{
    // For an e-mail link the address book's answer is final: a null picture is returned as it is,
    // without falling back to image.
    if (const QString address = emailAddress(attachment.href()); !address.isNull())
        return EmailImageExtensions::addressBookImage(address);
    return image(attachment);
}

QString urlString(const Attachment& attachment)
{
    return attachment.href();
}

QString labelString(const Attachment& attachment)
{
    // An attachment without a summary gives a null string, not an empty one.
    return attachment.summary() ? attachment.summary()->string() : QString();
}

std::optional<platform::AttributedString> attributedLabelString(const Attachment& attachment)
{
    return attachment.summary();
}

// ---- Attendees

QString addressBookUID(const Attendee& attendee)
{
    // An id stored with the attendee wins and saves the search in the address book.
    const QString uid = StringDyXMLStringExtensions::addressBookUID(attendee.src());
    if (!uid.isNull())
        return uid;
    const auto addressBook = EmailImageExtensions::addressbookSupport();
    const QString address = emailAddress(attendee.href());
    // isEmpty covers a null address as well, so an attendee without an e-mail link is not searched
    // for.
    if (!addressBook || address.isEmpty())
        return QString();
    const ABRecordRef record = addressBook->searchWithString(address);
    return record ? StringDyXMLStringExtensions::addressBookUID(addressBook->uriForRecord(record)) : QString();
}

std::shared_ptr<platform::Image> addressBookImage(const Attendee& attendee)
{
    const QString address = emailAddress(attendee.href());
    // The order runs from the most exact text to the least: record id, full address, short
    // address. Empty texts are skipped, and a text without a picture leads on to the next. All
    // three are worked out before the first is tried.
    for (const QString& text : {addressBookUID(attendee), address, address.isNull() ? QString() : shortEmailAddress(address)})
        if (!text.isEmpty())
            if (auto picture = EmailImageExtensions::addressBookImage(text))
                return picture;
    return personImage();
}

std::shared_ptr<platform::Image> image(const Attendee& attendee)
{
    const QString address = emailAddress(attendee.href());
    // Unlike addressBookImage, this asks emailImage and leaves out the full address: after the
    // record id comes the short address directly.
    for (const QString& text : {addressBookUID(attendee), address.isNull() ? QString() : shortEmailAddress(address)})
        if (!text.isEmpty())
            if (auto picture = EmailImageExtensions::emailImage(text))
                return picture;
    return personImage();
}

QString urlString(const Attendee& attendee)
{
    return attendee.href();
}

QString labelString(const Attendee& attendee)
{
    const QString name = attendee.name();
    // A name written "Front%20Desk" is shown as "Front Desk".
    const QString plain = StringDyXMLURLStringExtensions::unpercentEscapeString(name);
    // A name whose escapes do not read stays as written.
    return plain.isNull() ? name : plain;
}

std::optional<platform::AttributedString> attributedLabelString(const Attendee& attendee)
{
    // A name of blanks (a person without names has one) is no label.
    const QString label = labelString(attendee);
    // Trimming serves the test alone; a label that passes keeps its own leading and trailing
    // blanks.
    if (label.trimmed().isEmpty())
        return std::nullopt;
    return platform::AttributedString(label);
}

// ---- Either

std::shared_ptr<platform::Image> image(const platform::Object& element)
{
    // The cast pointer has the static type Attachment, so overload resolution picks the typed
    // form. Passing element itself would call this function again without end.
    if (const auto* attachment = dynamic_cast<const Attachment*>(&element))
        return image(*attachment);
    if (const auto* attendee = dynamic_cast<const Attendee*>(&element))
        return image(*attendee);
    return nullptr;
}

QString urlString(const platform::Object& element)
{
    if (const auto* attachment = dynamic_cast<const Attachment*>(&element))
        return urlString(*attachment);
    if (const auto* attendee = dynamic_cast<const Attendee*>(&element))
        return urlString(*attendee);
    return QString();
}

// An element without a label and an object of another type both give nullopt, so a caller cannot
// tell them apart by the result.
std::optional<platform::AttributedString> attributedLabelString(const platform::Object& element)
{
    if (const auto* attachment = dynamic_cast<const Attachment*>(&element))
        return attributedLabelString(*attachment);
    if (const auto* attendee = dynamic_cast<const Attendee*>(&element))
        return attributedLabelString(*attendee);
    return std::nullopt;
}

} // namespace AttachmentDrawingExtensions
