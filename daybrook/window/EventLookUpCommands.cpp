// The selected item handed to the outside world: mailed to one or all of its
// attendees through the user's mail program, added to the web calendar, its
// place looked up on the web map.

#include "daybrook/window/EventLookUpCommands.h"

#include "daybrook/window/CalendarWindowController.h"

#include "daybrook/window/DyMessageWindowSupport.h"
#include "daybrook/interchange/ABRecord.h"
#include "daybrook/interchange/DyABSupport.h"
#include "daybrook/interchange/Event+DyGoogleExtensions.h"
#include "daybrook/interchange/EventSendMail.h"
#include "daybrook/views/AttachmentDrawingExtensions.h"
#include "daybrookLogic/Attendee.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/StringDyXMLStringExtensions.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Menu.h"
#include "platform/ui/URLOpener.h"

namespace {

QString text(const char* key)
{
    return platform::StringsTable::localizedString(QString::fromLatin1(key));
}

// The page that offers the web calendar's link to follow, for those who
// read links in the program's own message window.
QString sendToGooglePage(const QUrl& url)
{
    // The address is percent-encoded and then HTML-escaped, so a quote can't end the attribute and
    // an ampersand stays part of the link. Both values go into a single arg call because it fills
    // the markers in one pass: in chained calls an encoded comma, "%2C", would be mistaken for the
    // marker "%2".
    return QStringLiteral("<html><body><div style=\"margin-top:3em\" align=\"center\">"
                          "<a href=\"%1\" style=\"border:0\">%2</a></div></body></html>")
        .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), text("Send To Google").toHtmlEscaped());
}

} // namespace

// The table is built on the first call and then shared. The names, with their colons, are the same
// strings validateLookUpItem compares, so a command added here needs a branch there or its
// validation answers nothing.
const NamedCommands<EventLookUpCommands>& EventLookUpCommands::namedCommands()
{
    static const NamedCommands<EventLookUpCommands> commands{
        {QStringLiteral("sendToGoogle:"), &EventLookUpCommands::sendToGoogle},
        {QStringLiteral("findGoogleMap:"), &EventLookUpCommands::findGoogleMap},
        {QStringLiteral("sendEmailToAttendee:"), &EventLookUpCommands::sendEmailToAttendee},
        {QStringLiteral("sendEmailToAllAttendees:"), &EventLookUpCommands::sendEmailToAllAttendees},
    };
    return commands;
}

std::optional<bool> EventLookUpCommands::validateLookUpItem(const QString& action) const
{
    if (action == QLatin1String("sendToGoogle:"))
        return m_window.selectedEvent() != nullptr;
    if (action == QLatin1String("findGoogleMap:")) {
        const auto event = m_window.selectedEvent();
        return event && !event->location().isEmpty();
    }
    // The mail commands are enabled without looking at the selection; they check it themselves
    // when they run and do nothing without an event.
    if (action == QLatin1String("sendEmailToAttendee:") || action == QLatin1String("sendEmailToAllAttendees:"))
        return true;
    return std::nullopt;
}

void EventLookUpCommands::sendToGoogle(platform::Object*)
{
    const auto event = m_window.selectedEvent();
    // A default QUrl is invalid, so the one check below covers both no selection and an event that
    // yields no usable address.
    const QUrl url = event ? DyGoogleExtensions::googleActionURL(*event) : QUrl();
    if (!url.isValid())
        return;
    const auto messages = DyMessageWindowSupport::sharedMessageController();
    // Both the message controller and the setting are needed for the link page; if either is
    // absent the browser opens the address directly.
    if (messages && platform::UserDefaults::standard().boolForKey(QStringLiteral("OpenURLWithWebKit")))
        messages->showMessage(sendToGooglePage(url), text("Send To Google"), url);
    else
        platform::URLOpener::openURL(url);
}

void EventLookUpCommands::findGoogleMap(platform::Object*)
{
    const auto event = m_window.selectedEvent();
    const QUrl url = event ? DyGoogleExtensions::googleMapActionURL(*event) : QUrl();
    if (url.isValid())
        platform::URLOpener::openURL(url);
}

// The recipient comes from the menu item that sent the command, so any other sender ends the call
// without a mail.
void EventLookUpCommands::sendEmailToAttendee(platform::Object* sender)
{
    const auto event = m_window.selectedEvent();
    const auto addressBook = DyABSupport::sharedAddressBook();
    const auto* item = dynamic_cast<platform::MenuItem*>(sender);
    if (!event || !addressBook || !item)
        return;
    const QVariant represented = item->representedObject();
    QString address;
    // A string is used as the address unchanged. Anything else is tried as an address-book record,
    // and if that gives no record the address stays empty and nothing is sent.
    if (represented.typeId() == QMetaType::QString) {
        address = represented.toString();
    } else if (const auto record = platform::fromVariant<ABRecordRef>(represented)) {
        address = addressBook->defaultEmailAddressForRecord(record);
        // A group is addressed by its name.
        if (address.isEmpty())
            address = addressBook->defaultGroupNameForRecord(record);
    }
    if (!address.isEmpty())
        sendEmail(event, {address});
}

void EventLookUpCommands::sendEmailToAllAttendees(platform::Object*)
{
    const auto event = m_window.selectedEvent();
    if (!event)
        return;
    // Without the address book each attendee is mailed at the address it holds.
    const auto addressBook = DyABSupport::sharedAddressBook();
    QStringList recipients;
    for (const auto& attendee : event->attendees()) {
        if (!attendee)
            continue;
        const QString uid = AttachmentDrawingExtensions::addressBookUID(*attendee);
        // The address book is searched only when the attendee has an identifier. A record that is
        // found takes over: if it has no e-mail address, its group name is tried next and the
        // attendee's own href isn't. The href serves attendees without a record.
        const ABRecordRef record = uid.isEmpty() || !addressBook ? nullptr : addressBook->searchWithString(uid);
        QString address = record ? addressBook->defaultEmailAddressForRecord(record)
                                 : StringDyXMLStringExtensions::emailAddress(attendee->href());
        if (address.isEmpty() && record)
            address = addressBook->defaultGroupNameForRecord(record);
        // The same person twice is mailed twice, as the item lists them.
        if (!address.isEmpty())
            recipients << address;
    }
    // The only sign of this outcome is the log entry; no alert is shown.
    if (recipients.isEmpty()) {
        platform::log(QStringLiteral("no recipients found to send as email"));
        return;
    }
    sendEmail(event, recipients);
}

void EventLookUpCommands::sendEmail(const std::shared_ptr<Event>& event, const QStringList& recipients)
{
    // The setting is phrased as a refusal, so it is inverted here: NeverSendAttachments true gives
    // SendAttachments false. The event itself is attached either way.
    const QVariantMap info{
        {QStringLiteral("SendInBackground"), false},
        {QStringLiteral("SendEventAttachment"), true},
        {QStringLiteral("SendAttachments"), !platform::UserDefaults::standard().boolForKey(QStringLiteral("NeverSendAttachments"))},
        {QStringLiteral("Recipients"), recipients}};
    QVariantMap errors;
    const auto mailer = EventSendMail::sharedMailer();
    if (mailer && mailer->sendEmailWithUserInfo(event, info, &errors))
        return;
    // Without a mailer nothing has filled the errors, so the text is replaced below by one that
    // names the cause.
    QString message = errors.value(QStringLiteral("NSPlatformScriptErrorMessage")).toString();
    if (!mailer)
        message = text("E-mail can't be sent: no mail program is set up.");
    // Not a sheet: the mail program's failure concerns no one window.
    platform::Alert::beginSheetModalForWindow(
        {platform::Alert::Style::Informational, text("Error while sending mail"), message, {text("Ok")}}, nullptr,
        [weak = m_window.weak_from_this()](int returnCode) {
            if (const auto window = std::dynamic_pointer_cast<CalendarWindowController>(weak.lock()))
                window->lookUps().emailError(returnCode);
        });
}

void EventLookUpCommands::emailError(int) {}
