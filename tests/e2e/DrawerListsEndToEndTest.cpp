// The lists of the calendar window's drawer and the go-to-date field, used
// as a person uses them under a window manager: the event list read from
// its pixels and widened by the drawer's edge, the source list's check
// boxes, its context menu and renaming in place, and a date typed part by
// part into the go-to-date panel.
#include "ProgramSession.h"

#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QByteArray kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<!DOCTYPE daybrookml PUBLIC \"-//NORWENT//DTD DAYBROOKML 1.0//EN\" "
                           "\"http://www.norwent.com/DTD/daybrookml_1.0.xml\">\n\n";
// The drawer's width when the program first opens it.
constexpr int kDrawerWidth = 220;

// An appointment of 90 minutes.
QByteArray appointment(const char* uid, const QDate& day, int hour, const QString& summary)
{
    const QString start = QStringLiteral("%1 %2:00:00").arg(day.toString(Qt::ISODate)).arg(hour, 2, 10, QLatin1Char('0'));
    const QString end = QStringLiteral("%1 %2:30:00").arg(day.toString(Qt::ISODate)).arg(hour + 1, 2, 10, QLatin1Char('0'));
    return QStringLiteral("    <Appointment startTime=\"%1\" endTime=\"%2\" created=\"2026-01-01 09:00:00 +0000\" uid=\"%3\" "
                          "sequence=\"0\" status=\"confirmed\">\n\t<summary>%4</summary>\n    </Appointment>\n")
        .arg(start, end, QString::fromLatin1(uid), summary)
        .toUtf8();
}

// Whether a colour is the magenta of the Sports calendar (its row's label,
// its items on the page), which nothing else of the window shows.
bool isSports(const QColor& c)
{
    return c.red() > 150 && c.blue() > 150 && c.red() - c.green() > 60 && c.blue() - c.green() > 60;
}

// How many pixels of a part of a capture are of a kind.
int count(const QImage& image, const QRect& area, const std::function<bool(const QColor&)>& kind)
{
    int found = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            found += kind(image.pixelColor(x, y)) ? 1 : 0;
    return found;
}

// The centre of the pixels of a kind in a part of a capture; nothing when there are none.
std::optional<QPoint> centreOf(const QImage& image, const QRect& area, const std::function<bool(const QColor&)>& kind)
{
    qint64 sumX = 0, sumY = 0, n = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (kind(image.pixelColor(x, y))) {
                sumX += x;
                sumY += y;
                ++n;
            }
    if (n == 0)
        return std::nullopt;
    return QPoint(int(sumX / n), int(sumY / n));
}

// The right end of the dark text in a part of a capture; -1 without any.
int rightmostInk(const QImage& image, const QRect& area)
{
    int right = -1;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() < 90 && c.green() < 90 && c.blue() < 90)
                right = std::max(right, x);
        }
    return right;
}

// The divider between the source list and the event list: the first run
// of the divider's grey across the drawer, from the top; -1 without one.
int dividerY(const QImage& image, int drawerLeft, int drawerWidth)
{
    const auto grey = [](const QColor& c) { return c.red() == c.green() && c.green() == c.blue() && c.red() > 140 && c.red() < 200; };
    for (int y = 40; y < image.height(); ++y)
        if (grey(image.pixelColor(drawerLeft + drawerWidth / 3, y)) && grey(image.pixelColor(drawerLeft + drawerWidth * 2 / 3, y)))
            return y;
    return -1;
}

class DrawerListsEndToEndTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(x.startWindowManager());
        today = QDate::currentDate();
    }

    // A calendar package in the home folder with these items.
    QString writeCalendar(const QString& name, const QByteArray& events)
    {
        const QString package = folder.filePath(QStringLiteral("home/%1.calendar").arg(name));
        EXPECT_TRUE(writeCalendarPackage(package, events));
        return package;
    }
    // The user's calendar tree: Home in blue with Sports in magenta inside it,
    // and Work beside it.
    void writeTree()
    {
        const QString home = folder.filePath("home");
        const QString tree = QStringLiteral(
                                 "<categories>\n"
                                 "    <Category uid=\"H\" name=\"Home\" display=\"true\" color=\"#3366cc\" href=\"file://%1/Home.calendar\">\n"
                                 "        <Category uid=\"S\" name=\"Sports\" display=\"true\" color=\"#cc33cc\" href=\"file://%1/Sports.calendar\"/>\n"
                                 "    </Category>\n"
                                 "    <Category uid=\"W\" name=\"Work\" display=\"true\" color=\"#2a8a4a\" href=\"file://%1/Work.calendar\"/>\n"
                                 "    <Category type=\"group\" name=\"Subscribed%20Calendars\" display=\"true\"/>\n"
                                 "</categories>\n")
                                 .arg(home);
        ASSERT_TRUE(QDir().mkpath(folder.filePath("data/daybrook")));
        ASSERT_TRUE(writeTestFile(folder.filePath("data/daybrook/categories.xml"), kHeader + tree.toUtf8()));
    }
    QByteArray tree() const { return readTestFile(folder.filePath("data/daybrook/categories.xml")); }

    // Starts the program on Home and waits for its window to settle with
    // the drawer out; the window's place on the screen.
    QPoint startOnHome()
    {
        RunningProgram& running = start({folder.filePath("home/Home.calendar")});
        window = x.waitForWindow(QStringLiteral("Home"));
        EXPECT_NE(window, 0ul) << running.output().toStdString();
        if (!window)
            return QPoint();
        EXPECT_TRUE(settledFrame(x, window).has_value());
        // A new window takes most of the screen; the drags need room
        // beside it.
        const QString id = QString::number(window);
        EXPECT_TRUE(x.xdotool({QStringLiteral("windowsize"), id, QStringLiteral("860"), QStringLiteral("640")}));
        EXPECT_TRUE(x.xdotool({QStringLiteral("windowmove"), id, QStringLiteral("20"), QStringLiteral("40")}));
        EXPECT_TRUE(settledFrame(x, window).has_value());
        EXPECT_TRUE(x.focus(window));
        return x.windowOrigin(window).value_or(QPoint());
    }
    // A capture of the window once it is drawn (the first ones can come
    // before: all black) and the condition holds.
    QImage shown(const std::function<bool(const QImage&)>& condition, const QString& name)
    {
        QImage capture;
        const bool held = runUntil([&] {
            capture = x.capture(window);
            return !capture.isNull() && capture.pixelColor(capture.width() / 3, capture.height() / 2) != QColor(Qt::black)
                && condition(capture);
        }, 20000);
        keep(capture, name);
        EXPECT_TRUE(held) << name.toStdString() << ": " << program->output().toStdString();
        return capture;
    }
    // (A move to where the pointer already is would wait for a motion that never comes.)
    bool clickAt(const QPoint& origin, const QPoint& point, int button = 1)
    {
        const QPoint onScreen = origin + point;
        if (onScreen != pointer && !x.moveMouse(onScreen.x(), onScreen.y()))
            return false;
        pointer = onScreen;
        return x.click(button);
    }
    // The page: the window's left part, without the hour labels.
    static QRect page(const QImage& capture) { return QRect(40, 60, capture.width() - kDrawerWidth - 80, capture.height() - 90); }
    // The drawer at the window's right side.
    static QRect drawer(const QImage& capture, int width = kDrawerWidth)
    {
        return QRect(capture.width() - width, 0, width, capture.height());
    }

    QDate today;
    unsigned long window = 0;
    QPoint pointer{-1, -1};
};

} // namespace

TEST_F(DrawerListsEndToEndTest, TheEventListShowsSummariesAcrossTheDrawerWhichFollowsTheDragOfItsEdge)
{
    writeCalendar(QStringLiteral("Home"), appointment("H-1", today, 10,
                                                      QStringLiteral("Budget meeting with the whole finance team about next year")));
    // Every calendar the tree names is there: a missing one would bring up
    // the window of missing calendars over this one.
    writeCalendar(QStringLiteral("Sports"), QByteArray());
    writeCalendar(QStringLiteral("Work"), QByteArray());
    writeTree();
    const QPoint origin = startOnHome();
    ASSERT_NE(window, 0ul);

    // The list's rows lie below the divider; the item's row holds its date
    // and times on the left and its long summary beside them.
    const auto listRows = [](const QImage& capture, int width) {
        const QRect side = drawer(capture, width);
        const int top = dividerY(capture, side.left(), width) + 12;
        return QRect(side.left() + 6, top, side.width() - 12, capture.height() - 40 - top);
    };
    const QImage before = shown([&](const QImage& c) { return rightmostInk(c, listRows(c, kDrawerWidth)) >= 0; },
                                QStringLiteral("event-list"));
    const int drawerLeft = before.width() - kDrawerWidth;
    EXPECT_GE(rightmostInk(before, listRows(before, kDrawerWidth)), drawerLeft + 150)
        << "the summary stands beside the times";

    // The drawer's outer edge, dragged 150 to the right: the window widens
    // by as much, and the summary follows the list's new width (a column
    // of dates of a fixed width would end far short of it).
    const QPoint edge(before.width() - 2, before.height() * 3 / 4);
    ASSERT_TRUE(x.moveMouse(origin.x() + edge.x(), origin.y() + edge.y()));
    ASSERT_TRUE(x.xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    for (int step = 1; step <= 5; ++step) {
        ASSERT_TRUE(x.moveMouse(origin.x() + edge.x() + 30 * step, origin.y() + edge.y()));
        QThread::msleep(100);
    }
    ASSERT_TRUE(x.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    const QImage wider = shown([&](const QImage& c) { return c.width() >= before.width() + 140; },
                               QStringLiteral("event-list-wider"));
    const int widened = kDrawerWidth + (wider.width() - before.width());
    EXPECT_NEAR(widened, kDrawerWidth + 150, 10);
    EXPECT_GE(rightmostInk(wider, listRows(wider, widened)), wider.width() - 60)
        << "the summary takes the room the drawer gained";

    ASSERT_TRUE(program->quitOverBus());
    EXPECT_TRUE(program->endsCleanly());
}

// Rows scrolled by the wheel are moved on the screen and only the rows
// coming into view are drawn: scrolled down and back up, the list shows to
// the pixel what it showed, and in between it shows other rows.
TEST_F(DrawerListsEndToEndTest, TheEventListScrolledDownAndBackUpShowsWhatItShowed)
{
    QByteArray items;
    for (int i = 0; i < 60; ++i) {
        const QByteArray uid = "H-" + QByteArray::number(i);
        items += appointment(uid.constData(), today, i % 20, QStringLiteral("Item %1 of the long list").arg(i));
    }
    writeCalendar(QStringLiteral("Home"), items);
    writeCalendar(QStringLiteral("Sports"), QByteArray());
    writeCalendar(QStringLiteral("Work"), QByteArray());
    writeTree();
    const QPoint origin = startOnHome();
    ASSERT_NE(window, 0ul);

    // The rows' area below the divider, short of the scroll bar.
    const auto listRows = [](const QImage& capture) {
        const QRect side = drawer(capture);
        const int top = dividerY(capture, side.left(), kDrawerWidth) + 12;
        return QRect(side.left() + 6, top, side.width() - 30, capture.height() - 40 - top);
    };
    const QImage first = shown([&](const QImage& c) { return rightmostInk(c, listRows(c)) >= 0; },
                               QStringLiteral("event-list-top"));
    const QRect rows = listRows(first);
    const QPoint over = rows.center();
    ASSERT_TRUE(x.moveMouse(origin.x() + over.x(), origin.y() + over.y()));
    pointer = origin + over;
    const auto settled = [&](const QString& name) {
        // Two captures alike: the scrolling has ended.
        QImage last;
        QImage now;
        runUntil([&] {
            last = now;
            QThread::msleep(150);
            now = x.capture(window);
            return !now.isNull() && !last.isNull() && now.copy(rows) == last.copy(rows);
        }, 10000);
        keep(now, name);
        return now.copy(rows);
    };
    const QImage top = settled(QStringLiteral("event-list-top-settled"));
    ASSERT_TRUE(x.click(5, 3));  // wheel down
    const QImage down = settled(QStringLiteral("event-list-scrolled"));
    EXPECT_NE(down, top) << "the wheel scrolled the list";
    ASSERT_TRUE(x.click(4, 3));  // wheel up
    const QImage back = settled(QStringLiteral("event-list-back"));
    EXPECT_EQ(back, top) << "the rows back in view look as they did";

    ASSERT_TRUE(program->quitOverBus());
    EXPECT_TRUE(program->endsCleanly());
}

TEST_F(DrawerListsEndToEndTest, ACheckBoxHidesAndShowsACalendarOnThePageAndARowIsRenamedFromItsMenu)
{
    writeCalendar(QStringLiteral("Home"), appointment("H-1", today, 10, QStringLiteral("Budget meeting")));
    writeCalendar(QStringLiteral("Sports"), appointment("S-1", today, 14, QStringLiteral("Football match")));
    writeCalendar(QStringLiteral("Work"), appointment("W-1", today, 9, QStringLiteral("Planning")));
    writeTree();
    const QPoint origin = startOnHome();
    ASSERT_NE(window, 0ul);

    // Home's row comes first, with its disclosure triangle; opened, it
    // shows Sports with its check box on, and Sports' match on the page.
    const auto isHomeBlue = [](const QColor& c) { return c.blue() > 150 && c.blue() - c.red() > 80 && c.green() < 140; };
    const QImage first = shown([&](const QImage& c) { return centreOf(c, drawer(c), isHomeBlue).has_value(); },
                               QStringLiteral("source-list"));
    const int drawerLeft = first.width() - kDrawerWidth;
    // The source list's rows: above the divider.
    const QRect rows(drawerLeft, 0, kDrawerWidth, dividerY(first, drawerLeft, kDrawerWidth) - 2);
    ASSERT_GT(rows.height(), 40);
    const std::optional<QPoint> home = centreOf(first, rows, isHomeBlue);
    ASSERT_TRUE(home.has_value());
    if (!centreOf(first, rows, isSports))
        ASSERT_TRUE(clickAt(origin, QPoint(drawerLeft + 30, home->y())));
    // (The page may be drawn before the calendars inside Home are loaded.)
    const QImage opened = shown([&](const QImage& c) { return centreOf(c, rows, isSports) && count(c, page(c), isSports) > 300; },
                                QStringLiteral("source-list-opened"));
    const std::optional<QPoint> sports = centreOf(opened, rows, isSports);
    ASSERT_TRUE(sports.has_value());
    EXPECT_GT(sports->y(), home->y()) << "Sports lies below Home";

    // Its check box, off: the match leaves the page at once and the tree says so; on again, it comes back.
    const QPoint box(drawerLeft + 14, sports->y());
    ASSERT_TRUE(clickAt(origin, box));
    shown([&](const QImage& c) { return count(c, page(c), isSports) == 0; }, QStringLiteral("sports-hidden"));
    EXPECT_TRUE(runUntil([&] { return tree().contains("name=\"Sports\" display=\"false\""); }, 20000)) << tree().toStdString();
    ASSERT_TRUE(clickAt(origin, box));
    shown([&](const QImage& c) { return count(c, page(c), isSports) > 300; }, QStringLiteral("sports-shown"));
    EXPECT_TRUE(runUntil([&] { return tree().contains("name=\"Sports\" display=\"true\""); }, 20000)) << tree().toStdString();

    // Its context menu: Open in New Window, New Calendar, New iCalendar,
    // New Group, then Rename, which edits the name in place; the new name
    // is kept and, asked, the calendar's file takes it too.
    ASSERT_TRUE(clickAt(origin, *sports, 3));
    QThread::msleep(700);
    keep(x.capture(), QStringLiteral("source-list-menu"));
    for (int down = 0; down < 5; ++down)
        ASSERT_TRUE(x.key(QStringLiteral("Down")));
    ASSERT_TRUE(x.key(QStringLiteral("Return")));
    QThread::msleep(700);
    keep(x.capture(window), QStringLiteral("source-list-renaming"));
    ASSERT_TRUE(x.type(QStringLiteral("Races")));
    ASSERT_TRUE(x.key(QStringLiteral("Return")));
    // The question whether the file follows: its first answer renames the file.
    const unsigned long question = x.waitForWindow(QStringLiteral("Rename Calendar"), 20000);
    if (question) {
        keep(x.capture(question), QStringLiteral("rename-question"));
        ASSERT_TRUE(x.focus(question));
        ASSERT_TRUE(x.key(QStringLiteral("Return")));
    }
    EXPECT_TRUE(runUntil([&] { return tree().contains("name=\"Races\""); }, 20000)) << tree().toStdString();
    EXPECT_TRUE(runUntil([&] { return QFileInfo(folder.filePath("home/Races.calendar/events.xml")).isFile(); }, 20000));
    EXPECT_TRUE(tree().contains("Races.calendar")) << tree().toStdString();
    EXPECT_FALSE(tree().contains("Sports")) << tree().toStdString();
    shown([&](const QImage& c) { return count(c, page(c), isSports) > 300; }, QStringLiteral("renamed"));

    ASSERT_TRUE(program->quitOverBus());
    EXPECT_TRUE(program->endsCleanly());
}

TEST_F(DrawerListsEndToEndTest, ADateTypedPartByPartIntoGoToDateAndReturnShowThatDay)
{
    // Today Home's blue item; on 25 March 2031 a magenta one of Sports.
    writeCalendar(QStringLiteral("Home"), appointment("H-1", today, 10, QStringLiteral("Budget meeting")));
    writeCalendar(QStringLiteral("Sports"), appointment("S-1", QDate(2031, 3, 25), 10, QStringLiteral("Marathon")));
    writeCalendar(QStringLiteral("Work"), QByteArray());
    writeTree();
    startOnHome();
    ASSERT_NE(window, 0ul);
    const auto isBlue = [](const QColor& c) { return c.blue() > 150 && c.blue() - c.red() > 60; };
    shown([&](const QImage& c) { return count(c, page(c), isBlue) > 300 && count(c, page(c), isSports) == 0; },
          QStringLiteral("today"));

    ASSERT_TRUE(x.key(QStringLiteral("ctrl+g")));
    const unsigned long panel = x.waitForWindow(QStringLiteral("Go to Date"), 20000);
    ASSERT_NE(panel, 0ul) << program->output().toStdString();
    // The panel may still be placed and drawn after it maps: the click
    // waits until it stands still and shows its field.
    const std::optional<QRect> panelFrame = settledFrame(x, panel);
    ASSERT_TRUE(panelFrame.has_value());
    const QPoint field(16, 21);
    keep(drawnCapture(x, panel, field), QStringLiteral("go-to-date"));
    // A click on the field's first part selects it; the digits go to the
    // part, Tab moves on to the next; the year's two last digits give it.
    ASSERT_TRUE(clickAt(panelFrame->topLeft(), field));
    ASSERT_TRUE(x.type(QStringLiteral("25")));
    ASSERT_TRUE(x.key(QStringLiteral("Tab")));
    ASSERT_TRUE(x.type(QStringLiteral("03")));
    ASSERT_TRUE(x.key(QStringLiteral("Tab")));
    ASSERT_TRUE(x.type(QStringLiteral("31")));
    QThread::msleep(300);
    keep(x.capture(panel), QStringLiteral("go-to-date-typed"));
    // The panel, which stays open, is moved off the window (a capture of a
    // window that another one of a deeper visual covers does not read).
    ASSERT_TRUE(x.xdotool({QStringLiteral("windowmove"), QString::number(panel), QStringLiteral("900"), QStringLiteral("100")}));
    // Return goes to the panel whatever the move did to the focus.
    ASSERT_TRUE(x.focus(panel));
    ASSERT_TRUE(x.key(QStringLiteral("Return")));

    // The window shows that day: the marathon, not today's meeting.
    // (The items' small kind icons are blue too.)
    shown([&](const QImage& c) { return count(c, page(c), isSports) > 300 && count(c, page(c), isBlue) < 100; },
          QStringLiteral("gone-to-date"));
    ASSERT_TRUE(program->quitOverBus());
    EXPECT_TRUE(program->endsCleanly());
}
