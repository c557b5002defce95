/*
 * Runs the sync window controller with the engine loaded from its plug-in, over one calendar file
 * in a temporary profile. A typical test shows the window, waits for the items, presses the sync
 * button and waits for the DySyncFinished notice, which carries the document of the side that was
 * synced. The controller has a push side and a pull side, and the mode button picks the one that
 * fills the summary and the item count. Sessions advance through the event loop, so the tests have
 * to keep it turning.
 */
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "daybrook/interchange/DySync.h"
#include "daybrook/interchange/DyiCalendarConverter.h"
#include "daybrook/model/DyCalendarController.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/views/DyEventTableController.h"
#include "daybrook/window/DySyncController.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UndoManager.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Drawer.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "support/EventLoop.h"
#include "support/PlugInLoading.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Two events, one of them all-day, and one to-do. The summary line counts all three as events,
// while the appointment records and the engine's log count the to-do apart.
const QByteArray kCalendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                             "BEGIN:VEVENT\r\nUID:s1\r\nDTSTART:20261210T100000\r\nDTEND:20261210T110000\r\nSUMMARY:One\r\nEND:VEVENT\r\n"
                             "BEGIN:VEVENT\r\nUID:s2\r\nDTSTART;VALUE=DATE:20261211\r\nSUMMARY:Two\r\nEND:VEVENT\r\n"
                             "BEGIN:VTODO\r\nUID:s3\r\nSUMMARY:Three\r\nEND:VTODO\r\n"
                             "END:VCALENDAR\r\n";

// The window with the program's own engine, over a tree with one calendar
// marked for syncing, in a private profile and engine folder.
class DySyncControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The canonical path goes into both the defaults and the calendar's link, so the two agree
        // even when the temporary folder is reached through a symbolic link.
        base = QFileInfo(m_dir.path()).canonicalFilePath();
        for (const char* folder : {"/Library", "/Calendars", "/Engine"})
            ASSERT_TRUE(QDir().mkpath(base + folder));
        auto& defaults = platform::UserDefaults::standard();
        defaults.setVolatileObject(base + "/Library", QStringLiteral("LibraryPath"));
        defaults.setVolatileObject(base + "/Calendars", QStringLiteral("DocumentPath"));
        defaults.setVolatileObject(base + "/Calendars", QStringLiteral("CalendarPath"));
        // The engine keeps Records.plist in this folder, where tests look for it and one of them
        // damages it.
        defaults.setVolatileObject(base + "/Engine", QStringLiteral("SyncFolder"));
        DyiCalendarConverter::registerConverter();
        QFile calendar(base + "/Calendars/Team.ics");
        ASSERT_TRUE(calendar.open(QIODevice::WriteOnly));
        calendar.write(kCalendar);
        calendar.close();
        QFile tree(base + "/Library/categories.xml");
        ASSERT_TRUE(tree.open(QIODevice::WriteOnly));
        tree.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<categories>"
                                  "<Category uid=\"T1\" name=\"Team\" sync=\"yes\" display=\"true\" href=\"file://%1/Calendars/Team.ics\"/>"
                                  "</categories>\n")
                       .arg(base)
                       .toUtf8());
        tree.close();
        // Cached categories and calendars are dropped after the files and defaults are in place,
        // so that the next reading finds this test's tree.
        DyCalendarController::forgetCategories();
        DyCalendarManager::sharedCalendarManager().reset();
        const LoadedPlugIn plugIn = loadPlugIn(QStringLiteral("SyncPlugIn"));
        // The cast gives null if the plug-in did not load or is no DySync, and the check below
        // then ends the setup before a controller is built. The engine must be in place first
        // because the controller works with the shared one.
        DySync::setSharedSyncManager(std::dynamic_pointer_cast<DySync>(plugIn.instance));
        ASSERT_TRUE(DySync::sharedSyncManager());
        // Notices are collected in order with their objects, so a test can check how many sessions
        // ended and for which side. The QVariant() sets no particular sender.
        platform::NotificationCenter::defaultCenter().addObserver(token, QStringLiteral("DySyncFinished"), QVariant(),
                                                                  [this](const platform::Notification& n) {
                                                                      finished.push_back(n.objectRef());
                                                                  });
        controller = std::make_shared<DySyncController>();
    }
    void TearDown() override
    {
        // The observer captures the fixture, so it is removed first. The controller is then closed
        // and released while the engine is still the shared one.
        platform::NotificationCenter::defaultCenter().removeObserver(token.get());
        controller->windowShouldClose(controller->window());
        controller->window()->orderOut();
        controller.reset();
        DySync::setSharedSyncManager(nullptr);
        DyCalendarController::forgetCategories();
        for (const char* key : {"LibraryPath", "DocumentPath", "CalendarPath", "SyncFolder"})
            platform::UserDefaults::standard().setVolatileObject(QVariant(), QString::fromLatin1(key));
    }
    // Waits for two separate things: the items being loaded with the sync button enabled, and the
    // end of the window's growth. Without the second wait a test could read a height from the
    // middle of the animation. The events pointer is tested before it is used, as it may still be
    // null.
    void showAndLoad()
    {
        controller->showWindow(nullptr);
        ASSERT_TRUE(runUntil([&] { return controller->syncButton().isEnabled() && controller->events() && !controller->events()->empty(); }));
        ASSERT_TRUE(runUntil([&] { return !controller->window()->isAnimatingFrame(); }));
    }
    // The count is taken before the click and compared with, so the helper also works for a second
    // or third session in one test. The final turn of the event loop runs what was queued behind
    // the notice.
    void syncAndWait()
    {
        const size_t before = finished.size();
        controller->syncButton().performClick();
        ASSERT_TRUE(runUntil([&] { return finished.size() > before; }));
        QCoreApplication::processEvents();
    }

    QTemporaryDir m_dir;
    QString base;
    std::shared_ptr<DySyncController> controller;
    // The number means nothing; the object's address is what identifies the observer when it is
    // removed.
    std::shared_ptr<int> token = std::make_shared<int>(0);
    std::vector<platform::ObjectRef> finished;
};

TEST_F(DySyncControllerTest, OpeningTwiceKeepsThePushSideAndMakesANewPullSide)
{
    showAndLoad();
    const auto push = controller->pushDocument();
    // Holding the old pull document keeps it alive, so the new one cannot be given the same
    // address and make the later comparison fail by chance.
    const auto pull = controller->pullDocument();
    ASSERT_TRUE(push && pull);
    EXPECT_EQ(push->identifier(), "SyncSession");
    EXPECT_EQ(pull->identifier(), "SyncPullSession");
    EXPECT_EQ(controller->summaryLine(), "1 Calendar(s) with 3 Event(s)");
    // Two, not three: the to-do is no appointment, though the summary line counts it.
    EXPECT_EQ(push->dataSource()->recordsForType("Appointment")->size(), 2);
    EXPECT_TRUE(controller->isContentShown());
    const double height = controller->window()->frame().size.height;

    controller->showWindow(nullptr);
    ASSERT_TRUE(runUntil([&] { return controller->events() && !controller->events()->empty(); }));
    EXPECT_EQ(controller->pushDocument(), push);
    EXPECT_NE(controller->pullDocument(), pull);
    // The content is shown once: the window grew once.
    controller->showContentView();
    // A second call to show the content must not add its height again.
    EXPECT_EQ(controller->window()->frame().size.height, height);
}

TEST_F(DySyncControllerTest, SidesAndCheckBoxesDecideTheItemsShown)
{
    showAndLoad();
    // The pull side before any sync: nothing.
    auto& mode = controller->displayModeButton();
    // Tag 1 is the pull side and tag 0 the push side. The item is selected first and the action
    // run after it, because the action reads the choice from the button.
    mode.selectItemWithTag(1);
    controller->setDisplayModeAction(&mode);
    EXPECT_FALSE(controller->useCalendarsToPush());
    EXPECT_EQ(controller->summaryLine(), "0 Calendar(s) with 0 Event(s)");
    mode.selectItemWithTag(0);
    controller->setDisplayModeAction(&mode);
    EXPECT_EQ(controller->summaryLine(), "1 Calendar(s) with 3 Event(s)");

    // Unticking every calendar empties the items; ticking one shows them again.
    auto& calendars = controller->calendarController();
    const DyCalendarRef team = calendars.calendars().at(0);
    // Each change takes two calls, the new selection and then the tick of the calendar, after
    // which the item count goes from 3 to 0 and back to 3.
    calendars.setSelection({});
    calendars.selectionForCalendar(team, false, 0);
    EXPECT_EQ(controller->numberOfEventsInView(nullptr), 0);
    calendars.setSelection({team});
    calendars.selectionForCalendar(team, true, 0);
    EXPECT_EQ(controller->numberOfEventsInView(nullptr), 3);
}

TEST_F(DySyncControllerTest, ASessionTurnsTheControlsOffAndOnAndEndsWithOneNotice)
{
    showAndLoad();
    controller->syncButton().performClick();
    QCoreApplication::processEvents(); // the engine's first callback
    // A single turn of the event loop is enough for the controls to be off, and the session has
    // not ended yet.
    EXPECT_FALSE(controller->syncButton().isEnabled());
    EXPECT_FALSE(controller->syncModeButton().isEnabled());
    EXPECT_FALSE(controller->syncProgress().isHidden());
    ASSERT_TRUE(runUntil([&] { return !finished.empty(); }));
    QCoreApplication::processEvents();
    // Checked after one more turn of the event loop, so a second notice queued right behind the
    // first would be counted.
    EXPECT_EQ(finished.size(), 1u);
    // The notice carries its object as a platform::Object, so the document is cast to that base
    // before the addresses are compared.
    EXPECT_EQ(finished.front().get(), static_cast<platform::Object*>(controller->pushDocument().get()));
    EXPECT_TRUE(controller->syncButton().isEnabled());
    EXPECT_TRUE(controller->syncModeButton().isEnabled());
    EXPECT_TRUE(controller->syncProgress().isHidden());
    // The failure text reads "finish unsuccessful", which does not contain this string, so a
    // failed session cannot pass here.
    EXPECT_TRUE(controller->logView().string().contains("sync did finish successful"));
    EXPECT_TRUE(QFile::exists(base + "/Engine/Records.plist"));
}

// The window closed while a session runs (as the window manager's close
// arrives) stays closed; the session ends with its one notice and the next
// opening shows the window ready to sync again.
TEST_F(DySyncControllerTest, ClosingDuringASessionClosesTheWindowAndTheSessionStillEnds)
{
    showAndLoad();
    controller->syncButton().performClick();
    QCoreApplication::processEvents(); // the engine's first callback
    ASSERT_FALSE(controller->syncButton().isEnabled());
    controller->window()->performClose();
    EXPECT_FALSE(controller->window()->isVisible());
    // The window is gone but the controller and engine are not, so the session runs on to its
    // notice as long as the event loop turns.
    ASSERT_TRUE(runUntil([&] { return !finished.empty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.size(), 1u);
    EXPECT_FALSE(controller->window()->isVisible());
    EXPECT_TRUE(QFile::exists(base + "/Engine/Records.plist"));

    // This helper waits for an enabled sync button, so it also proves that closing in mid-session
    // did not leave the controls off.
    showAndLoad();
    EXPECT_TRUE(controller->window()->isVisible());
    syncAndWait();
    EXPECT_EQ(finished.size(), 2u);
    EXPECT_EQ(controller->summaryLine(), "1 Calendar(s) with 3 Event(s)");
}

TEST_F(DySyncControllerTest, AfterASessionEachSideShowsWhatItHolds)
{
    showAndLoad();
    // The capture starts once the window is loaded, so the lines checked below come from the
    // sessions and not from the first loading.
    platform::LogCapture log;
    syncAndWait();
    // The push side took its records back: the same calendar and items.
    EXPECT_TRUE(controller->useCalendarsToPush());
    EXPECT_EQ(controller->summaryLine(), "1 Calendar(s) with 3 Event(s)") << log.lines().join('\n').toStdString();
    EXPECT_EQ(controller->numberOfEventsInView(nullptr), 3);
    EXPECT_EQ(controller->countLabel().stringValue(), controller->summaryLine());
    // The log splits what the summary adds up: 2 events and 1 task make the 3 items.
    EXPECT_TRUE(log.lines().contains("setup 2 events, 1 tasks")) << log.lines().join('\n').toStdString();

    // The pull side of the same run syncs from the engine's records too.
    auto& mode = controller->displayModeButton();
    mode.selectItemWithTag(1);
    controller->setDisplayModeAction(&mode);
    // The pull side is selected now, so this session fills it from the records that the first one
    // left with the engine.
    syncAndWait();
    EXPECT_FALSE(controller->useCalendarsToPush());
    EXPECT_EQ(controller->summaryLine(), "1 Calendar(s) with 3 Event(s)") << log.lines().join('\n').toStdString();
    // Back on the push side, its calendars and items are still there.
    mode.selectItemWithTag(0);
    controller->setDisplayModeAction(&mode);
    EXPECT_EQ(controller->summaryLine(), "1 Calendar(s) with 3 Event(s)");
}

TEST_F(DySyncControllerTest, TheWindowFloatsAsAModalPanelGrowsAnimatedAndASessionEmptiesItsHistory)
{
    // Shown directly and not through showAndLoad(), which would return only after the animation
    // that is checked here.
    controller->showWindow(nullptr);
    EXPECT_EQ(controller->window()->level(), platform::ModalPanelWindowLevel);
    // The content comes in with the window growing in steps, its top edge kept.
    EXPECT_TRUE(controller->window()->isAnimatingFrame());
    ASSERT_TRUE(runUntil([&] { return !controller->window()->isAnimatingFrame(); }));
    // The height is compared once the animation is over; before that it would be one of the steps
    // in between.
    EXPECT_EQ(controller->window()->frame().size.height, 370);
    ASSERT_TRUE(runUntil([&] { return controller->syncButton().isEnabled() && controller->events() && !controller->events()->empty(); }));

    platform::UndoManager* history = controller->window()->undoManager();
    ASSERT_TRUE(history);
    history->registerUndo(this, [] {});
    // Closes the group that the registration went into, so there is a finished entry to undo
    // before the session starts.
    history->endAutomaticGroup();
    EXPECT_TRUE(history->canUndo());
    syncAndWait();
    EXPECT_FALSE(history->canUndo()) << "the session started with an empty history";
}

TEST_F(DySyncControllerTest, CalendarsToPullAreTheManagersForTheSideShown)
{
    showAndLoad();
    const auto push = controller->calendarsToPull();
    ASSERT_TRUE(push);
    // The size is asserted before the first entry is read, so an empty list ends the test instead
    // of reading past its end.
    ASSERT_EQ(push->size(), 1u);
    EXPECT_EQ((*push)[0]->localizedName(), "Team");
    auto& mode = controller->displayModeButton();
    mode.selectItemWithTag(1);
    controller->setDisplayModeAction(&mode);
    // Before any pull the result is unset, which differs from a list that is there but empty.
    EXPECT_FALSE(controller->calendarsToPull()) << "nothing pulled yet";
    // This computer's calendars go to the engine, then come back on the pull side.
    mode.selectItemWithTag(0);
    controller->setDisplayModeAction(&mode);
    syncAndWait();
    mode.selectItemWithTag(1);
    controller->setDisplayModeAction(&mode);
    syncAndWait();
    const auto pulled = controller->calendarsToPull();
    ASSERT_TRUE(pulled);
    EXPECT_EQ(pulled->size(), 1u);
}

TEST_F(DySyncControllerTest, ClosingDuringAPullSessionFinishesThePulledSideNotThePushSide)
{
    showAndLoad();
    // Without this first session the engine would have no records, and the pull session below
    // would bring in no calendar to count.
    syncAndWait(); // the engine holds this computer's calendar to pull
    auto& mode = controller->displayModeButton();
    mode.selectItemWithTag(1);
    controller->setDisplayModeAction(&mode);
    // The controller lets go of this document when the session ends, so the test keeps its own
    // reference for the checks after that.
    const std::shared_ptr<DySyncDocument> pulled = controller->pullDocument();
    ASSERT_TRUE(pulled);
    size_t calendarsAtTheNotice = 0;
    auto observer = std::make_shared<int>(0);
    // Reads the number of calendars at the very moment of the notice; a check after the wait could
    // not tell whether they arrived before or after it. The callback refers to local variables, so
    // it is removed before the test returns.
    platform::NotificationCenter::defaultCenter().addObserver(observer, QStringLiteral("DySyncFinished"), QVariant(),
                                                              [&](const platform::Notification&) { calendarsAtTheNotice = pulled->calendars().size(); });
    const size_t before = finished.size();
    controller->syncButton().performClick();
    QCoreApplication::processEvents(); // the engine's first callback
    ASSERT_EQ(finished.size(), before) << "the session is still running when the window closes";
    // Asks the controller and hides the window in two steps, while the session is still running.
    ASSERT_TRUE(controller->windowShouldClose(controller->window()));
    controller->window()->orderOut();
    // The mode is back on push before the session has ended, so the mode shown can no longer tell
    // which side is being synced. The object of the notice is checked for that further down.
    EXPECT_TRUE(controller->useCalendarsToPush()) << "the window opens again on the push side";
    ASSERT_TRUE(runUntil([&] { return finished.size() > before; }));
    platform::NotificationCenter::defaultCenter().removeObserver(observer.get());
    EXPECT_EQ(finished.size(), before + 1);
    EXPECT_EQ(finished.back().get(), static_cast<platform::Object*>(pulled.get())) << "the notice names the side the session synced";
    EXPECT_EQ(calendarsAtTheNotice, 1u) << "the pulled side holds what it pulled when the notice goes";
    // Once the session has ended, the controller holds no pull document.
    EXPECT_EQ(controller->pullDocument(), nullptr);
}

TEST_F(DySyncControllerTest, AnEngineErrorIsARedLineAndOneNotice)
{
    showAndLoad();
    // Written after the window has loaded, so the damage is met by the session and not by the
    // opening. Opening for writing replaces the old content, and the unclosed tags make the file
    // unreadable as a property list.
    QFile damaged(base + "/Engine/Records.plist");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("<plist><dict><key>x");
    damaged.close();
    syncAndWait();
    EXPECT_EQ(finished.size(), 1u);
    const platform::AttributedString log = controller->logView().attributedString();
    // The search gives -1 when the text is missing, so the position is checked before it is used
    // to read the attributes of that line.
    const qsizetype at = log.string().indexOf("sync did finish unsuccessful");
    ASSERT_GE(at, 0) << log.string().toStdString();
    EXPECT_EQ(log.attributesAtIndex(at).foregroundColor, (platform::RGBColor{204, 0, 0, 255}));
    EXPECT_TRUE(controller->syncButton().isEnabled());
    // A failed session brings the log drawer out, so the drawer may be open or still opening here
    // but not closed.
    EXPECT_NE(controller->logDrawer().state(), platform::DrawerState::Closed);
}

TEST_F(DySyncControllerTest, EngineMessagesAreLoggedAsTheyAre)
{
    // Asks for the window without showing it, since logging has to work on a hidden window too.
    controller->window();
    for (const QString message : {"100% done %1 %@ %d", "plain"})
        controller->logMessage(message);
    const platform::AttributedString log = controller->logView().attributedString();
    // The percent signs come out as they went in, which shows that a message is not used as a
    // format string. Each message gets one line break at its end.
    EXPECT_EQ(log.string(), "100% done %1 %@ %d\nplain\n");
    EXPECT_EQ(log.attributesAtIndex(0).foregroundColor, (platform::RGBColor{64, 64, 64, 255}));
    EXPECT_TRUE(log.attributesAtIndex(0).font->hasTrait(platform::FixedPitchFontMask));
}

} // namespace
