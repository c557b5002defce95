// Files that are not what they seem, met as a user meets them: a FIFO named
// like an iCalendar file, chosen in File ▸ Open…, is refused with one clear
// alert, without a window or a wait, and the program goes on to quit from
// its menu key; a calendar package marked read-only is never replaced when
// saved: the alert says why and offers Save As…, which saves the change
// where the user chooses.
#include "ProgramSession.h"

#include "support/EventLoop.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class OddFilesEndToEndTest : public PackageProgramTest {};

// The name field of the save panel (with the calendar's format accessory),
// from the panel's bottom left corner.
const QPoint kNameFromBottomLeft(300, -128);

} // namespace

TEST_F(OddFilesEndToEndTest, AFIFOChosenInTheOpenPanelIsRefusedAndTheProgramGoesOn)
{
    const QString fifo = folder.filePath("home/Pipe.ics");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    RunningProgram& running = start({package});
    const unsigned long window = x.waitForWindow(QStringLiteral("^Work - "));
    ASSERT_NE(window, 0ul) << running.output().toStdString();
    ASSERT_TRUE(settledFrame(x, window).has_value());
    ASSERT_TRUE(x.focus(window));

    ASSERT_TRUE(x.key(QStringLiteral("ctrl+o")));
    const unsigned long panel = x.waitForWindow(QStringLiteral("^Open$"), 20000);
    ASSERT_NE(panel, 0ul) << running.output().toStdString();
    QThread::msleep(500);
    ASSERT_TRUE(x.type(fifo));
    ASSERT_TRUE(x.key(QStringLiteral("Return")));
    const unsigned long alert = x.waitForWindow(QStringLiteral("^A file could not be opened$"), 20000);
    ASSERT_NE(alert, 0ul) << running.output().toStdString();
    keep(x.capture(alert), QStringLiteral("fifo-refused"));
    EXPECT_TRUE(running.output().contains(QStringLiteral("Pipe.ics: It is not a regular file."))) << running.output().toStdString();
    EXPECT_TRUE(x.waitForNoWindow(QStringLiteral("^Open$"), 5000));
    EXPECT_EQ(x.waitForWindow(QStringLiteral("^Pipe"), 1000), 0ul) << "no window for the FIFO";

    ASSERT_TRUE(x.focus(alert));
    ASSERT_TRUE(x.key(QStringLiteral("Return")));
    ASSERT_TRUE(x.waitForNoWindow(QStringLiteral("^A file could not be opened$"), 10000));

    // The program still answers its keys: Quit from the menu's key ends it.
    ASSERT_TRUE(x.focus(window));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+q")));
    EXPECT_TRUE(running.endsCleanly()) << running.output().toStdString();
}

TEST_F(OddFilesEndToEndTest, AReadOnlyPackageIsNeverReplacedAndIsSavedWhereTheUserChooses)
{
    RunningProgram& running = start({package});
    const unsigned long window = x.waitForWindow(QStringLiteral("^Work - "));
    ASSERT_NE(window, 0ul) << running.output().toStdString();
    const auto frame = settledFrame(x, window);
    ASSERT_TRUE(frame.has_value());
    ASSERT_TRUE(x.focus(window));
    const QString events = package + QStringLiteral("/events.xml");
    const QByteArray before = readTestFile(events);
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(package, readOnly));

    // An empty hour of today's page, once the page is drawn.
    const QPoint hour(frame->width() * 35 / 100, frame->height() * 6 / 10);
    ASSERT_TRUE(runUntil([&] {
        const QImage shown = x.capture(window);
        return !shown.isNull() && shown.pixelColor(hour) != QColor(Qt::black);
    }, 20000));
    ASSERT_TRUE(makeAppointment(x, frame->topLeft() + hour, QStringLiteral("Lunch with Mia"), *frame));
    ASSERT_TRUE(x.focus(window));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+s")));

    const unsigned long alert = x.waitForWindow(QStringLiteral("could not be saved"), 20000);
    ASSERT_NE(alert, 0ul) << running.output().toStdString();
    keep(x.capture(alert), QStringLiteral("read-only-refused"));
    EXPECT_EQ(readTestFile(events), before);
    EXPECT_EQ(QDir(QFileInfo(package).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("Work.calendar")})
        << "nothing beside the package";

    // Its default button is Save As…: the save panel, where a new name is typed.
    ASSERT_TRUE(x.focus(alert));
    ASSERT_TRUE(x.key(QStringLiteral("Return")));
    const unsigned long panel = x.waitForWindow(QStringLiteral("Save"), 15000);
    ASSERT_NE(panel, 0ul) << running.output().toStdString();
    const auto panelFrame = settledFrame(x, panel);
    ASSERT_TRUE(panelFrame.has_value());
    const QString copy = folder.filePath("home/Copy.calendar");
    const QPoint name = panelFrame->bottomLeft() + kNameFromBottomLeft;
    ASSERT_TRUE(x.moveMouse(name.x(), name.y()) && x.click());
    QThread::msleep(200);
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(x.type(copy));
    ASSERT_TRUE(x.key(QStringLiteral("Return")));

    ASSERT_TRUE(runUntil([&] { return readTestFile(copy + QStringLiteral("/events.xml")).contains("Lunch with Mia"); }, 20000))
        << running.output().toStdString();
    EXPECT_EQ(readTestFile(events), before) << "the read-only package is as it was";
    EXPECT_FALSE(QFileInfo(package).permission(QFile::WriteOwner)) << "still read-only";
    QFile::setPermissions(package, readOnly | QFile::WriteOwner);

    ASSERT_TRUE(running.quitOverBus()) << running.output().toStdString();
    EXPECT_TRUE(running.endsCleanly());
}
