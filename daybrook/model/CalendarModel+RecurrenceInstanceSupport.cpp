#include "daybrook/model/CalendarModel.h"

#include <type_traits>

// Not built yet: answers nothing.
platform::CalendarDate CalendarModel::dateForEvent(const Event& event) { return {}; }
QString CalendarModel::keyForEvent(const Event& event) { return {}; }
CalendarModel::EventRef CalendarModel::recurringEventForReplaced(const Event& event) const { return {}; }
CalendarModel::EventRef CalendarModel::replacementForEvent(const Event& event) const { return {}; }
std::optional<CalendarModel::EventList> CalendarModel::replacementsForRecurrentEvent(const Event& event) const { return {}; }
CalendarModel::EventRef CalendarModel::replacementForRecurrentEvent(const Event& event) const { return {}; }
const CalendarModel::RecuridEntry* CalendarModel::recurrenceDictForEvent(const Event& event) const { return {}; }
void CalendarModel::insertRecuridEvent(const EventRef& event) {}
void CalendarModel::removeRecuridEvent(const Event& event, bool forceUpdateModels) {}
CalendarModel::EventRef CalendarModel::repeatedEventForRecuridEvent(const Event& event) const { return {}; }
void CalendarModel::initSummaryForRecuridEvents() {}
void CalendarModel::resetSummaryForRecuridEvents() {}
void CalendarModel::deleteRecurrentEvent(const EventRef& event, const DayModelRef& dayModel) {}
void CalendarModel::updateRecuridModels() {}
void CalendarModel::insertRepeatedEvent(const EventRef& event) {}
void CalendarModel::removeRepeatedEvent(const Event& event) {}
CalendarModel::EventRef CalendarModel::repeatedEventSimilar(const Event& event) const { return {}; }
void CalendarModel::updateAllModelsForRepeatedEvent(const EventRef& event) {}
std::optional<CalendarModel::EventList> CalendarModel::addRepeatedToForDate(const std::optional<EventList>& list, const platform::CalendarDate& date) const { return {}; }
std::optional<CalendarModel::EventList> CalendarModel::addRepeatedTo(const std::optional<EventList>& list, const QVariantMap& userInfo) { return {}; }
std::optional<platform::Color> CalendarModel::colorForEvent(const Event& event) const { return {}; }
