/*
 * Checks how a publishing login is kept in the keyring: under which entry it is filed, which
 * calendars get one and for which address it is given out. The tests write a small calendar tree
 * and hand logins to the fixture's controller. Where storage matters, the result is looked at from
 * two sides, by counting keyring items and by reading back through a second controller. The
 * keyring belongs to the suite and not to one test object, so a count covers one service or is
 * compared with an earlier count.
 */
#include "PublishingTestSupport.h"

#include "support/PrivateSessionBus.h"
#include "support/TestKeyring.h"

#include "platform/core/Log.h"
#include "platform/secrets/SecretStore.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/TextField.h"

namespace {

using platform::URLCredential;

// The service name holds the folder's address without a calendar's file name, so calendars
// published into one folder lead to the same entry.
const QString kFolder = QStringLiteral("daybrook DAV Access : https://dav.test/calendars");

// Logins of publishing folders in GNOME Keyring on a private bus.
class PublishingLoginsTest : public KeyringSuite<PublishingTest> {
protected:
    void SetUp() override
    {
        // The skip comes before the base set-up, so nothing is prepared without a Secret Service.
        // The base TearDown still runs after a skip.
        if (!keyring->isRunning())
            GTEST_SKIP() << "no Secret Service for this test: " << qPrintable(keyring->reason());
        PublishingTest::SetUp();
        // SecretStore also works in memory, and the keyring counts would then say nothing about
        // it.
        ASSERT_TRUE(platform::SecretStore::isPersistent());
    }

    void save(const QString& uid, const URLCredential& login, int type = DyPublishDAV)
    {
        controller->setCalendar(calendar(uid));
        controller->prepareTransaction();
        // Preparing sets the pop-up from the calendar, so the type is chosen after it or would be
        // overwritten.
        controller->sendTypeButton().selectItemWithTag(type);
        controller->saveCredential(login);
    }
    std::optional<URLCredential> read(const QString& uid)
    {
        // A controller that already holds a login returns it without asking the store, so a new
        // one is needed to see what was stored.
        auto fresh = std::make_shared<DyPublishingController>();
        fresh->setCalendar(calendar(uid));
        fresh->prepareTransaction();
        return fresh->credential();
    }
    // Matches the service alone, so the entries of different users of a folder are counted
    // together.
    static int entries(const QString& service) { return keyring->itemCount({{QStringLiteral("service"), service}}); }

};

TEST_F(PublishingLoginsTest, OneEntryPerFolderAndUserWhosePasswordReadsBackAndIsReplaced)
{
    writeTree({QStringLiteral("uid=\"a\" name=\"A\" publicType=\"WebDAV\" publicURL=\"https://dav.test/calendars\" publicName=\"A\" login=\"ann\""),
               QStringLiteral("uid=\"b\" name=\"B\" publicURL=\"https://dav.test/calendars\" publicName=\"B\" login=\"ann\""),
               QStringLiteral("uid=\"c\" name=\"C\" publicURL=\"https://dav.test/calendars\" login=\"bob\"")});
    const QString password = QStringLiteral("pässwörd € ✓");
    save(QStringLiteral("a"), URLCredential(QStringLiteral("ann"), password, URLCredential::Permanent));
    save(QStringLiteral("b"), URLCredential(QStringLiteral("ann"), password, URLCredential::Permanent));
    EXPECT_EQ(entries(kFolder), 1) << "two calendars of one folder and user share the entry";
    EXPECT_EQ(keyring->itemCount({{QStringLiteral("service"), kFolder}, {QStringLiteral("account"), QStringLiteral("ann")}}), 1);
    const auto a = read(QStringLiteral("a"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->user(), QStringLiteral("ann"));
    EXPECT_EQ(a->password(), password) << "characters outside ASCII read back as typed";
    EXPECT_EQ(a->persistence(), URLCredential::Permanent);

    // A changed password takes the place of the old one.
    save(QStringLiteral("b"), URLCredential(QStringLiteral("ann"), QStringLiteral("new"), URLCredential::Permanent));
    EXPECT_EQ(entries(kFolder), 1);
    // Saved through b and read through a, which shows that both calendars use the one entry.
    EXPECT_EQ(read(QStringLiteral("a"))->password(), QStringLiteral("new"));

    // Another user of the folder has an entry of their own; no user name, none.
    save(QStringLiteral("c"), URLCredential(QStringLiteral("bob"), QStringLiteral("bobs"), URLCredential::Permanent));
    // The count stays at 2, ann and bob, and c still reads bob's password.
    save(QStringLiteral("c"), URLCredential(QString(), QStringLiteral("nobody"), URLCredential::Permanent));
    EXPECT_EQ(entries(kFolder), 2);
    EXPECT_EQ(read(QStringLiteral("c"))->password(), QStringLiteral("bobs"));

    // A login already held is used as it is: the store is not asked.
    controller->setCredential(URLCredential(QStringLiteral("ann"), QStringLiteral("typed"), URLCredential::Permanent));
    // The store holds "new" for ann at this point, so reading "typed" shows that the held login
    // survived both calls.
    controller->setCalendar(calendar(QStringLiteral("a")));
    controller->prepareTransaction();
    EXPECT_EQ(controller->credential()->password(), QStringLiteral("typed"));
}

TEST_F(PublishingLoginsTest, UnpublishedAndNetSpaceCalendarsKeepNothing)
{
    writeTree({QStringLiteral("uid=\"u\" name=\"Unpublished\" login=\"ann\""),
               QStringLiteral("uid=\"n\" name=\"Hosted\" publicType=\"NetSpace\" publicURL=\"https://dav.test/hosted\" login=\"ann\"")});
    // Other tests may have left entries in the keyring, so the total is compared with this count
    // and not with zero.
    const int before = keyring->itemCount({});
    platform::LogCapture log;
    // u has no publicURL, hence no folder to file a login under; n has one, but its NetSpace type
    // rules it out.
    save(QStringLiteral("u"), URLCredential(QStringLiteral("ann"), QStringLiteral("pw"), URLCredential::Permanent));
    save(QStringLiteral("n"), URLCredential(QStringLiteral("ann"), QStringLiteral("pw"), URLCredential::Permanent), DyPublishNetSpace);
    EXPECT_EQ(keyring->itemCount({}), before);
    EXPECT_FALSE(read(QStringLiteral("u")));
    EXPECT_FALSE(read(QStringLiteral("n")));
    EXPECT_FALSE(log.contains(QStringLiteral("pw")));
}

TEST_F(PublishingLoginsTest, TheLoginAnswersOnlyForThePublishingAddress)
{
    writeTree({QStringLiteral("uid=\"a\" name=\"A\" publicURL=\"https://dav.test/calendars\" publicName=\"A\" login=\"ann\"")});
    controller->setCalendar(calendar(QStringLiteral("a")));
    controller->prepareTransaction();
    const URLCredential login(QStringLiteral("ann"), QStringLiteral("pw"), URLCredential::Permanent);
    controller->setCredential(login);
    const QUrl address(QStringLiteral("https://dav.test/calendars/A.ics"));
    // The checks below compare with this address, so the test stops if folder, name and .ics do
    // not make it up.
    ASSERT_EQ(controller->publishingURL().url, address);
    EXPECT_EQ(controller->credentialForURL(address, QStringLiteral("any realm")), login);
    EXPECT_EQ(controller->storedCredential(), login);
    // The first three differ from the publishing address in one part, the file, the scheme or the
    // host; the last is the folder without a file. Matching by host or folder alone would give the
    // login to some of them.
    for (const char* other : {"https://dav.test/calendars/B.ics", "http://dav.test/calendars/A.ics", "https://evil.test/calendars/A.ics",
                              "https://dav.test/calendars"})
        EXPECT_FALSE(controller->credentialForURL(QUrl(QString::fromLatin1(other)), QString())) << other;
}

} // namespace
