/*
 * Exercises the look-up commands of a calendar window: mail to attendees, the web calendar page
 * and the map of an item's place. Commands are sent to the window as menu actions, and doubles for
 * the mailer, the address book, the message window and the URL opener record what comes out, so
 * nothing leaves the test. Those doubles are installed globally in SetUp and must be taken out
 * again in TearDown. The window and the fixture share one appointment, so a test changes the
 * selected item simply by editing m_event.
 */
#include "daybrook/window/EventLookUpCommands.h"

#include "daybrook/window/CalendarWindowController.h"

#include "daybrook/interchange/ABRecord.h"
#include "daybrook/interchange/Event+DyGoogleExtensions.h"
#include "daybrook/interchange/EventSendMail.h"
#include "daybrook/window/DyMessageWindowSupport.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Attendee.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Menu.h"
#include "platform/ui/URLOpener.h"

#include "support/Alerts.h"
#include "tests/daybrook/views/AddressBookDouble.h"

#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

// A window whose selected item the test chooses.
class LookUpWindow : public CalendarWindowController {
public:
    std::shared_ptr<Event> selectedEvent() const override { return event; }
    std::shared_ptr<Event> event;
};

// Records every request; fails with the script's message when told to.
class MailerDouble : public EventSendMail {
public:
    // The request is recorded before the outcome is decided, so a failed attempt counts in
    // requests as well. The errors map is written only on failure, and the caller must then have
    // passed one.
    bool sendEmailWithUserInfo(const std::shared_ptr<Event>& event, const QVariantMap& info, QVariantMap* errors) override
    {
        requests.push_back(info);
        events.push_back(event);
        if (failure.isEmpty())
            return true;
        errors->insert(QStringLiteral("NSPlatformScriptErrorMessage"), failure);
        return false;
    }
    std::vector<QVariantMap> requests;
    std::vector<std::shared_ptr<Event>> events;
    // Empty means that sending succeeds; any other text becomes the script's error message.
    QString failure;
};

// People found by record id, with an address or only a group's name.
class PeopleDouble : public AddressBookDouble {
public:
    // An empty address with a group name makes a record that can be reached only by its group. The
    // uid is the key the record is later searched by.
    ABRecordRef add(const QString& uid, const QString& address, const QString& group = QString())
    {
        auto record = ABRecord::newPerson();
        records[uid] = record;
        addresses[record.get()] = address;
        groups[record.get()] = group;
        return record;
    }
    // An exact lookup by uid, which gives a null record for anyone who was not added.
    ABRecordRef searchWithString(const QString& text) override { return records.value(text); }
    QString defaultEmailAddressForRecord(const ABRecordRef& record) override { return addresses.value(record.get()); }
    QString defaultGroupNameForRecord(const ABRecordRef& record) override { return groups.value(record.get()); }
    // Searches backwards from record to uid and builds the same form of link that the tests give
    // attendees as their src. A record that is not in the book gives an empty string.
    QString uriForRecord(const ABRecordRef& record) override
    {
        for (auto it = records.begin(); it != records.end(); ++it)
            if (it.value() == record)
                return QStringLiteral("addressbook://") + it.key();
        return {};
    }
    QHash<QString, ABRecordRef> records;
    // Keyed by raw pointer; the references held in records keep the objects alive, so the keys
    // stay valid.
    QHash<const ABRecord*, QString> addresses, groups;
};

class MessagesDouble : public DyMessageWindowSupport {
public:
    // Records only the page. The overload with a title fills all three lists, so their entries
    // match by index only as long as this shorter one is not used.
    void showMessage(const QString& html, const QUrl&) override { shown << html; }
    void showMessage(const QString& html, const QString& title, const QUrl& url) override
    {
        shown << html;
        titles << title;
        urls << url;
    }
    QStringList shown, titles;
    QList<QUrl> urls;
};

// The href is the attendee's own link, the src a link to an address book record. The src is left
// unset when none is given, so that the attendee has no record to look up.
std::shared_ptr<Attendee> attendee(const QString& href, const QString& src = QString())
{
    auto person = std::make_shared<Attendee>();
    person->setHref(href);
    if (!src.isEmpty())
        person->setSrc(src);
    return person;
}

class EventLookUpCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window = std::make_shared<LookUpWindow>();
        m_mailer = std::make_shared<MailerDouble>();
        m_people = std::make_shared<PeopleDouble>();
        m_messages = std::make_shared<MessagesDouble>();
        EventSendMail::install(m_mailer);
        DyABSupport::setSharedAddressBook(m_people);
        DyMessageWindowSupport::install(m_messages);
        // Returning true reports the link as opened, so no browser is started. The handler
        // captures this, so it must not outlive the fixture; the previous one is kept for TearDown
        // to put back.
        m_previousOpener = platform::URLOpener::setHandler([this](const QUrl& url) {
            m_opened << url;
            return true;
        });
        m_event = std::make_shared<Appointment>();
        m_event->setSummary(platform::AttributedString(QStringLiteral("Budget & plans")));
        m_event->setLocation(QStringLiteral("Rue de Rivoli 1, Paris"));
        // The window holds the same object as m_event, not a copy, so later changes to attendees
        // or location are seen by the commands at once.
        m_window->event = m_event;
    }
    void TearDown() override
    {
        platform::URLOpener::setHandler(m_previousOpener);
        EventSendMail::install(nullptr);
        DyABSupport::setSharedAddressBook(nullptr);
        DyMessageWindowSupport::install(nullptr);
        // User defaults outlive a test. Left set, these two would turn off attachments or redirect
        // links in the tests that run afterwards.
        for (const char* key : {"NeverSendAttachments", "OpenURLWithWebKit"})
            platform::UserDefaults::standard().removeObjectForKey(QString::fromLatin1(key));
        closeAlerts();
    }

    // Sends the action with a menu item as its sender, since the commands for one attendee read
    // their target from the represented object. The result says only that the window handled the
    // action: it is true even when no mail was sent or no link opened.
    bool perform(const QString& action, const QVariant& represented = QVariant())
    {
        platform::MenuItem item(QStringLiteral("Look up"), action);
        item.setRepresentedObject(represented);
        return m_window->tryToPerform(action, &item);
    }

    // The at call throws for a request that was never made, so the tests assert the number of
    // requests first.
    QStringList recipients(std::size_t request) const
    {
        return m_mailer->requests.at(request).value(QStringLiteral("Recipients")).toStringList();
    }

    std::shared_ptr<LookUpWindow> m_window;
    std::shared_ptr<MailerDouble> m_mailer;
    std::shared_ptr<PeopleDouble> m_people;
    std::shared_ptr<MessagesDouble> m_messages;
    std::shared_ptr<Appointment> m_event;
    platform::URLOpener::Handler m_previousOpener;
    QList<QUrl> m_opened;
};

} // namespace

// Each attendee is mailed at the address book's address for their record,
// else at their own link's; a record without an address is mailed by its
// group's name; people without any address are left out, a person listed
// twice is mailed twice. The request attaches the item, and its files
// unless the user said never.
TEST_F(EventLookUpCommandsTest, MailToAllAttendeesGoesToEveryAddressFound)
{
    m_people->add(QStringLiteral("ada-id"), QStringLiteral("ada@work.example"));
    m_people->add(QStringLiteral("team-id"), QString(), QStringLiteral("Design Team"));
    // Five attendees give four recipients. The first has a record, whose work address wins over
    // the home address in the link. The second has no record, so the link's address is used. The
    // third has a record without an address, so its group name is used even though the link has
    // one. The fourth has no usable address and is dropped, and the fifth repeats the second and
    // is kept.
    m_event->setAttendees({attendee(QStringLiteral("mailto:ada@home.example"), QStringLiteral("addressbook://ada-id")),
                           attendee(QStringLiteral("mailto:bob@example.org")),
                           attendee(QStringLiteral("mailto:team@example.org"), QStringLiteral("addressbook://team-id")),
                           attendee(QStringLiteral("no address at all")),
                           attendee(QStringLiteral("mailto:bob@example.org"))});
    ASSERT_TRUE(perform(QStringLiteral("sendEmailToAllAttendees:")));
    ASSERT_EQ(m_mailer->requests.size(), 1u);
    EXPECT_EQ(recipients(0), (QStringList{"ada@work.example", "bob@example.org", "Design Team", "bob@example.org"}));
    EXPECT_EQ(m_mailer->events[0], m_event);
    const QVariantMap request = m_mailer->requests[0];
    EXPECT_EQ(request.value("SendInBackground"), QVariant(false));
    EXPECT_EQ(request.value("SendEventAttachment"), QVariant(true));
    EXPECT_EQ(request.value("SendAttachments"), QVariant(true));
    EXPECT_FALSE(request.contains("Title"));
    EXPECT_TRUE(openAlerts().isEmpty());

    // The preference is read anew for each request, so it takes effect without a new window. It
    // turns off only the item's files; the item itself is still attached.
    platform::UserDefaults::standard().setObject(true, QStringLiteral("NeverSendAttachments"));
    ASSERT_TRUE(perform(QStringLiteral("sendEmailToAllAttendees:")));
    ASSERT_EQ(m_mailer->requests.size(), 2u);
    EXPECT_EQ(m_mailer->requests[1].value("SendAttachments"), QVariant(false));
    EXPECT_EQ(m_mailer->requests[1].value("SendEventAttachment"), QVariant(true));

    // Nobody with an address: a log line and no mail.
    platform::LogCapture log;
    // Replacing the attendees leaves nobody to mail. The action still counts as handled, and the
    // number of requests stays at 2.
    m_event->setAttendees({attendee(QStringLiteral("no address at all"))});
    ASSERT_TRUE(perform(QStringLiteral("sendEmailToAllAttendees:")));
    EXPECT_EQ(m_mailer->requests.size(), 2u);
    EXPECT_TRUE(log.contains(QStringLiteral("no recipients found to send as email")));
}

// Without the address book (the plug-in is not loaded) each attendee is
// mailed at the address of their own link.
TEST_F(EventLookUpCommandsTest, MailToAllAttendeesWithoutTheAddressBookUsesTheirOwnAddresses)
{
    DyABSupport::setSharedAddressBook(nullptr);
    // The first attendee's link to a record leads nowhere now, so the home address is used where
    // the test above expected the work address.
    m_event->setAttendees({attendee(QStringLiteral("mailto:ada@home.example"), QStringLiteral("addressbook://ada-id")),
                           attendee(QStringLiteral("mailto:bob@example.org")), attendee(QStringLiteral("no address at all"))});
    ASSERT_TRUE(perform(QStringLiteral("sendEmailToAllAttendees:")));
    ASSERT_EQ(m_mailer->requests.size(), 1u);
    EXPECT_EQ(recipients(0), (QStringList{"ada@home.example", "bob@example.org"}));
}

// One attendee: a text is the address itself, even for someone the address
// book does not know; a record gives its address or its group's name. A
// failed mail script shows its message as it is, never as a format.
TEST_F(EventLookUpCommandsTest, MailToOneAttendeeAndTheFailureAlert)
{
    const auto group = m_people->add(QStringLiteral("team-id"), QString(), QStringLiteral("Design Team"));
    const auto ada = m_people->add(QStringLiteral("ada-id"), QStringLiteral("ada@work.example"));
    // The type of the represented object decides how the recipient is found: a text is taken as
    // the address, while a record is resolved through the address book.
    ASSERT_TRUE(perform(QStringLiteral("sendEmailToAttendee:"), QStringLiteral("stranger@example.net")));
    ASSERT_TRUE(perform(QStringLiteral("sendEmailToAttendee:"), platform::toVariant(ada)));
    ASSERT_TRUE(perform(QStringLiteral("sendEmailToAttendee:"), platform::toVariant(group)));
    ASSERT_EQ(m_mailer->requests.size(), 3u);
    EXPECT_EQ(recipients(0), QStringList{"stranger@example.net"});
    EXPECT_EQ(recipients(1), QStringList{"ada@work.example"});
    EXPECT_EQ(recipients(2), QStringList{"Design Team"});

    // The percent sign, %@ and %1 would be altered or swallowed if the message were used as a
    // format string or passed through QString::arg. The alert has to show the text unchanged.
    m_mailer->failure = QStringLiteral("Mail refused: 100% of %@ %1 failed");
    ASSERT_TRUE(perform(QStringLiteral("sendEmailToAttendee:"), QStringLiteral("stranger@example.net")));
    const auto alerts = openAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]->text(), "Error while sending mail");
    EXPECT_EQ(alerts[0]->informativeText(), "Mail refused: 100% of %@ %1 failed");
    EXPECT_TRUE(alertButton(alerts[0], QStringLiteral("Ok")));
    // Closed here so that the check for open alerts at the end sees only what the last two
    // commands do.
    closeAlerts();

    // Without the address book, or without a selected item: nothing at all.
    DyABSupport::setSharedAddressBook(nullptr);
    // Even a plain address is not mailed without the address book, unlike the command for all
    // attendees, which falls back to their own links.
    ASSERT_TRUE(perform(QStringLiteral("sendEmailToAttendee:"), QStringLiteral("stranger@example.net")));
    DyABSupport::setSharedAddressBook(m_people);
    m_window->event = nullptr;
    ASSERT_TRUE(perform(QStringLiteral("sendEmailToAllAttendees:")));
    // Three successful requests and the failed one make 4; the last two commands added none.
    EXPECT_EQ(m_mailer->requests.size(), 4u);
    EXPECT_TRUE(openAlerts().isEmpty());
}

// The web calendar's page opens in the browser, or, when the user reads
// links in the program, as a page with the link in the message window; the
// map of the item's place opens in the browser. Both are enabled only when
// there is something to look up.
TEST_F(EventLookUpCommandsTest, WebCalendarAndMapLinksOpenForTheSelectedItem)
{
    // The answer is optional: true or false for a look-up command, and no value for an action that
    // is not one, such as copy, which leaves the decision to the caller.
    EXPECT_EQ(m_window->lookUps().validateLookUpItem(QStringLiteral("sendToGoogle:")), true);
    EXPECT_EQ(m_window->lookUps().validateLookUpItem(QStringLiteral("findGoogleMap:")), true);
    EXPECT_EQ(m_window->lookUps().validateLookUpItem(QStringLiteral("sendEmailToAllAttendees:")), true);
    EXPECT_FALSE(m_window->lookUps().validateLookUpItem(QStringLiteral("copy:")).has_value());

    ASSERT_TRUE(perform(QStringLiteral("sendToGoogle:")));
    ASSERT_TRUE(perform(QStringLiteral("findGoogleMap:")));
    ASSERT_EQ(m_opened.size(), 2);
    // The expected links come from the same helpers that build them for the item, so this checks
    // which link is opened and in which order, not how it is put together.
    EXPECT_EQ(m_opened[0], DyGoogleExtensions::googleActionURL(*m_event));
    EXPECT_EQ(m_opened[1], DyGoogleExtensions::googleMapActionURL(*m_event));
    EXPECT_TRUE(m_messages->shown.isEmpty());

    // From here on the calendar link goes to the message window, so the number of opened links has
    // to stay at 2.
    platform::UserDefaults::standard().setObject(true, QStringLiteral("OpenURLWithWebKit"));
    ASSERT_TRUE(perform(QStringLiteral("sendToGoogle:")));
    EXPECT_EQ(m_opened.size(), 2);
    ASSERT_EQ(m_messages->titles, QStringList{"Send To Google"});
    EXPECT_EQ(m_messages->urls, QList<QUrl>{DyGoogleExtensions::googleActionURL(*m_event)});
    // The link must be percent-encoded first and HTML-escaped second, so that an ampersand between
    // its parameters stands as an entity in the page and the link still works.
    EXPECT_TRUE(m_messages->shown[0].contains(
        DyGoogleExtensions::googleActionURL(*m_event).toString(QUrl::FullyEncoded).toHtmlEscaped()));
    EXPECT_TRUE(m_messages->shown[0].contains(QStringLiteral("margin-top:3em")));

    // Without a place the map command is disabled, and performing it regardless is handled but
    // opens nothing.
    m_event->setLocation(QString());
    EXPECT_EQ(m_window->lookUps().validateLookUpItem(QStringLiteral("findGoogleMap:")), false);
    ASSERT_TRUE(perform(QStringLiteral("findGoogleMap:")));
    m_window->event = nullptr;
    EXPECT_EQ(m_window->lookUps().validateLookUpItem(QStringLiteral("sendToGoogle:")), false);
    ASSERT_TRUE(perform(QStringLiteral("sendToGoogle:")));
    EXPECT_EQ(m_opened.size(), 2);
    // The preference for reading links in the program is still set, so a page for the missing item
    // would appear in the message window rather than the browser. Both counts are therefore
    // checked: 2 links opened and 1 page shown, as before.
    EXPECT_EQ(m_messages->shown.size(), 1);
}
