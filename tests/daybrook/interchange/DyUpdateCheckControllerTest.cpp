/*
 * Runs an update check controller against a loopback server and follows an offer from the fetched
 * versions document to the window, the stored defaults and the opened address. The fixture holds
 * the clock, defaults, server answer and controller, and a test alters the answer or sets the
 * offer directly. A check runs asynchronously, so check() starts it and turns the event loop until
 * loading ends. Background checks stay quiet unless a higher version is offered, while foreground
 * checks show their outcome in any case. The defaults keep the day of the last check and the
 * version already dealt with.
 */
#include "daybrook/interchange/DyUpdateCheckController.h"

#include "platform/core/Clock.h"
#include "platform/core/PrivateTemporaryDirectory.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/HTMLTextView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/URLOpener.h"
#include "platform/ui/Window.h"
#include "support/EventLoop.h"
#include "support/LoopbackHTTPServer.h"
#include "support/PlugInLoading.h"
#include "support/QtPrinters.h"
#include "support/TestDates.h"
#include "tests/platform/ui/UITestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Version 2100 is shown as v2.1.0. The page address is a bare path, which the controller does not
// accept as a page, so this document alone never enables the info button.
const QByteArray kRelease2100 =
    "<?xml version=\"1.0\"?>\n<versions>\n"
    "<release name=\"daybrook\" version=\"2100\" build=\"7\" href=\"https://example.org/daybrook-2.1.0.tar.gz\">"
    "<page lang=\"en\" href=\"/about-2100.html\"/></release>\n</versions>\n";

// A program of version 2.0.8, build 5, whose versions address is a loopback
// server answering what the test gives it (and a page about the release).
class DyUpdateCheckControllerTest : public ::testing::Test {
protected:
    // The opener is replaced so that a download only records its address and starts no browser.
    // The handler refers to this fixture, so the previous one is kept and put back in TearDown.
    void SetUp() override
    {
        controller->setCurrentVersion(2008);
        controller->setCurrentBuild(QStringLiteral("5"));
        controller->setVersionsURL(QUrl(QString::fromLatin1(server.url("/files/versions.xml"))));
        defaults.setObject(QStringLiteral("automatic"), QStringLiteral("CheckForUpdateMode"));
        previousOpener = platform::URLOpener::setHandler([this](const QUrl& url) {
            opened += url;
            return true;
        });
    }
    void TearDown() override
    {
        // A load still under way would go on using the server and defaults, which are members of
        // this fixture, so it has to end before they are destroyed.
        runUntil([this] { return !controller->isLoading(); });
        platform::URLOpener::setHandler(previousOpener);
    }

    // Runs a check and waits for its end.
    void check(bool background)
    {
        // A failing ASSERT here leaves only this helper. The calling test continues, so its own
        // expectations still run.
        controller->checkForUpdateInBackground(background);
        ASSERT_TRUE(runUntil([this] { return !controller->isLoading(); }));
    }
    QString status() { return controller->statusField().stringValue(); }

    // Fixes the day, so that the stored date of a check can be compared with a constant, 03/18/26.
    const platform::FixedClock clock{momentIn("2026-03-18T10:00:00Z", "UTC").toUTC()};
    QTemporaryDir folder;
    platform::UserDefaults defaults{QStringLiteral("updates"), folder.path()};
    // The server reads this member at each request, so assigning to it changes what the next check
    // receives.
    LoopbackHTTPServer::Answer answer{200, {}, kRelease2100};
    LoopbackHTTPServer server{[this](const LoopbackHTTPServer::Request& request) {
        if (request.path == "/about-2100.html")
            return LoopbackHTTPServer::Answer{200, {}, "<h1>daybrook 2.1</h1><script>document.write('ran')</script>"};
        return answer;
    }};
    // Holds a plain pointer to defaults and talks to the server. Being declared after both, this
    // reference is released before they are destroyed.
    std::shared_ptr<DyUpdateCheckController> controller = std::make_shared<DyUpdateCheckController>(&defaults);
    QList<QUrl> opened;
    platform::URLOpener::Handler previousOpener;
};

TEST_F(DyUpdateCheckControllerTest, ABackgroundCheckOpensTheWindowOnlyForAHigherVersion)
{
    struct Case {
        const char* name;
        QByteArray document;
        bool opens;
    };
    // A higher build of the same version does not open the window in a background check, although
    // the window itself would present it as new. An entry for another product is passed over,
    // however high its version.
    const std::vector<Case> cases = {
        {"a higher version", kRelease2100, true},
        {"the same version with a higher build",
         "<versions><r name=\"daybrook\" version=\"2008\" build=\"9\" href=\"https://example.org/b9\"/></versions>", false},
        {"the same version", "<versions><r name=\"daybrook\" version=\"2008\" href=\"https://example.org/2008\"/></versions>", false},
        {"no entry for this product", "<versions><r name=\"other\" version=\"3000\" href=\"https://example.org\"/></versions>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has stored today's date and may have left the window open. Both must be
        // undone for the expectations below to speak about this case alone.
        controller->cancel();
        defaults.removeObjectForKey(QStringLiteral("CheckedVersion"));
        defaults.removeObjectForKey(QStringLiteral("LastCheckedForUpdate"));
        answer.body = c.document;
        check(true);
        EXPECT_EQ(controller->isWindowVisible(), c.opens);
        // Every document with releases counts as a check made today.
        EXPECT_EQ(defaults.stringForKey(QStringLiteral("LastCheckedForUpdate")), QStringLiteral("03/18/26"));
    }
    // Checked today and the version kept: the next launch does not look.
    const int requests = server.requestCount();
    // The kept version equals the running one and the date stored by the last case is today.
    // Together they make the check unnecessary, so no load starts and the request count stays.
    defaults.setObject(2008, QStringLiteral("CheckedVersion"));
    controller->checkForUpdateInBackground(true);
    EXPECT_FALSE(controller->isLoading());
    EXPECT_EQ(server.requestCount(), requests);
}

TEST_F(DyUpdateCheckControllerTest, TheWindowSaysHowTheRunningCopyStandsToTheOffer)
{
    struct Case {
        const char* name;
        QVariantMap offer;
        QString status;
        QString button;
    };
    // Version is compared first and build second: 2008 with build 9 is newer than the running 2008
    // with build 5. An offer without a build is shown with the running one, hence "build 5" behind
    // v2.1.0. A file address still announces the version but leaves the button at "Check now...".
    const std::vector<Case> cases = {
        {"a higher version", {{"DownloadURL", "https://example.org/2100"}, {"Version", 2100}, {"Build", "7"}},
         "A new version of daybrook is available. (v2.1.0 (build 7))", "Download"},
        {"the same version, a higher build", {{"DownloadURL", "https://example.org/b9"}, {"Version", 2008}, {"Build", "9"}},
         "A new version of daybrook is available. (v2.0.8 (build 9))", "Download"},
        {"the same version", {{"DownloadURL", "https://example.org/2008"}, {"Version", 2008}},
         "This copy of daybrook is up-to-date", "Check now..."},
        {"a lower version", {{"DownloadURL", "https://example.org/2007"}, {"Version", 2007}, {"Build", "4"}},
         "Wow, this copy of daybrook is more than up-to-date", "Check now..."},
        {"a newer version to be had only from a file", {{"DownloadURL", "file:///usr/bin/daybrook-2100"}, {"Version", 2100}},
         "A new version of daybrook is available. (v2.1.0 (build 5))", "Check now..."},
        {"no offer", {}, "Please check for the latest version", "Check now..."},
    };
    controller->showWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller->setVersionDictionary(c.offer);
        controller->updateUI();
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(controller->downloadButton().title(), c.button);
        EXPECT_EQ(controller->versionField().stringValue(), QStringLiteral("v2.0.8 (build 5)"));
        // The offers are set by hand and no check has run, so there is no date to show.
        EXPECT_EQ(controller->lastCheckedField().stringValue(), QStringLiteral("not yet checked"));
    }
}

TEST_F(DyUpdateCheckControllerTest, DownloadOpensOnlyAWebAddressAndKeepsTheVersionRemindLaterForgetsIt)
{
    defaults.setObject(2008, QStringLiteral("CheckedVersion"));
    controller->showWindow();
    controller->setVersionDictionary({{"DownloadURL", "file:///usr/bin/daybrook-2100"}, {"Version", 2100}});
    // Refusing the file address leaves nothing behind: no address is opened, and the kept version
    // stays 2008, so the offer does not count as dealt with.
    controller->download();
    EXPECT_EQ(opened, QList<QUrl>());
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("CheckedVersion")), 2008);

    controller->setVersionDictionary({{"DownloadURL", "https://example.org/daybrook-2.1.0.tar.gz"}, {"Version", 2100}});
    controller->download();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/daybrook-2.1.0.tar.gz"))});
    // The version offered is kept, not the running one.
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("CheckedVersion")), 2100);
    EXPECT_FALSE(controller->isWindowVisible());

    controller->showWindow();
    controller->remindLater();
    // The key has to be gone altogether, since needCheckForUpdate below depends on no version
    // being kept.
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("CheckedVersion")).isValid());
    EXPECT_FALSE(controller->isWindowVisible());
    // So the next launch looks at once, whatever day was checked last.
    defaults.setObject(QStringLiteral("03/18/26"), QStringLiteral("LastCheckedForUpdate"));
    EXPECT_TRUE(controller->needCheckForUpdate());
}

TEST_F(DyUpdateCheckControllerTest, AFailedCheckSaysWhyAndLeavesNoOffer)
{
    struct Case {
        const char* name;
        LoopbackHTTPServer::Answer answer;
        QString status;
    };
    const QString failed = QStringLiteral("Attempting to check for updates failed due to the following error: ");
    // The HTML page arrives with status 200 and is therefore no failure; it only holds no offer,
    // so the neutral prompt appears. The silent server holds its answer back for longer than the
    // one second allowed below.
    const std::vector<Case> cases = {
        {"not found", {404, {}, "missing"}, failed},
        {"an HTML page", {200, {}, "<html><body><p>Hello<br></body></html>"}, "Please check for the latest version"},
        {"a silent server", {200, {}, kRelease2100, 2500}, failed},
    };
    controller->setTimeoutSeconds(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer = c.answer;
        check(false);
        EXPECT_TRUE(controller->isWindowVisible());
        // Only the beginning is compared, because the description of the error follows it and
        // differs from case to case.
        EXPECT_TRUE(status().startsWith(c.status)) << qPrintable(status());
        EXPECT_TRUE(controller->versionDictionary().isEmpty());
        EXPECT_EQ(controller->downloadButton().title(), QStringLiteral("Check now..."));
    }
    // Calls the loader's callback directly, so the message for a cancelled load is checked without
    // having to interrupt a real one.
    controller->URLResourceDidCancelLoading(controller->versionsURL());
    EXPECT_EQ(status(), QStringLiteral("Loading canceled."));
}

TEST_F(DyUpdateCheckControllerTest, WithoutAVersionsAddressNothingGoesOutAndAForegroundCheckSaysSo)
{
    // An empty address ends the check before any request is made. The background check says
    // nothing about it, and only the foreground check opens the window with the reason.
    controller->setVersionsURL(QUrl());
    check(true);
    EXPECT_FALSE(controller->isWindowVisible());
    check(false);
    EXPECT_TRUE(controller->isWindowVisible());
    EXPECT_EQ(status(), QStringLiteral("No address is set to look for updates."));
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(DyUpdateCheckControllerTest, AForegroundCheckShowsTheOfferAndItsPageWithoutRunningIt)
{
    check(false);
    EXPECT_EQ(status(), QStringLiteral("A new version of daybrook is available. (v2.1.0 (build 7))"));
    // The field uses the short date format from the defaults, unlike the stored value, so the
    // expected text is built with that same format.
    EXPECT_EQ(controller->lastCheckedField().stringValue(),
              dateOf(QStringLiteral("2026-03-18")).descriptionWithCalendarFormat(defaults.stringForKey(QStringLiteral("NSShortDateFormatString"))));
    ASSERT_TRUE(controller->getInfoButton().isEnabled() == false);
    // A page given by its path alone names no web address: no page.
    controller->setVersionDictionary(
        {{"DownloadURL", "https://example.org/daybrook-2.1.0.tar.gz"}, {"Version", 2100}, {"Build", "7"}, {"Lang", "en"},
         {"InfoURL", QString::fromLatin1(server.url("/about-2100.html"))}});
    controller->updateUI();
    ASSERT_TRUE(controller->getInfoButton().isEnabled());
    controller->getInfo();
    ASSERT_TRUE(runUntil([this] { return controller->infoTextView().plainText().contains(u"daybrook 2.1"); }));
    // The word occurs only inside the script, so its absence shows that the script neither wrote
    // into the page nor had its source shown as text.
    EXPECT_FALSE(controller->infoTextView().plainText().contains(u"ran"));
    uitest::savePNG(controller->window()->contentView()->renderToImage(), QStringLiteral("UpdateWindowWithAnOffer"));
}

TEST_F(DyUpdateCheckControllerTest, TheDownloadPlugInFetchesTheDocumentIntoThePrivateFolderAndItGoesAfterReading)
{
    const auto download = std::dynamic_pointer_cast<DyDownloadSupport>(loadPlugIn(QStringLiteral("DownloadPlugIn")).instance);
    // The cast gives null when the plug-in could not be loaded or does not implement the download
    // interface.
    ASSERT_TRUE(download);
    DyDownloadSupport::setSharedDownloadManager(download);
    check(false);
    // The manager is shared by the whole process, so it is taken out again at once; otherwise
    // later tests would fetch through the plug-in too.
    DyDownloadSupport::setSharedDownloadManager(nullptr);
    EXPECT_EQ(controller->versionDictionary().value(QStringLiteral("Version")), QVariant(2100));
    EXPECT_EQ(status(), QStringLiteral("A new version of daybrook is available. (v2.1.0 (build 7))"));
    // One request shows that the document was fetched through the plug-in alone and not a second
    // time by the controller.
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(QDir(platform::PrivateTemporaryDirectory::path()).entryList(QDir::Files), QStringList());
}

} // namespace
