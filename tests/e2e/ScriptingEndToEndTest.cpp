// Scripts drive the running program as the README shows: gdbus on the
// program's session bus makes an item in the open calendar, which the day
// page shows and the user undoes, redoes and saves; an attachment the script
// adds starts the user's FindMailScript bundle from the item's menu.
#include "MenuProbe.h"
#include "ProgramSession.h"

#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Today at the time, as a script writes a date: "%Y-%m-%d %H:%M:%S %z".
QString todayAt(int hour, int minute)
{
    const QDateTime moment(QDate::currentDate(), QTime(hour, minute));
    const int offset = moment.offsetFromUtc() / 60;
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + (offset < 0 ? u'-' : u'+')
         + QStringLiteral("%1%2").arg(std::abs(offset) / 60, 2, 10, QChar(u'0')).arg(std::abs(offset) % 60, 2, 10, QChar(u'0'));
}

class ScriptingEndToEndTest : public PackageProgramTest {
protected:
    // gdbus call on the running program's bus; its answer, nothing when it failed.
    std::optional<QString> call(const QString& path, const QString& method, const QStringList& arguments)
    {
        return x.run(QStringLiteral("env"),
                     QStringList{"DBUS_SESSION_BUS_ADDRESS=" + program->busAddress(), "gdbus", "call", "--session", "--dest",
                                 "com.norwent.daybrook", "--object-path", path, "--method", method}
                         + arguments,
                     20000);
    }
};

} // namespace

TEST_F(ScriptingEndToEndTest, AScriptedItemIsShownUndoneSavedAndItsMailAttachmentStartsTheUsersScript)
{
    // The user's FindMailScript bundle: a program with an interface.
    const QString bundle = folder.filePath("data/daybrook/Scripts/Mail/FindMailScript.bundle");
    ASSERT_TRUE(QDir().mkpath(bundle));
    ASSERT_TRUE(writeTestFile(bundle + "/Info.plist",
                              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                              "<key>CFBundleExecutable</key><string>FindMail</string>"
                              "<key>NSMainNibFile</key><string>FindMailPanel</string></dict></plist>\n"));
    const QString record = folder.filePath("findmail-record");
    ASSERT_TRUE(writeRecordingProgram(bundle + "/FindMail", record));

    ASSERT_TRUE(x.startWindowManager());
    RunningProgram& running = start({package});
    const auto shown = settledFocusedWindow(QStringLiteral("Work"));
    ASSERT_TRUE(shown) << running.output().toStdString();
    const auto [window, frame] = *shown;

    // Today's page, empty: a point low on it lies on an empty hour.
    const QPoint hour(frame.width() * 35 / 100, frame.height() * 6 / 10);
    const QImage emptyHour = aroundHour(drawnCapture(x, window, hour), hour);
    ASSERT_FALSE(emptyHour.isNull());
    const auto hourIs = [&](bool covered, const char* name) {
        QImage capture;
        const bool seen = runUntil([&] {
            capture = x.capture(window);
            return !capture.isNull() && (aroundHour(capture, hour) != emptyHour) == covered;
        }, 20000);
        keep(capture, QString::fromLatin1(name));
        return seen;
    };

    // The script finds the front document and makes an item there that
    // fills the day.
    const auto front = call("/com/norwent/daybrook", "com.norwent.daybrook.Scripting.Document", {"0"});
    ASSERT_TRUE(front) << running.output().toStdString();
    const QString document = QRegularExpression("'(/[^']+)'").match(*front).captured(1);
    ASSERT_TRUE(document.startsWith("/com/norwent/daybrook/documents/")) << front->toStdString();
    const auto made = call(document, "com.norwent.daybrook.Document.MakeItem",
                           {"events",
                            QStringLiteral("{'summary': 'Scripted review', 'startTime': '%1', 'endTime': '%2'}")
                                .arg(todayAt(0, 30), todayAt(23, 30)),
                            "0"});
    ASSERT_TRUE(made) << running.output().toStdString();
    EXPECT_TRUE(hourIs(true, "scripted-item")) << running.output().toStdString();

    // It is an edit like any other: Undo takes it away, Redo brings it back.
    ASSERT_TRUE(x.focus(window));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+z")));
    EXPECT_TRUE(hourIs(false, "scripted-item-undone"));
    // Redo puts it back, unselected: a click on the hour selects it there.
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+shift+z")));
    QThread::msleep(500);
    ASSERT_TRUE(x.moveMouse(frame.left() + hour.x(), frame.top() + hour.y()) && x.click());
    EXPECT_TRUE(hourIs(true, "scripted-item-redone"));

    // An attachment that finds a mail, then a save holds both.
    ASSERT_TRUE(call(document, "com.norwent.daybrook.Document.AddItemAttachment",
                     {"events", "0", "findmail:<a1@example.org>", "Mail from Ann"}))
        << running.output().toStdString();
    ASSERT_TRUE(x.focus(window));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+s")));
    EXPECT_TRUE(runUntil([&] {
        const QByteArray saved = readTestFile(package + "/events.xml");
        return saved.contains("Scripted review") && saved.contains("findmail:");
    }, 20000)) << readTestFile(package + "/events.xml").toStdString();

    // A right click on an item with attachments offers its Attachments
    // menu; the attachment's own menu opens the mail: the user's bundle runs
    // with its interface's name and the message id on its input.
    // (Beside the point clicked last: the pointer must move to get there.)
    const QPoint onItem = frame.topLeft() + hour + QPoint(60, 0);
    const QList<QPoint> rows = MenuProbe::clickForMenu(x, window, onItem, 3, 2);
    ASSERT_GE(rows.size(), 2) << "Add Attachment..., then the attachment last";
    ASSERT_TRUE(x.moveMouse(rows.back().x(), rows.back().y()) && x.click());
    QThread::msleep(800);
    ASSERT_TRUE(x.key(QStringLiteral("Down")) && x.key(QStringLiteral("Return"))); // Open Attachment
    ASSERT_TRUE(runUntil([&] { return readTestFile(record).contains("---"); }, 20000)) << running.output().toStdString();
    const QString recorded = QString::fromUtf8(readTestFile(record));
    EXPECT_TRUE(recorded.startsWith("FindMailPanel\ninput:\n")) << recorded.toStdString();
    EXPECT_TRUE(recorded.contains("<key>Message-ID</key>")) << recorded.toStdString();
    EXPECT_TRUE(recorded.contains("<string>&lt;a1@example.org&gt;</string>")) << recorded.toStdString();
    EXPECT_EQ(recorded.count("---"), 1);

    ASSERT_TRUE(running.quitOverBus()) << running.output().toStdString();
    EXPECT_TRUE(running.endsCleanly());
}
