/*
 * Checks how a recurrence rule translates between its stored texts and the values that code works
 * with: weekday codes, week start, range, frequency, exception days and copies. The texts are kept
 * largely as given, and typed values are read from them on request, so unreadable pieces drop out
 * of the typed answer without changing the text. Many checks tell null from empty, because an
 * absent value and an empty one mean different things here.
 */
#include "LogicTestSupport.h"

#include "daybrookLogic/DayRule.h"
#include "daybrookLogic/Recurrence.h"

TEST(Recurrence, WeekdayCodes)
{
    using Code = Recurrence::WeekdayCode;
    struct Case {
        QString byDay;
        // No valid code at all gives no list, which is not the same as an empty list.
        std::optional<QList<int>> days;
        std::vector<Code> codes; // stored order
    };
    // A code is an ordinal, 0 if none is written, and a weekday counted from Sunday as 0. The day
    // list is sorted and keeps duplicates: "sa,1sa,su,-2th" gives 0, 4, 6, 6, while the codes stay
    // in the order of the text.
    const std::vector<Case> cases = {
        {"mo,we,fr", QList<int>{1, 3, 5}, {{0, 1}, {0, 3}, {0, 5}}},
        {"fr,mo", QList<int>{1, 5}, {{0, 5}, {0, 1}}},
        {"2mo", QList<int>{1}, {{2, 1}}},
        {"-1su", QList<int>{0}, {{-1, 0}}},
        {"sa,1sa,su,-2th", QList<int>{0, 4, 6, 6}, {{0, 6}, {1, 6}, {0, 0}, {-2, 4}}},
        {"mo,xx,tu", QList<int>{1, 2}, {{0, 1}, {0, 2}}},
        // Ordinals of two digits and a sign, as iCalendar writes them.
        {"20mo", QList<int>{1}, {{20, 1}}},
        {"+1mo,-10fr", QList<int>{1, 5}, {{1, 1}, {-10, 5}}},
        {"53su,-53sa,01tu", QList<int>{0, 2, 6}, {{53, 0}, {-53, 6}, {1, 2}}},
        // No ordinal 0, none beyond 53, no three digits, no lone sign; blanks
        // and upper case make a code invalid.
        {"0mo,54mo,-54mo,100mo,+mo,-mo,+-1mo", std::nullopt, {}},
        {" mo", std::nullopt, {}},
        {"MO", std::nullopt, {}},
        {"-", std::nullopt, {}},
        {"", std::nullopt, {}},
        {QString(), std::nullopt, {}},
    };
    for (const Case& c : cases) {
        Recurrence rule;
        rule.setByDay(c.byDay);
        EXPECT_EQ(rule.byDayArray(), c.days) << c.byDay.toStdString();
        EXPECT_EQ(rule.weekdayCodes(), c.codes) << c.byDay.toStdString();
    }
}

TEST(Recurrence, WeekStartIsKeptAsStoredAndReadAsAWeekday)
{
    Recurrence rule;
    EXPECT_TRUE(rule.weekStart().isNull());
    EXPECT_FALSE(rule.weekStartDay());
    EXPECT_FALSE(rule.valueForKey(QStringLiteral("weekStart")).isValid()) << "no week start is no attribute";

    const std::vector<std::pair<QString, std::optional<int>>> codes = {
        {"su", 0}, {"mo", 1}, {"sa", 6}, {"MO", std::nullopt}, {"2mo", std::nullopt}, {"xx", std::nullopt}};
    for (const auto& [code, day] : codes) {
        rule.takeValue(code, QStringLiteral("weekStart"));
        // The text is kept even when no weekday can be read from it, as with "MO" or "2mo".
        EXPECT_EQ(rule.weekStart(), code);
        EXPECT_EQ(rule.weekStartDay(), day) << code.toStdString();
    }
    rule.setWeekStart(QStringLiteral("su"));
    // A null text takes the week start away again.
    rule.setWeekStart(QString());
    EXPECT_FALSE(rule.weekStartDay());
}

// The part before the colon selects the range type and the rest is kept as the values. Reading
// "byMonthDay:1,x,0,15" keeps "1,x,0,15" as text, but the number list skips the unreadable x and
// the 0 and gives 1 and 15. Negative numbers stay, as in "byWeekNo:-1,20".
TEST(Recurrence, RangeTextBothWays)
{
    struct Case {
        QString text;         // read
        qint32 rangeType;
        QString values;
        QList<int> valueArray;
        QString written;      // written back
    };
    const std::vector<Case> cases = {
        {"byMonthDay:1,15", 2, "1,15", {1, 15}, "byMonthDay:1,15"},
        {"byMonth:3", 3, "3", {3}, "byMonth:3"},
        {"byWeekNo:-1,20", 1, "-1,20", {-1, 20}, "byWeekNo:-1,20"},
        {"byYearDay:100", 4, "100", {100}, "byYearDay:100"},
        {"bySetPos:-1", 5, "-1", {-1}, "bySetPos:-1"},
        {"7", 0, "7", {7}, "7"},
        {"byMonthDay:", 2, QString(), {}, "byMonthDay:"},
        {"byMonthDay:1,x,0,15", 2, "1,x,0,15", {1, 15}, "byMonthDay:1,x,0,15"},
        // An unknown keyword gives no range type; its values stay.
        {"byHour:9", 0, "9", {9}, "9"},
        {"", 0, QString(), {}, QString()},
        {QString(), 0, QString(), {}, QString()},
    };
    for (const Case& c : cases) {
        Recurrence rule;
        // The rule starts with another range, so a type or value that setByRange failed to replace
        // would show up in the checks.
        rule.setRangeType(Recurrence::ByMonth);
        rule.setByRangeValue(QStringLiteral("12"));
        rule.setByRange(c.text);
        EXPECT_EQ(rule.rangeType(), c.rangeType) << c.text.toStdString();
        EXPECT_EQ(rule.byRangeValue(), c.values) << c.text.toStdString();
        // A null QString compares equal to an empty one, so equality alone would not notice the
        // difference.
        EXPECT_EQ(rule.byRangeValue().isNull(), c.values.isNull()) << c.text.toStdString();
        EXPECT_EQ(rule.rangeValueArray(), c.valueArray) << c.text.toStdString();
        // Writing back puts the keyword in front only for a known type: "byHour:9" was read as
        // type 0 and therefore returns as "9".
        EXPECT_EQ(rule.byRange(), c.written) << c.text.toStdString();
        EXPECT_EQ(rule.byRange().isNull(), c.written.isNull()) << c.text.toStdString();
    }

    const std::vector<std::pair<qint32, QString>> keywords = {
        {0, QString()}, {1, "byWeekNo"}, {2, "byMonthDay"}, {3, "byMonth"}, {4, "byYearDay"}, {5, "bySetPos"}, {6, QString()}};
    for (const auto& [type, keyword] : keywords) {
        EXPECT_EQ(Recurrence::rangeTypeString(type), keyword) << type;
        Recurrence rule;
        rule.setRangeTypeString(keyword);
        // Type 6 has no keyword, so it cannot survive the way through the text and comes back as
        // 0.
        EXPECT_EQ(rule.rangeType(), keyword.isNull() ? 0 : type);
    }
}

// Keywords are matched with their case, and whatever is not recognized counts as daily: "Weekly"
// gives 0, and the numbers 7 and -1 give "daily".
TEST(Recurrence, FrequenceKeywordsAndNumbers)
{
    const std::vector<std::pair<QString, int>> types = {
        {"daily", 0}, {"weekly", 1}, {"monthly", 2}, {"yearly", 3}, {"Weekly", 0}, {"hourly", 0}, {QString(), 0}};
    for (const auto& [keyword, type] : types) {
        Recurrence rule;
        rule.setFrequence(keyword);
        EXPECT_EQ(rule.frequenceType(), type) << keyword.toStdString();
    }
    const std::vector<std::pair<int, QString>> keywords = {
        {0, "daily"}, {1, "weekly"}, {2, "monthly"}, {3, "yearly"}, {7, "daily"}, {-1, "daily"}};
    for (const auto& [type, keyword] : keywords) {
        Recurrence rule;
        rule.setFrequenceType(type);
        EXPECT_EQ(rule.frequence(), keyword) << type;
    }
}

TEST(Recurrence, ExceptionDays)
{
    // Which day a moment belongs to depends on the time zone, so the zone is fixed before any date
    // is made.
    platform::DefaultTimeZoneScope zone("Europe/Berlin");
    Recurrence rule;
    EXPECT_FALSE(rule.isExcludedForDate(dateOf("2006-05-02")));
    rule.addDayRuleForDate(dateOf("2006-05-02 00:00:00"));
    const auto second = DayRule::dayRuleWithDate(dateOf("2006-06-01"));
    rule.addDayRule(second);
    // Days are compared, not times: a rule made for midnight on 2 May also excludes 18:30 of that
    // day.
    EXPECT_TRUE(rule.isExcludedForDate(dateOf("2006-05-02 18:30:00")));
    EXPECT_FALSE(rule.isExcludedForDate(dateOf("2006-05-03")));
    EXPECT_EQ(rule.dayRuleForDate(dateOf("2006-06-01 23:59:59")), second);

    // Day rules are removed as objects: an equal date in another rule
    // removes nothing.
    rule.removeDayRuleForDate(DayRule::dayRuleWithDate(dateOf("2006-06-01")));
    EXPECT_EQ(rule.dayrules().size(), 2u);
    rule.removeDayRuleForDate(second);
    EXPECT_EQ(rule.dayrules().size(), 1u);
    rule.removeDayRuleForDate(rule.dayrules().front());
    EXPECT_TRUE(rule.dayrules().empty());
    // Once the last day rule is gone, the key has no value, rather than an empty list.
    EXPECT_FALSE(rule.valueForKey(QStringLiteral("dayrules")).isValid());
}

TEST(Recurrence, CopyHasTheSameRuleAndSharesTheDayRulesUntilOneChanges)
{
    Recurrence rule;
    rule.setFrequence(QStringLiteral("monthly"));
    rule.setInterval(2);
    rule.setCount(10);
    rule.setUntil(dateOf("2007-01-01"));
    rule.setByDay(QStringLiteral("2mo"));
    rule.setByRange(QStringLiteral("byMonth:3,9"));
    rule.setWeekStart(QStringLiteral("su"));
    rule.addDayRuleForDate(dateOf("2006-05-02"));

    const auto copy = rule.copy();
    EXPECT_EQ(copy->frequence(), rule.frequence());
    EXPECT_EQ(copy->interval(), 2);
    EXPECT_EQ(copy->count(), 10);
    EXPECT_EQ(copy->until(), rule.until());
    EXPECT_EQ(copy->byDay(), rule.byDay());
    EXPECT_EQ(copy->byRange(), QStringLiteral("byMonth:3,9"));
    EXPECT_EQ(copy->weekStart(), QStringLiteral("su"));
    // The lists hold pointers, so equality here means that both rules refer to the same DayRule
    // objects.
    EXPECT_EQ(copy->dayrules(), rule.dayrules());

    // Adding to the copy must not lengthen the original's list. The first entry remains one shared
    // object, so a change made inside that DayRule would be seen from both rules.
    copy->addDayRuleForDate(dateOf("2006-07-04"));
    EXPECT_EQ(copy->dayrules().size(), 2u);
    EXPECT_EQ(rule.dayrules().size(), 1u);
    EXPECT_EQ(copy->dayrules().front(), rule.dayrules().front());
}
