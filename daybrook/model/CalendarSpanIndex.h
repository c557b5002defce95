#pragma once

#include "DyFoundation/DyDateRange.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "DyDOMModel/DyXMLNode.h"
#include "daybrook/model/BulkSortedMap.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DyXMLEditingContext;
class DyXMLElement;
class Event;
struct EventElementSpan;

// The items of one calendar by the moments they cover, so that a fetch of a
// few days reads the items that meet them rather than every item of the
// calendar. A full pass over the calendar's item documents builds it. The
// plain elements (EventElementSpan) are filed by the dates their text gives
// and stay unbound until a lookup meets them: then `qualify` makes their
// items, and they are filed again by the items' own dates. Those the
// overdue rule may move wait with a mark, and the lookup of movable items
// makes them when their dates may lie before its moment. Repeated plain
// appointments (EventElementSpan::ofRepeated) wait likewise, filed by the
// span of their whole series, until a lookup of items or of series meets
// it, their uid is asked for, or a replacement of theirs is found: only
// made are they stored items. Each takes, when the pass meets it, the place
// in the model's list of repeated items that making it then would have
// given it (`takePlace`), so that the list keeps the order of a calendar
// whose items were all made at once. Every other element is bound and
// qualified during the pass. After that it is kept in step:
// - an item's own changes of times, repetition, replaced occurrence or
//   status reach it through the items' change journal
//   (Event::filingChangesSince), whoever made them;
// - the model tells it of the items it inserts and deletes itself.
// Any other change of the documents' item lists (or a journal that no longer
// holds every change since) makes it stale, and the next update builds it
// again. Main thread only.
class CalendarSpanIndex {
public:
    using EventRef = std::shared_ptr<Event>;
    using EventList = std::vector<EventRef>;
    // Qualifies one item element; its item, or nullptr for an element that
    // stands for none.
    using Qualifier = std::function<EventRef(const DyXMLNodeRef& element)>;
    // The items the overdue rule could move under some choice of the user.
    using Predicate = std::function<bool(const Event& item)>;
    // The next place in the model's list of repeated items.
    using PlaceTaker = std::function<quint64()>;

    CalendarSpanIndex(DyDocumentLocation calendar, QStringList entities, Predicate mayMove,
                      PlaceTaker takePlace = {});
    const DyDocumentLocation& calendar() const { return m_calendar; }

    // Brings the index in step with the calendar's documents and its items'
    // changes, building it again (each item element through `qualify`, in
    // the order the editing context hands them out) when it cannot catch up.
    void update(DyXMLEditingContext& context, const Qualifier& qualify);
    // Whether the last update had to read every item again.
    bool wasRebuilt() const { return m_rebuilt; }

    // The items whose span may meet the range (a superset: the caller's own
    // test decides), in the order a pass over the documents hands them out;
    // the elements met that were not bound yet are qualified now.
    EventList itemsMeeting(const DyDateRange& range, const Qualifier& qualify);
    // The made repeated items, the items without dates and the
    // replacements, in pass order.
    EventList storedItems() const;
    // Makes the waiting series whose span meets the range (all of them
    // without a start), so that the stored items hold every series that
    // may occur in it.
    void makeSeriesMeeting(const DyDateRange& range, const Qualifier& qualify);
    // Makes the waiting series with the uid.
    void makeSeriesWithUid(const QString& uid, const Qualifier& qualify);
    // The place reserved in the model's list of repeated items for the
    // element's series while it waits or is being made; 0 when none.
    quint64 placeOf(const DyXMLNode& element) const;
    // The model's list of repeated items forgot this calendar's: the
    // waiting series take places again where a pass over the stored items
    // meets them (placeSeries).
    void forgetPlaces();
    // Hands the made stored items to `insertMade` in pass order, and gives
    // each waiting series without a place its place between them, as that
    // pass would have made it.
    void placeSeries(const std::function<void(const EventRef&)>& insertMade);
    // The items the overdue rule could move whose start lies before the
    // moment, in pass order; the waiting elements that may be among them
    // are qualified now.
    EventList movableItemsBefore(const platform::CalendarDate& moment, const Qualifier& qualify);
    std::size_t size() const { return m_entries.size(); }
    // How many of them still wait to be bound (a walk over the entries).
    std::size_t unboundCount() const;

    // The model inserted the item into the entity's document (just now, as
    // the last change of that document's items) or deleted it from there.
    void noteInserted(DyXMLEditingContext& context, const EventRef& item, const QString& entity);
    void noteDeleted(DyXMLEditingContext& context, const Event& item, const QString& entity);

private:
    struct Entry {
        // The item, or its element while it waits (one pointer for either:
        // a large calendar has an entry per item).
        platform::ObjectRef held;
        qint64 first = 0; // milliseconds since 1970 of the span's ends
        qint64 last = 0;
        bool bound = false;
        bool timed = false;
        bool isLong = false;
        bool series = false; // a repeated element waiting
    };
    struct WaitingSeries {
        qint64 first = 0;
        qint64 last = 0;
        quint64 order = 0;
    };
    static EventRef itemOf(const Entry& entry);
    struct Section {
        std::weak_ptr<DyXMLElement> element;
        quint64 childListChanges = 0;
    };

    std::shared_ptr<DyXMLElement> sectionOf(DyXMLEditingContext& context, const QString& entity) const;
    bool inStep(DyXMLEditingContext& context) const;
    // The place of the entity when its item list changed once since the
    // index last looked (that change now taken in); -1 otherwise.
    qsizetype takeOneChange(DyXMLEditingContext& context, const QString& entity);
    void rebuild(DyXMLEditingContext& context, const Qualifier& qualify);
    // Files the item's entry under the order: in bulk while a build hands
    // out new orders, else in the entry's own slot or beside the bulk.
    void add(const EventRef& item, quint64 order, bool bulk = false);
    // Files an element that waits by the span its text gives.
    void addUnbound(const DyXMLNodeRef& element, const EventElementSpan& span, quint64 order);
    // Files a repeated element that waits, at the place it had or a new one.
    void addWaitingSeries(const DyXMLNodeRef& element, const EventElementSpan& span, quint64 order, quint64 place);
    // Sorts the waiting series by their first moment for the lookups.
    void indexWaitingSeries();
    // The waiting series whose span meets the range (every one without a
    // start), appended.
    void collectSeriesMeeting(const DyDateRange& range, std::vector<quint64>& orders) const;
    bool isWaitingSeries(quint64 order) const;
    // The order of the element's entry while it waits; 0 when it does not.
    quint64 waitingOrderOf(const DyXMLNode* element) const;
    void fileSpan(Entry& entry, quint64 order, bool bulk);
    // The entry of an order the lookups hold.
    const Entry& entryAt(quint64 order) const;
    void remove(const Event& item);
    void dropEntry(quint64 order);
    // Binds the waiting elements among the entries through `qualify` and
    // files them by their items, as a pass that made them would have.
    void bindWaiting(const std::vector<quint64>& orders, const Qualifier& qualify);
    // The order of an item, also when it was bound by someone else while its
    // element waited here (that entry then takes the item); 0 when none.
    quint64 takeOrderOf(const EventRef& item);
    EventList inOrder(std::vector<quint64> orders) const;

    DyDocumentLocation m_calendar;
    QStringList m_entities;
    Predicate m_mayMove;
    PlaceTaker m_takePlace;
    std::vector<Section> m_sections; // one per entity
    quint64 m_journal = 0;           // the change count caught up with
    bool m_built = false;
    bool m_rebuilt = false;
    quint64 m_inserted = 0;

    // The entries and their lookups lie in vectors that a build fills in
    // bulk, its orders rising (BulkSortedMap): making a tree node for each
    // of a large calendar's items was most of the build's time. Binding, a
    // change of dates or a deletion takes an entry out and files it again
    // under its order, in its own slot; the entries of later insertions lie
    // beside the build's.
    using Entries = BulkSortedMap<quint64, Entry>;
    using Orders = BulkSortedMap<quint64>;
    Entries m_entries;                     // pass order → entry
    QHash<const Event*, quint64> m_orders; // item → pass order
    // The waiting elements by address with their orders, listed as a build
    // files them and sorted at the first lookup after it: a hash filled
    // element by element cost a large calendar's start more than its
    // reading. One bound or dropped since stays listed until the next
    // build; its entry tells that it waits no more.
    mutable std::vector<std::pair<const DyXMLNode*, quint64>> m_waiting;
    mutable bool m_waitingSorted = true;
    BulkSortedMap<std::pair<qint64, quint64>> m_shortByFirst; // short spans by (start, order)
    Orders m_long;                         // spans too long to look up by start
    Orders m_stored;                       // repeated, timeless, replacements
    // The stored items in pass order, read once for the fetches until the
    // stored set changes: every fetch reads them all, and they are few
    // beside the entries, which a lookup for each would walk.
    mutable std::optional<EventList> m_storedItems;
    Orders m_movable; // also waiting elements the rule may move

    // The waiting series by their first moment, with the latest last moment
    // of each block of them, so that a lookup passes over the blocks that
    // end before it; made ones stay listed until the next build.
    std::vector<WaitingSeries> m_series;
    std::vector<qint64> m_seriesBlockLast;
    std::vector<quint64> m_seriesOrders;         // the same in pass order
    QMultiHash<QString, quint64> m_seriesByUid; // waiting series by uid
    QHash<quint64, quint64> m_places;            // waiting series' order → place
    std::size_t m_unplaced = 0;                  // waiting series without one
    std::pair<const DyXMLNode*, quint64> m_making{nullptr, 0}; // the series being made, its place
};
