#pragma once

#include "DyFoundation/DyDateRange.h"
#include "daybrookLogic/Event.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/Object.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class DyXMLDocument;

// The items of one day, as the calendar model files them for the views.
// An item is held at most once, compared by identity; items are shared,
// never copied, while the list itself is the model's own.
class DayModel : public platform::Object {
public:
    using EventList = std::vector<std::shared_ptr<Event>>;

    // What indexOfEvent answers when the day holds nothing like the item.
    static constexpr std::size_t NotFound = 0x7fffffff;

    // An empty day that still needs a fetch; the date is kept in wall-clock
    // form (its zone dropped).
    explicit DayModel(const platform::CalendarDate& date);

    QString className() const override;

    // The day key of the date, "YYYY/MM/DD", read in the date's own zone.
    static QString keyForDate(const platform::CalendarDate& date);
    // The day keys under which the item is filed: every day a banner item
    // covers; the start day and, when the item runs past midnight, its end
    // day for any other item. Nothing for an item without a start.
    static QStringList keysForEvent(const Event& event);
    // The same keys, only of the days from the range's start to its end (a
    // range without dates bounds nothing). The walk covers only those days,
    // so an item spanning centuries costs no more than the days asked for.
    static QStringList keysForEvent(const Event& event, const DyDateRange& within);

    // The order of a day's items: by their start on that day (a repeated
    // item's occurrence start), then by Event::compare.
    static ComparisonResult dateSort(const Event& event, const Event& other, const platform::CalendarDate& day);
    // Puts the list in day order; stable, and safe with the item comparison
    // that is not transitive.
    void sortEvents();

    // A new day model with the same date and flag and its own copy of the
    // list (the same items).
    std::shared_ptr<DayModel> copy() const;

    const platform::CalendarDate& date() const { return m_date; }
    void setDate(const platform::CalendarDate& date);
    bool needsFetch() const { return m_needsFetch; }
    void setNeedsFetch(bool needsFetch) { m_needsFetch = needsFetch; }

    const EventList& events() const { return m_events; }
    // Nothing gives an empty list.
    void setEvents(const std::optional<EventList>& events);
    // Appends the item unless this very item is held already; no re-sort.
    void insertEvent(const std::shared_ptr<Event>& event);
    // Removes this very item; logs and changes nothing when it is not held.
    void deleteEvent(const Event& event);
    bool containsEvent(const Event& event) const;
    // The held item that stands for the given one: the item itself, else the
    // first with the same uid (and the same recurid when the given item has
    // one); nullptr when none.
    std::shared_ptr<Event> eventSimilar(const Event& event) const;
    // The position of the item itself, else of its similar item; NotFound.
    std::size_t indexOfEvent(const Event& event) const;
    // Removes every item read from the document (same calendar document path).
    void removeEventsForDocument(const DyXMLDocument& document);

    // --- DayModelCreation
    static std::shared_ptr<DayModel> modelWithDate(const platform::CalendarDate& date);
    // insertEvent for every item of the other day, in its order.
    void insertEventsFromModel(const DayModel& model);

    // --- DayEventExtensions
    // An item without a start, or lasting a day or longer, is a banner item;
    // every other item is a timed item. Both lists keep the day order and
    // are nothing when empty.
    static bool isBannerItem(const Event& event);
    std::optional<EventList> bannerEvents() const;
    std::optional<EventList> timeEvents() const;

private:
    std::optional<EventList> eventsWhere(bool banner) const;

    EventList m_events;
    platform::CalendarDate m_date;
    bool m_needsFetch = true;
};
