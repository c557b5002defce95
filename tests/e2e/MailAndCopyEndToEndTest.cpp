// An item leaves the program as a user sends it: Event > Email All
// Attendees runs the shipped mail script, which hands the message to
// xdg-email (here a recording stand-in first on the PATH) with the item's
// calendar file, and Ctrl+C offers other programs its text and HTML.
#include "MenuProbe.h"
#include "ProgramSession.h"

#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The Event menu of the bar, and its "Email All Attendees" row: the one
// before the History submenu, the menu's last row.
constexpr int kEventTitle = 5;
constexpr int kEmailRowFromTheEnd = 2;

// Records its arguments (NUL-separated) in mail/args, after a copy of each
// file it is to attach, as the file is while it runs.
const char* const kRecordingMailer = R"sh(#!/bin/sh
record="%1"
mkdir -p "$record"
attach=no
for value; do
    if [ $attach = yes ] && [ -f "$value" ]; then cp "$value" "$record/"; fi
    if [ "$value" = --attach ]; then attach=yes; else attach=no; fi
done
printf '%s\0' "$@" > "$record/args.part"
mv "$record/args.part" "$record/args"
)sh";

class MailAndCopyEndToEndTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        const QString stubs = folder.filePath("stubs");
        ASSERT_TRUE(QDir().mkpath(stubs));
        QFile mailer(stubs + "/xdg-email");
        ASSERT_TRUE(mailer.open(QIODevice::WriteOnly));
        mailer.write(QString::fromLatin1(kRecordingMailer).arg(folder.filePath("mail")).toUtf8());
        mailer.close();
        ASSERT_TRUE(mailer.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        environment.insert("PATH", stubs + ":" + environment.value("PATH"));
        // Today, from just after midnight to just before the next one, so
        // that it fills every hour the day page shows.
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        ASSERT_TRUE(writeCalendarPackage(
            package, QStringLiteral("<Appointment startTime=\"%1 00:30:00\" endTime=\"%1 23:30:00\" uid=\"M-1\" sequence=\"0\">"
                                    "<summary>Budget &amp; plans</summary>"
                                    "<attendees><Attendee name=\"Ann\" href=\"mailto:ann@example.org\"/>"
                                    "<Attendee name=\"Bob\" href=\"mailto:bob@example.org\"/></attendees>"
                                    "</Appointment>\n")
                         .arg(today)
                         .toUtf8()));
    }

    // What another program reads from the clipboard as the type.
    QString clipboard(const QString& type) const
    {
        return x.run(QStringLiteral("xclip"), {"-selection", "clipboard", "-o", "-t", type}).value_or(QString());
    }
};

} // namespace

TEST_F(MailAndCopyEndToEndTest, TheItemGoesToItsAttendeesAndToTheClipboard)
{
    ASSERT_TRUE(x.startWindowManager());
    RunningProgram& running = start({package});
    const auto shown = selectDayFillingItem(x);
    ASSERT_TRUE(shown) << running.output().toStdString();
    const unsigned long window = shown->window;
    const QPoint item = shown->item;

    // Event > Email All Attendees.
    const QList<QPoint> rows = MenuProbe::openMenu(x, window, kEventTitle, 10);
    ASSERT_GE(rows.size(), kEmailRowFromTheEnd);
    const QPoint email = rows[rows.size() - kEmailRowFromTheEnd];
    ASSERT_TRUE(x.moveMouse(email.x(), email.y()) && x.click());
    const QString args = folder.filePath("mail/args");
    ASSERT_TRUE(runUntil([&] { return QFileInfo::exists(args); }, 20000)) << running.output().toStdString();
    QStringList given = QString::fromUtf8(readTestFile(args)).split(QChar(0));
    given.removeLast();
    const auto valueAfter = [&](const QString& option, int from = 0) { return given.value(given.indexOf(option, from) + 1); };
    const qsizetype firstTo = given.indexOf("--to");
    EXPECT_EQ(valueAfter("--to"), "ann@example.org") << given.join(" | ").toStdString();
    EXPECT_EQ(valueAfter("--to", int(firstTo) + 1), "bob@example.org");
    EXPECT_EQ(valueAfter("--subject"), "Appointment - Budget & plans");
    EXPECT_TRUE(valueAfter("--body").contains("Budget & plans"));
    const QString eventFile = valueAfter("--attach");
    EXPECT_TRUE(eventFile.endsWith(".ics")) << given.join(" | ").toStdString();
    const QString kept = folder.filePath("mail/") + QFileInfo(eventFile).fileName();
    EXPECT_TRUE(readTestFile(kept).contains("SUMMARY:Budget & plans")) << "the file was there while the script ran";
    EXPECT_TRUE(runUntil([&] { return !QFileInfo::exists(eventFile); }, 10000)) << "the file is removed after";

    // Ctrl+C on the selected item: other programs read its text and HTML.
    ASSERT_TRUE(x.focus(window));
    ASSERT_TRUE(x.moveMouse(item.x(), item.y()) && x.click());
    QThread::msleep(500);
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+c")));
    QString text;
    EXPECT_TRUE(runUntil([&] {
        text = clipboard("text/plain");
        return text.contains("Budget & plans");
    }, 10000)) << text.toStdString();
    EXPECT_EQ(text.count('\n'), 1) << "one item, one line";
    const QString html = clipboard("text/html");
    EXPECT_TRUE(html.contains("Budget &amp; plans")) << html.toStdString();
    EXPECT_TRUE(clipboard("TARGETS").contains("text/rtf"));

    ASSERT_TRUE(running.quitOverBus()) << running.output().toStdString();
    EXPECT_TRUE(running.endsCleanly());
}
