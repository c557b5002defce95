/*
 * Stores a repetition rule as text and converts it to numbers and back: frequency and range
 * keywords, weekday codes and comma-separated values. The text fields are parsed anew at each
 * question, so pieces that cannot be read stay in the field and are only left out of the answer.
 * Changes run through setters that call willChange() before they write; copy() is the exception,
 * as it fills most fields of a new object directly.
 */
#include "daybrookLogic/Recurrence.h"

#include "DyFoundation/DayUtilities.h"
#include "daybrookLogic/DayRule.h"
#include "daybrookLogic/ObjectLists.h"
#include "daybrookLogic/TextNumbers.h"

#include <QStringList>
#include <algorithm>

namespace {

const DomainClassRegistration<Recurrence> registration(QStringLiteral("Recurrence"));

// The position is the value of Frequence, 0 to 3, so the order must follow the enum.
const QStringList kFrequences = {QStringLiteral("daily"), QStringLiteral("weekly"), QStringLiteral("monthly"),
                                 QStringLiteral("yearly")};
// NoRange has no entry, so the keyword at position i belongs to range type i + 1: "byMonth" at 2
// is ByMonth, 3.
const QStringList kRangeTypes = {QStringLiteral("byWeekNo"), QStringLiteral("byMonthDay"), QStringLiteral("byMonth"),
                                 QStringLiteral("byYearDay"), QStringLiteral("bySetPos")};
// The position is the weekday number, starting with 0 for Sunday.
const QStringList kWeekdays = {QStringLiteral("su"), QStringLiteral("mo"), QStringLiteral("tu"), QStringLiteral("we"),
                               QStringLiteral("th"), QStringLiteral("fr"), QStringLiteral("sa")};

// The ordinal before a weekday code: nothing for none (0), else an optional
// sign and one or two digits naming 1 to 53; anything else is no ordinal.
std::optional<int> ordinalOf(QStringView text)
{
    if (text.isEmpty())
        return 0;
    const bool negative = text.front() == u'-';
    const QStringView digits = negative || text.front() == u'+' ? text.sliced(1) : text;
    // A lone sign fails here. The digits are checked one by one because toInt() would accept a
    // second sign, as in "+-1".
    if (digits.isEmpty() || digits.size() > 2
        || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int value = digits.toInt();
    if (value < 1 || value > 53)
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace

QString Recurrence::className() const { return QStringLiteral("Recurrence"); }

const platform::KeyTableBase& Recurrence::keyTable() const
{
    // The key "byRange" writes the range type and the values together, so it overrides what the
    // keys "rangeType" and "byRangeValue" set before. The key "dayrules" gives nothing for an
    // empty list, and setting nothing there empties the list.
    static const DomainKeyTable<Recurrence> keys = DomainKeyTable<Recurrence>()
        .add(QStringLiteral("frequence"), &Recurrence::frequence, &Recurrence::setFrequence)
        .add(QStringLiteral("interval"), &Recurrence::interval, &Recurrence::setInterval)
        .add(QStringLiteral("until"), &Recurrence::until, &Recurrence::setUntil)
        .add(QStringLiteral("count"), &Recurrence::count, &Recurrence::setCount)
        .add(QStringLiteral("byDay"), &Recurrence::byDay, &Recurrence::setByDay)
        .add(QStringLiteral("byRange"), &Recurrence::byRange, &Recurrence::setByRange)
        .add(QStringLiteral("byRangeValue"), &Recurrence::byRangeValue, &Recurrence::setByRangeValue)
        .add(QStringLiteral("rangeType"), &Recurrence::rangeType, &Recurrence::setRangeType)
        .add(QStringLiteral("weekStart"), &Recurrence::weekStart, &Recurrence::setWeekStart)
        .add(
            QStringLiteral("dayrules"), [](const Recurrence& r) { return ObjectLists::orNothing(r.dayrules()); },
            [](Recurrence& r, const std::optional<DayRuleList>& list) { r.setDayrules(list.value_or(DayRuleList())); });
    return keys;
}

QString Recurrence::rangeTypeString(qint32 rangeType)
{
    // The range test comes first because at() must not be given a position outside the list.
    return rangeType >= ByWeekNo && rangeType <= BySetPos ? kRangeTypes.at(rangeType - 1) : QString();
}

void Recurrence::setFrequence(const QString& frequence)
{
    willChange();
    m_frequence = frequence;
}

void Recurrence::setInterval(std::optional<int> interval)
{
    willChange();
    m_interval = interval;
}

void Recurrence::setUntil(const platform::CalendarDate& until)
{
    willChange();
    m_until = until;
}

void Recurrence::setCount(std::optional<int> count)
{
    willChange();
    m_count = count;
}

void Recurrence::setByDay(const QString& byDay)
{
    willChange();
    m_byDay = byDay;
}

void Recurrence::setByRangeValue(const QString& byRangeValue)
{
    willChange();
    m_byRangeValue = byRangeValue;
}

void Recurrence::setRangeType(qint32 rangeType)
{
    willChange();
    m_rangeType = rangeType;
}

void Recurrence::setDayrules(const DayRuleList& dayrules)
{
    willChange();
    m_dayrules = dayrules;
}

void Recurrence::setWeekStart(const QString& weekStart)
{
    willChange();
    m_weekStart = weekStart;
}

int Recurrence::frequenceType() const
{
    // The match is exact: "Weekly" or a missing frequency counts as daily.
    const qsizetype type = kFrequences.indexOf(m_frequence);
    return type < 0 ? Daily : int(type);
}

void Recurrence::setFrequenceType(int type)
{
    setFrequence(kFrequences.at(type >= Weekly && type <= Yearly ? type : Daily));
}

std::optional<int> Recurrence::weekdayOfCode(QStringView code)
{
    for (qsizetype day = 0; day < kWeekdays.size(); ++day)
        if (code == kWeekdays.at(day))
            return int(day);
    return std::nullopt;
}

std::vector<Recurrence::WeekdayCode> Recurrence::weekdayCodes() const
{
    std::vector<WeekdayCode> codes;
    if (m_byDay.isEmpty())
        return codes;
    // From "2mo,-1fr,0tu" come ordinal 2 with weekday 1 and ordinal -1 with weekday 5; "0tu" drops
    // out because ordinalOf() refuses a written 0. The pieces are views into m_byDay and must not
    // outlive it.
    for (QStringView piece : QStringView(m_byDay).split(QLatin1Char(','))) {
        // last(2) and chopped(2) below need at least two characters.
        if (piece.size() < 2)
            continue;
        const std::optional<int> weekday = weekdayOfCode(piece.last(2));
        const std::optional<int> ordinal = ordinalOf(piece.chopped(2));
        // Both tests ask whether a value is present, not whether it is non-zero: plain "su" has
        // ordinal 0 and weekday 0 and is kept.
        if (weekday && ordinal)
            codes.push_back({*ordinal, *weekday});
    }
    return codes;
}

std::optional<QList<int>> Recurrence::byDayArray() const
{
    QList<int> days;
    // Only the weekday is taken: "fr,2mo,mo" gives 5, 1, 1 and, once sorted, 1, 1, 5.
    for (const WeekdayCode& code : weekdayCodes())
        days.append(code.weekday);
    if (days.isEmpty())
        return std::nullopt;
    std::sort(days.begin(), days.end());
    return days;
}

std::optional<int> Recurrence::weekStartDay() const { return weekdayOfCode(m_weekStart); }

QList<int> Recurrence::rangeValueArray() const
{
    QList<int> values;
    if (m_byRangeValue.isEmpty())
        return values;
    // The value itself is the condition, so "15,0,-1" gives 15 and -1.
    for (const QString& piece : m_byRangeValue.split(QLatin1Char(',')))
        if (const int value = TextNumbers::intValue(piece))
            values.append(value);
    return values;
}

void Recurrence::setRangeTypeString(const QString& keyword)
{
    const qsizetype index = kRangeTypes.indexOf(keyword);
    setRangeType(index < 0 ? NoRange : qint32(index + 1));
}

QString Recurrence::byRange() const
{
    const QString keyword = rangeTypeString();
    // The keyword is written even without values: "byMonth:" reads back as range type 3 with no
    // values.
    if (!keyword.isNull())
        return keyword + QLatin1Char(':') + m_byRangeValue;
    return m_byRangeValue.isEmpty() ? QString() : m_byRangeValue;
}

void Recurrence::setByRange(const QString& text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QString values = colon < 0 ? text : text.mid(colon + 1);
    // "byMonthDay:1,15" splits into "byMonthDay", which sets range type 2, and "1,15". An unknown
    // word before the colon is lost: "x:1,2" becomes range type 0 with the values "1,2".
    setRangeTypeString(colon < 0 ? QString() : text.left(colon));
    setByRangeValue(values.isEmpty() ? QString() : values);
}

void Recurrence::addDayRule(const std::shared_ptr<DayRule>& dayRule)
{
    if (!dayRule)
        return;
    // The change is made on a copy, so that m_dayrules itself changes only in setDayrules(), after
    // willChange().
    DayRuleList list = m_dayrules;
    list.push_back(dayRule);
    setDayrules(list);
}

void Recurrence::addDayRuleForDate(const platform::CalendarDate& date) { addDayRule(DayRule::dayRuleWithDate(date)); }

void Recurrence::removeDayRuleForDate(const std::shared_ptr<DayRule>& dayRule)
{
    auto found = std::find(m_dayrules.begin(), m_dayrules.end(), dayRule);
    // A rule that is not in the list ends the call here, without willChange().
    if (found == m_dayrules.end())
        return;
    DayRuleList list = m_dayrules;
    // The iterator belongs to m_dayrules, so its distance from the start is used to reach the same
    // place in the copy.
    list.erase(list.begin() + (found - m_dayrules.begin()));
    setDayrules(list);
}

std::shared_ptr<DayRule> Recurrence::dayRuleForDate(const platform::CalendarDate& date) const
{
    for (const auto& rule : m_dayrules)
        if (rule && DayUtilities::isSameDay(rule->date(), date))
            return rule;
    return nullptr;
}

std::shared_ptr<Recurrence> Recurrence::copy() const
{
    auto other = std::make_shared<Recurrence>();
    other->m_frequence = m_frequence;
    other->m_interval = m_interval;
    other->m_until = m_until;
    other->m_count = m_count;
    other->m_byDay = m_byDay;
    // Range type and values travel through the file form. A range type outside 1 to 5 has no
    // keyword there, so the copy gets range type 0.
    other->setByRange(byRange());
    // The list is copied but its rules are shared: adding a day to the copy leaves the original
    // alone, while a change inside a DayRule shows in both.
    other->m_dayrules = m_dayrules;
    other->m_weekStart = m_weekStart;
    return other;
}
