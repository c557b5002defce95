// The item's texts edited in the inspector as a user does: an item clicked
// on the day page and Ctrl+I bring up the panel; a location typed on the
// Details page and Tab, then a note typed on the Note page and Return, are
// saved by Ctrl+S (escaped where they are not plain text); Ctrl+Z twice and
// Ctrl+S take both out again.
#include "ProgramSession.h"

#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include <QDate>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using InspectorTextPanesEndToEndTest = PackageProgramTest;

// Points of the panel from its top-left corner: the Note page's button in
// the toolbar, and the location pane's text on the Details page.
const QPoint kNotePageButton(359, 15);
const QPoint kLocationText(120, 61);
// Where the Note page's note view is.
const QPoint kNoteText(120, 160);

TEST_F(InspectorTextPanesEndToEndTest, ALocationAndANoteAreSavedAndUndone)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    ASSERT_TRUE(writeCalendarPackage(package, QStringLiteral("<Appointment startTime=\"%1 00:30:00\" endTime=\"%1 23:30:00\" "
                                                             "uid=\"A-1\"><summary>Planning</summary></Appointment>\n")
                                                  .arg(today)
                                                  .toUtf8()));
    ASSERT_TRUE(x.startWindowManager());
    RunningProgram& running = start({package});
    const auto shown = selectDayFillingItem(x);
    ASSERT_TRUE(shown) << running.output().toStdString();
    const auto opened = openInspectorAt(x, QStringLiteral("^Appointment - Details$"), QPoint(660, 300));
    ASSERT_TRUE(opened) << running.output().toStdString();
    const unsigned long panel = opened->window;
    const QRect* frame = &opened->frame;
    keep(x.capture(panel), QStringLiteral("inspector-texts-details"));
    const auto clickAt = [&](const QPoint& point) {
        const QPoint at = frame->topLeft() + point;
        return x.moveMouse(at.x(), at.y()) && x.click();
    };
    const auto events = [&] { return QString::fromUtf8(readTestFile(package + "/events.xml")); };

    // The location: typed over its placeholder, stored by Tab.
    ASSERT_TRUE(clickAt(kLocationText));
    QThread::msleep(300);
    ASSERT_TRUE(x.type(QStringLiteral("Hall 7 & <B>")));
    ASSERT_TRUE(x.key(QStringLiteral("Tab")));
    QThread::msleep(300);
    keep(x.capture(panel), QStringLiteral("inspector-texts-location"));

    // The note on the Note page, stored by Return.
    ASSERT_TRUE(clickAt(kNotePageButton));
    ASSERT_NE(x.waitForWindow(QStringLiteral("^Appointment - Note$"), 20000), 0ul)
        << x.windowName(panel).toStdString() << running.output().toStdString();
    QThread::msleep(500);
    keep(x.capture(panel), QStringLiteral("inspector-texts-note-page"));
    ASSERT_TRUE(clickAt(kNoteText));
    QThread::msleep(300);
    ASSERT_TRUE(x.type(QStringLiteral("Bring slides")));
    ASSERT_TRUE(x.key(QStringLiteral("Return")));
    QThread::msleep(300);
    keep(x.capture(panel), QStringLiteral("inspector-texts-note"));

    ASSERT_TRUE(x.focus(shown->window));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+s")));
    QString saved;
    EXPECT_TRUE(runUntil([&] {
        saved = events();
        // Typed text is written escaped, so the file stays well-formed.
        return saved.contains(QStringLiteral("Hall 7 &amp; &lt;B>")) && saved.contains(QStringLiteral("Bring slides"));
    }, 20000)) << saved.toStdString() << running.output().toStdString();

    // Two undo steps, one per stored text, and saved again.
    ASSERT_TRUE(x.focus(panel));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+z")));
    QThread::msleep(300);
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+z")));
    QThread::msleep(300);
    ASSERT_TRUE(x.focus(shown->window));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+s")));
    EXPECT_TRUE(runUntil([&] {
        saved = events();
        return !saved.contains(QStringLiteral("Hall 7")) && !saved.contains(QStringLiteral("Bring slides"))
            && saved.contains(QStringLiteral("Planning"));
    }, 20000)) << saved.toStdString() << running.output().toStdString();

    ASSERT_TRUE(running.quitOverBus()) << running.output().toStdString();
    EXPECT_TRUE(running.endsCleanly());
}

} // namespace
