/*
 * Runs needCheckForUpdate through a table of stored settings and compares its answer with the
 * expected one. Each case writes the mode, the checked version and the last checked day into one
 * shared UserDefaults in a temporary folder, then asks. The function gets no date as an argument,
 * so the fixed clock has to live as long as the loop.
 */
#include "daybrook/interchange/DyUpdateSchedule.h"

#include "platform/core/Clock.h"
#include "platform/core/UserDefaults.h"
#include "support/QtPrinters.h"
#include "support/TestDates.h"

#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// Today is Wednesday 18 March 2026 (ISO week 12, which began on Monday the
// 16th).
TEST(DyUpdateScheduleTest, ACheckIsDueByModeCheckedVersionAndTheLastCheckedDay)
{
    const platform::FixedClock clock(momentIn("2026-03-18T10:00:00Z", "UTC").toUTC());
    QTemporaryDir folder;
    platform::UserDefaults defaults(QStringLiteral("schedule"), folder.path());
    struct Case {
        const char* mode;
        std::optional<qlonglong> checkedVersion;
        QString lastChecked; // null: none stored
        bool due;
    };
    // Days are month/day/year. 03/15/26 is only three days back but a Sunday, so it falls in week
    // 11 and is due. 03/18/25 also lies in an ISO week 12, and 03/01/25 also in a March, so the
    // year has to be compared too.
    const std::vector<Case> cases = {
        {"never", std::nullopt, QString(), false},
        {"never", 2008, "01/01/20", false},
        {"automatic", std::nullopt, "03/18/26", true},
        {"automatic", 0, "03/18/26", true},
        {"automatic", 2008, QString(), false},
        {"automatic", 2008, "03/18/26", false},
        {"automatic", 2008, "03/17/26", true},
        {"automatic", 2008, "soon", true},
        {"dailycheck", 2008, QString(), false},
        {"dailycheck", 0, QString(), false},
        {"dailycheck", 2008, "03/18/26", false},
        {"dailycheck", 2008, "03/17/26", true},
        {"weeklycheck", 2008, QString(), false},
        {"weeklycheck", 2008, "03/16/26", false},
        {"weeklycheck", 2008, "03/15/26", true},
        {"weeklycheck", 2008, "03/18/25", true},
        {"monthlycheck", 2008, "03/01/26", false},
        {"monthlycheck", 2008, "02/28/26", true},
        {"monthlycheck", 2008, "03/01/25", true},
        {"monthlycheck", 2008, "soon", false},
        {"sometimes", 2008, "01/01/20", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.lastChecked.toStdString());
        defaults.setObject(QString::fromLatin1(c.mode), QStringLiteral("CheckForUpdateMode"));
        // An invalid QVariant stands for no stored value. Writing all three keys in each pass
        // keeps one case's settings from reaching the next.
        defaults.setObject(c.checkedVersion ? QVariant(*c.checkedVersion) : QVariant(), QStringLiteral("CheckedVersion"));
        defaults.setObject(c.lastChecked.isNull() ? QVariant() : QVariant(c.lastChecked), QStringLiteral("LastCheckedForUpdate"));
        EXPECT_EQ(DyUpdateSchedule::needCheckForUpdate(defaults), c.due);
    }
}

} // namespace
