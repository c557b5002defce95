// The inspector's Category page as a user works with it: Ctrl+I on an item
// of "Work", the Category pane chosen in the panel's toolbar, "Home" typed
// as the calendar's name and "Rename File" answered: the package lies
// renamed where it was, and the tree and the window say "Home". A colour
// chosen from the page's colour menu reaches the tree at once.
#include "ProgramSession.h"

#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QByteArray kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

class CalendarPaneEndToEndTest : public PackageProgramTest {
protected:
    void SetUp() override
    {
        PackageProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        ASSERT_TRUE(writeCalendarPackage(
            package, QStringLiteral("<Appointment startTime=\"%1 08:30:00\" endTime=\"%1 23:30:00\" uid=\"A-1\" sequence=\"0\">"
                                    "<summary>Planning</summary></Appointment>\n")
                         .arg(today)
                         .toUtf8()));
        const QString tree = QStringLiteral("<categories>\n"
                                            "    <Category uid=\"W\" name=\"Work\" display=\"true\" href=\"file://%1\"/>\n"
                                            "    <Category type=\"group\" name=\"Subscribed%20Calendars\" display=\"true\"/>\n"
                                            "</categories>\n")
                                 .arg(package);
        ASSERT_TRUE(QDir().mkpath(folder.filePath("data/daybrook")));
        ASSERT_TRUE(writeTestFile(folder.filePath("data/daybrook/categories.xml"), kHeader + tree.toUtf8()));
    }
    QByteArray tree() const { return readTestFile(folder.filePath("data/daybrook/categories.xml")); }
};

// Points of the panel from its top-left corner: the middle of its toolbar,
// the chooser's first cell and its cells' width; the page's name field and
// its colour pop-up.
constexpr int kToolbarMiddle = 14;
constexpr int kChooserLeft = 4;
constexpr int kChooserCell = 79;
constexpr QPoint kNameField(250, 48);
constexpr QPoint kColorPopUp(240, 244);
// Beside the kind field's icon, above the letters of the name.
constexpr QPoint kKindField(135, 68);

// The second colour of the menu, orange, as the tree's cells draw it.
bool isOrange(const QColor& color) { return color.red() > 200 && color.green() > 90 && color.green() < 200 && color.blue() < 110; }
bool orangeIn(const QImage& image, const QRect& area)
{
    if (image.isNull())
        return false;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.valid(x, y) && isOrange(image.pixelColor(x, y)))
                return true;
    return false;
}

TEST_F(CalendarPaneEndToEndTest, TheCalendarIsRenamedWithItsFileAndColouredFromThePage)
{
    ASSERT_TRUE(x.startWindowManager());
    RunningProgram& running = start({package});
    const auto shown = selectDayFillingItem(x);
    ASSERT_TRUE(shown) << running.output().toStdString();
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+i")));
    const unsigned long panel = x.waitForWindow(QStringLiteral("^Appointment - Details$"));
    ASSERT_NE(panel, 0ul) << running.output().toStdString();
    ASSERT_TRUE(x.xdotool({QStringLiteral("windowmove"), QString::number(panel), QStringLiteral("560"), QStringLiteral("300")}));
    const auto frame = settledFrame(x, panel);
    ASSERT_TRUE(frame.has_value());
    keep(x.capture(panel), QStringLiteral("calendar-pane-details"));

    // The chooser's sixth cell: the Category page.
    const QPoint category = frame->topLeft() + QPoint(kChooserLeft + 5 * kChooserCell + kChooserCell / 2, kToolbarMiddle);
    ASSERT_TRUE(x.moveMouse(category.x(), category.y()) && x.click());
    ASSERT_NE(x.waitForWindow(QStringLiteral("^Appointment - Category$"), 20000), 0ul) << running.output().toStdString();
    QThread::msleep(300);
    keep(x.capture(panel), QStringLiteral("calendar-pane-work"));

    // "Home" as the calendar's name, and its file renamed too.
    const QPoint name = frame->topLeft() + kNameField;
    ASSERT_TRUE(x.moveMouse(name.x(), name.y()) && x.click(1, 3));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(x.type(QStringLiteral("Home")));
    ASSERT_TRUE(x.key(QStringLiteral("Return")));
    QThread::msleep(500);
    keep(x.capture(0), QStringLiteral("calendar-pane-asks"));
    // The sheet's default button: "Rename File".
    ASSERT_TRUE(x.key(QStringLiteral("Return")));
    const QString home = QFileInfo(package).dir().filePath(QStringLiteral("Home.calendar"));
    EXPECT_TRUE(runUntil([&] { return QFileInfo(home).isDir() && !QFileInfo::exists(package); }, 20000))
        << running.output().toStdString();
    EXPECT_TRUE(runUntil([&] { return tree().contains("name=\"Home\"") && tree().contains("Home.calendar"); }, 20000))
        << tree().toStdString();
    EXPECT_TRUE(runUntil([&] { return x.windowName(shown->window).startsWith(QStringLiteral("Home")); }, 20000))
        << x.windowName(shown->window).toStdString();
    keep(x.capture(panel), QStringLiteral("calendar-pane-home"));

    // A colour from the page's menu: the first colour under "No Color" and "Custom Color".
    x.focus(panel);
    const QPoint popUp = frame->topLeft() + kColorPopUp;
    ASSERT_TRUE(x.moveMouse(popUp.x(), popUp.y()) && x.click());
    QThread::msleep(400);
    ASSERT_TRUE(x.key(QStringLiteral("Down")) && x.key(QStringLiteral("Down")) && x.key(QStringLiteral("Return")));
    EXPECT_TRUE(runUntil([&] { return tree().contains("color=\"#"); }, 20000)) << tree().toStdString();
    // Off the pop-up, so that the page shows.
    x.moveMouse(1275, 955);
    EXPECT_TRUE(runUntil([&] { return tree().contains("color=\"#"); }, 20000)) << tree().toStdString();
    // The colour shows behind the calendar's name in the page's kind field
    // and in the window's source list.
    QImage page;
    EXPECT_TRUE(runUntil([&] {
        page = x.capture(panel);
        return !page.isNull() && isOrange(page.pixelColor(kKindField));
    }, 20000));
    keep(page, QStringLiteral("calendar-pane-coloured"));
    // Captured with the panel put away and the window focused: the screen's
    // colours are then the window's own.
    ASSERT_TRUE(x.closeWindow(panel));
    QImage window;
    EXPECT_TRUE(runUntil([&] {
        x.focus(shown->window);
        QThread::msleep(200);
        window = x.capture(shown->window);
        return orangeIn(window, QRect(window.width() - 160, 60, 150, 80));
    }, 20000));
    keep(window, QStringLiteral("calendar-pane-source-list"));

    ASSERT_TRUE(running.quitOverBus()) << running.output().toStdString();
    EXPECT_TRUE(running.endsCleanly());
}

} // namespace
