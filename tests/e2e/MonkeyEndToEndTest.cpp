// A monkey at the program: a stream of random clicks, drags, keys, key
// equivalents, menu choices, window closes and second starts that open the
// calendar again, drawn from a fixed seed, on a calendar of a few hundred
// items under a window manager. The program must neither crash nor make a
// sanitizer report, and must end by itself with a package that reads back
// whole. DAYBROOK_MONKEY_SEED and DAYBROOK_MONKEY_STEPS choose another
// stream (scripts/monkey.sh runs long ones); a failure names the seed and
// the steps that led to it.
#include "MenuProbe.h"
#include "ProgramSession.h"

#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

constexpr quint32 kSeed = 20261216;
constexpr int kSteps = 120;
constexpr int kItems = 300;

// Keys a person presses at a calendar window: its menus' key equivalents,
// except those that end the program or open the system's print dialog, and
// plain keys for the views and fields.
const QStringList kKeys = {
    "ctrl+1", "ctrl+2", "ctrl+3", "ctrl+4", "ctrl+bracketleft", "ctrl+bracketright", "ctrl+t", "ctrl+g", "ctrl+i",
    "ctrl+z", "ctrl+shift+z", "ctrl+x", "ctrl+c", "ctrl+v", "ctrl+a", "ctrl+d", "ctrl+s", "ctrl+f", "ctrl+alt+b",
    "ctrl+alt+o", "ctrl+shift+t", "ctrl+shift+l", "Left", "Right", "Up", "Down", "Return", "Escape", "Tab",
    "BackSpace", "Delete", "Home", "End", "Page_Down", "a", "7", "space"};

// The bar's menus the monkey chooses from: File, Edit, View and Go (the
// program's own menu has Quit; the Event menu sends items to web sites).
constexpr int kFirstMenu = 1;
constexpr int kLastMenu = 4;
// File's rows that open modal panels and dialogs (New iCalendar File…,
// Open…, Save As…, Export…, Publish…, Print…, Print Page…), which would hold
// the rest of the stream.
const QSet<int> kAvoidedFileRows = {2, 4, 8, 10, 11, 12, 13};

// The calendar the monkey works on: appointments over a few months around
// today, to-dos and notes, drawn from the seed.
QByteArray items(QRandomGenerator& random, const char* kind, int count)
{
    QByteArray xml;
    const QDateTime today = QDateTime(QDate::currentDate(), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
        const QDateTime start = today.addDays(random.bounded(-60, 60)).addSecs(60 * 15 * random.bounded(0, 96));
        xml += "<" + QByteArray(kind) + " startTime=\"" + start.toString("yyyy-MM-dd HH:mm:ss").toUtf8() + " +0000\"";
        if (random.bounded(2))
            xml += " endTime=\"" + start.addSecs(60 * 30 * random.bounded(1, 6)).toString("yyyy-MM-dd HH:mm:ss").toUtf8() + " +0000\"";
        xml += " uid=\"" + QByteArray(kind) + "-" + QByteArray::number(i) + "\"><summary>" + QByteArray(kind) + " "
               + QByteArray::number(i) + "</summary></" + QByteArray(kind) + ">\n";
    }
    return xml;
}

// The items of one entity file of the package, by uid; nothing when the file
// is not whole XML of that entity or an item has no uid or the uid of another.
std::optional<QSet<QString>> readBack(const QString& path, const QString& entity)
{
    QXmlStreamReader reader(readTestFile(path));
    QSet<QString> uids;
    int depth = 0;
    bool rooted = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (depth == 0)
                rooted = reader.name() == entity;
            if (depth == 1) {
                const QString uid = reader.attributes().value(QStringLiteral("uid")).toString();
                if (uid.isEmpty() || uids.contains(uid))
                    return std::nullopt;
                uids.insert(uid);
            }
            ++depth;
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    if (reader.hasError() || !rooted)
        return std::nullopt;
    return uids;
}

int environmentNumber(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

class MonkeyEndToEndTest : public ProgramTest {
protected:
    // One random step; what it did, for the record.
    QString step(QRandomGenerator& random)
    {
        const unsigned long window = x.waitForWindow(QStringLiteral("Work"), 2000);
        if (window == 0) {
            // The calendar's window was closed: a second start opens it again
            // (after the odd key to whatever is left, such as an alert). With
            // its last window the program ended by itself, cleanly; then the
            // start is a new one.
            if (random.bounded(3) == 0) {
                x.key(QStringLiteral("Escape"));
                return QStringLiteral("Escape with no calendar window");
            }
            if (program->endsCleanly(10000)) {
                start({package});
                return QStringLiteral("new start");
            }
            EXPECT_TRUE(startAgain({package}));
            return QStringLiteral("second start");
        }
        const auto frame = x.windowGeometry(window);
        if (!frame)
            return QStringLiteral("window gone");
        const auto inside = [&] {
            return QPoint(frame->x() + random.bounded(4, std::max(5, frame->width() - 4)),
                          frame->y() + random.bounded(4, std::max(5, frame->height() - 4)));
        };
        const int kind = random.bounded(100);
        if (kind < 30) {
            const QPoint at = inside();
            const int clicks = random.bounded(4) == 0 ? 2 : 1;
            const int button = random.bounded(8) == 0 ? 3 : 1;
            x.moveMouse(at.x(), at.y());
            x.click(button, clicks);
            if (button == 3)
                x.key(QStringLiteral("Escape"));
            return QStringLiteral("click %1 × %2 at %3,%4").arg(button).arg(clicks).arg(at.x() - frame->x()).arg(at.y() - frame->y());
        }
        if (kind < 45) {
            const QPoint from = inside();
            const QPoint to = inside();
            x.moveMouse(from.x(), from.y());
            x.xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
            x.moveMouse((from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
            x.moveMouse(to.x(), to.y());
            x.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
            return QStringLiteral("drag %1,%2 to %3,%4").arg(from.x() - frame->x()).arg(from.y() - frame->y())
                .arg(to.x() - frame->x()).arg(to.y() - frame->y());
        }
        if (kind < 77) {
            x.focus(window);
            const QString key = kKeys[random.bounded(int(kKeys.size()))];
            x.key(key);
            return QStringLiteral("key ") + key;
        }
        if (kind < 93)
            return chooseFromMenu(random, window);
        // Closing the window, each way a person has.
        x.focus(window);
        switch (random.bounded(3)) {
        case 0:
            x.key(QStringLiteral("ctrl+w"));
            return QStringLiteral("ctrl+w");
        case 1:
            x.key(QStringLiteral("alt+F4"));
            return QStringLiteral("alt+F4");
        default:
            return chooseFromMenu(random, window, 6);
        }
    }

    // Opens a menu of the bar and chooses a row (a random one, or the given
    // one of File), or leaves it with Escape.
    QString chooseFromMenu(QRandomGenerator& random, unsigned long window, int fileRow = -1)
    {
        const int title = fileRow >= 0 ? kFirstMenu : random.bounded(kFirstMenu, kLastMenu + 1);
        const QList<QPoint> rows = MenuProbe::openMenu(x, window, title);
        int row = fileRow >= 0 ? fileRow : int(random.bounded(int(rows.size()) + 1)) - 1;
        if (title == kFirstMenu && kAvoidedFileRows.contains(row))
            row = -1;
        if (row < 0 || row >= rows.size()) {
            x.key(QStringLiteral("Escape"));
            return QStringLiteral("menu %1 left").arg(title);
        }
        x.moveMouse(rows[row].x(), rows[row].y());
        x.click();
        return QStringLiteral("menu %1 row %2").arg(title).arg(row);
    }
};

} // namespace

TEST_F(MonkeyEndToEndTest, ARandomStreamOfUseNeitherCrashesNorLosesThePackage)
{
    const quint32 seed = quint32(environmentNumber("DAYBROOK_MONKEY_SEED", int(kSeed)));
    const int steps = environmentNumber("DAYBROOK_MONKEY_STEPS", kSteps);
    QRandomGenerator random(seed);
    ASSERT_TRUE(writeCalendarPackage(package, items(random, "Appointment", kItems * 2 / 3), items(random, "ToDo", kItems / 6),
                                     items(random, "Note", kItems / 6)));
    ASSERT_TRUE(x.startWindowManager());
    start({package});
    ASSERT_NE(x.waitForWindow(QStringLiteral("Work")), 0ul) << program->output().toStdString();
    ASSERT_TRUE(settledFrame(x, x.waitForWindow(QStringLiteral("Work"))).has_value());

    QStringList done;
    for (int i = 0; i < steps; ++i) {
        done.append(QStringLiteral("%1: %2").arg(i).arg(step(random)));
        ASSERT_FALSE(HasFailure()) << "seed " << seed << ", after\n" << done.join(u'\n').toStdString();
        // Closing its last window ends the program, cleanly.
        ASSERT_TRUE(program->runsCleanly() || program->endsCleanly(10000))
            << "seed " << seed << ", after\n" << done.join(u'\n').toStdString() << "\nprogram output:\n" << program->output().toStdString();
    }

    // The end: whatever is open is left, the calendar is saved and the
    // program quits.
    for (int i = 0; i < 3; ++i)
        x.key(QStringLiteral("Escape"));
    if (x.waitForWindow(QStringLiteral("Work"), 2000) == 0) {
        if (program->endsCleanly(10000))
            start({package});
        else
            ASSERT_TRUE(startAgain({package}));
    }
    const unsigned long window = x.waitForWindow(QStringLiteral("Work"));
    ASSERT_NE(window, 0ul);
    ASSERT_TRUE(x.focus(window));
    ASSERT_TRUE(x.key(QStringLiteral("Escape")));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+s")));
    QThread::msleep(1000);
    ASSERT_TRUE(program->quitOverBus()) << "seed " << seed << ": " << program->output().toStdString();
    EXPECT_TRUE(program->endsCleanly()) << "seed " << seed << ", after\n" << done.join(u'\n').toStdString();

    // The package reads back whole: each entity file is XML of its entity,
    // every item with a uid of its own, and no more items than there were
    // and the monkey could have made.
    int count = 0;
    for (const QString& entity : {QStringLiteral("events"), QStringLiteral("todos"), QStringLiteral("notes")}) {
        const auto uids = readBack(package + "/" + entity + ".xml", entity);
        ASSERT_TRUE(uids.has_value()) << entity.toStdString() << ": " << readTestFile(package + "/" + entity + ".xml").left(2000).toStdString();
        count += int(uids->size());
    }
    EXPECT_LE(count, kItems + steps) << "seed " << seed;
}
