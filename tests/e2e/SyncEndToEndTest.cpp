// Calendars travel through the sync engine's folder as a user carries them
// between two profiles: in the first, View > Synchronize… opens the sync
// window and Sync keeps the calendar marked for syncing in the engine's
// file; a second profile pointed at the same folder syncs from its window,
// writes the calendar into its calendars folder and shows its item on its
// page at once, and again after a restart.
#include "MenuProbe.h"
#include "ProgramSession.h"

#include "platform/core/PropertyList.h"
#include "platform/core/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The View menu of the bar and its "Synchronize…" row.
constexpr int kViewTitle = 3;
constexpr int kSynchronizeRow = 21;
// The Sync button's middle in the sync window's content (560 wide, from its
// top-left corner).
const QPoint kSyncButton(68, 23);

// Whether the sync window shows its Sync button on: the button is drawn
// (its light face left of the title) and its title is in the control
// text's black, not the grey of a button that is off.
bool syncButtonIsOn(const QImage& window)
{
    const QPoint face = kSyncButton - QPoint(40, 0);
    const QRect title(kSyncButton - QPoint(20, 7), QSize(40, 14));
    if (!window.rect().contains(face) || !window.rect().contains(title) || qGray(window.pixel(face)) < 180)
        return false;
    int darkest = 255;
    for (int y = title.top(); y <= title.bottom(); ++y)
        for (int x = title.left(); x <= title.right(); ++x)
            darkest = std::min(darkest, qGray(window.pixel(x, y)));
    return darkest < 80;
}

class SyncEndToEndTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(installPlugIn(QStringLiteral("SyncPlugIn")));
        engine = folder.filePath("engine");
    }
    // The profile's settings: syncing on, the shared engine folder.
    void enableSync(const QString& config) const
    {
        platform::UserDefaults settings(QStringLiteral("com.norwent.daybrook"), config + QStringLiteral("/daybrook"));
        settings.setObject(true, QStringLiteral("EnabledSync"));
        settings.setObject(engine, QStringLiteral("SyncFolder"));
        ASSERT_TRUE(settings.synchronize());
    }
    // Opens the sync window of the calendar window from the View menu.
    void openSyncWindow(unsigned long window, RunningProgram& running, unsigned long& sync, QRect& frame)
    {
        ASSERT_TRUE(x.focus(window));
        const QList<QPoint> rows = MenuProbe::openMenu(x, window, kViewTitle, kSynchronizeRow + 1);
        ASSERT_GT(rows.size(), kSynchronizeRow) << running.output().toStdString();
        ASSERT_TRUE(x.moveMouse(rows[kSynchronizeRow].x(), rows[kSynchronizeRow].y()) && x.click());
        sync = x.waitForWindow(QStringLiteral("^Synchronize$"));
        ASSERT_NE(sync, 0ul) << running.output().toStdString();
        const auto settled = settledFrame(x, sync);
        ASSERT_TRUE(settled.has_value());
        frame = *settled;
    }
    // Opens the sync window, presses Sync once the button is on (it is off
    // while the calendars to push load), waits for the condition, then
    // closes the window.
    void synchronize(unsigned long window, const std::function<bool()>& done, RunningProgram& running)
    {
        unsigned long sync = 0;
        QRect frame;
        ASSERT_NO_FATAL_FAILURE(openSyncWindow(window, running, sync, frame));
        QImage shown;
        const bool on = runUntil([&] {
            shown = x.capture(sync);
            return syncButtonIsOn(shown);
        }, 20000);
        keep(shown, QStringLiteral("sync-window-ready"));
        ASSERT_TRUE(on) << running.output().toStdString();
        const QPoint button = frame.topLeft() + kSyncButton;
        ASSERT_TRUE(x.moveMouse(button.x(), button.y()) && x.click()) << running.output().toStdString();
        const bool synced = runUntil(done, 30000);
        keep(x.capture(sync), QStringLiteral("sync-window"));
        ASSERT_TRUE(synced) << running.output().toStdString();
        ASSERT_TRUE(x.closeWindow(sync)) << running.output().toStdString();
        const bool closed = x.waitForNoWindow(QStringLiteral("^Synchronize$"), 10000);
        if (!closed)
            keep(x.capture(0), QStringLiteral("sync-window-not-closed"));
        ASSERT_TRUE(closed) << running.output().toStdString();
    }

    QString engine;
};

// How many pixels of the page (the window left of the source list, above
// the status bar) differ.
int changedPagePixels(const QImage& before, const QImage& after)
{
    if (before.size() != after.size())
        return before.width() * before.height();
    int changed = 0;
    for (int y = 0; y < before.height() - 40; ++y)
        for (int x = 0; x < before.width() * 3 / 4; ++x)
            changed += before.pixel(x, y) != after.pixel(x, y);
    return changed;
}

} // namespace

TEST_F(SyncEndToEndTest, ACalendarMarkedForSyncingTravelsToASecondProfileThroughTheEngineFolder)
{
    ASSERT_TRUE(x.startWindowManager());
    // The first profile: "Team" below "Home", marked for syncing, with an
    // item over today's working hours.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString team = folder.filePath("home/Team.calendar");
    ASSERT_TRUE(writeCalendarPackage(team, QStringLiteral("<Appointment startTime=\"%1 09:00:00\" endTime=\"%1 17:00:00\" "
                                                          "uid=\"urn:uuid:team-1\" sequence=\"0\"><summary>Offsite</summary></Appointment>\n")
                                               .arg(today)
                                               .toUtf8()));
    ASSERT_TRUE(QDir().mkpath(folder.filePath("data/daybrook")));
    ASSERT_TRUE(writeTestFile(folder.filePath("data/daybrook/categories.xml"),
                              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<categories>\n"
                                             "<Category name=\"Home\" display=\"true\" color=\"#3366cc\">"
                                             "<Category uid=\"TEAM-1\" name=\"Team\" sync=\"yes\" display=\"true\" href=\"file://%1\"/>"
                                             "</Category>\n</categories>\n")
                                  .arg(team)
                                  .toUtf8()));
    enableSync(folder.filePath("config"));
    const QString records = engine + QStringLiteral("/Records.plist");
    {
        RunningProgram& running = start();
        const unsigned long window = x.waitForWindow(QStringLiteral("Home"));
        ASSERT_NE(window, 0ul) << running.output().toStdString();
        ASSERT_TRUE(settledFrame(x, window).has_value());
        ASSERT_NO_FATAL_FAILURE(synchronize(window, [&] { return QFile::exists(records); }, running));
        const QVariantMap kept = platform::PropertyList::readFile(records).toMap();
        const QVariantMap events = kept.value(QStringLiteral("com.norwent.calendars.Event")).toMap();
        ASSERT_EQ(events.size(), 1) << running.output().toStdString();
        const QVariantMap offsite = events.first().toMap();
        EXPECT_EQ(offsite.value("summary").toString(), "Offsite");
        EXPECT_EQ(offsite.value("com.norwent.daybrook.uid").toString(), "urn:uuid:team-1");
        EXPECT_EQ(offsite.value("start date").toString(), today + " 09:00:00");
        ASSERT_TRUE(running.quitOverBus()) << running.output().toStdString();
        EXPECT_TRUE(running.endsCleanly());
    }

    // The second profile: its own home, settings and data; the same engine folder.
    for (const char* made : {"b/home", "b/config", "b/data", "b/cache", "b/runtime"})
        ASSERT_TRUE(QDir(folder.path()).mkpath(QString::fromLatin1(made)));
    QFile::setPermissions(folder.filePath("b/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString name = QString::fromLatin1(variable);
        const QString place = name == "HOME" ? "b/home" : "b/" + name.mid(4).section(u'_', 0, 0).toLower();
        environment.insert(name, folder.filePath(place));
    }
    enableSync(folder.filePath("b/config"));
    RunningProgram& second = start();
    const unsigned long window = x.waitForWindow(QStringLiteral("Home"));
    ASSERT_NE(window, 0ul) << second.output().toStdString();
    const auto frame = settledFrame(x, window);
    ASSERT_TRUE(frame.has_value());
    const QPoint middle(frame->width() * 35 / 100, frame->height() * 6 / 10);
    const QImage before = drawnCapture(x, window, middle);
    ASSERT_FALSE(before.isNull());
    // The profile keeps its calendars beside its tree, as its own "Home".
    const QString calendars = folder.filePath("b/data/daybrook");
    const auto pulledPackage = [&] {
        QDirIterator it(calendars, {QStringLiteral("*.calendar")}, QDir::Dirs);
        while (it.hasNext()) {
            const QString path = it.next();
            if (QFile::exists(path + "/events.xml") && readTestFile(path + "/events.xml").contains("urn:uuid:team-1"))
                return path;
        }
        return QString();
    };
    ASSERT_NO_FATAL_FAILURE(synchronize(window, [&] { return !pulledPackage().isEmpty(); }, second));
    const QString pulled = pulledPackage();
    const QByteArray written = readTestFile(pulled + "/events.xml");
    EXPECT_TRUE(written.contains(("startTime=\"" + today + " 09:00:00\"").toUtf8())) << written.toStdString();
    EXPECT_TRUE(written.contains("Offsite")) << written.toStdString();
    // The tree knows it, below the default calendar, marked for syncing.
    const QByteArray tree = readTestFile(folder.filePath("b/data/daybrook/categories.xml"));
    EXPECT_TRUE(tree.contains("Team")) << tree.toStdString();
    // The open window shows the pulled item at once, without a restart.
    const auto pageChanges = [&](unsigned long shown, QImage& capture) {
        return runUntil([&] {
            capture = x.capture(shown);
            return !capture.isNull() && changedPagePixels(before, capture) > 1000;
        }, 20000);
    };
    QImage synced;
    EXPECT_TRUE(pageChanges(window, synced)) << second.output().toStdString();
    keep(synced, QStringLiteral("after-sync-same-run"));

    ASSERT_TRUE(second.quitOverBus()) << second.output().toStdString();
    EXPECT_TRUE(second.endsCleanly());

    // The next start of the second profile shows the item on its page.
    RunningProgram& again = start();
    const unsigned long shown = x.waitForWindow(QStringLiteral("Home"));
    ASSERT_NE(shown, 0ul) << again.output().toStdString();
    ASSERT_TRUE(settledFrame(x, shown).has_value());
    QImage after;
    EXPECT_TRUE(pageChanges(shown, after)) << again.output().toStdString();
    keep(before, QStringLiteral("before-sync"));
    keep(after, QStringLiteral("after-sync"));
    ASSERT_TRUE(again.quitOverBus()) << again.output().toStdString();
    EXPECT_TRUE(again.endsCleanly());
}

// With nothing marked for syncing the Sync button is off, so the window's
// first control, a pop-up button, has the keyboard focus when it opens: the
// menus' keys still reach the program from there.
TEST_F(SyncEndToEndTest, CtrlQQuitsWhileTheJustOpenedSyncWindowIsInFront)
{
    ASSERT_TRUE(x.startWindowManager());
    enableSync(folder.filePath("config"));
    RunningProgram& running = start();
    const unsigned long window = x.waitForWindow(QStringLiteral("Home"));
    ASSERT_NE(window, 0ul) << running.output().toStdString();
    ASSERT_TRUE(settledFrame(x, window).has_value());
    unsigned long sync = 0;
    QRect frame;
    ASSERT_NO_FATAL_FAILURE(openSyncWindow(window, running, sync, frame));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+q")));
    EXPECT_TRUE(running.endsCleanly(20000)) << running.output().toStdString();
}
