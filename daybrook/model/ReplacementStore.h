#pragma once

#include "daybrookLogic/Event.h"
#include "platform/core/CalendarDate.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The items of a calendar model that the days alone do not hold: the
// repeated items (each the start of its series), the timeless items (no start
// and no end) and the replacement entries (an item with a recurid that stands
// for one occurrence of a series). Replacement entries keep their insertion
// order and are keyed by the uid and the occurrence start together, by the
// wall clock, so that one moment written in two formats is one key; two
// calendars may each hold a replacement under one key. Items of two calendars
// with the same uid never match each other (isSameCalendar). Each list is
// "nothing" until its first item. Main thread only.
class ReplacementStore {
public:
    using EventRef = std::shared_ptr<Event>;
    using EventList = std::vector<EventRef>;

    // A replacement entry: the replacement item and, once linked, the
    // repeated item whose occurrence it replaces.
    struct RecuridEntry {
        EventRef replacingEvent;
        EventRef recurringEvent; // nullptr until linked
    };

    // Forgets every item (a forced fetch reads them all again).
    void clear();
    // Takes out every item the test picks, from every list.
    void forgetEvents(const std::function<bool(const EventRef&)>& isForgotten);

    // Both items come from the same calendar document; an item in no
    // document goes with any calendar.
    static bool isSameCalendar(const Event& event, const Event& other);
    // The store's key of a replacement; null without a recurid.
    static QString recuridStoreKey(const Event& event);

    // --- Repeated items
    const std::optional<EventList>& repeatedEvents() const { return m_repeatedEvents; }
    // Items with a rule and a start, each once, in the order of their
    // places: `place` is one taken before (takeRepeatedPlace) for an item
    // made late in the place it would have had, 0 the next one.
    void insertRepeatedEvent(const EventRef& event, quint64 place = 0);
    quint64 takeRepeatedPlace() { return ++m_lastRepeatedPlace; }
    void removeRepeatedEvent(const Event& event);
    // The item itself, or one of its calendar with its uid (and its recurid
    // when it has one); the item must have a rule.
    EventRef repeatedEventSimilar(const Event& event) const;
    // The series of a replacement: another repeated item of its calendar with its uid.
    EventRef repeatedEventForRecuridEvent(const Event& event) const;
    // The list with the repeated items that occur on the date and are not in
    // it yet appended; the list itself when there are none.
    std::optional<EventList> addRepeatedToForDate(const std::optional<EventList>& list,
                                                  const platform::CalendarDate& date) const;

    // --- Timeless items
    const std::optional<EventList>& timelessEvents() const { return m_timelessEvents; }
    bool holdsTimelessEvent(const Event& event) const;
    // Items without start and end, each once.
    void insertTimelessEvent(const EventRef& event);
    void removeTimelessEvent(const Event& event);

    // --- Replacement entries
    // The item's own entry, else the one of its calendar under its key.
    const RecuridEntry* recurrenceDictForEvent(const Event& event) const;
    // The replacements linked to the series (none for an item without a
    // rule: nothing).
    std::optional<EventList> replacementsForRecurrentEvent(const Event& event) const;
    // One entry per key and calendar: a second item of the same calendar is
    // not added.
    void insertRecuridEvent(const EventRef& event);
    void removeRecuridEvent(const Event& event);
    // The entries in insertion order (a copy, so that linking may go on while
    // the days change).
    std::vector<RecuridEntry> recuridEntries() const;
    // Links the replacement's entry to its series.
    void linkReplacement(const Event& replacement, const EventRef& series);
    // A replacement without a summary of its own shows its series' summary;
    // before a save the copied summaries are taken off again, so that only
    // summaries the user changed are written.
    void initSummaryForRecuridEvents();
    void resetSummaryForRecuridEvents();

private:
    struct RecuridStore {
        std::vector<std::pair<QString, RecuridEntry>> entries;
        QHash<QString, std::vector<std::size_t>> positions; // key → its entries
        // Builds the index again after entries were removed.
        void reindex();
    };
    // The position of the entry that stands for the item: the item's own
    // entry, else the one of its calendar.
    std::optional<std::size_t> recuridPositionForEvent(const Event& event) const;

    std::optional<EventList> m_repeatedEvents;
    std::vector<quint64> m_repeatedPlaces; // the place of each, ascending
    quint64 m_lastRepeatedPlace = 0;
    // The items of the repeated list, so that telling whether it holds one
    // costs no walk (every fetch hands in every stored item).
    QSet<const Event*> m_repeatedHeld;
    std::optional<EventList> m_timelessEvents;
    std::optional<RecuridStore> m_recuridEvents;
};
