/*
 * Drives the publishing controller through its sheet without a network: the tests fill in fields,
 * press the default button and play the server by handing completions to the controller. A
 * recording download manager is the shared one meanwhile. Its flags decide whether locking is on,
 * whether the file exists and whether a step starts, and its list of calls shows the order the
 * controller chose. The usual path is open, edit, dismissAction, then one completion for each step
 * asked for. Controller and manager live through all cases of a table, so a case has to set again
 * whatever it depends on.
 */
#include "PublishingTestSupport.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace {

using platform::URLCredential;
using Controller = DyPublishingController;

// Marked both shared and useLocking, so lock and unlock steps run for it once the manager has
// shared editing on. The values are spelled as they stand in the tree file.
const QString kShared = QStringLiteral("uid=\"s\" name=\"Team\" publicType=\"WebDAV\" publicURL=\"https://dav.test/cal\" publicName=\"Team\" "
                                       "login=\"ann\" shared=\"yes\" useLocking=\"yes\"");

class PublishingSheetTest : public PublishingTest {
protected:
    void SetUp() override
    {
        PublishingTest::SetUp();
        // Put in place after the base set-up and taken out by the base TearDown, so the next test
        // does not inherit this manager.
        DyDownloadSupport::setSharedDownloadManager(manager);
    }
    // The controller over the calendar, as the sheet opens.
    void open(const QString& uid, const QByteArray& data = QByteArray())
    {
        controller->setCalendar(calendar(uid));
        controller->setData(data);
        // Preparing comes last because it works from both: the fields take the calendar's values,
        // and the bar takes its range from the data, 4000 for 1000 bytes.
        controller->prepareTransaction();
    }
    void complete(int status, const QString& kind, const QVariant& result = QVariant())
    {
        // Takes the place of the plug-in. The manager records a step but never answers it, so the
        // controller waits until a test completes the step here.
        controller->requestCompletionNotification(DyUploadNotification::completion(nullptr, status, kind, result));
    }
    QString status() { return controller->statusTextField().stringValue(); }

    std::shared_ptr<RecordingDownloadManager> manager = std::make_shared<RecordingDownloadManager>();
};

// Slashes in a name turn into underscores, so "../../etc/passwd" becomes the single file name
// ".._.._etc_passwd.ics" and stays inside the folder. A user and password in the server field make
// the address invalid instead of being used.
TEST_F(PublishingSheetTest, TheAddressIsBuiltFromServerPathAndName)
{
    struct Case {
        const char* server;
        const char* path;
        const char* name;
        const char* address; // nothing: the problem below
        const char* problem;
    };
    // A server without a scheme gets https, while a given http is kept. The path gains a leading
    // slash and loses a trailing one, so "calendars" and "/calendars/" name the same folder.
    const Case cases[] = {
        {"host", "/calendars/", "Work", "https://host/calendars/Work.ics", nullptr},
        {"host", "/calendars/", nullptr, "https://host/calendars", nullptr},
        {"host:8443", "calendars", "Work", "https://host:8443/calendars/Work.ics", nullptr},
        {"http://host", "/cal/", "Work", "http://host/cal/Work.ics", nullptr},
        {"HTTPS://host:81/", "/cal", "Work", "https://host:81/cal/Work.ics", nullptr},
        {"host", "/cal", "../../etc/passwd", "https://host/cal/.._.._etc_passwd.ics", nullptr},
        {"ann:pw@host", "/cal", "Work", nullptr, "The URL seems mal-formed. Please check URL."},
        {"", "/cal", "Work", nullptr, "Please enter a server name to publish calendar."},
        {"host", "", "Work", nullptr, "Please enter path to publish calendar."},
    };
    for (const Case& c : cases) {
        // No name is passed as a null string; the address is then the folder itself, without .ics.
        const auto address = Controller::publishingURLWithServer(QString::fromUtf8(c.server), QString::fromUtf8(c.path),
                                                                 c.name ? QString::fromUtf8(c.name) : QString(), DyPublishDAV);
        if (c.address) {
            EXPECT_EQ(address.url, QUrl(QString::fromLatin1(c.address))) << c.server << " " << c.path;
            EXPECT_TRUE(address.problem.isEmpty());
        } else {
            EXPECT_FALSE(address.isValid()) << c.server;
            // A refused address carries the text that the sheet puts in its status line.
            EXPECT_EQ(address.problem, QString::fromLatin1(c.problem));
        }
    }
    // NetSpace has no folder on this system: no address.
    EXPECT_FALSE(Controller::publishingURLWithServer(QStringLiteral("host"), QStringLiteral("/cal"), QStringLiteral("Home"), DyPublishNetSpace).isValid());
}

TEST_F(PublishingSheetTest, TheSheetIsFilledFromTheCalendar)
{
    // The order of the cases matters: n has no publicURL, so the server and path expected for it
    // are those s left in the fields. p has no publicType and is treated as tag 0, like the WebDAV
    // calendar s.
    writeTree({kShared, QStringLiteral("uid=\"n\" name=\"My%20Home\" publicType=\"NetSpace\""),
               QStringLiteral("uid=\"p\" name=\"Plain\" publicURL=\"http://old.test:8080/dav/\" publicName=\"On%20Server\"")});
    struct Case {
        const char* uid;
        int type;
        bool loginShown;
        const char* name;
        const char* server;
        const char* path;
    };
    for (const Case c : {Case{"s", 0, true, "Team", "dav.test", "/cal"}, Case{"n", 1, false, "My Home", "dav.test", "/cal"},
                         Case{"p", 0, true, "On Server", "http://old.test:8080", "/dav/"}}) {
        open(QString::fromLatin1(c.uid));
        EXPECT_EQ(controller->sendTypeButton().selectedTag(), c.type) << c.uid;
        EXPECT_EQ(controller->isLoginViewShown(), c.loginShown) << c.uid;
        // Names are shown decoded, My%20Home as "My Home", and publicName goes before name: p
        // shows "On Server" and not "Plain".
        EXPECT_EQ(controller->nameField().stringValue(), QString::fromUtf8(c.name)) << c.uid;
        // A calendar never published keeps the server and path shown last.
        EXPECT_EQ(controller->serverField().stringValue(), QString::fromLatin1(c.server)) << c.uid;
        // The server field leaves out https but keeps http, which fits the building of the
        // address, where a missing scheme means https. The path appears as stored, with its
        // trailing slash.
        EXPECT_EQ(controller->pathField().stringValue(), QString::fromLatin1(c.path)) << c.uid;
    }
}

TEST_F(PublishingSheetTest, ACalendarWithoutALoginOfItsOwnShowsNone)
{
    writeTree({kShared, QStringLiteral("uid=\"o\" name=\"Other\" publicURL=\"https://other.test/cal\"")});
    open(QStringLiteral("s"));
    controller->usernameField().setStringValue(QStringLiteral("ann"));
    controller->passwordField().setStringValue(QStringLiteral("anns-password"));
    EXPECT_EQ(controller->usernameField().stringValue(), QStringLiteral("ann"));
    // A login the controller holds is used for the next calendar too, so it is dropped here; what
    // the fields show for o then depends on o alone.
    controller->setCredential(std::nullopt);
    open(QStringLiteral("o"));
    // Unlike server and path, which stay from the calendar before, user and password have to be
    // emptied. Otherwise ann's login would stand in the sheet of a calendar on another server.
    EXPECT_EQ(controller->usernameField().stringValue(), QString());
    EXPECT_EQ(controller->passwordField().stringValue(), QString());
    EXPECT_TRUE(controller->passwordField().isSecure());
}

// The login group leaves and joins the sheet with the sheet's top edge
// kept; switched from the pop-up, the change is animated.
TEST_F(PublishingSheetTest, TheLoginGroupChangesTheSheetsHeightWithItsTopKept)
{
    writeTree({kShared});
    open(QStringLiteral("s"));
    platform::Window& sheet = *controller->window();
    // Measured with the login group shown, since s is a WebDAV calendar. The heights below are
    // this one, or this one less the group's height.
    const platform::Rect full = sheet.frame();
    const double login = controller->loginView().frame().height();
    struct Case {
        int type;
        double height;
        bool shown;
    };
    // Type 1 comes twice because hiding a group that is already hidden must not take its height
    // off again. Type 0 then has to give back exactly the full height.
    for (const Case c : {Case{1, full.height() - login, false}, Case{1, full.height() - login, false}, Case{0, full.height(), true}}) {
        controller->configLoginViewForPublishingType(c.type, false);
        EXPECT_DOUBLE_EQ(sheet.frame().height(), c.height) << c.type;
        // maxY is y plus height, so y has to move by just as much as the height loses or gains.
        EXPECT_DOUBLE_EQ(sheet.frame().maxY(), full.maxY()) << "the top edge stays";
        EXPECT_EQ(controller->isLoginViewShown(), c.shown);
    }
    EXPECT_DOUBLE_EQ(controller->loginView().frame().y(), full.height() - 176 - login) << "back where it was";

    // The animation is driven by this clock and by firing the timers by hand, so the result does
    // not depend on how fast the test runs.
    platform::FixedClock clock{QDateTime::fromString(QStringLiteral("2026-12-17T10:00:00Z"), Qt::ISODate)};
    controller->sendTypeButton().selectItemWithTag(1);
    controller->chooseSendTypeAction();
    EXPECT_TRUE(sheet.isAnimatingFrame());
    // The limit of 20 steps keeps an animation that does not end from hanging the test; the check
    // after the loop fails instead.
    for (int step = 0; step < 20 && sheet.isAnimatingFrame(); ++step) {
        clock.advance(50);
        platform::Timer::fireDueTimers();
    }
    EXPECT_FALSE(sheet.isAnimatingFrame());
    EXPECT_DOUBLE_EQ(sheet.frame().height(), full.height() - login);
    EXPECT_DOUBLE_EQ(sheet.frame().maxY(), full.maxY());
}

// Saving compares the sheet with the calendar first. With nothing edited no CategoriesChanged is
// sent; otherwise it is sent once, however many attributes change, as in the edited case with its
// four fields.
TEST_F(PublishingSheetTest, SavingWritesWhatChangedAndWithLockingBothFlags)
{
    struct Case {
        const char* label;
        bool locking;
        std::function<void(Controller&)> edit;
        int saves; // "CategoriesChanged"
        std::vector<std::pair<const char*, const char*>> attributes;
    };
    // With locking on, clearing the shared button writes shared as "no" and keeps useLocking at
    // "yes". In the NetSpace case the type changes, while the old publicURL and login stay in the
    // tree.
    const std::vector<Case> cases = {
        {"unchanged, no locking", false, [](Controller&) {}, 0, {{"publicName", "Team"}, {"useLocking", "yes"}}},
        {"unchanged, locking", true, [](Controller& c) { c.sharedCalendarButton().setState(0); }, 1,
         {{"shared", "no"}, {"useLocking", "yes"}, {"publicURL", "https://dav.test/cal"}}},
        {"edited", false,
         [](Controller& c) {
             // What is stored differs from what is typed: the name is percent-encoded as
             // Team%20Plan, and server and path are joined into one publicURL without the final
             // slash.
             c.nameField().setStringValue(QStringLiteral("Team Plan"));
             c.serverField().setStringValue(QStringLiteral("http://new.test:8080"));
             c.pathField().setStringValue(QStringLiteral("/dav/"));
             // An emptied user name is stored as an empty login, and saving it must not log a
             // failure to create a password.
             c.usernameField().setStringValue(QString());
         },
         1, {{"publicName", "Team%20Plan"}, {"publicURL", "http://new.test:8080/dav"}, {"login", ""}, {"publicType", "WebDAV"}}},
        {"NetSpace", false, [](Controller& c) { c.sendTypeButton().selectItemWithTag(1); }, 1,
         {{"publicType", "NetSpace"}, {"publicURL", "https://dav.test/cal"}, {"login", "ann"}}},
    };
    for (const Case& c : cases) {
        writeTree({kShared});
        // writeTree changes the file alone, so the loaded tree has to be dropped before the new
        // text is read.
        forgetTree();
        manager->sharedEditing = c.locking;
        // Counting begins before the sheet opens, so a write caused by merely filling the fields
        // would show up as well.
        NotificationCount saved(QStringLiteral("CategoriesChanged"));
        platform::LogCapture log;
        open(QStringLiteral("s"));
        c.edit(*controller);
        controller->saveChanges();
        EXPECT_EQ(saved.count, c.saves) << c.label;
        const DyCalendarRef written = calendar(QStringLiteral("s"));
        for (const auto& [name, value] : c.attributes)
            EXPECT_EQ(attribute(written, name), QString::fromUtf8(value)) << c.label << " " << name;
        EXPECT_FALSE(log.contains(QStringLiteral("can't create password"))) << c.label;
        forgetTree();
    }
}

TEST_F(PublishingSheetTest, TheDefaultButtonSaysWhetherTheCalendarIsSentOrFetched)
{
    writeTree({kShared, QStringLiteral("uid=\"p\" name=\"Plain\" publicURL=\"https://dav.test/cal\"")});
    struct Case {
        const char* uid;
        bool sharedEditing, locked, fileExists, changed;
        const char* title;
    };
    // "Get last version" needs four things together: shared editing on, a shared calendar, a file
    // on the server and no change here. Taking away any one of them gives "Publish". The second
    // and fourth cases differ only in the local lock, which has no effect on the title.
    for (const Case c : {Case{"s", true, true, false, false, "Publish"}, Case{"s", true, true, true, false, "Get last version"},
                         Case{"s", true, true, true, true, "Publish"}, Case{"s", true, false, true, false, "Get last version"},
                         Case{"s", false, false, true, false, "Publish"}, Case{"p", true, false, true, false, "Publish"}}) {
        manager->sharedEditing = c.sharedEditing;
        manager->fileExists = c.fileExists;
        const DyCalendarRef cal = calendar(QString::fromLatin1(c.uid));
        // Lock and status are set before preparing, because the title is settled there and read
        // right afterwards.
        cal->setLocked(c.locked);
        cal->setStatus(c.changed ? DyCalendar::Changed : DyCalendar::Loaded);
        controller->setCalendar(cal);
        controller->prepareTransaction();
        EXPECT_EQ(controller->okButton().title(), QString::fromLatin1(c.title))
            << c.uid << c.sharedEditing << c.locked << c.fileExists << c.changed;
    }
}

TEST_F(PublishingSheetTest, AMissingNameServerOrPathIsSaidInTheStatusLineAndNothingIsSent)
{
    writeTree({kShared});
    struct Case {
        const char* name;
        const char* server;
        const char* path;
        const char* message;
    };
    // An empty name is refused here although an address can be built without one; that address
    // would be the folder and not a calendar in it.
    for (const Case c : {Case{"", "dav.test", "/cal", "Please enter a name to publish calendar."},
                         Case{"Team", "", "/cal", "Please enter a server name to publish calendar."},
                         Case{"Team", "dav.test", "", "Please enter path to publish calendar."}}) {
        open(QStringLiteral("s"));
        controller->nameField().setStringValue(QString::fromLatin1(c.name));
        controller->serverField().setStringValue(QString::fromLatin1(c.server));
        controller->pathField().setStringValue(QString::fromLatin1(c.path));
        controller->dismissAction(Controller::kDefaultButtonTag);
        EXPECT_EQ(status(), QString::fromLatin1(c.message));
        // The button stays usable so that the missing field can be filled in and the sheet sent
        // again.
        EXPECT_TRUE(controller->okButton().isEnabled());
    }
    // Checked once for all three cases: not even a lock was asked for. Asking whether the file
    // exists would not appear here, as the manager does not record it.
    EXPECT_EQ(manager->calls, QStringList());
}

// The step sequences, driven by the completions the plug-in would hand over.
TEST_F(PublishingSheetTest, EachSituationRunsItsSequence)
{
    writeTree({kShared, QStringLiteral("uid=\"p\" name=\"Plain\" publicURL=\"https://dav.test/cal\" publicName=\"Plain\" login=\"ann\"")});
    struct Case {
        const char* label;
        const char* uid;
        bool locking, lockedHere, changed, fileExists;
        QStringList steps;
    };
    const QStringList lockPutUnlock{"lock", "put", "unlock", "end"};
    // With locking, a calendar that is on the server and unchanged here is fetched, while one that
    // is missing there or changed here is sent. In the last case the lock is already held, so the
    // run starts with put but still gives the lock back.
    for (const Case& c : std::vector<Case>{{"no locking", "p", false, false, false, true, {"put", "end"}},
                                           {"missing on the server", "s", true, false, false, false, lockPutUnlock},
                                           {"changed here", "s", true, false, true, true, lockPutUnlock},
                                           {"unchanged, present", "s", true, false, false, true, {"lock", "get", "unlock", "end"}},
                                           {"locked here and changed", "s", true, true, true, true, {"put", "unlock", "end"}}}) {
        manager->calls.clear();
        // The first login is checked below, so those of the case before must be gone.
        manager->logins.clear();
        manager->sharedEditing = c.locking;
        manager->fileExists = c.fileExists;
        const DyCalendarRef cal = calendar(QString::fromLatin1(c.uid));
        cal->setLocked(c.lockedHere);
        cal->setStatus(c.changed ? DyCalendar::Changed : DyCalendar::Loaded);
        NotificationCount unlocked(QStringLiteral("CalendarUnlocked"));
        controller->setCalendar(cal);
        controller->setData("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
        controller->prepareTransaction();
        // The user name comes from the calendar's login attribute and the password from this
        // field. It is typed after preparing, which fills the field itself, and both must arrive
        // with the first request.
        controller->passwordField().setStringValue(QStringLiteral("pw"));
        controller->dismissAction(Controller::kDefaultButtonTag);
        const std::map<QString, QString> kinds{{"lock", DyDAVLock}, {"get", DyDAVGet}, {"put", DyDAVPut}, {"unlock", DyDAVUnlock}};
        // Answers the latest step until the session ends. "end" has no entry in the map, and at()
        // would throw for it. The longest sequence takes three answers, lock, put and unlock, so
        // the limit of 4 only stops a controller that keeps asking.
        for (int i = 0; i < 4 && !manager->calls.isEmpty() && manager->calls.back() != QStringLiteral("end"); ++i)
            complete(200, kinds.at(manager->calls.back()));
        EXPECT_EQ(manager->calls, c.steps) << c.label;
        // The notification also comes for the run without locking, where no unlock step took
        // place.
        EXPECT_EQ(unlocked.count, 1) << c.label;
        EXPECT_FALSE(cal->isLocked()) << c.label;
        EXPECT_EQ(controller->transactionState(), Controller::TransactionIdle) << c.label;
        EXPECT_EQ(manager->logins.front(), URLCredential(QStringLiteral("ann"), QStringLiteral("pw"), URLCredential::Permanent));
        EXPECT_DOUBLE_EQ(controller->statusBar().fraction(), 1.0);
    }
}

TEST_F(PublishingSheetTest, StatusCodesGiveTheirTextsAndOnly2xxSucceeds)
{
    writeTree({QStringLiteral("uid=\"p\" name=\"Plain\" publicURL=\"https://dav.test/cal\" publicName=\"Plain\" login=\"ann\"")});
    struct Case {
        int code;
        const char* text;
        bool success;
    };
    // The codes sit on both sides of the borders: 199 and 300 fail, 200 and 299 succeed. 0 and -1
    // share the text about an unreachable host, 404 and 423 have wordings of their own, and 199 is
    // reported by its number.
    for (const Case c : {Case{0, "Hostname in calendar URL is invalid or host may be currently unreachable.", false},
                         Case{-1, "Hostname in calendar URL is invalid or host may be currently unreachable.", false},
                         Case{199, "There was an unknown network error (199).", false}, Case{200, "Operation Successful", true},
                         Case{299, "Operation Successful", true}, Case{300, "Network error 300 - multiple choices", false},
                         Case{404, "The calendar was not found on the server.", false},
                         Case{423, "The calendar is locked by another user.", false},
                         Case{500, "Network error 500 - internal server error", false}}) {
        EXPECT_EQ(Controller::messageForCode(c.code), QString::fromLatin1(c.text));
        manager->calls.clear();
        NotificationCount unlocked(QStringLiteral("CalendarUnlocked"));
        // After a failing case the same controller is opened again, so this also shows that an
        // error does not block the next attempt.
        open(QStringLiteral("p"), "data");
        controller->passwordField().setStringValue(QStringLiteral("pw"));
        controller->dismissAction(Controller::kDefaultButtonTag);
        // Shared editing is off by default in the manager, so put is the only step that needs an
        // answer.
        complete(c.code, DyDAVPut);
        EXPECT_EQ(status(), QString::fromLatin1(c.text)) << c.code;
        EXPECT_EQ(controller->transactionState(), c.success ? Controller::TransactionIdle : Controller::TransactionError) << c.code;
        // With no lock held, a failed put sends no CalendarUnlocked. When a lock is held the
        // notification does come after a failure, through the unlock step.
        EXPECT_EQ(unlocked.count, c.success ? 1 : 0) << c.code;
        EXPECT_TRUE(controller->okButton().isEnabled());
        EXPECT_TRUE(controller->cancelButton().isEnabled());
    }
    // A 2xx without a known step fails too.
    open(QStringLiteral("p"), "data");
    controller->dismissAction(Controller::kDefaultButtonTag);
    complete(200, QStringLiteral("DAVMove"));
    EXPECT_EQ(controller->transactionState(), Controller::TransactionError);
}

TEST_F(PublishingSheetTest, AFailureWhileHoldingOurLockUnlocksBeforeTheErrorShows)
{
    writeTree({kShared});
    manager->sharedEditing = true;
    for (const QString& failing : {DyDAVPut, DyDAVGet}) {
        manager->calls.clear();
        // This picks the step that can fail: a missing file leads from lock to put, a present and
        // unchanged one from lock to get.
        manager->fileExists = failing == DyDAVGet;
        const DyCalendarRef cal = calendar(QStringLiteral("s"));
        cal->setLocked(false);
        cal->setStatus(DyCalendar::Loaded);
        NotificationCount unlocked(QStringLiteral("CalendarUnlocked"));
        controller->setCalendar(cal);
        controller->setData("data");
        controller->prepareTransaction();
        controller->dismissAction(Controller::kDefaultButtonTag);
        complete(200, DyDAVLock);
        EXPECT_FALSE(controller->okButton().isEnabled()) << "off while the lock is held";
        complete(507, failing);
        // The error waits while unlock goes out; stopping at once would leave the calendar locked
        // on the server.
        EXPECT_EQ(manager->calls.back(), QStringLiteral("unlock")) << qPrintable(failing);
        complete(204, DyDAVUnlock);
        // The unlock was answered with 204, a success, yet the text must still be that of the 507
        // before it.
        EXPECT_EQ(status(), QStringLiteral("Network error 507 - insufficient storage")) << qPrintable(failing);
        EXPECT_EQ(controller->transactionState(), Controller::TransactionError);
        EXPECT_EQ(controller->sessionState(), Controller::SessionError);
        EXPECT_FALSE(cal->isLocked());
        EXPECT_EQ(unlocked.count, 1);
        EXPECT_TRUE(controller->okButton().isEnabled());
    }
    // A lock that failed is not ours: nothing is unlocked.
    manager->calls.clear();
    // Pressed again from the error state without opening the sheet anew. The calendar is no longer
    // locked here, so the run begins with lock once more.
    controller->dismissAction(Controller::kDefaultButtonTag);
    complete(423, DyDAVLock);
    EXPECT_EQ(manager->calls, QStringList{QStringLiteral("lock")});
    // A refused start gives the buttons back.
    manager->starts = false;
    // The manager records the call but reports that it did not start. No completion will follow,
    // so the controller has to end the attempt by itself.
    controller->dismissAction(Controller::kDefaultButtonTag);
    EXPECT_EQ(status(), QStringLiteral("Lock operation was aborted."));
    EXPECT_TRUE(controller->okButton().isEnabled());
    EXPECT_FALSE(controller->hasProgressTimer());
}

// A merge goes on with the merged data; one in conflict unlocks and leaves
// the sheet in the error state.
TEST_F(PublishingSheetTest, AMergeSendsItsDataOrUnlocksOnAConflict)
{
    writeTree({kShared});
    manager->sharedEditing = true;
    open(QStringLiteral("s"), "local");
    controller->dismissAction(Controller::kDefaultButtonTag);
    complete(200, DyDAVLock);
    // The merged bytes replace the "local" ones given at opening, so the controller goes on with
    // the result of the merge.
    controller->mergeCompleteWithData("merged", 1);
    EXPECT_EQ(manager->calls.back(), QStringLiteral("put"));
    EXPECT_EQ(controller->data(), QByteArray("merged"));
    // The lock is still held, so a conflict goes the way of a failed step: unlock first, then the
    // error, with the conflict's text and not that of the 204.
    controller->mergeHasConflict(1);
    EXPECT_EQ(manager->calls.back(), QStringLiteral("unlock"));
    complete(204, DyDAVUnlock);
    EXPECT_EQ(controller->transactionState(), Controller::TransactionError);
    EXPECT_EQ(status(), QStringLiteral("Cannot merge local version of calendar with version on server."));
    EXPECT_FALSE(controller->calendar()->isLocked());
    EXPECT_TRUE(controller->okButton().isEnabled());
}

TEST_F(PublishingSheetTest, TheBarFollowsTheStepsAndTheBytesMoved)
{
    writeTree({kShared});
    manager->sharedEditing = true;
    platform::FixedClock clock{QDateTime::fromString(QStringLiteral("2026-12-17T10:00:00Z"), Qt::ISODate)};
    open(QStringLiteral("s"), QByteArray(1000, 'x'));
    // The bar spans the whole run at four times the data length, here 4 x 1000.
    EXPECT_DOUBLE_EQ(controller->statusBar().maxValue(), 4000);
    controller->dismissAction(Controller::kDefaultButtonTag);
    EXPECT_TRUE(controller->hasProgressTimer());
    complete(200, DyDAVLock);
    ASSERT_EQ(controller->transactionState(), Controller::TransactionPut);
    manager->moved = 250;
    // For the moment this puts the bar on the bytes of the put alone, 250 of 1000.
    controller->requestPutDataNotification({QStringLiteral("DyUploadNotification"), nullptr, {{DyRequestContentLengthKey, 1000}, {DyRequestPutLengthKey, 250}}});
    EXPECT_DOUBLE_EQ(controller->statusBar().maxValue(), 1000);
    EXPECT_DOUBLE_EQ(controller->statusBar().doubleValue(), 250);
    clock.advance(500);
    platform::Timer::fireDueTimers();
    // The timer returns the bar to the scale of the whole run: 2250 is 2000 for the place of the
    // put in the sequence plus the 250 bytes the manager reports as moved.
    EXPECT_DOUBLE_EQ(controller->statusBar().maxValue(), 4000);
    EXPECT_DOUBLE_EQ(controller->statusBar().doubleValue(), 2250);
    // The headers already bring the result text, but the step goes on until its completion
    // arrives.
    controller->acceptingHeadersNotification({QStringLiteral("DyUploadNotification"), nullptr, {{DyHTTPStatusCodeKey, 201}}});
    EXPECT_EQ(status(), QStringLiteral("Operation Successful"));
    complete(201, DyDAVPut);
    complete(204, DyDAVUnlock);
    EXPECT_FALSE(controller->hasProgressTimer());
    // The end of the run fills the bar, although the manager still reports only 250 bytes moved.
    EXPECT_DOUBLE_EQ(controller->statusBar().doubleValue(), 4000);
}

} // namespace
