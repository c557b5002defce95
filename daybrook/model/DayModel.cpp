#include "daybrook/model/DayModel.h"

#include "daybrook/model/EventSort.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyFoundation/DayUtilities.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "daybrook/model/DyDateKeySupport.h"
#include "daybrook/model/Event+RecurrenceValidation.h"
#include "daybrook/model/EventDateExtensions.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <unordered_map>

using platform::CalendarDate;

DayModel::DayModel(const CalendarDate& date)
{
    setDate(date);
}

QString DayModel::className() const
{
    return QStringLiteral("DayModel");
}

QString DayModel::keyForDate(const CalendarDate& date)
{
    return DyDateKeySupport::dictionaryKey(date);
}

QStringList DayModel::keysForEvent(const Event& event)
{
    return keysForEvent(event, DyDateRange());
}

QStringList DayModel::keysForEvent(const Event& event, const DyDateRange& within)
{
    QStringList keys;
    const CalendarDate& start = event.startTime();
    if (!start.isValid())
        return keys;
    const auto inRange = [&within](const CalendarDate& day) {
        return (!within.start.isValid() || !DayUtilities::isLessThanDay(day, within.start))
            && (!within.end.isValid() || !DayUtilities::isLessThanDay(within.end, day));
    };
    if (event.isBannerEvent()) {
        // The walk starts at the later of the item's first day and the
        // range's; a banner item has an end, so it stops after its last day
        // or the range's, whichever comes first.
        CalendarDate day = DayUtilities::firstOfDay(start);
        if (within.start.isValid() && DayUtilities::isLessThanDay(day, within.start))
            day = DayUtilities::firstOfDay(within.start);
        for (; day.isValid() && inRange(day) && EventDateExtensions::intersectsWithDate(event, day);
             day = DayUtilities::nextDay(day))
            keys.append(keyForDate(day));
        return keys;
    }
    if (inRange(start))
        keys.append(keyForDate(start));
    const CalendarDate end = event.endTime();
    if (end.isValid() && !DayUtilities::isSameDay(start, DayUtilities::endsOnDate(end)) && inRange(end))
        keys.append(keyForDate(end));
    return keys;
}

namespace {

// The item's start on the day: its occurrence there when it repeats, else
// its own start in wall-clock form.
CalendarDate startOnDay(const Event& event, const CalendarDate& day)
{
    CalendarDate start = event.startTime().isValid() ? event.startTime().ignoringTimeZone() : CalendarDate();
    if (event.recurrence() && day.isValid())
        RecurrenceValidation::isRepeatedOnDay(event, day, &start);
    return start;
}

} // namespace

ComparisonResult DayModel::dateSort(const Event& event, const Event& other, const CalendarDate& day)
{
    return event.compare(other, startOnDay(event, day), startOnDay(other, day));
}

void DayModel::sortEvents()
{
    // Each item's start on the day is worked out once, not per comparison:
    // for a repeated item it means matching its rule against the day.
    std::unordered_map<const Event*, CalendarDate> starts;
    starts.reserve(m_events.size());
    for (const auto& event : m_events)
        if (event)
            starts.emplace(event.get(), startOnDay(*event, m_date));
    // The day order is not transitive, so it is never handed to std::sort.
    EventSort::stableSort(m_events, [&starts](const Event& event, const Event& other) {
        return event.compare(other, starts.at(&event), starts.at(&other));
    });
}

std::shared_ptr<DayModel> DayModel::copy() const
{
    auto model = std::make_shared<DayModel>(m_date);
    model->m_events = m_events;
    model->m_needsFetch = m_needsFetch;
    return model;
}

void DayModel::setDate(const CalendarDate& date)
{
    m_date = date.isValid() ? date.ignoringTimeZone() : date;
}

void DayModel::setEvents(const std::optional<EventList>& events)
{
    m_events = events.value_or(EventList());
}

void DayModel::insertEvent(const std::shared_ptr<Event>& event)
{
    if (event && !containsEvent(*event))
        m_events.push_back(event);
}

void DayModel::deleteEvent(const Event& event)
{
    const auto found = std::find_if(m_events.begin(), m_events.end(),
                                    [&](const std::shared_ptr<Event>& held) { return held.get() == &event; });
    if (found == m_events.end()) {
        platform::log(QStringLiteral("DayModel -deleteEvent: event not found %1").arg(event.description()));
        return;
    }
    m_events.erase(found);
}

bool DayModel::containsEvent(const Event& event) const
{
    return std::any_of(m_events.begin(), m_events.end(),
                       [&](const std::shared_ptr<Event>& held) { return held.get() == &event; });
}

std::shared_ptr<Event> DayModel::eventSimilar(const Event& event) const
{
    const QString uid = event.uid();
    const CalendarDate& recurid = event.recurid();
    for (const auto& held : m_events) {
        if (held.get() == &event)
            return held;
        if (held->uid() == uid && (!recurid.isValid() || held->recurid() == recurid))
            return held;
    }
    return nullptr;
}

std::size_t DayModel::indexOfEvent(const Event& event) const
{
    for (std::size_t i = 0; i < m_events.size(); ++i)
        if (m_events[i].get() == &event)
            return i;
    const auto similar = eventSimilar(event);
    for (std::size_t i = 0; similar && i < m_events.size(); ++i)
        if (m_events[i] == similar)
            return i;
    return NotFound;
}

void DayModel::removeEventsForDocument(const DyXMLDocument& document)
{
    if (m_events.empty())
        return;
    // Documents hold their locations, in their normal form: the locations
    // compare as they are.
    const DyDocumentLocation& calendar = document.location();
    const auto count = std::erase_if(m_events, [&](const std::shared_ptr<Event>& event) {
        return DyXMLDocumentManager::locationOfObject(event->XMLElement().get()) == calendar;
    });
    if (count != 0)
        platform::log(QStringLiteral("remove %1 events from day: %2").arg(count).arg(m_date.description()));
}

// ================= DayModelCreation

std::shared_ptr<DayModel> DayModel::modelWithDate(const platform::CalendarDate& date)
{
    return std::make_shared<DayModel>(date);
}

void DayModel::insertEventsFromModel(const DayModel& model)
{
    // A copy: the other model may be this one.
    const EventList events = model.events();
    for (const auto& event : events)
        insertEvent(event);
}
