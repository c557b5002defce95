// The repetition pane as a user reaches it: an item of today clicked on the
// day page, Ctrl+I brings up the inspector, its chooser's "Repeat" cell
// shows the Repeat pane, whose pop-up makes the item repeat weekly; Ctrl+S
// saves the rule into the package, the next week's page (Ctrl+2, Ctrl+])
// shows the item on the same weekday, and Ctrl+Z takes that occurrence off
// the page again.
#include "ProgramSession.h"

#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include <QDate>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class RepeatPaneEndToEndTest : public PackageProgramTest {
protected:
    void SetUp() override
    {
        PackageProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(writeCalendarPackage(package, dayFillingAppointment()));
    }
};

// The frequency pop-up of the Repeat pane, from the panel's top-left corner.
constexpr QPoint kFrequencyPopUp(190, 60);

// The leftmost run of columns in which two captures differ (columns that
// differ with at most a few same ones between them): the page's part of a
// change, left of the window's item list. Nothing when they are the same
// (or one is missing).
std::optional<std::pair<int, int>> firstDifferingColumns(const QImage& a, const QImage& b)
{
    if (a.isNull() || b.isNull() || a.size() != b.size())
        return std::nullopt;
    constexpr int kGap = 4;
    std::optional<std::pair<int, int>> run;
    for (int x = 0; x < a.width(); ++x) {
        bool differs = false;
        for (int y = 0; y < a.height() && !differs; ++y)
            differs = a.pixel(x, y) != b.pixel(x, y);
        if (!differs)
            continue;
        if (run && x - run->second > kGap)
            break;
        run = std::make_pair(run ? run->first : x, x);
    }
    return run;
}

TEST_F(RepeatPaneEndToEndTest, AWeeklyRuleChosenInTheRepeatPaneIsSavedAndShownNextWeekAndUndone)
{
    ASSERT_TRUE(x.startWindowManager());
    RunningProgram& running = start({package});
    const auto shown = selectDayFillingItem(x);
    ASSERT_TRUE(shown) << running.output().toStdString();
    const auto away = [&] { return x.moveMouse(1275, 955); };

    const auto opened = openInspectorAt(x, QStringLiteral("^Appointment - Details$"), QPoint(700, 560));
    ASSERT_TRUE(opened) << running.output().toStdString();
    const unsigned long panel = opened->window;
    keep(x.capture(panel), QStringLiteral("repeat-details"));

    // The chooser's "Repeat" cell (tag 1).
    const QPoint repeatCell = inspectorChooserCell(opened->frame, 1);
    ASSERT_TRUE(x.moveMouse(repeatCell.x(), repeatCell.y()) && x.click());
    const bool repeatShown = runUntil([&] { return x.windowName(panel).endsWith(QStringLiteral("Repeat")); }, 5000);
    ASSERT_TRUE(repeatShown) << x.windowName(panel).toStdString() << running.output().toStdString();
    const auto panelFrame = settledFrame(x, panel);
    ASSERT_TRUE(panelFrame.has_value());
    const QImage repeatPane = x.capture(panel);
    keep(repeatPane, QStringLiteral("repeat-pane"));

    // The frequency pop-up: its list opens on "None"; two down is "Weekly".
    ASSERT_TRUE(away());
    const QPoint popUp = panelFrame->topLeft() + kFrequencyPopUp;
    ASSERT_TRUE(x.moveMouse(popUp.x(), popUp.y()) && x.click());
    QThread::msleep(500);
    ASSERT_TRUE(x.key(QStringLiteral("Down")) && x.key(QStringLiteral("Down")) && x.key(QStringLiteral("Return")));
    const auto edited = [&] { return x.windowName(shown->window).endsWith(u'*'); };
    EXPECT_TRUE(runUntil(edited, 20000)) << x.windowName(shown->window).toStdString() << running.output().toStdString();
    keep(x.capture(panel), QStringLiteral("repeat-weekly"));

    // Saved: the package holds the rule.
    ASSERT_TRUE(x.focus(shown->window));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+s")));
    QString saved;
    EXPECT_TRUE(runUntil([&] {
        saved = QString::fromUtf8(readTestFile(package + "/events.xml"));
        return saved.contains(QStringLiteral("frequence=\"weekly\""));
    }, 20000)) << saved.toStdString() << running.output().toStdString();
    // Weekly on today's weekday.
    const char* const tokens[] = {"mo", "tu", "we", "th", "fr", "sa", "su"};
    const QString byDay = QStringLiteral("byDay=\"%1\"").arg(QLatin1String(tokens[QDate::currentDate().dayOfWeek() - 1]));
    EXPECT_TRUE(saved.contains(byDay)) << saved.toStdString();

    // The next week's page shows the item on its weekday.
    ASSERT_TRUE(away());
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+2")));
    QThread::msleep(800);
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+bracketright")));
    QThread::msleep(1500);
    // The page above the panel (its top hours, where the item starts).
    const int pageWidth = shown->frame.width();
    const int pageHeight = panelFrame->top() - shown->frame.top() - 40;
    ASSERT_GT(pageHeight, 0);
    const auto page = [&] { return x.capture(shown->window).copy(0, 0, pageWidth, pageHeight); };
    const QImage repeated = page();
    keep(repeated, QStringLiteral("repeat-next-week"));

    // Ctrl+Z takes the rule back: the occurrence leaves the page, and only
    // one day's column of the page changes.
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+z")));
    std::optional<std::pair<int, int>> changed;
    EXPECT_TRUE(runUntil([&] {
        changed = firstDifferingColumns(repeated, page());
        return changed.has_value();
    }, 20000)) << running.output().toStdString();
    keep(x.capture(shown->window), QStringLiteral("repeat-undone"));
    ASSERT_TRUE(changed.has_value());
    // Of seven day columns, even the widest (the chosen day's) takes less than a quarter.
    EXPECT_LT(changed->second - changed->first, pageWidth / 4)
        << "columns " << changed->first << " to " << changed->second;

    // Saved again, the package holds no rule any more.
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+s")));
    EXPECT_TRUE(runUntil([&] {
        saved = QString::fromUtf8(readTestFile(package + "/events.xml"));
        return !saved.contains(QStringLiteral("<recurrence"));
    }, 20000)) << saved.toStdString();

    ASSERT_TRUE(running.quitOverBus()) << running.output().toStdString();
}

} // namespace
