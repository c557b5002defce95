/*
 * Expands repeated items into occurrences, files them on the cached days and keeps occurrences
 * that were replaced from showing twice. A replacement is tied to its series by uid, calendar and
 * recurid, the date of the occurrence it stands for. Updating the days therefore runs in two
 * steps: the series is first put on each cached day it falls on, then updateRecuridModels links
 * the replacements and takes the series off their days. Lists for a span of dates go through
 * coloredInstancesOfRepeatedEvent, which passes the known replacements on to the expansion and
 * colours the result.
 */
#include "daybrook/model/CalendarModel.h"

#include "DyFoundation/DayUtilities.h"
#include "daybrook/model/DyCalendarManager.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "daybrook/model/DyXMLColorExtensions.h"
#include "daybrook/model/Event+RecurrenceValidation.h"
#include "daybrook/model/RecurrenceLogging.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Note.h"
#include "daybrookLogic/ToDo.h"

#include <algorithm>

using platform::CalendarDate;

namespace {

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
    // A typed list is taken as it is. Otherwise each entry may hold a calendar or a general object
    // reference; entries that are neither are dropped, and a missing value ends as an empty list.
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
    // An empty key means that the item has no recurid and so replaces no occurrence.
    return date.isValid() ? date.description() : QString();
}

bool CalendarModel::isKindListed(const Event& event, const QVariantMap& kinds)
{
    return (kinds.contains(QStringLiteral("events")) && dynamic_cast<const Appointment*>(&event))
        || (kinds.contains(QStringLiteral("todos")) && dynamic_cast<const ToDo*>(&event))
        || (kinds.contains(QStringLiteral("notes")) && dynamic_cast<const Note*>(&event));
}

CalendarModel::EventRef CalendarModel::recurringEventForReplaced(const Event& event) const
{
    // The same entry serves replacementForEvent; this method reads its series end and that one its
    // replacing end.
    const RecuridEntry* entry = recurrenceDictForEvent(event);
    return entry ? entry->recurringEvent : nullptr;
}

CalendarModel::EventRef CalendarModel::replacementForEvent(const Event& event) const
{
    const RecuridEntry* entry = recurrenceDictForEvent(event);
    return entry ? entry->replacingEvent : nullptr;
}

CalendarModel::EventRef CalendarModel::replacementForRecurrentEvent(const Event& event) const
{
    const auto replacements = replacementsForRecurrentEvent(event);
    // A series can have several replacements, and this gives just the first. Use
    // replacementsForRecurrentEvent where each one matters.
    return replacements && !replacements->empty() ? replacements->front() : nullptr;
}

// ================= Replacements on the days

void CalendarModel::deleteRecurrentEvent(const EventRef& event, const DayModelRef& dayModel)
{
    if (!event || !dayModel)
        return;
    const int days = RecurrenceValidation::durationDays(*event);
    dayModel->deleteEvent(*event);
    CalendarDate date = dayModel->date();
    // An occurrence that lasts several days is filed on each of them. The given day is done above,
    // so counting starts at 1: a duration of 3 visits the next two days. Days without a model, or
    // that do not hold the item, are passed over.
    for (int i = 1; i < days; ++i) {
        date = DayUtilities::nextDay(date);
        if (const DayModelRef day = dayModelForDate(date); day && day->containsEvent(*event))
            day->deleteEvent(*event);
    }
}

void CalendarModel::updateRecuridModels()
{
    for (const RecuridEntry& entry : m_items.recuridEntries()) {
        const EventRef& replacement = entry.replacingEvent;
        // The zone is dropped so that the day is found by the wall-clock date of the recurid, in
        // keeping with the ranges.
        const DayModelRef day = dayModelForDate(replacement->recurid().ignoringTimeZone());
        if (!day)
            continue;
        // The series itself, filed on that day for the replaced occurrence;
        // never another replacement of it, nor an item of another calendar.
        EventRef series;
        for (const EventRef& held : day->events()) {
            if (held != replacement && held->uid() == replacement->uid() && held->recurrence()
                && !held->recurid().isValid() && ReplacementStore::isSameCalendar(*held, *replacement)) {
                // The series is only remembered here; removing it waits until the loop over the
                // day's events has ended.
                series = held;
                break;
            }
        }
        // A replacement edited again was unlinked and its series is off the
        // day already: it is the repeated item of that uid and calendar that
        // occurs there.
        bool onDay = series != nullptr;
        if (!series)
            series = repeatedSeriesOnDay(*replacement, day->date());
        if (!series)
            continue;
        // A replacement that carries no summary of its own takes over that of the series.
        if (!replacement->summary())
            replacement->setSummary(series->summary());
        m_items.linkReplacement(*replacement, series);
        // A series found through repeatedSeriesOnDay was not on the day, so it is linked but there
        // is nothing to remove.
        if (onDay)
            deleteRecurrentEvent(series, day);
    }
}

CalendarModel::EventRef CalendarModel::repeatedSeriesOnDay(const Event& replacement, const CalendarDate& day) const
{
    // Items with a recurid are skipped, so a replacement is never taken for a series, and the
    // recurrence must really fall on the given day.
    for (const EventRef& held : m_items.repeatedEvents().value_or(EventList()))
        if (held->uid() == replacement.uid() && !held->recurid().isValid()
            && ReplacementStore::isSameCalendar(*held, replacement) && RecurrenceValidation::isRepeatedOnDay(*held, day))
            return held;
    return nullptr;
}

// ================= Repeated items on the days

void CalendarModel::updateAllModelsForRepeatedEvent(const EventRef& event)
{
    if (!event)
        return;
    if (event->recurrence()) {
        RecurrenceLogging::startLoggingRule();
        // The containsEvent test lets this run again for the same item without filing it twice on
        // a day.
        for (const DayModelRef& day : m_cache.cachedDays())
            if (!day->containsEvent(*event) && RecurrenceValidation::isRepeatedOnDay(*event, day->date()))
                insertEventToDayModel(event, day);
        RecurrenceLogging::endLoggingRule();
        // This must come after the loop, which also files the series on days where an occurrence
        // has been replaced. Without it the original would stand beside its replacement.
        updateRecuridModels();
    } else if (event->recurid().isValid()) {
        // A replacement does not repeat, so no days need filling; it only has to be linked and its
        // series taken off that day.
        updateRecuridModels();
    }
}

std::optional<CalendarModel::EventList> CalendarModel::addRepeatedTo(const std::optional<EventList>& list,
                                                                     const QVariantMap& userInfo)
{
    const CalendarDate from = userInfo.value(QStringLiteral("fromDate")).value<CalendarDate>();
    const CalendarDate to = userInfo.value(QStringLiteral("toDate")).value<CalendarDate>();
    const bool filtersCalendars = userInfo.contains(QStringLiteral("calendars"));
    const DyCalendarList calendars = filtersCalendars ? calendarsInRequest(userInfo.value(QStringLiteral("calendars")))
                                                      : DyCalendarList();
    // No "calendars" key means no filter, but a key that yields no calendar matches nothing, so
    // the list goes back unchanged.
    if (!from.isValid() || !to.isValid() || (filtersCalendars && calendars.empty()))
        return list;
    const bool addOnce = userInfo.value(QStringLiteral("addOnce")).toBool();

    EventList result;
    const EventList repeated = m_items.repeatedEvents().value_or(EventList());
    for (const EventRef& item : repeated) {
        if (filtersCalendars
            && !listsCalendar(calendars, DyCalendarManager::sharedCalendarManager().calendarForEvent(item)))
            continue;
        // The same userInfo map also names the wanted kinds, so a request without one of those
        // keys adds no occurrences.
        if (item->uid().isEmpty() || !isKindListed(*item, userInfo))
            continue;
        if (const auto instances = coloredInstancesOfRepeatedEvent(*item, from, to, addOnce))
            result.insert(result.end(), instances->begin(), instances->end());
    }
    // Without a list to extend the result is still a list, possibly an empty one.
    if (!list)
        return result;
    if (result.empty())
        return list;
    // The occurrences are appended to a copy, after the entries that were already there and
    // without sorting them in by date.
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
    // The pointer refers to the local replacements, which outlive the call; null tells the
    // expansion that there are none.
    auto instances =
        RecurrenceValidation::repeatedEventsFromDate(event, from, to, replacements ? &*replacements : nullptr, addOnce);
    if (!instances)
        return std::nullopt;
    // The colour is worked out once for the series and written to each occurrence. If neither the
    // item nor its calendar has one, the occurrences keep what they came with.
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
    // The calendar is found through the document that holds the item, so an item whose location
    // leads to no calendar ends up without a colour.
    const DyCalendarRef calendar = DyCalendarManager::sharedCalendarManager().calendarAt(
        DyXMLDocumentManager::locationOfObject(&event).calendar());
    return calendar ? calendar->color() : std::nullopt;
}
