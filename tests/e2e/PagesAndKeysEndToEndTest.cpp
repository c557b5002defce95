// The calendar window as a user drives it with the keys of its menus and
// with the window manager: every page type fills the window as it is
// resized and maximised, each key equivalent of the main menu reaches its
// command, and File ▸ Open… opens the calendar file chosen in its panel.
#include "ProgramSession.h"

#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// A mark of the page: a cell border, an hour line or text, darker than the
// page's white and the window's light grey.
bool isMark(const QColor& color)
{
    return std::min({color.red(), color.green(), color.blue()}) < 200;
}

// How far the page's marks reach towards the right and the bottom edge of
// a capture of the window: the right-most column and the lowest row that
// hold a mark, looked for in the band below the window's bars.
QPoint farthestMarks(const QImage& capture)
{
    QPoint farthest(-1, -1);
    const int top = 120; // below the menu bar, the toolbar and the day labels
    for (int y = top; y < capture.height(); ++y) {
        for (int x = 0; x < capture.width(); ++x) {
            if (!isMark(capture.pixelColor(x, y)))
                continue;
            farthest.setX(std::max(farthest.x(), x));
            farthest.setY(std::max(farthest.y(), y));
        }
    }
    return farthest;
}

class PagesAndKeysEndToEndTest : public PackageProgramTest {
protected:
    // Starts the program on the calendar and answers its window, settled
    // and with the focus; 0 when it did not come.
    unsigned long startOnCalendar()
    {
        RunningProgram& running = start({package});
        const unsigned long window = x.waitForWindow(QStringLiteral("^Work - "));
        EXPECT_NE(window, 0ul) << running.output().toStdString();
        if (window == 0 || !settledFrame(x, window))
            return 0;
        x.focus(window);
        return window;
    }
    // Presses the keys and waits until the window's title matches.
    ::testing::AssertionResult titleAfter(unsigned long window, const QString& keys, const QString& pattern)
    {
        if (!x.key(keys))
            return ::testing::AssertionFailure() << "xdotool failed for " << keys.toStdString();
        const QRegularExpression expected(pattern);
        QString title;
        if (runUntil([&] { return (title = x.windowName(window)).contains(expected); }, 20000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << keys.toStdString() << " left the title \"" << title.toStdString()
                                             << "\", not matching " << pattern.toStdString();
    }
    // Option-Command-B closes the drawer, which lies inside the window: the
    // window gets narrower by it.
    ::testing::AssertionResult closesTheDrawer(unsigned long window)
    {
        const QRect withDrawer = settledFrame(x, window).value_or(QRect());
        if (!x.key(QStringLiteral("ctrl+alt+b")))
            return ::testing::AssertionFailure() << "xdotool failed";
        if (runUntil([&] { return x.windowGeometry(window).value_or(withDrawer).width() < withDrawer.width(); }, 20000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the drawer did not close";
    }
};

// The page as it settles after a change of the window: the capture once it
// stopped changing, so that a page drawn in steps is seen whole.
QImage settledCapture(const XSession& x, unsigned long window)
{
    QImage last;
    QImage now;
    runUntil([&] {
        QThread::msleep(400);
        now = x.capture(window);
        const bool same = !now.isNull() && now == last;
        last = now;
        return same;
    }, 20000);
    return now;
}

// Whether two captures of the day page are the same beside the hour column,
// where the marker of the present moment blinks with the seconds and moves
// with the minutes.
bool sameBesideTheHourColumn(const QImage& a, const QImage& b)
{
    constexpr int hourColumn = 28;
    if (a.size() != b.size())
        return false;
    const QImage left = a.convertToFormat(QImage::Format_RGB32), right = b.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < left.height(); ++y) {
        const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        if (!std::equal(l + hourColumn, l + left.width(), r + hourColumn))
            return false;
    }
    return true;
}

} // namespace

// Each page type, shown by its key, fills the window's content however the
// window manager sizes the window: resized larger, smaller and maximised,
// the page's cells, hour lines and months reach the window's right and
// bottom edges (the drawer is closed first, so that the page is all of the
// window below its bars).
TEST_F(PagesAndKeysEndToEndTest, EveryPageTypeFillsTheWindowAsItIsResizedAndMaximised)
{
    ASSERT_TRUE(x.startWindowManager());
    const unsigned long window = startOnCalendar();
    ASSERT_NE(window, 0ul);
    ASSERT_TRUE(closesTheDrawer(window));

    struct Page {
        const char* key;
        const char* name;
    };
    const Page pages[] = {{"ctrl+1", "day"}, {"ctrl+2", "week"}, {"ctrl+3", "month"}, {"ctrl+4", "year"}};
    const QSize sizes[] = {QSize(1000, 760), QSize(700, 520)};
    // The room at the right and the bottom that is not page: a scroller,
    // the page's own margin and the size grip.
    const int room = 60;
    for (const Page& page : pages) {
        SCOPED_TRACE(page.name);
        ASSERT_TRUE(x.key(QString::fromLatin1(page.key)));
        QThread::msleep(800);
        const auto fills = [&](const char* what) {
            const std::optional<QRect> frame = settledFrame(x, window);
            ASSERT_TRUE(frame.has_value());
            const QImage shown = settledCapture(x, window);
            ASSERT_FALSE(shown.isNull());
            keep(shown, QStringLiteral("%1-%2").arg(QLatin1String(page.name), QLatin1String(what)));
            const QPoint reach = farthestMarks(shown);
            EXPECT_GE(reach.x(), shown.width() - room) << what << ": the page ends at x " << reach.x() << " of " << shown.width();
            EXPECT_GE(reach.y(), shown.height() - room) << what << ": the page ends at y " << reach.y() << " of " << shown.height();
        };
        fills("shown");
        for (const QSize& size : sizes) {
            ASSERT_TRUE(x.xdotool({QStringLiteral("windowsize"), QString::number(window), QString::number(size.width()),
                                   QString::number(size.height())}));
            fills(size.width() > 800 ? "larger" : "smaller");
        }
        // A double click on the title bar maximises the window, another one
        // gives it back its size (a double click the window manager took
        // for two clicks is made again).
        const auto toggled = [&](const std::function<bool(int)>& widthIsNow) {
            const int before = x.windowGeometry(window).value_or(QRect()).width();
            for (int attempt = 0; attempt < 3; ++attempt) {
                if (x.toggleMaximised(window)
                    && runUntil([&] { return widthIsNow(x.windowGeometry(window).value_or(QRect()).width() - before); }, 8000))
                    return true;
            }
            return false;
        };
        ASSERT_TRUE(toggled([](int change) { return change > 0; })) << "the window was not maximised";
        fills("maximised");
        ASSERT_TRUE(toggled([](int change) { return change < 0; })) << "the window kept its maximised size";
    }
    ASSERT_TRUE(program->quitOverBus());
    EXPECT_TRUE(program->endsCleanly());
}

// Every key equivalent of the main menu, pressed as a user presses it,
// reaches its command: the page types and the steps of the Go menu show in
// the window's title, the panels and windows come up, the drawer closes and
// Quit ends the program. Ctrl with a digit or a bracket makes the X server
// type a control character: the keys match all the same.
// The day page shown again after the month and the year pages looks as it
// did at the start: nothing of the pages before it stays beside it or under
// it. (The marker of the present moment blinks and moves: the hour column
// is left out, and a round is made again, three times at most, for a page
// caught while it redrew.)
TEST_F(PagesAndKeysEndToEndTest, APageShownAgainAfterOtherPagesLooksAsItDid)
{
    ASSERT_TRUE(x.startWindowManager());
    const unsigned long window = startOnCalendar();
    ASSERT_NE(window, 0ul);
    bool same = false;
    for (int round = 0; round < 3 && !same; ++round) {
        ASSERT_TRUE(x.key(QStringLiteral("ctrl+1")));
        const QImage before = settledCapture(x, window);
        ASSERT_FALSE(before.isNull());
        for (const char* key : {"ctrl+3", "ctrl+4", "ctrl+1"}) {
            ASSERT_TRUE(x.key(QString::fromLatin1(key)));
            QThread::msleep(600);
        }
        const QImage after = settledCapture(x, window);
        same = sameBesideTheHourColumn(before, after);
        if (!same) {
            keep(before, QStringLiteral("day-before-round-%1").arg(round));
            keep(after, QStringLiteral("day-after-round-%1").arg(round));
        }
    }
    EXPECT_TRUE(same) << "the day page differs after the month and year pages (see the kept captures)";
    ASSERT_TRUE(program->quitOverBus());
}

TEST_F(PagesAndKeysEndToEndTest, TheKeyEquivalentsOfTheMainMenuReachTheirCommands)
{
    const unsigned long window = startOnCalendar();
    ASSERT_NE(window, 0ul);

    // The types by their keys; a step forward tells the type by its title:
    // a day ("Dec 17, 2026"), a week's span, a month, a year.
    const QString day = QStringLiteral("^Work - [A-Z][a-z]{2} \\d+, \\d{4}$");
    struct Step {
        const char* keys;
        QString title;
    };
    const Step steps[] = {
        {"ctrl+2", QStringLiteral("^Work - Today: [A-Z][a-z]+ \\d+, \\d{4}$")},
        {"ctrl+bracketright", QStringLiteral("^Work - [A-Z][a-z]+ \\d+(, \\d{4})? – .*\\d+, \\d{4}$")},
        {"ctrl+t", QStringLiteral("^Work - Today: ")},
        {"ctrl+3", QStringLiteral("^Work - Today: [A-Z][a-z]+ \\d+, \\d{4}$")},
        {"ctrl+bracketright", QStringLiteral("^Work - [A-Z][a-z]+ \\d{4}$")},
        {"ctrl+bracketleft", QStringLiteral("^Work - Today: ")},
        {"ctrl+4", QStringLiteral("^Work - Today: [A-Z][a-z]+ \\d+, \\d{4}$")},
        {"ctrl+bracketright", QStringLiteral("^Work - \\d{4}$")},
        {"ctrl+t", QStringLiteral("^Work - Today: ")},
        {"ctrl+1", QStringLiteral("^Work - Today: [A-Z][a-z]{2} \\d+, \\d{4}$")},
        {"ctrl+bracketright", day},
        {"ctrl+bracketleft", QStringLiteral("^Work - Today: [A-Z][a-z]{2} ")},
    };
    for (const Step& step : steps)
        EXPECT_TRUE(titleAfter(window, QString::fromLatin1(step.keys), step.title));

    EXPECT_TRUE(closesTheDrawer(window));

    // Keys that bring up a panel or a window; the calendar's window gets the
    // focus back after each.
    struct Opens {
        const char* keys;
        QString window;
    };
    const Opens opens[] = {
        // A new window first, while no panel of the others is up.
        {"ctrl+shift+n", QStringLiteral("^Work \\[1\\] - ")},
        {"ctrl+g", QStringLiteral("^Go to Date$")},
        {"ctrl+comma", QStringLiteral("^Preferences$")},
        {"ctrl+o", QStringLiteral("^Open$")},
        {"ctrl+shift+s", QStringLiteral("^Save As$")},
    };
    for (const Opens& each : opens) {
        // Without a window manager the focus comes back only as asked: a key
        // that went to the window before is pressed again.
        unsigned long cameUp = 0;
        for (int attempt = 0; attempt < 3 && !cameUp; ++attempt) {
            ASSERT_TRUE(x.focus(window));
            QThread::msleep(300);
            ASSERT_TRUE(x.key(QString::fromLatin1(each.keys)));
            cameUp = x.waitForWindow(each.window, 15000);
        }
        EXPECT_NE(cameUp, 0ul) << each.keys;
        if (cameUp && (each.window == QLatin1String("^Open$") || each.window == QLatin1String("^Save As$"))) {
            // A panel is left with Escape, pressed in the panel (which has the
            // focus only as asked, too).
            bool left = false;
            for (int attempt = 0; attempt < 3 && !left; ++attempt) {
                x.focus(cameUp);
                QThread::msleep(300);
                ASSERT_TRUE(x.key(QStringLiteral("Escape")));
                left = x.waitForNoWindow(each.window, 7000);
            }
            EXPECT_TRUE(left) << each.keys;
        }
    }

    // Command-Q ends the program.
    ASSERT_TRUE(x.focus(window));
    QThread::msleep(300);
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+q")));
    EXPECT_TRUE(program->endsCleanly());
}

// File ▸ Open… (Command-O) shows the open panel; the iCalendar file chosen
// there by its path opens in a window of its own.
TEST_F(PagesAndKeysEndToEndTest, FileOpenOpensTheCalendarFileChosenInThePanel)
{
    const QString ics = folder.filePath("home/Holidays.ics");
    ASSERT_TRUE(writeTestFile(ics, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//e2e//EN\r\n"
                                   "BEGIN:VEVENT\r\nUID:holiday-1@e2e\r\nDTSTART;VALUE=DATE:20261224\r\n"
                                   "DTEND;VALUE=DATE:20261225\r\nSUMMARY:Christmas Eve\r\nEND:VEVENT\r\n"
                                   "END:VCALENDAR\r\n"));
    const unsigned long window = startOnCalendar();
    ASSERT_NE(window, 0ul);
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+o")));
    const unsigned long panel = x.waitForWindow(QStringLiteral("^Open$"), 20000);
    ASSERT_NE(panel, 0ul) << program->output().toStdString();
    QThread::msleep(500);
    ASSERT_TRUE(x.type(ics));
    ASSERT_TRUE(x.key(QStringLiteral("Return")));
    EXPECT_TRUE(x.waitForNoWindow(QStringLiteral("^Open$"), 20000));
    EXPECT_NE(x.waitForWindow(QStringLiteral("^Holidays"), 30000), 0ul) << program->output().toStdString();
    ASSERT_TRUE(program->quitOverBus());
    EXPECT_TRUE(program->endsCleanly());
}

// With the interface scaled by two the screen holds half as many of the
// program's points, fewer than its windows were made for: the calendar's
// window comes up whole on the screen, the window manager's title bar
// included, and stays there as its page type changes.
TEST_F(PagesAndKeysEndToEndTest, AWindowScaledByTwoIsKeptOnTheScreen)
{
    ASSERT_TRUE(x.startWindowManager());
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    const unsigned long window = startOnCalendar();
    ASSERT_NE(window, 0ul);
    const QRect screen(0, 0, 1280, 960);
    for (const char* keys : {"", "ctrl+3", "ctrl+4", "ctrl+1"}) {
        // The window is measured where it comes to rest: the drawer opens
        // with an animation after the start.
        if (*keys)
            ASSERT_TRUE(x.key(QString::fromLatin1(keys)));
        ASSERT_TRUE(settledFrame(x, window).has_value());
        const std::optional<QRect> outer = x.outerFrame(window);
        ASSERT_TRUE(outer.has_value());
        EXPECT_TRUE(screen.contains(*outer)) << keys << ": the window lies at " << outer->x() << "," << outer->y() << " "
                                             << outer->width() << "x" << outer->height();
        EXPECT_GT(outer->height() - x.windowGeometry(window).value_or(QRect()).height(), 0) << "a title bar";
    }
    ASSERT_TRUE(program->quitOverBus());
    EXPECT_TRUE(program->endsCleanly());
}
