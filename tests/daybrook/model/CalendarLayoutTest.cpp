/*
 * Pins down where a calendar layout gets its values and what it keeps when they change. Lookups go
 * by theme and then orientation through nested maps: the window's own dictionary is asked first,
 * then the user default stored under the theme's name, then a built-in table. The first group of
 * tests builds layouts directly and reads columns, rows and weekday alignment; the second mostly
 * uses the factory functions and covers changes, the stored form, copies, turning and window
 * frames. The user defaults are shared by the whole process, so a test that sets one also takes it
 * out again.
 */
#include "daybrook/model/CalendarLayout.h"

#include "platform/core/UserDefaults.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds the nesting a window's dictionary has: theme, then orientation, then the values.
// settings("Week", "Vertical", {UseCols: 3}) gives {Week: {Vertical: {UseCols: 3}}}, so a choice
// belongs to one theme in one orientation.
QVariantMap settings(const char* theme, const char* orientation, const QVariantMap& values)
{
    return {{QString::fromLatin1(theme), QVariantMap{{QString::fromLatin1(orientation), values}}}};
}

// The test sets no user default of its own, so a size the window's dictionary lacks comes from the
// theme's defaults. The damaged row shows both limits: UseCols -4 is raised to 1 and UseRows
// 100000 is lowered to 366.
TEST(CalendarLayoutTest, ColumnsAndRowsFromTheWindowTheUserAndTheThemeDefaults)
{
    struct Case {
        const char* what;
        // The window's dictionary; empty stands for a window in which nothing was chosen.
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
        // Every row runs through the same checks, so this label is what tells which row failed.
        // The checks are EXPECT, so one failing row does not keep the later ones from running.
        SCOPED_TRACE(c.what);
        const CalendarLayout layout(c.own, c.theme, c.orientation);
        EXPECT_EQ(layout.colsForTheme(c.theme), c.cols);
        EXPECT_EQ(layout.rowsForTheme(c.theme), c.rows);
        // cols() takes no theme and uses the layout's own, so it has to agree with colsForTheme()
        // for the theme the layout was made with.
        EXPECT_EQ(layout.cols(), c.cols);
    }
}

// The same key is set at each level in turn: 2 in the window's dictionary beats 5 in the user
// default, which beats 7 from the table.
TEST(CalendarLayoutTest, UserThemeSettingsStandBetweenTheWindowAndTheTable)
{
    auto& defaults = platform::UserDefaults::standard();
    // The default's key already names the theme, so its value starts at the orientation, one level
    // less than the window's dictionary.
    defaults.setVolatileObject(QVariantMap{{QStringLiteral("Vertical"), QVariantMap{{QStringLiteral("UseCols"), 5}}}},
                               QStringLiteral("Week"));
    const CalendarLayout plain({}, QStringLiteral("Week"), QStringLiteral("Vertical"));
    EXPECT_EQ(plain.colsForTheme(QStringLiteral("Week")), 5);
    // The default columns leave the user's 5 out of account and still give the table's 7.
    EXPECT_EQ(plain.defaultColsForTheme(QStringLiteral("Week")), 7);
    const CalendarLayout own(settings("Week", "Vertical", {{QStringLiteral("UseCols"), 2}}), QStringLiteral("Week"),
                             QStringLiteral("Vertical"));
    EXPECT_EQ(own.colsForTheme(QStringLiteral("Week")), 2);
    // The layout made before the removal then reads 7 instead of 5: the user default is looked up
    // at each call, not taken over when the layout is made.
    defaults.removeVolatileObjectForKey(QStringLiteral("Week"));
    EXPECT_EQ(plain.colsForTheme(QStringLiteral("Week")), 7);
}

// The flag counts only under the theme and orientation the layout has now. Set for Month in
// Vertical, it reads false from a Month layout in Horizontal, and a missing flag or an empty
// layout reads false as well.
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

namespace {

// Used both as the orientation argument of a layout and as the second-level key of its
// dictionaries, which have to match letter for letter.
const QString Vertical = QStringLiteral("Vertical");
const QString Horizontal = QStringLiteral("Horizontal");

// A user default set for one test, removed afterwards.
struct VolatileDefault {
    // In key(key) the outer name is the member and the inner one the parameter. The value is in
    // force from here to the end of the enclosing block.
    VolatileDefault(const QString& key, const QVariant& value) : key(key)
    {
        platform::UserDefaults::standard().setVolatileObject(value, key);
    }
    // Also runs when a failed ASSERT leaves the test early. The key is removed rather than set
    // back to an earlier value, so two of these for one key must not be nested.
    ~VolatileDefault() { platform::UserDefaults::standard().removeVolatileObjectForKey(key); }
    QString key;
};

// Reads each getter from a fresh layout for nine pairs of theme and orientation. With nothing
// chosen, the values are those of the built-in entry, so a changed entry shows up here by theme
// and orientation.
TEST(CalendarLayoutSettingsTest, TheBuiltInTableThroughANewLayout)
{
    struct Case {
        const char* theme;
        QString orientation;
        // Rows come before columns here, the other way round from the first test's table: Week in
        // Vertical is 1 row of 7 columns.
        int rows, cols, cellWidth, cellHeight;
        // The order is top, bottom, left, right, so 1, 1, 16, 20 for Week in Horizontal means a
        // left margin of 16 and a right one of 20.
        int top, bottom, left, right;
        bool canCollapseViews, autoCollapseViews, canCollapseRows, canChangeCols;
        const char* calendarClass;
    };
    const std::vector<Case> cases = {
        {"Week", Vertical, 1, 7, 60, 200, 12, 12, 1, 1, true, true, false, true, "DayView"},
        {"Week", Horizontal, 7, 1, 200, 40, 1, 1, 16, 20, false, false, false, false, "DayView"},
        {"Day", Vertical, 1, 1, 60, 200, 12, 12, 10, 10, false, false, false, true, "DayView"},
        {"Day", Horizontal, 1, 1, 200, 40, 1, 1, 10, 10, false, false, false, false, "DayView"},
        // "0.5" reads as its whole part.
        {"Month", Vertical, 6, 7, 60, 65, 0, 1, 1, 1, true, false, true, false, "DayMonthView"},
        {"Month", Horizontal, 7, 6, 60, 65, 1, 2, 2, 2, false, false, false, false, "DayMonthView"},
        {"Year", Vertical, 3, 4, 100, 100, 0, 0, 0, 0, false, false, false, true, "MonthCalendarView"},
        {"Year", Horizontal, 4, 3, 100, 100, 0, 0, 0, 0, false, false, false, true, "MonthCalendarView"},
        {"List", Vertical, 1, 2, 200, 100, 0, 0, 0, 0, false, false, false, true, "DyEventListView"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.theme) + " " + c.orientation.toStdString());
        const auto layout = CalendarLayout::layoutForTheme(QString::fromLatin1(c.theme), c.orientation);
        EXPECT_EQ(layout->rows(), c.rows);
        EXPECT_EQ(layout->cols(), c.cols);
        EXPECT_EQ(layout->cellWidth(), c.cellWidth);
        EXPECT_EQ(layout->cellHeight(), c.cellHeight);
        // The page size is derived from the cells: Week in Vertical is 60 * 7 = 420 wide and 200 *
        // 1 = 200 high, Month in Horizontal 60 * 6 = 360 by 65 * 7 = 455.
        EXPECT_EQ(layout->width(), c.cellWidth * c.cols);
        EXPECT_EQ(layout->height(), c.cellHeight * c.rows);
        EXPECT_EQ(layout->topMargin(), c.top);
        EXPECT_EQ(layout->bottomMargin(), c.bottom);
        EXPECT_EQ(layout->leftMargin(), c.left);
        EXPECT_EQ(layout->rightMargin(), c.right);
        EXPECT_EQ(layout->canCollapseViews(), c.canCollapseViews);
        EXPECT_EQ(layout->autoCollapseViews(), c.autoCollapseViews);
        EXPECT_EQ(layout->canCollapseRows(), c.canCollapseRows);
        EXPECT_EQ(layout->canChangeCols(), c.canChangeCols);
        EXPECT_EQ(layout->calendarClassName(), QString::fromLatin1(c.calendarClass));
        EXPECT_FALSE(layout->alignWeekday());
        // Asked after all the getters above, so it also shows that reading values does not mark a
        // layout as changed.
        EXPECT_FALSE(layout->isLayoutChanged());
    }
}

TEST(CalendarLayoutSettingsTest, ColumnsChosenStoredAndReset)
{
    const auto week = CalendarLayout::layoutForTheme(QStringLiteral("Week"), Vertical);
    week->setCols(0);
    EXPECT_EQ(week->cols(), 1) << "below 1 stores 1";
    week->setCols(3);
    EXPECT_EQ(week->cols(), 3);
    EXPECT_TRUE(week->isLayoutChanged());
    // The default stays 7 while 3 is chosen; resetLayout() then drops the choice, and with it the
    // changed mark.
    EXPECT_EQ(week->defaultCols(), 7);
    week->resetLayout();
    EXPECT_EQ(week->cols(), 7);
    EXPECT_FALSE(week->isLayoutChanged());

    // A day page of several columns may collapse them; one column never.
    const auto day = CalendarLayout::layoutForTheme(QStringLiteral("Day"), Vertical);
    EXPECT_FALSE(day->canCollapseViews());
    // The built-in Day entry says views cannot collapse. With 2 columns the answer turns to true,
    // so it follows the number of columns and not the entry alone.
    day->setCols(2);
    EXPECT_TRUE(day->canCollapseViews());
    // A missing key gives an invalid QVariant, whose toMap() is empty, so the chain needs no test
    // at each level.
    EXPECT_FALSE(day->userDictionary().value("Day").toMap().value("Vertical").toMap().contains("CanCollapseViews"))
        << "an internal key is never stored";
}

TEST(CalendarLayoutSettingsTest, TheStoredFormKeepsTheVerticalEntryWithoutInternalKeys)
{
    const auto week = CalendarLayout::layoutForTheme(QStringLiteral("Week"), Vertical);
    // The first change to this layout. It copies the theme's whole dictionary into the window's,
    // which is why "Rows" is found below although only the time flag was set.
    week->setShowTime(false);
    EXPECT_FALSE(week->showTime());
    const QVariantMap stored = week->userDictionary();
    ASSERT_TRUE(stored.contains("Week"));
    const QVariantMap theme = stored.value("Week").toMap();
    // The built-in Week theme has a Horizontal entry too, but the stored form holds only the
    // orientation the layout stands in.
    EXPECT_EQ(theme.keys(), QStringList{Vertical});
    const QVariantMap entry = theme.value(Vertical).toMap();
    EXPECT_EQ(entry.value("display-time"), QVariant(false));
    for (const QString& key : CalendarLayout::internalKeys())
        EXPECT_FALSE(entry.contains(key)) << key.toStdString();
    EXPECT_TRUE(entry.contains("Rows")) << "the theme dictionary is copied whole on the first change";

    // Top-level values pass unchanged.
    week->setDictionaryValue(QStringLiteral("Week"), QStringLiteral("Layout"));
    week->setDictionaryValue(true, QStringLiteral("ShowDrawer"));
    EXPECT_EQ(week->userDictionary().value("Layout"), QVariant(QStringLiteral("Week")));
    EXPECT_EQ(week->dictionaryValueForKey(QStringLiteral("ShowDrawer")), QVariant(true));
    // An invalid QVariant takes the key out again, so "not set" and "set to false" remain
    // different states.
    week->setDictionaryValue(QVariant(), QStringLiteral("ShowDrawer"));
    EXPECT_FALSE(week->dictionaryValueForKey(QStringLiteral("ShowDrawer")).isValid());
    EXPECT_EQ(week->dictionaryValueForKey(QStringLiteral("CellWidth")), QVariant(60)) << "internal: the built-in entry";

    // Internal keys are removed instead of stored.
    week->setLayoutValue(500, QStringLiteral("CellWidth"));
    EXPECT_EQ(week->cellWidth(), 60);
    EXPECT_EQ(week->layoutValueForKey(QStringLiteral("CellWidth")), QVariant(60));
}

// A display flag is looked for in the window's own settings first, then in the user default of the
// same key. Time is shown when neither has been set by the test, the calendar navigator is not.
TEST(CalendarLayoutSettingsTest, DisplayFlagsFallBackOnTheUserDefaults)
{
    const auto month = CalendarLayout::layoutForTheme(QStringLiteral("Month"), Vertical);
    EXPECT_TRUE(month->showTime());
    {
        // Both defaults go at the end of this block, so the next block can set the same key
        // afresh.
        VolatileDefault notes(QStringLiteral("display-note"), true);
        VolatileDefault location(QStringLiteral("display-location"), false);
        EXPECT_TRUE(month->showNotes());
        EXPECT_FALSE(month->showLocation());
        EXPECT_EQ(month->layoutValueForKey(QStringLiteral("display-note")), QVariant(true));
    }
    {
        VolatileDefault notes(QStringLiteral("display-note"), false);
        EXPECT_FALSE(month->showNotes());
        month->setShowNotes(true);
        EXPECT_TRUE(month->showNotes()) << "the window's own setting wins";
    }
    EXPECT_FALSE(month->showCalendarNavigator());
    month->setShowCalendarNavigator(true);
    EXPECT_TRUE(month->showCalendarNavigator());
}

// Both keys are present with opposite values, and the older one wins: true is moved to
// AutoCollapseViews and replaces the false there.
TEST(CalendarLayoutSettingsTest, TheOlderAutoCollapseKeyIsConvertedOnFirstRead)
{
    const QVariantMap stored{{"Week", QVariantMap{{"Vertical", QVariantMap{{"AutoCollapsEmptyViews", true},
                                                                         {"AutoCollapseViews", false}}}}}};
    const auto week = CalendarLayout::layoutWithDictionary(stored, QStringLiteral("Week"), Vertical);
    // This read does the conversion, so it has to come before the look at the dictionary below.
    EXPECT_TRUE(week->autoCollapseViews());
    const QVariantMap entry = week->dictionary().value("Week").toMap().value("Vertical").toMap();
    EXPECT_FALSE(entry.contains("AutoCollapsEmptyViews"));
    EXPECT_EQ(entry.value("AutoCollapseViews"), QVariant(true));
    // Holds only because the older key is gone by now; left in place, its true would win over this
    // false at the next read.
    week->setAutoCollapseViews(false);
    EXPECT_FALSE(week->autoCollapseViews());
}

// One layout turned and given another theme reads the built-in entry of
// where it stands now, not of where it was first read; a theme the table
// lacks falls back on the window's own entry.
TEST(CalendarLayoutSettingsTest, TheBuiltInEntryFollowsTurnsAndThemeChanges)
{
    const auto layout = CalendarLayout::layoutForTheme(QStringLiteral("Week"), Vertical);
    EXPECT_EQ(layout->leftMargin(), 1);
    layout->setHorizontal();
    EXPECT_EQ(layout->leftMargin(), 16);
    EXPECT_EQ(layout->cellHeight(), 40);
    // The layout is horizontal at this point, so the right margin of 2 is that of Month in
    // Horizontal; Month in Vertical has 1.
    layout->setLayoutTheme(QStringLiteral("Month"));
    EXPECT_EQ(layout->rightMargin(), 2);
    layout->setVertical();
    EXPECT_EQ(layout->cellHeight(), 65);
    EXPECT_EQ(layout->calendarClassName(), QStringLiteral("DayMonthView"));

    CalendarLayout own(settings("Agenda", "Vertical", {{QStringLiteral("CellWidth"), 77}}), QStringLiteral("Agenda"),
                       Vertical);
    EXPECT_EQ(own.cellWidth(), 77);
    // The window's 77 belongs to Agenda. Day is in the table, so its built-in 60 is used.
    own.setLayoutTheme(QStringLiteral("Day"));
    EXPECT_EQ(own.cellWidth(), 60);
}

TEST(CalendarLayoutSettingsTest, OrientationTestsAndTurns)
{
    CalendarLayout layout;
    EXPECT_TRUE(layout.isVertical());
    // Unspecified is a third state, neither vertical nor horizontal, so !isVertical() must not be
    // read as horizontal.
    layout.setOrientation(UnspecifiedOrientation);
    EXPECT_FALSE(layout.isVertical());
    EXPECT_FALSE(layout.isHorizontal());
    layout.toggleOrientation();
    EXPECT_EQ(layout.orientation(), HorizontalOrientation) << "unspecified becomes horizontal";
    layout.toggleOrientation();
    EXPECT_EQ(layout.orientation(), VerticalOrientation);
    EXPECT_EQ(layout.reverseOrientation(), HorizontalOrientation);
    layout.setHorizontal();
    EXPECT_EQ(layout.reverseOrientation(), VerticalOrientation);

    // The key keeps the type the layout was made with.
    const auto month = CalendarLayout::layoutForTheme(QStringLiteral("Month"), Horizontal);
    month->setVertical();
    EXPECT_EQ(month->layoutKey(), QStringLiteral("MonthHorizontal"));
    EXPECT_EQ(CalendarLayout::mutableCalendarLayout(*month)->orientation(), HorizontalOrientation)
        << "a mutable copy derives the orientation from the type again";

    EXPECT_EQ(CalendarLayout::defaultOrientationForTheme(QStringLiteral("List")), Vertical);
    EXPECT_EQ(CalendarLayout::defaultOrientationForTheme(QStringLiteral("Week")), Vertical);
    // The key is the theme's name followed by "Orientation". It is set after the two reads above
    // because it stays in force to the end of the test.
    VolatileDefault stored(QStringLiteral("ListOrientation"), Horizontal);
    EXPECT_EQ(CalendarLayout::defaultOrientationForTheme(QStringLiteral("List")), Horizontal);
}

TEST(CalendarLayoutSettingsTest, WindowFramesFromTheStoredEntryOrTheRegisteredDefault)
{
    auto& defaults = platform::UserDefaults::standard();
    // Nothing is stored under this key, so the theme's registered frame is used. Its first four
    // numbers are x, y, width and height, and the rectangle below is made from those alone.
    EXPECT_EQ(CalendarLayout::windowFrameStringForKey(QStringLiteral("/cal/none"), QStringLiteral("Week"), Vertical),
              QStringLiteral("20 392 686 606 0 0 1280 1002 "));
    EXPECT_EQ(CalendarLayout::windowFrameRectForKey(QStringLiteral("/cal/none"), QStringLiteral("Week"), Vertical),
              QRectF(20, 392, 686, 606));
    // List has no registered frame: the string is null rather than just empty, and the rectangle
    // is a default one.
    EXPECT_TRUE(CalendarLayout::windowFrameStringForKey(QStringLiteral("/cal/none"), QStringLiteral("List"), Vertical)
                    .isNull());
    EXPECT_EQ(CalendarLayout::windowFrameRectForKey(QStringLiteral("/cal/none"), QStringLiteral("List"), Vertical),
              QRectF());

    // A window's own frame, saved in the brace form.
    const auto week = CalendarLayout::layoutForTheme(QStringLiteral("Week"), Vertical);
    week->setWindowFrameString(QStringLiteral("{{40, 50}, {700, 500}}"));
    EXPECT_EQ(week->windowFrameString(), QStringLiteral("{{40, 50}, {700, 500}}"));
    // Stored the way the lookups below expect it: the layout domain maps a calendar's path to the
    // user dictionary of its window.
    ASSERT_TRUE(defaults.setPersistentDomain({{QStringLiteral("/cal/Home.calendar"), week->userDictionary()}},
                                             CalendarLayout::LayoutDomain));
    EXPECT_EQ(CalendarLayout::windowFrameRectForKey(QStringLiteral("/cal/Home.calendar"), QStringLiteral("Week"), Vertical),
              QRectF(40, 50, 700, 500));
    // The calendar has a stored layout but no Month frame in it, so the lookup goes on to the
    // registered default.
    EXPECT_EQ(CalendarLayout::windowFrameRectForKey(QStringLiteral("/cal/Home.calendar"), QStringLiteral("Month"), Vertical),
              QRectF(20, 310, 749, 688));
    const auto restored = CalendarLayout::layoutForKey(QStringLiteral("/cal/Home.calendar"), QStringLiteral("Week"), Vertical);
    EXPECT_EQ(restored->windowFrameString(), QStringLiteral("{{40, 50}, {700, 500}}"));
    EXPECT_FALSE(CalendarLayout::layoutDictionaryForKey(QStringLiteral("/cal/other")));
    // A calendar without a stored layout still gets a usable one, filled from its theme.
    EXPECT_TRUE(CalendarLayout::layoutForKey(QStringLiteral("/cal/other"), QStringLiteral("Day"), Vertical)->hasDictionary());
    // The domain is persistent and shared, so left behind it would give later tests a stored frame
    // for this calendar.
    defaults.removePersistentDomainForName(CalendarLayout::LayoutDomain);
}

TEST(CalendarLayoutSettingsTest, CopiesCarryTheirContents)
{
    const auto week = CalendarLayout::layoutForTheme(QStringLiteral("Week"), Horizontal);
    // Turned after being made, so type and orientation differ. The copy must carry both;
    // mutableCalendarLayout() would derive the orientation from the type again.
    week->setVertical();
    week->setCols(4);
    const auto copy = week->copy();
    EXPECT_EQ(copy->layoutTheme(), QStringLiteral("Week"));
    EXPECT_EQ(copy->orientationType(), Horizontal);
    EXPECT_EQ(copy->orientation(), VerticalOrientation);
    EXPECT_EQ(copy->cols(), 4);
    copy->setCols(2);
    EXPECT_EQ(week->cols(), 4) << "independent of its source";
    const auto plain = CalendarLayout().copy();
    EXPECT_TRUE(plain->layoutTheme().isEmpty());
    EXPECT_FALSE(plain->hasDictionary());
}

TEST(CalendarLayoutSettingsTest, AValueForAnOrientationTheStoredThemeLacksStartsFromTheUserDefaultEntry)
{
    // Stored while vertical (so without "Horizontal"), then turned.
    const auto week = CalendarLayout::layoutForTheme(QStringLiteral("Week"), Vertical);
    week->setShowTime(false);
    week->setHorizontal();
    EXPECT_EQ(week->rows(), 7) << "read from the theme's user default";
    // The first value for Horizontal. The new entry starts as a copy of the theme's default one;
    // holding the note flag alone, it would lack the 7 rows.
    week->setShowNotes(true);
    const QVariantMap horizontal = week->dictionary().value("Week").toMap().value(Horizontal).toMap();
    EXPECT_EQ(horizontal.value("display-note"), QVariant(true));
    EXPECT_EQ(horizontal.value("Rows"), QVariant(7)) << "started from the user default's entry";
    EXPECT_EQ(week->rows(), 7);
    EXPECT_TRUE(week->showTime()) << "the vertical setting stays vertical";
}

TEST(CalendarLayoutSettingsTest, AThemeOfTheWindowsOwn)
{
    // The table has no MiniCal, so even the cell width, an internal key ignored for the table's
    // themes, is taken from here. What the entry lacks reads as 0 or as an empty name.
    const QVariantMap own{{"MiniCal", QVariantMap{{"Vertical", QVariantMap{{"Rows", 2}, {"Cols", 3}, {"CellWidth", 40}}}}}};
    const auto layout = CalendarLayout::layoutWithDictionary(own, QStringLiteral("MiniCal"), Vertical);
    EXPECT_EQ(layout->rows(), 2);
    EXPECT_EQ(layout->cols(), 3);
    EXPECT_EQ(layout->cellWidth(), 40) << "a theme the table lacks is its own built-in entry";
    EXPECT_EQ(layout->leftMargin(), 0);
    EXPECT_TRUE(layout->calendarClassName().isEmpty());
}

} // namespace
