#pragma once

#include "daybrookLogic/DomainKeyTable.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Object.h"

#include <QList>
#include <optional>
#include <vector>

class DayRule;

// The repetition rule of an item, in the terms of the iCalendar rule:
// frequency, interval, last day or number of occurrences, weekdays with an
// optional ordinal, one list of range values, and the exception days on
// which the series does not occur. Which days the rule produces is the
// calendar model's business; this is the rule and its text forms.
//
// In a calendar file the range type and values stand together in the
// attribute "byRange" ("byMonthDay:1,15"). A rule may carry its own week
// start ("weekStart", a weekday code as in byDay); rules made here carry
// none and follow the user's week, rules read from iCalendar carry theirs.
class Recurrence : public platform::Object, public platform::KeyValueCoding {
public:
    using DayRuleList = std::vector<std::shared_ptr<DayRule>>;

    enum Frequence { Daily = 0, Weekly = 1, Monthly = 2, Yearly = 3 };
    enum RangeType { NoRange = 0, ByWeekNo = 1, ByMonthDay = 2, ByMonth = 3, ByYearDay = 4, BySetPos = 5 };

    // One weekday code of byDay: the weekday (0 Sunday … 6 Saturday) and its
    // ordinal (0 without one; 2 the second, -1 the last).
    struct WeekdayCode {
        int ordinal = 0;
        int weekday = 0;
        bool operator==(const WeekdayCode&) const = default;
    };

    QString className() const override;
    const platform::KeyTableBase& keyTable() const override;

    // The range keyword for 1 to 5 ("byWeekNo" … "bySetPos"); nothing otherwise.
    static QString rangeTypeString(qint32 rangeType);

    // "daily", "weekly", "monthly", "yearly".
    QString frequence() const { return m_frequence; }
    void setFrequence(const QString& frequence);
    // Every how many periods; nothing reads as 1.
    std::optional<int> interval() const { return m_interval; }
    void setInterval(std::optional<int> interval);
    const platform::CalendarDate& until() const { return m_until; }
    void setUntil(const platform::CalendarDate& until);
    std::optional<int> count() const { return m_count; }
    void setCount(std::optional<int> count);
    // Comma-separated weekday codes "su" … "sa", each optionally after an
    // ordinal of one or two digits with an optional sign, 1 to 53 ("2mo",
    // "-1fr", "+20mo").
    QString byDay() const { return m_byDay; }
    void setByDay(const QString& byDay);
    // Comma-separated integers.
    QString byRangeValue() const { return m_byRangeValue; }
    void setByRangeValue(const QString& byRangeValue);
    qint32 rangeType() const { return m_rangeType; }
    void setRangeType(qint32 rangeType);
    // The exception days; an empty list is nothing.
    const DayRuleList& dayrules() const { return m_dayrules; }
    void setDayrules(const DayRuleList& dayrules);
    // The rule's own first day of the week as a weekday code ("mo"), or
    // nothing: then the user's week start applies. Kept as stored.
    QString weekStart() const { return m_weekStart; }
    void setWeekStart(const QString& weekStart);

    // "yearly" 3, "monthly" 2, "weekly" 1, anything else 0; and back (any
    // other number sets "daily").
    int frequenceType() const;
    void setFrequenceType(int type);

    // The weekday number of a code: "su" 0 … "sa" 6, exactly (lower case,
    // no blanks); nothing for any other text.
    static std::optional<int> weekdayOfCode(QStringView code);
    // The codes of byDay in stored order; pieces that are no weekday code
    // (blanks, upper case, an ordinal of 0 or beyond 53) are skipped.
    std::vector<WeekdayCode> weekdayCodes() const;
    // The weekday numbers (0 Sunday … 6 Saturday) named in byDay, sorted,
    // duplicates kept. Nothing when no piece is valid.
    std::optional<QList<int>> byDayArray() const;
    // The weekday number of weekStart; nothing without a valid one.
    std::optional<int> weekStartDay() const;
    // The non-zero integers of byRangeValue in stored order.
    QList<int> rangeValueArray() const;

    QString rangeTypeString() const { return rangeTypeString(m_rangeType); }
    // The range type of the keyword; 0 for any other text.
    void setRangeTypeString(const QString& keyword);

    // The file form: the keyword, ":" and the values when the range type has
    // a keyword; else the values; nothing when there are none.
    QString byRange() const;
    // Reads the file form back: the part before the first ":" names the
    // range type, the rest is the values (nothing when empty); a text
    // without ":" is values alone with range type 0; nothing clears both.
    void setByRange(const QString& text);

    // A new list with the rule appended.
    void addDayRule(const std::shared_ptr<DayRule>& dayRule);
    void addDayRuleForDate(const platform::CalendarDate& date);
    // Removes the first occurrence of that day-rule object (rules are
    // compared as objects, not by date); an emptied list is nothing.
    void removeDayRuleForDate(const std::shared_ptr<DayRule>& dayRule);
    // The first day rule on the same calendar day as the date; nullptr when none.
    std::shared_ptr<DayRule> dayRuleForDate(const platform::CalendarDate& date) const;
    bool isExcludedForDate(const platform::CalendarDate& date) const { return dayRuleForDate(date) != nullptr; }

    // A new rule with the same values; the day rules are the same objects.
    std::shared_ptr<Recurrence> copy() const;

private:
    QString m_frequence;
    std::optional<int> m_interval;
    platform::CalendarDate m_until;
    std::optional<int> m_count;
    QString m_byDay;
    QString m_byRangeValue;
    qint32 m_rangeType = NoRange;
    DayRuleList m_dayrules;
    QString m_weekStart;
};
