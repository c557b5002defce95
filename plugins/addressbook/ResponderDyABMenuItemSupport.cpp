/*
 * Handlers behind the address book's menu items. Each takes its input from the chosen item, either
 * the object the item represents or the text of its title, and passes it on to the log, the
 * pasteboard, the URL opener, the screen info window or the shared address book support. They keep
 * no state between calls. A sender that is no menu item gives a null variant or a null string, so
 * a handler needs no check of its own for it. registerActions ties the handlers to their action
 * names.
 */
#include <plugins/addressbook/ResponderDyABMenuItemSupport.h>

#include <plugins/addressbook/ABAddressBook.h>
#include <plugins/addressbook/AddressBookSupport.h>
#include <plugins/addressbook/DyScreenInfoWindow.h>

#include <daybrookLogic/Attendee.h>
#include <platform/core/KeyValueCoding.h>
#include <platform/core/Log.h>
#include <platform/core/RTFText.h>
#include <platform/ui/Menu.h>
#include <platform/ui/Pasteboard.h>
#include <platform/ui/Responder.h>
#include <platform/ui/URLOpener.h>

#include <QUrl>

namespace AddressBookPlugIn::ResponderDyABMenuItemSupport {

namespace {

using platform::Object;
using platform::Responder;

QVariant representedObject(Object* sender)
{
    // The cast gives null for a null sender as well as for one of another class, so both end in
    // the null variant.
    const auto* item = dynamic_cast<platform::MenuItem*>(sender);
    return item ? item->representedObject() : QVariant();
}

// The value an item's title shows: what follows the label's ": ".
QString titleText(Object* sender)
{
    const auto* item = dynamic_cast<platform::MenuItem*>(sender);
    if (!item)
        return QString();
    // The first separator counts, so a value may hold further ones: "Work: 555: 12" is cut at 4
    // and gives "555: 12". A title without a separator is taken whole.
    const qsizetype colon = item->title().indexOf(QLatin1String(": "));
    return colon < 0 ? item->title() : item->title().mid(colon + 2);
}

// Cards come from outside: only web pages open, never a local file or
// another program's handler.
void urlSelected(Responder&, Object* sender)
{
    const QUrl url = representedObject(sender).toUrl();
    // A null variant turns into an empty URL, which is not valid, so an item without a URL ends
    // here without a log line.
    if (!url.isValid())
        return;
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
        platform::log(QStringLiteral("address book: a web address %1 that is no web page is not opened").arg(url.toString()));
        return;
    }
    platform::URLOpener::openURL(url);
}

void openInAddressBook(Responder&, Object* sender)
{
    const auto support = AddressBookSupport::sharedABSupport();
    const auto record = platform::fromVariant<ABRecordRef>(representedObject(sender));
    if (support && record)
        support->openRecordLink(support->uriForRecord(record));
}

void addToAddressBook(Responder&, Object* sender)
{
    const auto attendee = platform::fromVariant<std::shared_ptr<Attendee>>(representedObject(sender));
    const auto support = AddressBookSupport::sharedABSupport();
    if (!attendee || !support) {
        platform::log(QStringLiteral("address book: no attendee to add"));
        return;
    }
    const ABRecordRef record = support->abRecordForAttendee(*attendee);
    if (!record) {
        platform::log(QStringLiteral("can't create AddressBook record for attendee: %1").arg(attendee->description()));
        return;
    }
    // The identifier is read only after addRecord has succeeded, so the link is opened just for a
    // record that was added and has an identifier.
    if (ABAddressBook::sharedAddressBook().addRecord(record) && !record->uniqueId().isEmpty())
        support->openRecordLink(support->uriForRecord(record));
}

void copyAddressLabel(Responder&, Object* sender)
{
    const QString text = representedObject(sender).toString();
    if (text.isEmpty())
        return;
    const auto pasteboard = platform::Pasteboard::generalPasteboard();
    // The same text is offered in two forms, plain and RTF, so the program pasting can take the
    // one it supports. Both types are declared before either is filled.
    pasteboard->declareTypes({platform::StringPboardType, platform::RTFPboardType}, nullptr);
    pasteboard->setString(text, platform::StringPboardType);
    pasteboard->setData(RTFText::rtfWithString(text), platform::RTFPboardType);
}

void aimSelected(Responder&, Object* sender) { platform::log(QStringLiteral("abAIMSelected: %1").arg(titleText(sender))); }

void phoneSelected(Responder&, Object* sender) { DyScreenInfoWindow::showString(titleText(sender)); }

// The address is the URL's path, escaped: a card's address never adds
// parameters ("?attach=…") to the mail.
void emailSelected(Responder&, Object* sender)
{
    const QString address = titleText(sender);
    // Checked before the URL is built, since a URL of the scheme alone, "mailto:", would still
    // count as valid below.
    if (address.isEmpty())
        return;
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // DecodedMode takes percent signs literally as well: "%3F" in an address becomes "%253F" and
    // cannot turn into a question mark later.
    url.setPath(address, QUrl::DecodedMode);
    if (url.isValid())
        platform::URLOpener::openURL(url);
}

} // namespace

void registerActions()
{
    // The names, colon included, have to match the action names of the menu items exactly.
    Responder::registerSharedAction(QStringLiteral("abURLSelected:"), urlSelected);
    Responder::registerSharedAction(QStringLiteral("abOpenInAddressBook:"), openInAddressBook);
    Responder::registerSharedAction(QStringLiteral("abAddToAddressBook:"), addToAddressBook);
    Responder::registerSharedAction(QStringLiteral("abCopyAddressLabel:"), copyAddressLabel);
    Responder::registerSharedAction(QStringLiteral("abAIMSelected:"), aimSelected);
    Responder::registerSharedAction(QStringLiteral("abPhoneSelected:"), phoneSelected);
    Responder::registerSharedAction(QStringLiteral("abEmailSelected:"), emailSelected);
}

} // namespace AddressBookPlugIn::ResponderDyABMenuItemSupport
