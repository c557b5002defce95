#include "daybrook/model/CalendarModel.h"

#include "DyFoundation/DayUtilities.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/model/DyXMLColorExtensions.h"
#include "daybrook/model/Event+RecurrenceValidation.h"
#include "daybrook/model/RecurrenceLogging.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Note.h"
#include "daybrookLogic/ToDo.h"

#include <algorithm>

using platform::CalendarDate;

namespace {

bool holds(const CalendarModel::EventList& list, const Event& event)
{
    return std::any_of(list.begin(), list.end(), [&](const CalendarModel::EventRef& held) { return held.get() == &event; });
}

// The calendar is one of the listed calendars (compared with isEqual).
bool listsCalendar(const DyCalendarList& calendars, const DyCalendarRef& calendar)
{
    return calendar && std::any_of(calendars.begin(), calendars.end(), [&](const DyCalendarRef& listed) {
               return listed && listed->isEqual(calendar.get());
           });
}

} // namespace

DyCalendarList CalendarModel::calendarsInRequest(const QVariant& value)
{
    if (value.canConvert<DyCalendarList>())
        return value.value<DyCalendarList>();
    DyCalendarList calendars;
    for (const QVariant& entry : value.toList()) {
        DyCalendarRef calendar = entry.canConvert<DyCalendarRef>()
            ? entry.value<DyCalendarRef>()
            : std::dynamic_pointer_cast<DyCalendar>(entry.value<platform::ObjectRef>());
        if (calendar)
            calendars.push_back(std::move(calendar));
    }
    return calendars;
}

// ================= Keys and lookups

CalendarDate CalendarModel::dateForEvent(const Event& event)
{
    return event.recurid();
}

QString CalendarModel::keyForEvent(const Event& event)
{
    const CalendarDate date = dateForEvent(event);
    return date.isValid() ? date.description() : QString();
}

QString CalendarModel::recuridStoreKey(const Event& event)
{
    // The occurrence start by the wall clock, as the expansion compares it,
    // so that one moment written in two formats is one key.
    const CalendarDate date = dateForEvent(event);
    return date.isValid() ? event.uid() + QChar(0x1f) + date.ignoringTimeZone().description() : QString();
}

bool CalendarModel::isSameCalendar(const Event& event, const Event& other)
{
    if (&event == &other)
        return true;
    const QString path = DyCalendarManager::documentPathForEvent(&event);
    const QString otherPath = DyCalendarManager::documentPathForEvent(&other);
    return path.isEmpty() || otherPath.isEmpty() || path == otherPath;
}

bool CalendarModel::isKindListed(const Event& event, const QVariantMap& kinds)
{
    return (kinds.contains(QStringLiteral("events")) && dynamic_cast<const Appointment*>(&event))
        || (kinds.contains(QStringLiteral("todos")) && dynamic_cast<const ToDo*>(&event))
        || (kinds.contains(QStringLiteral("notes")) && dynamic_cast<const Note*>(&event));
}

std::optional<std::size_t> CalendarModel::recuridPositionForEvent(const Event& event) const
{
    if (!m_recuridEvents)
        return std::nullopt;
    const auto found = m_recuridEvents->positions.constFind(recuridStoreKey(event));
    if (found == m_recuridEvents->positions.constEnd())
        return std::nullopt;
    for (const std::size_t position : *found)
        if (m_recuridEvents->entries[position].second.replacingEvent.get() == &event)
            return position;
    for (const std::size_t position : *found)
        if (isSameCalendar(*m_recuridEvents->entries[position].second.replacingEvent, event))
            return position;
    return std::nullopt;
}

const CalendarModel::RecuridEntry* CalendarModel::recurrenceDictForEvent(const Event& event) const
{
    const auto position = recuridPositionForEvent(event);
    return position ? &m_recuridEvents->entries[*position].second : nullptr;
}

CalendarModel::EventRef CalendarModel::recurringEventForReplaced(const Event& event) const
{
    const RecuridEntry* entry = recurrenceDictForEvent(event);
    return entry ? entry->recurringEvent : nullptr;
}

CalendarModel::EventRef CalendarModel::replacementForEvent(const Event& event) const
{
    const RecuridEntry* entry = recurrenceDictForEvent(event);
    return entry ? entry->replacingEvent : nullptr;
}

std::optional<CalendarModel::EventList> CalendarModel::replacementsForRecurrentEvent(const Event& event) const
{
    if (!event.recurrence())
        return std::nullopt;
    EventList replacements;
    if (!m_recuridEvents)
        return replacements;
    const QString uid = event.uid();
    for (const auto& [key, entry] : m_recuridEvents->entries)
        if (entry.recurringEvent && entry.recurringEvent->uid() == uid && isSameCalendar(*entry.recurringEvent, event))
            replacements.push_back(entry.replacingEvent);
    return replacements;
}

CalendarModel::EventRef CalendarModel::replacementForRecurrentEvent(const Event& event) const
{
    const auto replacements = replacementsForRecurrentEvent(event);
    return replacements && !replacements->empty() ? replacements->front() : nullptr;
}

// ================= The replacement store

void CalendarModel::insertRecuridEvent(const EventRef& event)
{
    if (!event || !event->recurid().isValid())
        return;
    const QString key = recuridStoreKey(*event);
    if (!m_recuridEvents)
        m_recuridEvents.emplace();
    std::vector<std::size_t>& positions = m_recuridEvents->positions[key];
    // One entry per calendar: an entry of the item's own calendar stays as it is.
    const QString path = DyCalendarManager::documentPathForEvent(event.get());
    for (const std::size_t position : positions) {
        const EventRef& held = m_recuridEvents->entries[position].second.replacingEvent;
        if (held == event || DyCalendarManager::documentPathForEvent(held.get()) == path)
            return;
    }
    positions.push_back(m_recuridEvents->entries.size());
    m_recuridEvents->entries.push_back({key, RecuridEntry{event, nullptr}});
}

void CalendarModel::removeRecuridEvent(const Event& event, bool)
{
    const auto position = recuridPositionForEvent(event);
    if (!position)
        return;
    auto& entries = m_recuridEvents->entries;
    entries.erase(entries.begin() + std::ptrdiff_t(*position));
    m_recuridEvents->reindex();
}

CalendarModel::EventRef CalendarModel::repeatedEventForRecuridEvent(const Event& event) const
{
    if (!m_repeatedEvents)
        return nullptr;
    const QString uid = event.uid();
    for (const EventRef& item : *m_repeatedEvents)
        if (item.get() != &event && item->uid() == uid && isSameCalendar(*item, event))
            return item;
    return nullptr;
}

void CalendarModel::initSummaryForRecuridEvents()
{
    if (!m_recuridEvents)
        return;
    for (auto& [key, entry] : m_recuridEvents->entries)
        if (entry.recurringEvent && !entry.replacingEvent->summary())
            entry.replacingEvent->setSummary(entry.recurringEvent->summary());
}

void CalendarModel::resetSummaryForRecuridEvents()
{
    if (!m_recuridEvents)
        return;
    // Only the summaries the user changed are written.
    for (auto& [key, entry] : m_recuridEvents->entries)
        if (entry.recurringEvent && entry.replacingEvent->summary() == entry.recurringEvent->summary())
            entry.replacingEvent->setSummary(std::nullopt);
}

void CalendarModel::deleteRecurrentEvent(const EventRef& event, const DayModelRef& dayModel)
{
    if (!event || !dayModel)
        return;
    const int days = RecurrenceValidation::durationDays(*event);
    dayModel->deleteEvent(*event);
    CalendarDate date = dayModel->date();
    for (int i = 1; i < days; ++i) {
        date = DayUtilities::nextDay(date);
        if (const DayModelRef day = dayModelForDate(date); day && day->containsEvent(*event))
            day->deleteEvent(*event);
    }
}

void CalendarModel::updateRecuridModels()
{
    if (!m_recuridEvents)
        return;
    const auto entries = m_recuridEvents->entries;
    for (const auto& [key, entry] : entries) {
        const EventRef& replacement = entry.replacingEvent;
        const DayModelRef day = dayModelForDate(replacement->recurid().ignoringTimeZone());
        if (!day)
            continue;
        // The series itself, filed on that day for the replaced occurrence;
        // never another replacement of it, nor an item of another calendar.
        EventRef series;
        for (const EventRef& held : day->events()) {
            if (held != replacement && held->uid() == replacement->uid() && held->recurrence()
                && !held->recurid().isValid() && isSameCalendar(*held, *replacement)) {
                series = held;
                break;
            }
        }
        if (!series)
            continue;
        if (!replacement->summary())
            replacement->setSummary(series->summary());
        if (const auto position = recuridPositionForEvent(*replacement))
            m_recuridEvents->entries[*position].second.recurringEvent = series;
        deleteRecurrentEvent(series, day);
    }
}

// ================= The repeated list

void CalendarModel::insertRepeatedEvent(const EventRef& event)
{
    if (!event || !event->recurrence() || !event->hasStartTime())
        return;
    if (!m_repeatedEvents)
        m_repeatedEvents.emplace();
    if (!holds(*m_repeatedEvents, *event))
        m_repeatedEvents->push_back(event);
}

void CalendarModel::removeRepeatedEvent(const Event& event)
{
    if (m_repeatedEvents)
        std::erase_if(*m_repeatedEvents, [&](const EventRef& held) { return held.get() == &event; });
}

CalendarModel::EventRef CalendarModel::repeatedEventSimilar(const Event& event) const
{
    if (!event.recurrence() || !m_repeatedEvents)
        return nullptr;
    const QString uid = event.uid();
    const CalendarDate& recurid = event.recurid();
    for (const EventRef& item : *m_repeatedEvents) {
        if (item.get() == &event)
            return item;
        if (item->uid() == uid && (!recurid.isValid() || item->recurid() == recurid) && isSameCalendar(*item, event))
            return item;
    }
    return nullptr;
}

void CalendarModel::updateAllModelsForRepeatedEvent(const EventRef& event)
{
    if (!event)
        return;
    if (event->recurrence()) {
        RecurrenceLogging::startLoggingRule();
        for (const auto& [monthKey, month] : m_monthDict)
            for (const DayModelRef& day : month->dayModels())
                if (!day->containsEvent(*event) && RecurrenceValidation::isRepeatedOnDay(*event, day->date()))
                    insertEventToDayModel(event, day);
        RecurrenceLogging::endLoggingRule();
        updateRecuridModels();
    } else if (event->recurid().isValid()) {
        updateRecuridModels();
    }
}

std::optional<CalendarModel::EventList> CalendarModel::addRepeatedToForDate(const std::optional<EventList>& list,
                                                                            const CalendarDate& date) const
{
    EventList collected;
    if (m_repeatedEvents)
        for (const EventRef& item : *m_repeatedEvents)
            if (item->recurrence() && !(list && holds(*list, *item)) && RecurrenceValidation::isRepeatedOnDay(*item, date))
                collected.push_back(item);
    if (collected.empty())
        return list;
    if (!list || list->empty())
        return collected;
    EventList joined = *list;
    joined.insert(joined.end(), collected.begin(), collected.end());
    return joined;
}

std::optional<CalendarModel::EventList> CalendarModel::addRepeatedTo(const std::optional<EventList>& list,
                                                                     const QVariantMap& userInfo)
{
    const CalendarDate from = userInfo.value(QStringLiteral("fromDate")).value<CalendarDate>();
    const CalendarDate to = userInfo.value(QStringLiteral("toDate")).value<CalendarDate>();
    const bool filtersCalendars = userInfo.contains(QStringLiteral("calendars"));
    const DyCalendarList calendars = filtersCalendars ? calendarsInRequest(userInfo.value(QStringLiteral("calendars")))
                                                      : DyCalendarList();
    if (!from.isValid() || !to.isValid() || (filtersCalendars && calendars.empty()))
        return list;
    const bool addOnce = userInfo.value(QStringLiteral("addOnce")).toBool();

    EventList result;
    const EventList repeated = m_repeatedEvents.value_or(EventList());
    for (const EventRef& item : repeated) {
        if (filtersCalendars
            && !listsCalendar(calendars, DyCalendarManager::sharedCalendarManager().calendarForEvent(item)))
            continue;
        if (item->uid().isEmpty() || !isKindListed(*item, userInfo))
            continue;
        if (const auto instances = coloredInstancesOfRepeatedEvent(*item, from, to, addOnce))
            result.insert(result.end(), instances->begin(), instances->end());
    }
    if (!list)
        return result;
    if (result.empty())
        return list;
    EventList joined = *list;
    joined.insert(joined.end(), result.begin(), result.end());
    return joined;
}

std::optional<CalendarModel::EventList> CalendarModel::coloredInstancesOfRepeatedEvent(const Event& event,
                                                                                        const CalendarDate& from,
                                                                                        const CalendarDate& to,
                                                                                        bool addOnce) const
{
    const auto replacements = replacementsForRecurrentEvent(event);
    auto instances =
        RecurrenceValidation::repeatedEventsFromDate(event, from, to, replacements ? &*replacements : nullptr, addOnce);
    if (!instances)
        return std::nullopt;
    if (const auto color = colorForEvent(event)) {
        const QString text = DyXMLColorExtensions::xmlAttributeString(*color);
        for (const EventRef& instance : *instances)
            instance->setColor(text);
    }
    return instances;
}

std::optional<platform::RGBColor> CalendarModel::colorForEvent(const Event& event) const
{
    // A colour text that reads as no colour gives way to the calendar's.
    if (auto own = DyXMLColorExtensions::colorFromXMLAttributeString(event.color()))
        return own;
    const QString path = DyCalendarManager::documentPathForEvent(&event);
    const DyCalendarRef calendar =
        path.isEmpty() ? nullptr : DyCalendarManager::sharedCalendarManager().calendarForDocumentPath(path);
    return calendar ? calendar->color() : std::nullopt;
}
