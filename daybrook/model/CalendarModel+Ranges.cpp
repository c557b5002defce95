#include "daybrook/model/CalendarModel.h"

#include "DyFoundation/DayUtilities.h"

using platform::CalendarDate;

namespace {

// Ranges keep wall-clock dates: the zone is dropped so that a range read in
// one zone stays the same days in another. No date stays no date.
CalendarDate withoutZone(const CalendarDate& date)
{
    return date.isValid() ? date.ignoringTimeZone() : CalendarDate();
}

} // namespace

void CalendarModel::setDateRangeFrom(const CalendarDate& from, const CalendarDate& to)
{
    m_dateRange.start = withoutZone(from);
    m_dateRange.end = withoutZone(to);
    setFetchRangeFrom(from, to);
}

void CalendarModel::setFetchRangeFrom(const CalendarDate& from, const CalendarDate& to)
{
    m_fetchRange.start = withoutZone(from);
    m_fetchRange.end = withoutZone(to);
}

void CalendarModel::setSelectedDate(const CalendarDate& date)
{
    m_dateRange.selected = withoutZone(date);
}

void CalendarModel::setCalendarRange(const DyCalendarViewRange& range)
{
    setDateRangeFrom(range.start, range.end);
    setSelectedDate(range.selected);
}

// Not built yet: answers nothing.
bool CalendarModel::isEqualToRange(const DyCalendarViewRange& range) const { return {}; }
bool CalendarModel::containsInRangeForDate(const platform::CalendarDate& date) const { return {}; }
DyCalendarViewRange CalendarModel::rangeForDate(const platform::CalendarDate& date, const CalendarLayout& layout, const QString& theme, bool cacheMethod) { return {}; }
DyCalendarViewRange CalendarModel::rangeForDayWithDate(const platform::CalendarDate& date) { return {}; }
DyCalendarViewRange CalendarModel::rangeForMonthWithDate(const platform::CalendarDate& date) { return {}; }
DyCalendarViewRange CalendarModel::rangeForYearWithDate(const platform::CalendarDate& date) { return {}; }
DyCalendarViewRange CalendarModel::rangeForWeekWithDate(const platform::CalendarDate& date) { return {}; }
void CalendarModel::buildDayModelForDate(const platform::CalendarDate& date, bool forceFetch) {}
void CalendarModel::buildWeekModelForDate(const platform::CalendarDate& date, bool forceFetch) {}
void CalendarModel::buildWeekModelForDate(const platform::CalendarDate& date, DyDateAlignment alignment, bool forceFetch) {}
void CalendarModel::buildMonthModelForDate(const platform::CalendarDate& date, bool forceFetch) {}
void CalendarModel::buildYearModelForDate(const platform::CalendarDate& date, bool forceFetch) {}
std::optional<CalendarModel::EventList> CalendarModel::repeatedEventsFromDate(const platform::CalendarDate& from, const platform::CalendarDate& to) { return {}; }
std::optional<DyXMLNodeList> CalendarModel::eventsForFetchSpecification( const std::shared_ptr<DyXMLFetchSpecification>& specification) { return {}; }
std::optional<DyXMLNodeList> CalendarModel::events() { return {}; }
std::optional<DyXMLNodeList> CalendarModel::todos() { return {}; }
std::optional<DyXMLNodeList> CalendarModel::notes() { return {}; }
DyCalendarRef CalendarModel::searchCalendar(const DyCalendarRef& calendar, const DyCalendarList& calendars) { return {}; }
CalendarModel::EventRef CalendarModel::eventWithIdentifier(const QString& identifier, const DyCalendarRef& calendar, const QString& entity) { return {}; }
CalendarModel::EventRef CalendarModel::searchEventWithIdentifier(const QString& identifier, const DyCalendarRef& calendar) { return {}; }
QString CalendarModel::descriptionForCalendarType(const QString& theme, const DyCalendarViewRange& range, bool useSelectedDay) const { return {}; }
QString CalendarModel::descriptionForCurrentRangeOfType(const QString& theme) const { return {}; }
QString CalendarModel::descriptionForSelectedDayOfType(const QString& theme) const { return {}; }
std::shared_ptr<CalendarModel> CalendarModel::modelForDay(const platform::CalendarDate& date, const QString& path) { return {}; }
std::shared_ptr<CalendarModel> CalendarModel::modelForWeek(const platform::CalendarDate& date, const QString& path) { return {}; }
std::shared_ptr<CalendarModel> CalendarModel::modelForMonth(const platform::CalendarDate& date, const QString& path) { return {}; }
std::shared_ptr<CalendarModel> CalendarModel::modelForYear(const platform::CalendarDate& date, const QString& path) { return {}; }

CalendarModel::DayModelRef CalendarModel::dayModelForDay(std::size_t index) const
{
    return index < m_days.size() ? m_days[index] : nullptr;
}

bool CalendarModel::containsModelForDate(const CalendarDate& date) const
{
    for (const auto& day : m_days)
        if (day && DayUtilities::isSameDay(day->date(), date))
            return true;
    return false;
}

std::shared_ptr<MonthModel> CalendarModel::monthModelForDate(const CalendarDate& date) const
{
    if (!date.isValid())
        return nullptr;
    const auto found = m_monthDict.find(MonthModel::keyForDate(date));
    return found == m_monthDict.end() ? nullptr : found->second;
}

CalendarModel::DayModelRef CalendarModel::dayModelForDate(const CalendarDate& date)
{
    if (!date.isValid())
        return nullptr;
    auto& month = m_monthDict[MonthModel::keyForDate(date)];
    if (!month)
        month = MonthModel::monthModelForDate(date);
    return month->dayModelForDate(date);
}
