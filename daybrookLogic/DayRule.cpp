/*
 * Implements the date holder: changes by key go through setDate(), which calls willChange() before
 * storing.
 */
#include "daybrookLogic/DayRule.h"


namespace {
const DomainClassRegistration<DayRule> registration(QStringLiteral("DayRule"));
} // namespace

std::shared_ptr<DayRule> DayRule::dayRuleWithDate(const platform::CalendarDate& date)
{
    return std::make_shared<DayRule>(date);
}

QString DayRule::className() const { return QStringLiteral("DayRule"); }

const platform::KeyTableBase& DayRule::keyTable() const
{
    static const DomainKeyTable<DayRule> keys =
        DomainKeyTable<DayRule>().add(QStringLiteral("date"), &DayRule::date, &DayRule::setDate);
    return keys;
}

void DayRule::setDate(const platform::CalendarDate& date)
{
    willChange();
    m_date = date;
}

// The copy gets its date through the constructor, so no willChange() runs for it, and later
// changes to either object leave the other alone.
std::shared_ptr<DayRule> DayRule::copy() const { return dayRuleWithDate(m_date); }
