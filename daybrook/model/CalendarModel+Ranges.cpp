#include "daybrook/model/CalendarModel.h"

#include <type_traits>

// Not built yet: answers nothing.
void CalendarModel::setDateRangeFrom(const platform::CalendarDate& from, const platform::CalendarDate& to) {}
void CalendarModel::setFetchRangeFrom(const platform::CalendarDate& from, const platform::CalendarDate& to) {}
void CalendarModel::setSelectedDate(const platform::CalendarDate& date) {}
void CalendarModel::setCalendarRange(const DyCalendarViewRange& range) {}
bool CalendarModel::isEqualToRange(const DyCalendarViewRange& range) const { return {}; }
bool CalendarModel::containsInRangeForDate(const platform::CalendarDate& date) const { return {}; }
DyCalendarViewRange CalendarModel::rangeForDate(const platform::CalendarDate& date, const CalendarLayout& layout, const QString& theme, bool cacheMethod) { return {}; }
DyCalendarViewRange CalendarModel::rangeForDayWithDate(const platform::CalendarDate& date) { return {}; }
DyCalendarViewRange CalendarModel::rangeForMonthWithDate(const platform::CalendarDate& date) { return {}; }
DyCalendarViewRange CalendarModel::rangeForYearWithDate(const platform::CalendarDate& date) { return {}; }
DyCalendarViewRange CalendarModel::rangeForWeekWithDate(const platform::CalendarDate& date) { return {}; }
CalendarModel::DayModelRef CalendarModel::dayModelForDay(std::size_t index) const { return {}; }
bool CalendarModel::containsModelForDate(const platform::CalendarDate& date) const { return {}; }
std::shared_ptr<MonthModel> CalendarModel::monthModelForDate(const platform::CalendarDate& date) const { return {}; }
CalendarModel::DayModelRef CalendarModel::dayModelForDate(const platform::CalendarDate& date) { return {}; }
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
