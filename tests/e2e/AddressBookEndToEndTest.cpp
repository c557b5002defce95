// People come from the address book as a user picks them: with an item
// selected, View > Address Book opens the picker over the cards of the
// private data folder; a person picked and added is an attendee of the item,
// saved with Ctrl+S; the attendee's menu shows the phone number in large
// type, which a click puts away.
#include "MenuProbe.h"
#include "ProgramSession.h"

#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The View menu of the bar and its "Address Book" row.
constexpr int kViewTitle = 3;
constexpr int kAddressBookRow = 20;

// Points of the picker's content (560 × 400, from its top-left corner): the
// first person's row and the add button.
const QPoint kFirstPerson(244, 58);
const QPoint kAddButton(506, 377);

class AddressBookEndToEndTest : public ProgramTest {
protected:
    // The program's visible windows (those of the window's class).
    QStringList programWindows(unsigned long window) const
    {
        return x.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"), x.windowClass(window)})
            .value_or(QString())
            .split(u'\n', Qt::SkipEmptyParts);
    }

    void SetUp() override
    {
        ProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(installPlugIn(QStringLiteral("AddressBookPlugIn")));
        const QString cards = folder.filePath("data/daybrook/AddressBook");
        ASSERT_TRUE(QDir().mkpath(cards));
        QFile card(cards + "/max-post.vcf");
        ASSERT_TRUE(card.open(QIODevice::WriteOnly));
        card.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Post;Max;;;\r\nFN:Max Post\r\nEMAIL;TYPE=WORK:max@work.example\r\n"
                   "TEL;TYPE=CELL:555 0100\r\nUID:33333333-3333-4333-8333-333333333333\r\nEND:VCARD\r\n");
        card.close();
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        ASSERT_TRUE(writeCalendarPackage(
            package, QStringLiteral("<Appointment startTime=\"%1 00:30:00\" endTime=\"%1 23:30:00\" uid=\"A-1\" sequence=\"0\">"
                                    "<summary>Planning</summary></Appointment>\n")
                         .arg(today)
                         .toUtf8()));
    }
};

} // namespace

TEST_F(AddressBookEndToEndTest, APersonPickedFromTheAddressBookIsSavedAsAnAttendee)
{
    ASSERT_TRUE(x.startWindowManager());
    RunningProgram& running = start({package});
    const auto shown = selectDayFillingItem(x);
    ASSERT_TRUE(shown) << running.output().toStdString();
    const unsigned long window = shown->window;

    // View > Address Book.
    const QList<QPoint> rows = MenuProbe::openMenu(x, window, kViewTitle, kAddressBookRow + 1);
    ASSERT_GT(rows.size(), kAddressBookRow);
    ASSERT_TRUE(x.moveMouse(rows[kAddressBookRow].x(), rows[kAddressBookRow].y()) && x.click());
    const unsigned long picker = x.waitForWindow(QStringLiteral("^Address Book$"));
    ASSERT_NE(picker, 0ul) << running.output().toStdString();
    const auto pickerFrame = settledFrame(x, picker);
    ASSERT_TRUE(pickerFrame.has_value());
    keep(x.capture(picker), "picker");
    const QPoint person = pickerFrame->topLeft() + kFirstPerson;
    ASSERT_TRUE(x.moveMouse(person.x(), person.y()) && x.click());
    QThread::msleep(300);
    const QPoint add = pickerFrame->topLeft() + kAddButton;
    ASSERT_TRUE(x.moveMouse(add.x(), add.y()) && x.click());
    QThread::msleep(500);

    // Saved with the item.
    ASSERT_TRUE(x.focus(window));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+s")));
    const QString events = package + "/events.xml";
    QString saved;
    EXPECT_TRUE(runUntil([&] {
        saved = QString::fromUtf8(readTestFile(events));
        return saved.contains("Max Post");
    }, 20000)) << saved.toStdString() << running.output().toStdString();
    EXPECT_TRUE(saved.contains("addressbook://33333333-3333-4333-8333-333333333333:ABPerson")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("mailto:max@work.example")) << saved.toStdString();

    // The attendee's own menu: a right click on the item offers its
    // attendees (Add Attendee..., Max Post, Add Attachment...); Max Post's
    // submenu ends with the phone number, which shows in large type.
    ASSERT_TRUE(x.closeWindow(picker));
    ASSERT_TRUE(x.waitForNoWindow(QStringLiteral("^Address Book$"), 10000));
    const QList<QPoint> attendees = MenuProbe::clickForMenu(x, window, shown->item + QPoint(40, 0), 3, 3);
    ASSERT_EQ(attendees.size(), 3) << running.output().toStdString();
    const QList<QPoint> personMenu = MenuProbe::hoverForSubmenu(x, window, attendees[1], 4);
    ASSERT_GE(personMenu.size(), 4) << running.output().toStdString();
    const QStringList before = programWindows(window);
    ASSERT_TRUE(x.moveMouse(personMenu.back().x(), personMenu.back().y()) && x.click());
    unsigned long plate = 0;
    ASSERT_TRUE(runUntil([&] {
        for (const QString& id : programWindows(window))
            if (!before.contains(id))
                plate = id.toULong();
        return plate != 0;
    }, 15000)) << running.output().toStdString();
    QThread::msleep(500);
    const QImage large = x.capture(plate);
    keep(large, QStringLiteral("large-type"));
    ASSERT_FALSE(large.isNull());
    int dark = 0, white = 0;
    for (int y = 0; y < large.height(); ++y)
        for (int x = 0; x < large.width(); ++x) {
            const int grey = qGray(large.pixel(x, y));
            dark += grey < 60;
            white += grey > 220;
        }
    const int all = large.width() * large.height();
    EXPECT_GT(dark, all / 2) << "a dark plate";
    EXPECT_GT(white, all / 50) << "white text on it";
    EXPECT_GT(large.width(), large.height()) << "the number in one line";

    // A click on it puts it away.
    const auto plateFrame = x.windowGeometry(plate);
    ASSERT_TRUE(plateFrame);
    ASSERT_TRUE(x.moveMouse(plateFrame->center().x(), plateFrame->center().y()) && x.click());
    EXPECT_TRUE(runUntil([&] { return !programWindows(window).contains(QString::number(plate)); }, 10000));

    ASSERT_TRUE(running.quitOverBus()) << running.output().toStdString();
    EXPECT_TRUE(running.endsCleanly());
}
