#include "daybrook/model/CalendarModel.h"

#include <type_traits>

// Not built yet: answers nothing.
void CalendarModel::initFromDate(const platform::CalendarDate& from, const platform::CalendarDate& to, const QString& documentPath, const SkipSelector& skip) {}
void CalendarModel::clearCache() {}
void CalendarModel::registerDocumentPath(const QString& path) {}
void CalendarModel::renameDocument(const QString& path) {}
void CalendarModel::setPathForDocumentRegisteredWithPath(const QString& path, const QString& oldPath) {}
void CalendarModel::setDocumentPath(const QString& path) {}
QString CalendarModel::documentPath() const { return {}; }
void CalendarModel::setSelectedDocumentPath(const QString& path) {}
QString CalendarModel::pathForObject(const EventRef& event) { return {}; }
QString CalendarModel::entityNameForEvent(const Event& event) { return {}; }
void CalendarModel::setSelectedEvent(const EventRef& event) {}
CalendarModel::EventList CalendarModel::eventsForEvent(const EventRef& event) const { return {}; }
void CalendarModel::insertEvent(const EventRef& event, const QString& documentPath) {}
void CalendarModel::insertEvent(const EventRef& event) {}
void CalendarModel::insertEvents(const EventList& events, const QString& documentPath) {}
void CalendarModel::insertEventToDayModels(const EventRef& event) {}
void CalendarModel::insertEventsToDayModels(const EventList& events) {}
void CalendarModel::insertEventModels(const EventRef& event, const DayModelList& models) {}
void CalendarModel::insertEventToDayModel(const EventRef& event, const DayModelRef& dayModel) {}
void CalendarModel::deleteEvent(const EventRef& event, const QString& documentPath) {}
void CalendarModel::deleteEvent(const EventRef& event) {}
void CalendarModel::deleteEvents(const EventList& events, const QString& documentPath) {}
void CalendarModel::deleteEventFromDayModels(const EventRef& event) {}
void CalendarModel::deleteEventsFromDayModels(const EventList& events) {}
void CalendarModel::deleteEventModels(const EventRef& event, const DayModelList& models) {}
void CalendarModel::updateEvent(const EventRef& event) {}
bool CalendarModel::needsResortDayModels(const DayModelList& models, const Event& event) const { return {}; }
bool CalendarModel::needsResortDayModelsForEvent(const Event& event) { return {}; }
void CalendarModel::sortDayModel(const DayModelRef& model) {}
void CalendarModel::sortDayModels(const DayModelList& models) {}
void CalendarModel::sortDayModelsForEvent(const Event& event) {}
bool CalendarModel::modelsNeedsUpdateEvent(const Event* event, const platform::CalendarDate& start, const platform::CalendarDate& end, QStringList* changeKeys) const { return {}; }
bool CalendarModel::validateEvent(const Event& event, const platform::CalendarDate& start, const platform::CalendarDate& end, QString* message) const { return {}; }
std::optional<CalendarModel::DayModelList> CalendarModel::modelsToDeleteEvent(const Event& event, const platform::CalendarDate& start, const platform::CalendarDate& end) { return {}; }
std::optional<CalendarModel::DayModelList> CalendarModel::modelsToInsertEvent(const Event& event, const platform::CalendarDate& start, const platform::CalendarDate& end) { return {}; }
void CalendarModel::setEvent(const EventRef& event, const platform::CalendarDate& start, const platform::CalendarDate& end, const QStringList& changeKeys) {}
void CalendarModel::updateEvent(const EventRef& event, const platform::CalendarDate& start, const platform::CalendarDate& end, const QStringList& changeKeys) {}
void CalendarModel::updateEvent(const EventRef& event, const platform::CalendarDate& start, const platform::CalendarDate& end) {}
void CalendarModel::deleteRecurrenceForEvent(const EventRef& event) {}
void CalendarModel::deleteRecurrenceFromEvent(const EventRef& event) {}
void CalendarModel::updateRecurrenceWith(const std::shared_ptr<Recurrence>& recurrence, const EventRef& event) {}
