// The message window and the window's subscription and script commands in
// the running program: with "OpenURLWithWebKit" on, Event > Send To Google
// shows the link page in the message window, and a click on its link goes
// to the desktop's https handler (a recording stand-in); File > Subscribe…
// hangs the subscribe sheet on the window; a script's MakeCalendar over the
// session bus adds its calendar to the window's source list and the tree.
#include "MenuProbe.h"
#include "ProgramSession.h"

#include "platform/core/UserDefaults.h"

#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include <QDate>
#include <QImage>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

constexpr int kFileTitle = 1;
constexpr int kEventTitle = 5;
// The File menu's rows as the window shows them; "Subscribe…" is the last.
constexpr int kFileRows = 15;
// "Send To Google" is the fourth row from the end of the Event menu (then
// the map, the mail and the History submenu).
constexpr int kSendToGoogleFromTheEnd = 4;

// The link's blue in the message window.
bool isLink(const QColor& c) { return c.blue() > 150 && c.red() < 110 && c.green() < 110; }

// The centre of the pixels of a kind in a capture; nothing when there are none.
std::optional<QPoint> centreOf(const QImage& image, const std::function<bool(const QColor&)>& kind)
{
    qint64 sumX = 0, sumY = 0, n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (kind(image.pixelColor(x, y))) {
                sumX += x;
                sumY += y;
                ++n;
            }
    if (n < 10)
        return std::nullopt;
    return QPoint(int(sumX / n), int(sumY / n));
}

class MessageWindowEndToEndTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        ASSERT_TRUE(writeCalendarPackage(
            package, QStringLiteral("<Appointment startTime=\"%1 00:30:00\" endTime=\"%1 23:30:00\" uid=\"M-1\" sequence=\"0\">"
                                    "<summary>Team lunch</summary></Appointment>\n")
                         .arg(today)
                         .toUtf8()));
        platform::UserDefaults settings(QStringLiteral("com.norwent.daybrook"), folder.filePath("config/daybrook"));
        settings.setObject(true, QStringLiteral("OpenURLWithWebKit"));
        ASSERT_TRUE(settings.synchronize());
    }

    std::optional<QString> call(const QString& method, const QStringList& arguments)
    {
        return x.run(QStringLiteral("env"),
                     QStringList{"DBUS_SESSION_BUS_ADDRESS=" + program->busAddress(), "gdbus", "call", "--session", "--dest",
                                 "com.norwent.daybrook", "--object-path", "/com/norwent/daybrook", "--method",
                                 "com.norwent.daybrook.Scripting." + method}
                         + arguments,
                     20000);
    }
    QByteArray tree() const { return readTestFile(folder.filePath("data/daybrook/categories.xml")); }
    // The lines of text in the source list's first rows, at the right side
    // of what the window draws below the toolbar (a capture can reach past
    // it: black there).
    static int sourceListLines(const QImage& capture)
    {
        int right = capture.width() - 1;
        while (right > 0 && capture.pixelColor(right, capture.height() / 2) == QColor(Qt::black))
            --right;
        const QRect list(right - 150, 55, 130, 120);
        return int(MenuProbe::textRuns(capture, list, Qt::Vertical, 2).size());
    }
};

} // namespace

TEST_F(MessageWindowEndToEndTest, ALinkPageOpensInTheMessageWindowSubscribeShowsTheSheetAndAScriptAddsACalendar)
{
    const QString opened = recordURLsOfScheme(QStringLiteral("https"));
    ASSERT_FALSE(opened.isNull());
    ASSERT_TRUE(x.startWindowManager());
    RunningProgram& running = start({package});
    const auto shown = selectDayFillingItem(x);
    ASSERT_TRUE(shown) << running.output().toStdString();
    const unsigned long window = shown->window;

    // File > Subscribe…: the subscribe sheet, over the calendar window.
    // (A menu that did not open is opened once more.)
    QList<QPoint> fileRows;
    for (int attempt = 0; attempt < 3 && fileRows.size() < kFileRows; ++attempt) {
        if (attempt > 0) {
            ASSERT_TRUE(x.key(QStringLiteral("Escape")));
            QThread::msleep(500);
        }
        ASSERT_TRUE(x.focus(window));
        fileRows = MenuProbe::openMenu(x, window, kFileTitle, kFileRows);
    }
    ASSERT_EQ(fileRows.size(), kFileRows);
    ASSERT_TRUE(x.moveMouse(fileRows.back().x(), fileRows.back().y()) && x.click());
    const unsigned long sheet = x.waitForWindow(QStringLiteral("^Subscribe$"));
    ASSERT_NE(sheet, 0ul) << running.output().toStdString();
    const auto sheetFrame = settledFrame(x, sheet);
    const auto windowFrame = x.windowGeometry(window);
    ASSERT_TRUE(sheetFrame && windowFrame);
    EXPECT_TRUE(windowFrame->contains(sheetFrame->center())) << "hung on the window";
    keep(x.capture(), QStringLiteral("SubscribeSheetOverTheWindow"));
    // Closed, as a user closes it, it ends and leaves the window.
    ASSERT_TRUE(x.closeWindow(sheet));
    ASSERT_TRUE(x.waitForNoWindow(QStringLiteral("^Subscribe$")));

    // Event > Send To Google: the page with the link, in the message window.
    ASSERT_TRUE(x.focus(window));
    const QList<QPoint> rows = MenuProbe::openMenu(x, window, kEventTitle, 10);
    ASSERT_GE(rows.size(), kSendToGoogleFromTheEnd);
    const QPoint send = rows[rows.size() - kSendToGoogleFromTheEnd];
    ASSERT_TRUE(x.moveMouse(send.x(), send.y()) && x.click());
    const unsigned long messages = x.waitForWindow(QStringLiteral("^Send To Google$"));
    ASSERT_NE(messages, 0ul) << running.output().toStdString();
    ASSERT_TRUE(settledFrame(x, messages));
    QImage page;
    std::optional<QPoint> link;
    EXPECT_TRUE(runUntil([&] {
        page = x.capture(messages);
        link = page.isNull() ? std::nullopt : centreOf(page, isLink);
        return link.has_value();
    }, 20000));
    keep(page, QStringLiteral("MessageWindowLinkPage"));
    ASSERT_TRUE(link) << "the link is drawn";
    EXPECT_TRUE(readTestFile(opened).isEmpty()) << "nothing opened before the click";

    // A click on the link hands it to the desktop's https handler.
    const std::optional<QPoint> origin = x.windowOrigin(messages);
    ASSERT_TRUE(origin);
    ASSERT_TRUE(x.focus(messages));
    ASSERT_TRUE(x.moveMouse(origin->x() + link->x(), origin->y() + link->y()) && x.click());
    EXPECT_TRUE(runUntil([&] { return readTestFile(opened).contains("---"); }, 30000)) << running.output().toStdString();
    const QString url = QString::fromUtf8(readTestFile(opened));
    EXPECT_TRUE(url.startsWith("https://")) << url.toStdString();
    EXPECT_TRUE(url.contains("action=TEMPLATE")) << url.toStdString();
    EXPECT_TRUE(url.contains("Team")) << url.toStdString();
    EXPECT_EQ(url.count("---"), 1);

    // A script makes the calendar "Trips" in the front window's source list.
    ASSERT_TRUE(x.focus(window));
    QImage before;
    ASSERT_TRUE(runUntil([&] {
        before = x.capture(window);
        return !before.isNull() && sourceListLines(before) > 0;
    }, 20000));
    const int linesBefore = sourceListLines(before);
    ASSERT_TRUE(call(QStringLiteral("MakeCalendar"), {QStringLiteral("Trips")})) << running.output().toStdString();
    EXPECT_TRUE(runUntil([&] { return tree().contains("name=\"Trips\""); }, 20000)) << tree().toStdString();
    QImage after;
    EXPECT_TRUE(runUntil([&] {
        after = x.capture(window);
        return !after.isNull() && sourceListLines(after) > linesBefore;
    }, 20000)) << linesBefore << " lines, then " << sourceListLines(after);
    keep(after, QStringLiteral("SourceListWithTrips"));

    ASSERT_TRUE(running.quitOverBus()) << running.output().toStdString();
    EXPECT_TRUE(running.endsCleanly());
}
