/*
 * Answers from two separate stores: the range's list, searched by index or date, and the month
 * dictionary, searched by month key. Setting the range files nothing in a month; dayModelForDate
 * is what adds months, while monthModelForDate only looks.
 */
#include "daybrook/model/DayCache.h"

#include "DyFoundation/DayUtilities.h"

DayCache::DayModelRef DayCache::dayModelForDay(std::size_t index) const
{
    return index < m_days.size() ? m_days[index] : nullptr;
}

bool DayCache::containsModelForDate(const platform::CalendarDate& date) const
{
    for (const auto& day : m_days)
        if (day && DayUtilities::isSameDay(day->date(), date))
            return true;
    return false;
}

std::shared_ptr<MonthModel> DayCache::monthModelForDate(const platform::CalendarDate& date) const
{
    if (!date.isValid())
        return nullptr;
    const auto found = m_monthDict.find(MonthModel::keyForDate(date));
    return found == m_monthDict.end() ? nullptr : found->second;
}

DayCache::DayModelRef DayCache::dayModelForDate(const platform::CalendarDate& date)
{
    if (!date.isValid())
        return nullptr;
    // For a new month, operator[] files a null entry, which is filled at once; cachedDays relies
    // on this, as it uses each filed month without a null check.
    auto& month = m_monthDict[MonthModel::keyForDate(date)];
    if (!month)
        month = MonthModel::monthModelForDate(date);
    return month->dayModelForDate(date);
}

DayCache::DayModelList DayCache::cachedDays() const
{
    DayModelList days;
    for (const auto& [key, month] : m_monthDict)
        for (const DayModelRef& day : month->dayModels())
            days.push_back(day);
    return days;
}

void DayCache::clear()
{
    m_days.clear();
    m_monthDict.clear();
}
