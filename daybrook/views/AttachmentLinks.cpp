/*
 * Turns file paths into attachments, sorts elements into an event's two lists, and opens or
 * reveals addresses. Addresses are built from resolved paths, and revealing resolves the path once
 * more, as a link may have changed since. The two functions that act on an address check its URL
 * first and report by their result whether they went ahead.
 */
#include "daybrook/views/AttachmentLinks.h"

#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Attendee.h"
#include "daybrookLogic/Event.h"
#include "platform/core/PathText.h"
#include "platform/core/URLText.h"
#include "platform/ui/URLOpener.h"

namespace AttachmentLinks {

QString fileAddress(const QString& path)
{
    // Resolving comes before the URL is made, so two paths that lead to one file through links get
    // the same address.
    return DyDocumentLocation::absoluteString(platform::URLText::fileURLWithPath(DyDocumentLocation::resolvedPath(path)));
}

std::vector<std::shared_ptr<Attachment>> fileAttachments(const QStringList& paths)
{
    std::vector<std::shared_ptr<Attachment>> attachments;
    for (const QString& path : paths) {
        auto attachment = std::make_shared<Attachment>();
        attachment->setHref(fileAddress(path));
        // The name comes from the path as given, not from the resolved one: a link "plan.txt" to
        // another file is still called "plan".
        attachment->setSummary(platform::AttributedString(
            platform::PathText::stringByDeletingPathExtension(platform::PathText::lastPathComponent(path)),
            DyXMLUserDefaultAttributes::defaultXMLUserAttributes()));
        attachments.push_back(std::move(attachment));
    }
    return attachments;
}

void addElements(Event& event, const std::vector<std::shared_ptr<platform::Object>>& elements)
{
    for (const auto& element : elements) {
        // The type decides the list. A null element, or one that is neither an Attendee nor an
        // Attachment, fails both casts and is passed over.
        if (auto attendee = std::dynamic_pointer_cast<Attendee>(element))
            event.addToAttendees(attendee);
        else if (auto attachment = std::dynamic_pointer_cast<Attachment>(element))
            event.addToAttachments(attachment);
    }
}

void removeElements(Event& event, const std::vector<std::shared_ptr<platform::Object>>& elements)
{
    for (const auto& element : elements) {
        // The same sorting as in addElements, so a list added there can be taken out again here.
        if (auto attendee = std::dynamic_pointer_cast<Attendee>(element))
            event.removeFromAttendees(attendee);
        else if (auto attachment = std::dynamic_pointer_cast<Attachment>(element))
            event.removeFromAttachments(attachment);
    }
}

bool openAddress(const QString& address)
{
    // Empty text becomes a default QUrl, which is invalid, and so takes the same way out as text
    // that makes no URL.
    const QUrl url = address.isEmpty() ? QUrl() : platform::URLText::urlWithString(address);
    if (!url.isValid())
        return false;
    platform::URLOpener::openURL(url);
    return true;
}

bool revealAddress(const QString& address)
{
    const QUrl url = address.isEmpty() ? QUrl() : platform::URLText::urlWithString(address);
    // A web address is a valid URL but not a local file, and there is nothing to select for it.
    if (!url.isValid() || !url.isLocalFile())
        return false;
    platform::URLOpener::selectFile(DyDocumentLocation::resolvedPath(url.toLocalFile()));
    return true;
}

} // namespace AttachmentLinks
