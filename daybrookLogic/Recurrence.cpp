#include "daybrookLogic/Recurrence.h"

#include "DyFoundation/DayUtilities.h"
#include "daybrookLogic/DayRule.h"
#include "daybrookLogic/ObjectLists.h"
#include "daybrookLogic/TextNumbers.h"

#include <QStringList>
#include <algorithm>

namespace {

const DomainClassRegistration<Recurrence> registration(QStringLiteral("Recurrence"));

const QStringList kFrequences = {QStringLiteral("daily"), QStringLiteral("weekly"), QStringLiteral("monthly"),
                                 QStringLiteral("yearly")};
const QStringList kRangeTypes = {QStringLiteral("byWeekNo"), QStringLiteral("byMonthDay"), QStringLiteral("byMonth"),
                                 QStringLiteral("byYearDay"), QStringLiteral("bySetPos")};
const QStringList kWeekdays = {QStringLiteral("su"), QStringLiteral("mo"), QStringLiteral("tu"), QStringLiteral("we"),
                               QStringLiteral("th"), QStringLiteral("fr"), QStringLiteral("sa")};

} // namespace

QString Recurrence::className() const { return QStringLiteral("Recurrence"); }

const platform::KeyTableBase& Recurrence::keyTable() const
{
    static const DomainKeyTable<Recurrence> keys = DomainKeyTable<Recurrence>()
        .add(QStringLiteral("frequence"), &Recurrence::frequence, &Recurrence::setFrequence)
        .add(QStringLiteral("interval"), &Recurrence::interval, &Recurrence::setInterval)
        .add(QStringLiteral("until"), &Recurrence::until, &Recurrence::setUntil)
        .add(QStringLiteral("count"), &Recurrence::count, &Recurrence::setCount)
        .add(QStringLiteral("byDay"), &Recurrence::byDay, &Recurrence::setByDay)
        .add(QStringLiteral("byRange"), &Recurrence::byRange, &Recurrence::setByRange)
        .add(QStringLiteral("byRangeValue"), &Recurrence::byRangeValue, &Recurrence::setByRangeValue)
        .add(QStringLiteral("rangeType"), &Recurrence::rangeType, &Recurrence::setRangeType)
        .add(
            QStringLiteral("dayrules"), [](const Recurrence& r) { return ObjectLists::orNothing(r.dayrules()); },
            [](Recurrence& r, const std::optional<DayRuleList>& list) { r.setDayrules(list.value_or(DayRuleList())); });
    return keys;
}

QString Recurrence::rangeTypeString(qint32 rangeType)
{
    return rangeType >= ByWeekNo && rangeType <= BySetPos ? kRangeTypes.at(rangeType - 1) : QString();
}

void Recurrence::setFrequence(const QString& frequence)
{
    willChange();
    m_frequence = frequence;
}

void Recurrence::setInterval(std::optional<int> interval) { m_interval = interval; }

void Recurrence::setUntil(const platform::CalendarDate& until)
{
    willChange();
    m_until = until;
}

void Recurrence::setCount(std::optional<int> count) { m_count = count; }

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

void Recurrence::setRangeType(qint32 rangeType) { m_rangeType = rangeType; }

void Recurrence::setDayrules(const DayRuleList& dayrules) { m_dayrules = dayrules; }

int Recurrence::frequenceType() const
{
    const qsizetype type = kFrequences.indexOf(m_frequence);
    return type < 0 ? Daily : int(type);
}

void Recurrence::setFrequenceType(int type)
{
    setFrequence(kFrequences.at(type >= Weekly && type <= Yearly ? type : Daily));
}

std::optional<QList<int>> Recurrence::byDayArray() const
{
    if (m_byDay.isEmpty())
        return std::nullopt;
    QList<int> days;
    for (const QString& piece : m_byDay.split(QLatin1Char(','))) {
        // An ordinal of one digit ("2mo") or of "-" and one digit ("-1fr").
        const int ordinal = TextNumbers::intValue(piece);
        const QStringView code = QStringView(piece).mid(ordinal > 0 ? 1 : ordinal < 0 ? 2 : 0);
        const qsizetype day = kWeekdays.indexOf(code);
        if (day >= 0)
            days.append(int(day));
    }
    if (days.isEmpty())
        return std::nullopt;
    std::sort(days.begin(), days.end());
    return days;
}

QList<int> Recurrence::rangeValueArray() const
{
    QList<int> values;
    if (m_byRangeValue.isEmpty())
        return values;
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
    if (!keyword.isNull())
        return keyword + QLatin1Char(':') + m_byRangeValue;
    return m_byRangeValue.isEmpty() ? QString() : m_byRangeValue;
}

void Recurrence::setByRange(const QString& text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QString values = colon < 0 ? text : text.mid(colon + 1);
    setRangeTypeString(colon < 0 ? QString() : text.left(colon));
    setByRangeValue(values.isEmpty() ? QString() : values);
}

void Recurrence::addDayRule(const std::shared_ptr<DayRule>& dayRule)
{
    if (!dayRule)
        return;
    DayRuleList list = m_dayrules;
    list.push_back(dayRule);
    setDayrules(list);
}

void Recurrence::addDayRuleForDate(const platform::CalendarDate& date) { addDayRule(DayRule::dayRuleWithDate(date)); }

void Recurrence::removeDayRuleForDate(const std::shared_ptr<DayRule>& dayRule)
{
    auto found = std::find(m_dayrules.begin(), m_dayrules.end(), dayRule);
    if (found == m_dayrules.end())
        return;
    DayRuleList list = m_dayrules;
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
    other->setByRange(byRange());
    other->m_dayrules = m_dayrules;
    return other;
}
