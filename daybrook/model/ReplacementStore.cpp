#include "daybrook/model/ReplacementStore.h"

#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "daybrook/model/Event+RecurrenceValidation.h"

#include <algorithm>

using platform::CalendarDate;

namespace {

bool holds(const ReplacementStore::EventList& list, const Event& event)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const ReplacementStore::EventRef& held) { return held.get() == &event; });
}

// The text of the calendar that holds the item's record; empty for none.
QString calendarPathOf(const Event& event)
{
    return DyXMLDocumentManager::locationOfObject(&event).documentPath();
}

} // namespace

void ReplacementStore::RecuridStore::reindex()
{
    positions.clear();
    for (std::size_t i = 0; i < entries.size(); ++i)
        positions[entries[i].first].push_back(i);
}

void ReplacementStore::clear()
{
    m_repeatedEvents.reset();
    m_repeatedPlaces.clear();
    m_repeatedHeld.clear();
    m_timelessEvents.reset();
    m_recuridEvents.reset();
}

void ReplacementStore::forgetEvents(const std::function<bool(const EventRef&)>& isForgotten)
{
    if (m_repeatedEvents) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_repeatedEvents->size(); ++i)
            if (!isForgotten((*m_repeatedEvents)[i])) {
                (*m_repeatedEvents)[kept] = std::move((*m_repeatedEvents)[i]);
                m_repeatedPlaces[kept++] = m_repeatedPlaces[i];
            }
        m_repeatedEvents->resize(kept);
        m_repeatedPlaces.resize(kept);
        m_repeatedHeld.clear();
        for (const EventRef& item : *m_repeatedEvents)
            m_repeatedHeld.insert(item.get());
    }
    if (m_timelessEvents)
        std::erase_if(*m_timelessEvents, isForgotten);
    if (m_recuridEvents) {
        std::erase_if(m_recuridEvents->entries, [&](const auto& keyed) {
            return isForgotten(keyed.second.replacingEvent) || isForgotten(keyed.second.recurringEvent);
        });
        m_recuridEvents->reindex();
    }
}

bool ReplacementStore::isSameCalendar(const Event& event, const Event& other)
{
    if (&event == &other)
        return true;
    const QString path = calendarPathOf(event);
    const QString otherPath = calendarPathOf(other);
    return path.isEmpty() || otherPath.isEmpty() || path == otherPath;
}

QString ReplacementStore::recuridStoreKey(const Event& event)
{
    // The occurrence start by the wall clock, as the expansion compares it,
    // so that one moment written in two formats is one key.
    const CalendarDate& date = event.recurid();
    return date.isValid() ? event.uid() + QChar(0x1f) + date.ignoringTimeZone().description() : QString();
}

// ================= Repeated items

void ReplacementStore::insertRepeatedEvent(const EventRef& event, quint64 place)
{
    if (!event || !event->recurrence() || !event->hasStartTime())
        return;
    if (!m_repeatedEvents)
        m_repeatedEvents.emplace();
    if (m_repeatedHeld.contains(event.get()))
        return;
    if (!place)
        place = takeRepeatedPlace();
    const auto at = std::upper_bound(m_repeatedPlaces.begin(), m_repeatedPlaces.end(), place);
    m_repeatedEvents->insert(m_repeatedEvents->begin() + (at - m_repeatedPlaces.begin()), event);
    m_repeatedPlaces.insert(at, place);
    m_repeatedHeld.insert(event.get());
}

void ReplacementStore::removeRepeatedEvent(const Event& event)
{
    if (!m_repeatedEvents || !m_repeatedHeld.remove(&event))
        return;
    for (std::size_t i = 0; i < m_repeatedEvents->size(); ++i)
        if ((*m_repeatedEvents)[i].get() == &event) {
            m_repeatedEvents->erase(m_repeatedEvents->begin() + std::ptrdiff_t(i));
            m_repeatedPlaces.erase(m_repeatedPlaces.begin() + std::ptrdiff_t(i));
            return;
        }
}

ReplacementStore::EventRef ReplacementStore::repeatedEventSimilar(const Event& event) const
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

ReplacementStore::EventRef ReplacementStore::repeatedEventForRecuridEvent(const Event& event) const
{
    if (!m_repeatedEvents)
        return nullptr;
    const QString uid = event.uid();
    for (const EventRef& item : *m_repeatedEvents)
        if (item.get() != &event && item->uid() == uid && isSameCalendar(*item, event))
            return item;
    return nullptr;
}

std::optional<ReplacementStore::EventList> ReplacementStore::addRepeatedToForDate(const std::optional<EventList>& list,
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

// ================= Timeless items

bool ReplacementStore::holdsTimelessEvent(const Event& event) const
{
    return m_timelessEvents && holds(*m_timelessEvents, event);
}

void ReplacementStore::insertTimelessEvent(const EventRef& event)
{
    // An item without a start has no dates (its end counts only after a
    // start); asked directly, as every fetch hands in every repeated item.
    if (!event || event->startTime().isValid())
        return;
    if (!m_timelessEvents)
        m_timelessEvents.emplace();
    if (!holds(*m_timelessEvents, *event))
        m_timelessEvents->push_back(event);
}

void ReplacementStore::removeTimelessEvent(const Event& event)
{
    if (m_timelessEvents)
        std::erase_if(*m_timelessEvents, [&](const EventRef& held) { return held.get() == &event; });
}

// ================= Replacement entries

std::optional<std::size_t> ReplacementStore::recuridPositionForEvent(const Event& event) const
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

const ReplacementStore::RecuridEntry* ReplacementStore::recurrenceDictForEvent(const Event& event) const
{
    const auto position = recuridPositionForEvent(event);
    return position ? &m_recuridEvents->entries[*position].second : nullptr;
}

std::optional<ReplacementStore::EventList> ReplacementStore::replacementsForRecurrentEvent(const Event& event) const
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

void ReplacementStore::insertRecuridEvent(const EventRef& event)
{
    if (!event || !event->recurid().isValid())
        return;
    const QString key = recuridStoreKey(*event);
    if (!m_recuridEvents)
        m_recuridEvents.emplace();
    std::vector<std::size_t>& positions = m_recuridEvents->positions[key];
    // One entry per calendar: an entry of the item's own calendar stays as it is.
    const QString path = calendarPathOf(*event);
    for (const std::size_t position : positions) {
        const EventRef& held = m_recuridEvents->entries[position].second.replacingEvent;
        if (held == event || calendarPathOf(*held) == path)
            return;
    }
    positions.push_back(m_recuridEvents->entries.size());
    m_recuridEvents->entries.push_back({key, RecuridEntry{event, nullptr}});
}

void ReplacementStore::removeRecuridEvent(const Event& event)
{
    const auto position = recuridPositionForEvent(event);
    if (!position)
        return;
    auto& entries = m_recuridEvents->entries;
    entries.erase(entries.begin() + std::ptrdiff_t(*position));
    m_recuridEvents->reindex();
}

std::vector<ReplacementStore::RecuridEntry> ReplacementStore::recuridEntries() const
{
    std::vector<RecuridEntry> entries;
    if (m_recuridEvents) {
        entries.reserve(m_recuridEvents->entries.size());
        for (const auto& [key, entry] : m_recuridEvents->entries)
            entries.push_back(entry);
    }
    return entries;
}

void ReplacementStore::linkReplacement(const Event& replacement, const EventRef& series)
{
    if (const auto position = recuridPositionForEvent(replacement))
        m_recuridEvents->entries[*position].second.recurringEvent = series;
}

void ReplacementStore::initSummaryForRecuridEvents()
{
    if (!m_recuridEvents)
        return;
    for (auto& [key, entry] : m_recuridEvents->entries)
        if (entry.recurringEvent && !entry.replacingEvent->summary())
            entry.replacingEvent->setSummary(entry.recurringEvent->summary());
}

void ReplacementStore::resetSummaryForRecuridEvents()
{
    if (!m_recuridEvents)
        return;
    // Only the summaries the user changed are written.
    for (auto& [key, entry] : m_recuridEvents->entries)
        if (entry.recurringEvent && entry.replacingEvent->summary() == entry.recurringEvent->summary())
            entry.replacingEvent->setSummary(std::nullopt);
}
