#include "daybrook/model/CalendarLayout.h"

#include "platform/core/UserDefaults.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

QVariantMap settings(const char* theme, const char* orientation, const QVariantMap& values)
{
    return {{QString::fromLatin1(theme), QVariantMap{{QString::fromLatin1(orientation), values}}}};
}

TEST(CalendarLayoutTest, ColumnsAndRowsFromTheWindowTheUserAndTheThemeDefaults)
{
    struct Case {
        const char* what;
        QVariantMap own;
        QString theme;
        QString orientation;
        int cols;
        int rows;
    };
    const std::vector<Case> cases = {
        {"week defaults, vertical", {}, QStringLiteral("Week"), QStringLiteral("Vertical"), 7, 1},
        {"week defaults, horizontal", {}, QStringLiteral("Week"), QStringLiteral("Horizontal"), 1, 7},
        {"month defaults", {}, QStringLiteral("Month"), QStringLiteral("Vertical"), 7, 6},
        {"year defaults", {}, QStringLiteral("Year"), QStringLiteral("Vertical"), 4, 3},
        {"list defaults", {}, QStringLiteral("List"), QStringLiteral("Horizontal"), 2, 1},
        {"the window's choice",
         settings("Day", "Vertical", {{QStringLiteral("UseCols"), 3}, {QStringLiteral("UseRows"), 2}}),
         QStringLiteral("Day"), QStringLiteral("Vertical"), 3, 2},
        {"0 means the default", settings("Week", "Vertical", {{QStringLiteral("UseCols"), 0}}),
         QStringLiteral("Week"), QStringLiteral("Vertical"), 7, 1},
        {"a choice for the other orientation does not count",
         settings("Week", "Horizontal", {{QStringLiteral("UseCols"), 3}}), QStringLiteral("Week"),
         QStringLiteral("Vertical"), 7, 1},
        {"a damaged choice stays on the page",
         settings("Week", "Vertical", {{QStringLiteral("UseCols"), -4}, {QStringLiteral("UseRows"), 100000}}),
         QStringLiteral("Week"), QStringLiteral("Vertical"), 1, 366},
        {"a theme nobody knows: one cell", {}, QStringLiteral("Agenda"), QStringLiteral("Vertical"), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CalendarLayout layout(c.own, c.theme, c.orientation);
        EXPECT_EQ(layout.colsForTheme(c.theme), c.cols);
        EXPECT_EQ(layout.rowsForTheme(c.theme), c.rows);
        EXPECT_EQ(layout.cols(), c.cols);
    }
}

TEST(CalendarLayoutTest, UserThemeSettingsStandBetweenTheWindowAndTheTable)
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setVolatileObject(QVariantMap{{QStringLiteral("Vertical"), QVariantMap{{QStringLiteral("UseCols"), 5}}}},
                               QStringLiteral("Week"));
    const CalendarLayout plain({}, QStringLiteral("Week"), QStringLiteral("Vertical"));
    EXPECT_EQ(plain.colsForTheme(QStringLiteral("Week")), 5);
    EXPECT_EQ(plain.defaultColsForTheme(QStringLiteral("Week")), 7);
    const CalendarLayout own(settings("Week", "Vertical", {{QStringLiteral("UseCols"), 2}}), QStringLiteral("Week"),
                             QStringLiteral("Vertical"));
    EXPECT_EQ(own.colsForTheme(QStringLiteral("Week")), 2);
    defaults.removeVolatileObjectForKey(QStringLiteral("Week"));
    EXPECT_EQ(plain.colsForTheme(QStringLiteral("Week")), 7);
}

TEST(CalendarLayoutTest, WeekdayAlignmentOfTheLayoutsTheme)
{
    const QVariantMap aligned = settings("Month", "Vertical", {{QStringLiteral("AlignWeekday"), true}});
    EXPECT_TRUE(CalendarLayout(aligned, QStringLiteral("Month"), QStringLiteral("Vertical")).alignWeekday());
    EXPECT_FALSE(CalendarLayout(aligned, QStringLiteral("Month"), QStringLiteral("Horizontal")).alignWeekday());
    EXPECT_FALSE(CalendarLayout({}, QStringLiteral("Month"), QStringLiteral("Vertical")).alignWeekday());
    EXPECT_FALSE(CalendarLayout({}, QStringLiteral("Week"), QStringLiteral("Vertical")).alignWeekday()) << "absent";
    EXPECT_FALSE(CalendarLayout().alignWeekday());
}

} // namespace
