// Subscribing as a user does from a browser: a webcal link handed to the
// running program by a second start opens the subscription sheet over the
// calendar window with the previewed items; Return accepts, the calendar's
// file lies in the calendars folder and the tree names it, the window's page
// shows its items, and View ▸ Loaded Calendars opens the window of loads.
#include "MenuProbe.h"
#include "ProgramSession.h"

#include "support/EventLoop.h"
#include "support/LoopbackHTTPServer.h"
#include "support/TestFiles.h"

#include <QDate>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The bar's titles: daybrook, File, Edit, View, …; View's rows down to
// Loaded Calendars (separators are no rows).
constexpr int kViewTitle = 3;
constexpr int kLoadedCalendarsRow = 18;
// The disclosure triangle of the loaded-calendars window's first row, from
// the top left of its contents.
constexpr int kDisclosureX = 8;
constexpr int kFirstRowY = 27;

// Two items today, from 10:00 and 14:00 UTC for an hour, so that the day
// page shows them.
QByteArray holidays()
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
    const QByteArray today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
    for (const auto& [hour, summary] : {std::pair{10, "Morning Holiday"}, {14, "Afternoon Holiday"}})
        text += "BEGIN:VEVENT\r\nUID:h" + QByteArray::number(hour) + "\r\nDTSTART:" + today + 'T'
                + QByteArray::number(hour) + "0000Z\r\nDTEND:" + today + 'T' + QByteArray::number(hour + 1)
                + "0000Z\r\nSUMMARY:" + summary + "\r\nEND:VEVENT\r\n";
    return text + "END:VCALENDAR\r\n";
}

// How many pixels of the page (the window left of the source list) differ.
int changedPagePixels(const QImage& before, const QImage& after)
{
    if (before.size() != after.size())
        return before.width() * before.height();
    int changed = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width() * 3 / 4; ++x)
            changed += before.pixel(x, y) != after.pixel(x, y);
    return changed;
}

class SubscriptionEndToEndTest : public ProgramTest {};

TEST_F(SubscriptionEndToEndTest, AWebcalLinkOpensThePreviewSheetAndReturnSubscribes)
{
    ASSERT_TRUE(x.startWindowManager());
    const QByteArray calendarText = holidays();
    LoopbackHTTPServer server([&calendarText](const LoopbackHTTPServer::Request& request) {
        LoopbackHTTPServer::Answer answer;
        if (request.path == "/Holidays.ics")
            answer.body = calendarText;
        else
            answer.status = 404;
        return answer;
    });
    const QString address = QStringLiteral("webcal://127.0.0.1:%1/Holidays.ics").arg(server.port());

    // The calendar window of the tree, as the first start opens it.
    RunningProgram& running = start();
    const unsigned long window = x.waitForWindow(QStringLiteral("Home"));
    ASSERT_NE(window, 0ul) << running.output().toStdString();
    ASSERT_TRUE(settledFrame(x, window));
    QThread::msleep(800);
    const QImage emptyPage = x.capture(window);

    // As a browser hands a link over: the program once more, with the address.
    ASSERT_TRUE(startAgain({address})) << running.output().toStdString();
    const unsigned long sheet = x.waitForWindow(QStringLiteral("^Subscribe$"));
    ASSERT_NE(sheet, 0ul) << running.output().toStdString();
    ASSERT_TRUE(runUntil([&] { return server.requestCount() >= 1; }, 30000)) << running.output().toStdString();
    // The preview grows the sheet once the calendar is read.
    ASSERT_TRUE(runUntil(
        [&] {
            const auto frame = x.windowGeometry(sheet);
            return frame && frame->height() > 300;
        },
        30000))
        << running.output().toStdString();
    QThread::msleep(1000);
    keep(x.capture(sheet), QStringLiteral("SubscribeSheetPreview"));

    ASSERT_TRUE(x.focus(sheet));
    ASSERT_TRUE(x.key(QStringLiteral("Return")));
    EXPECT_TRUE(x.waitForNoWindow(QStringLiteral("^Subscribe$"))) << running.output().toStdString();

    const QString calendar = folder.filePath("data/daybrook/Calendars/Holidays.ics");
    EXPECT_TRUE(runUntil([&] { return QFileInfo::exists(calendar); }, 30000)) << running.output().toStdString();
    EXPECT_EQ(readTestFile(calendar), calendarText);
    const QByteArray tree = readTestFile(folder.filePath("data/daybrook/categories.xml"));
    EXPECT_TRUE(tree.contains("name=\"Holidays\"")) << tree.toStdString();
    EXPECT_TRUE(tree.contains(address.toUtf8())) << tree.toStdString();
    // The window's page loads the subscription: its two items appear.
    QImage subscribed;
    EXPECT_TRUE(runUntil(
        [&] {
            subscribed = x.capture(window);
            return changedPagePixels(emptyPage, subscribed) > 1000;
        },
        15000))
        << running.output().toStdString();
    keep(subscribed, QStringLiteral("SubscribedWindow"));

    ASSERT_TRUE(x.focus(window));
    const QList<QPoint> rows = MenuProbe::openMenu(x, window, kViewTitle, kLoadedCalendarsRow + 1);
    ASSERT_GT(rows.size(), kLoadedCalendarsRow) << running.output().toStdString();
    ASSERT_TRUE(x.moveMouse(rows[kLoadedCalendarsRow].x(), rows[kLoadedCalendarsRow].y()) && x.click());
    const unsigned long loaded = x.waitForWindow(QStringLiteral("Loaded Calendars"));
    EXPECT_NE(loaded, 0ul) << running.output().toStdString();
    if (loaded) {
        ASSERT_TRUE(settledFrame(x, loaded));
        QThread::msleep(800);
        const QImage before = x.capture(loaded);
        // The document's row opens on its calendars, the subscription among them.
        const std::optional<QPoint> origin = x.windowOrigin(loaded);
        ASSERT_TRUE(origin);
        ASSERT_TRUE(x.moveMouse(origin->x() + kDisclosureX, origin->y() + kFirstRowY) && x.click());
        QThread::msleep(800);
        const QImage after = x.capture(loaded);
        keep(after, QStringLiteral("LoadedCalendarsWindow"));
        EXPECT_NE(before, after) << "the document's calendars are listed below it";
    }

    ASSERT_TRUE(running.quitOverBus()) << running.output().toStdString();
    EXPECT_TRUE(running.endsCleanly());
}

} // namespace
