/*
 * Builds the priority, status and attachment menus from an event's current state and keeps nothing
 * between calls. attachmentMenu passes each attendee and attachment to addAttachmentToMenu, which
 * asks the matching customMenu overload for a submenu. Commands made through addItem carry the
 * event or attachment they act on, while priority and status items carry only a number. The
 * address book is an optional plug-in: without it attendees are still listed, but they have no
 * submenu.
 */
#include "daybrook/views/EventMenuExtensions.h"

#include "daybrook/interchange/DyABSupport.h"
#include "daybrook/views/AttachmentDrawingExtensions.h"
#include "daybrook/views/DyPriorityColors.h"
#include "daybrook/views/DyPriorityImage.h"
#include "daybrook/views/EventImageExtensions.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Attendee.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/StringDyXMLStringExtensions.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Image.h"
#include "platform/ui/Menu.h"

#include <QUrl>

using platform::Menu;
using platform::MenuItem;

namespace EventMenuExtensions {

namespace {

QString text(const QString& key) { return platform::StringsTable::localizedString(key); }

// The title is the key into the strings table, so it must stay the same as the table's entry. The
// action is the selector text the responder is found by, and the represented object tells that
// responder which event or attachment is meant.
std::shared_ptr<MenuItem> addItem(Menu& menu, const char* title, const char* action, const QVariant& object)
{
    auto item = menu.addItemWithTitle(text(QString::fromUtf8(title)), QString::fromLatin1(action));
    item->setRepresentedObject(object);
    return item;
}

// Menus show the smaller variants of the person and link pictures, and no
// picture above 48 points.
std::shared_ptr<platform::Image> menuImage(std::shared_ptr<platform::Image> image)
{
    if (!image)
        return nullptr;
    // If no image with the "Cell" name exists, the full picture is kept and the size limit below
    // still applies to it.
    if (image->name() == QLatin1String("Person") || image->name() == QLatin1String("html"))
        if (auto cell = platform::Image::imageNamed(image->name() + QStringLiteral("Cell")))
            image = cell;
    const platform::Size size = image->size();
    if (size.width <= 48 && size.height <= 48)
        return image;
    // A copy: the named image is shared by everything that draws it.
    const double scale = 48.0 / std::max(size.width, size.height);
    auto fitted = std::make_shared<platform::Image>(image->pixels());
    // One scale, taken from the longer side, keeps the proportions, and rounding down keeps both
    // sides within 48. A picture of 128 x 100 gets the scale 0.375 and becomes 48 x 37.
    fitted->setSize(platform::Size(std::floor(size.width * scale), std::floor(size.height * scale)));
    return fitted;
}

} // namespace

std::shared_ptr<Menu> priorityMenu(const Event& event)
{
    auto menu = std::make_shared<Menu>(text(QStringLiteral("Priority")));
    for (int type = 0; type <= 5; ++type) {
        // The untranslated name serves twice: as the key of the localized title and as the key of
        // the colour, so it must not be localized before colorForKey. Type 0 replaces it with the
        // title key "no priority" and gets no badge.
        const QString name = Event::priorityStringForType(type);
        auto item = menu->addItemWithTitle(text(type == 0 ? QStringLiteral("no priority") : name),
                                           QStringLiteral("setPriorityFromMenuItem:"), type);
        item->setState(type == event.priorityType() ? 1 : 0);
        if (type > 0)
            item->setImage(DyPriorityImage::imageWithPriority(type, DyPriorityColors::colorForKey(name), platform::Size(14, 14)));
    }
    return menu;
}

// The result is null when the event has no status table, so a caller has to check it before use.
std::shared_ptr<Menu> statusMenu(const Event& event)
{
    const EventStatusTable* table = event.statusTable();
    if (!table)
        return nullptr;
    auto menu = std::make_shared<Menu>(text(QStringLiteral("Status")));
    // The dictionary lists the names in the order of their numbers.
    const EventStatusTable::Dictionary statuses = table->dictionary();
    for (const QString& key : statuses.keys()) {
        // The number stored under the name goes out with the item and is compared with the event's
        // own status. The name is only shown, so a translated title does not affect which status
        // is set.
        const int type = statuses.value(key);
        auto item = menu->addItemWithTitle(text(key), QStringLiteral("setStatusFromMenuItem:"), type);
        item->setState(type == event.statusType() ? 1 : 0);
        item->setImage(EventImageExtensions::statusImageForType(event, type, true));
    }
    return menu;
}

// The kind of the element is found by casting. Null, or an object that is neither an attendee nor
// an attachment, adds no item at all.
void addAttachmentToMenu(const std::shared_ptr<platform::Object>& element, Menu& menu)
{
    std::shared_ptr<platform::Image> image;
    std::shared_ptr<Menu> submenu;
    QString title;
    if (const auto attendee = std::dynamic_pointer_cast<Attendee>(element)) {
        title = AttachmentDrawingExtensions::labelString(*attendee);
        image = AttachmentDrawingExtensions::addressBookImage(*attendee);
        submenu = customMenu(attendee);
    } else if (const auto attachment = std::dynamic_pointer_cast<Attachment>(element)) {
        title = AttachmentDrawingExtensions::labelString(*attachment);
        image = AttachmentDrawingExtensions::addressBookImage(*attachment);
        submenu = customMenu(attachment);
    } else {
        return;
    }
    // A null label becomes an empty one, so the item is still added and its submenu stays
    // reachable.
    auto item = menu.addItemWithTitle(title.isNull() ? QString(QLatin1String("")) : title, QStringLiteral("openAttachmentFromMenu:"));
    item->setImage(menuImage(image));
    // The submenu may be null, for example for an attendee without an e-mail address whose record
    // gives no menu.
    item->setSubmenu(submenu);
}

// A null event gives an empty titled menu, not a null pointer. With an event the menu holds at
// least "Add Attachment...", which depends on neither the address book nor existing entries.
std::shared_ptr<Menu> attachmentMenu(const std::shared_ptr<Event>& event)
{
    auto menu = std::make_shared<Menu>(text(QStringLiteral("Attachments")));
    if (!event)
        return menu;
    const QVariant object = platform::toVariant(event);
    const bool addressBook = bool(DyABSupport::sharedAddressBook());
    const auto& attendees = event->attendees();
    const auto& attachments = event->attachments();
    if (addressBook)
        addItem(*menu, "Add Attendee...", "addAttendeeFromMenuItem:", object);
    for (const auto& attendee : attendees)
        addAttachmentToMenu(attendee, *menu);
    // The commands for all attendees appear from two attendees on; for a single one its own item
    // is enough. The attachments below follow the same rule.
    if (attendees.size() > 1) {
        addItem(*menu, "Send As Email To All Attendees", "sendEmailToAllAttendees:", object);
        addItem(*menu, "Delete All Attendees", "deleteAllAttendeesFromMenu:", object);
    }
    // The separator needs something above it. Without the address book and without attendees the
    // menu starts directly with "Add Attachment...".
    if (addressBook || !attendees.empty())
        menu->addItem(MenuItem::separatorItem());
    addItem(*menu, "Add Attachment...", "addAttachmentFromMenuItem:", object);
    for (const auto& attachment : attachments)
        addAttachmentToMenu(attachment, *menu);
    if (attachments.size() > 1) {
        addItem(*menu, "Open All Attachments", "openAllAttachmentsFromMenu:", object);
        addItem(*menu, "Delete All Attachments", "deleteAllAttachmentsFromMenu:", object);
    }
    return menu;
}

std::shared_ptr<Menu> customMenu(const std::shared_ptr<Attachment>& attachment)
{
    if (!attachment)
        return nullptr;
    auto menu = std::make_shared<Menu>(text(QStringLiteral("Attachment Submenu")));
    const QVariant object = platform::toVariant(attachment);
    addItem(*menu, "Open Attachment", "openAttachmentByMenuItem:", object);
    const QString href = attachment->href();
    // Only a "file:" URL counts as a local file. A web link, or a bare path without a scheme, gets
    // Open and Delete but no Reveal.
    if (!href.isEmpty() && QUrl(href).isLocalFile())
        addItem(*menu, "Reveal in File Manager", "revealAttachmentFromMenuInFileManager:", object);
    addItem(*menu, "Delete Attachment", "deleteAttachmentFromMenu:", object);
    return menu;
}

// Tries the most exact source first: the record named by src, then a record found by the e-mail
// address in href, then the address book's own menu for the attendee, and last the address used as
// an id. Each step that yields no menu falls through to the next.
std::shared_ptr<Menu> customMenu(const std::shared_ptr<Attendee>& attendee)
{
    if (!attendee)
        return nullptr;
    const QString recordId = StringDyXMLStringExtensions::addressBookUID(attendee->src());
    if (!recordId.isEmpty())
        if (auto menu = customMenu(recordId))
            return menu;
    const QString address = StringDyXMLStringExtensions::emailAddress(attendee->href());
    const auto addressBook = DyABSupport::sharedAddressBook();
    // The remaining steps all need both an address and the address book. An attendee without an
    // address therefore never reaches menuForAttendee.
    if (address.isEmpty() || !addressBook)
        return nullptr;
    if (const ABRecordRef record = addressBook->searchWithString(address)) {
        // The search gives a record reference, but menus are asked for by id, so the id is first
        // taken out of the record's URI.
        const QString id = StringDyXMLStringExtensions::addressBookUID(addressBook->uriForRecord(record));
        if (auto menu = addressBook->menuForRecordID(id))
            return menu;
    }
    if (auto menu = addressBook->menuForAttendee(attendee))
        return menu;
    return customMenu(address);
}

std::shared_ptr<Menu> customMenu(const QString& recordOrAddress)
{
    const auto addressBook = DyABSupport::sharedAddressBook();
    return addressBook && !recordOrAddress.isEmpty() ? addressBook->menuForRecordID(recordOrAddress) : nullptr;
}

} // namespace EventMenuExtensions
