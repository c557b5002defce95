#include "daybrook/model/CalendarModel.h"

#include <type_traits>

// Not built yet: answers nothing.
void CalendarModel::buildDayModelsFromDate(const platform::CalendarDate& start, const platform::CalendarDate& end, const SkipSelector& skip, bool forceFetch) {}
void CalendarModel::buildDayModelsFromDate(const platform::CalendarDate& start, const platform::CalendarDate& end, bool forceFetch) {}
void CalendarModel::refetchData() {}
CalendarModel::DayModelDict CalendarModel::dayModelsToFetchFromDate(const platform::CalendarDate& start, const platform::CalendarDate& end, const SkipSelector& skip, bool forceFetch) { return {}; }
CalendarModel::DayModelList CalendarModel::fetchDayModelsFromDate(const platform::CalendarDate& start, const platform::CalendarDate& end, const SkipSelector& skip, bool forceFetch) { return {}; }
CalendarModel::DayModelList CalendarModel::dayModelsFromDate(const platform::CalendarDate& start, const platform::CalendarDate& end, const SkipSelector& skip, bool forceFetch) { return {}; }
CalendarModel::DayModelList CalendarModel::dayModelsFromDate(const platform::CalendarDate& start, const platform::CalendarDate& end) { return {}; }
CalendarModel::DayModelList CalendarModel::dayModelArrayFromDate(const platform::CalendarDate& start, const platform::CalendarDate& end, const SkipSelector& skip) { return {}; }
CalendarModel::DayModelDict CalendarModel::supposedDayModelsFromDate(const platform::CalendarDate& start, const platform::CalendarDate& end) { return {}; }
std::optional<CalendarModel::DayModelDict> CalendarModel::supposedDayModelsForEvent(const Event& event) { return {}; }
void CalendarModel::enumerateForFetch() {}
std::optional<bool> CalendarModel::willQualifyElement(const platform::ObjectRef& element) { return {}; }
void CalendarModel::enumerateElement(const DyXMLNodeRef& element) {}
void CalendarModel::refetchForURL(const QUrl& url, bool isLoaded) {}
void CalendarModel::refetchDayModelForDate(const platform::CalendarDate& date) {}
void CalendarModel::addEventsForDocumentURLString(const QString& urlString) {}
void CalendarModel::enumerateForRefetchingURL(const QUrl& url) {}
void CalendarModel::enumerateRefetchedElement(const DyXMLNodeRef& element) {}
void CalendarModel::removeEventsForDocumentURLString(const QString& urlString) {}
std::optional<CalendarModel::DayModelList> CalendarModel::dayModelsForEvent(const Event& event) { return {}; }
CalendarModel::DayModelList CalendarModel::allDayModelsForEvent(const Event& event) { return {}; }
bool CalendarModel::containsEvent(const Event& event) { return {}; }
CalendarModel::EventRef CalendarModel::eventSimilar(const EventRef& event) { return {}; }
void CalendarModel::insertTimelessEvent(const EventRef& event) {}
void CalendarModel::removeTimelessEvent(const Event& event) {}
std::optional<platform::ObjectList> CalendarModel::objectsForDate(const platform::CalendarDate& date, const QString& entityName) { return {}; }
void CalendarModel::setCalendarsToDisplay(const std::optional<DyCalendarList>& calendars) {}
DyCalendarList CalendarModel::calendarsToDisplay() const { return {}; }
std::optional<DyXMLNodeList> CalendarModel::elementsForEntityInCalendar(const QString& entity, const DyCalendarRef& calendar) { return {}; }
std::optional<DyXMLNodeList> CalendarModel::elementsForEntity(const QString& entity) { return {}; }
