#include "daybrook/model/CalendarSpanIndex.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrook/model/EventDateExtensions.h"
#include "daybrook/model/EventElementSpan.h"
#include "daybrookLogic/Event.h"
#include "platform/core/ParallelLoop.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Spans up to this long are looked up by their start; the few longer ones
// are tested at every lookup, so that one item of a thousand years does not
// widen the lookup of every other.
constexpr qint64 kLongSpan = qint64(35) * 24 * 3600 * 1000;

// Pass orders: the entity's place, then the element's place in the pass
// (from the document's last item to its first). An item inserted later is
// appended to its document, so the pass hands it out before the others.
constexpr quint64 kEntityStride = quint64(1) << 40;
constexpr quint64 kFirstBuilt = quint64(1) << 39;

// The waiting series are looked up by blocks of this many.
constexpr std::size_t kSeriesBlock = 64;

bool isBoundRecord(const DyXMLNode& element)
{
    const auto* record = dynamic_cast<const DyXMLGenericRecord*>(&element);
    return record && record->hasUserObject();
}

// What a pass reads of an element's own text before filing it.
struct ElementReading {
    std::optional<EventElementSpan> span; // for an unbound record that gives one
    bool repeated = false;
};

// The readings of the elements, in their order. Reading a large calendar's
// elements is most of its pass, and each reading only reads its element,
// so the worker threads share it out in batches.
std::vector<ElementReading> readElements(const DyXMLNodeList& elements)
{
    constexpr qsizetype kBatch = 256;
    const qsizetype count = qsizetype(elements.size());
    std::vector<ElementReading> readings(elements.size());
    platform::forEachInParallel((count + kBatch - 1) / kBatch, [&](qsizetype batch) {
        for (qsizetype k = batch * kBatch; k < std::min(count, (batch + 1) * kBatch); ++k) {
            const auto* record = dynamic_cast<const DyXMLGenericRecord*>(elements[std::size_t(k)].get());
            if (record && !record->hasUserObject())
                readings[std::size_t(k)].span =
                    EventElementSpan::ofPlainOrRepeated(*record, readings[std::size_t(k)].repeated);
        }
    });
    return readings;
}

// Files the key in the map: appended while a build hands out new orders,
// else in its place.
template <class Map, class Key, class... Value>
void file(Map& map, bool bulk, const Key& key, Value&&... value)
{
    if (bulk)
        map.append(key, std::forward<Value>(value)...);
    else
        map.insert(key, std::forward<Value>(value)...);
}

} // namespace

CalendarSpanIndex::CalendarSpanIndex(DyDocumentLocation calendar, QStringList entities, Predicate mayMove,
                                     PlaceTaker takePlace)
    : m_calendar(std::move(calendar)), m_entities(std::move(entities)), m_mayMove(std::move(mayMove)),
      m_takePlace(std::move(takePlace)), m_sections(std::size_t(m_entities.size()))
{
}

std::shared_ptr<DyXMLElement> CalendarSpanIndex::sectionOf(DyXMLEditingContext& context, const QString& entity) const
{
    if (!context.hasDocumentsForPath(m_calendar))
        return nullptr;
    const auto document = context.documentFromPath(m_calendar, entity);
    return document ? document->elementWithName(entity) : nullptr;
}

bool CalendarSpanIndex::inStep(DyXMLEditingContext& context) const
{
    for (qsizetype i = 0; i < m_entities.size(); ++i) {
        const auto section = sectionOf(context, m_entities[i]);
        const Section& known = m_sections[std::size_t(i)];
        if (section != known.element.lock() || (section && section->childListChanges() != known.childListChanges))
            return false;
    }
    return true;
}

void CalendarSpanIndex::update(DyXMLEditingContext& context, const Qualifier& qualify)
{
    m_rebuilt = false;
    std::vector<EventRef> changed;
    if (!m_built || !inStep(context) || !Event::filingChangesSince(m_journal, changed)) {
        rebuild(context, qualify);
        return;
    }
    m_journal = Event::filingChanges();
    QStringList replaced;
    for (const EventRef& item : changed) {
        const quint64 order = takeOrderOf(item);
        if (!order)
            continue; // another calendar's
        remove(*item);
        add(item, order);
        if (item->recurid().isValid())
            replaced.append(item->uid());
    }
    for (const QString& uid : replaced)
        makeSeriesWithUid(uid, qualify);
}

void CalendarSpanIndex::rebuild(DyXMLEditingContext& context, const Qualifier& qualify)
{
    // The series that waited keep their places; their elements live on in
    // the old entries until the pass is done, so none is mistaken for
    // another.
    QHash<const DyXMLNode*, quint64> places;
    for (auto it = m_places.constBegin(); it != m_places.constEnd(); ++it)
        if (const Entry* entry = m_entries.find(it.key()); entry && !entry->bound)
            places.insert(std::static_pointer_cast<DyXMLNode>(entry->held).get(), it.value());
    const Entries before = std::exchange(m_entries, Entries());
    m_series.clear();
    m_seriesOrders.clear();
    m_seriesBlockLast.clear();
    m_seriesByUid.clear();
    m_places.clear();
    m_unplaced = 0;
    m_orders.clear();
    m_waiting.clear();
    m_waitingSorted = true;
    m_shortByFirst.clear();
    m_long.clear();
    m_stored.clear();
    m_storedItems.reset();
    m_movable.clear();
    m_inserted = 0;
    QStringList replaced;
    for (qsizetype i = 0; i < m_entities.size(); ++i) {
        quint64 order = quint64(i) * kEntityStride + kFirstBuilt;
        // The pass hands the items out from the last to the first, as the
        // editing context enumerates them. It reads the section's own list
        // in place (a copy cost a reference count on every element): only
        // making an item could change the list, so before the first making
        // the elements not read yet are copied and read from the copy.
        const auto section = sectionOf(context, m_entities[i]);
        const DyXMLNodeList* items = section ? &section->childNodes() : nullptr;
        std::optional<DyXMLNodeList> unread;
        const std::vector<ElementReading> readings = items ? readElements(*items) : std::vector<ElementReading>();
        m_waiting.reserve(m_waiting.size() + readings.size());
        m_entries.reserve(m_entries.size() + readings.size());
        m_shortByFirst.reserve(m_shortByFirst.size() + readings.size());
        const auto series = qsizetype(std::count_if(readings.begin(), readings.end(), [](const ElementReading& reading) {
            return reading.span && reading.repeated;
        }));
        m_seriesByUid.reserve(m_seriesByUid.size() + series);
        m_places.reserve(m_places.size() + series);
        bool qualified = false;
        for (std::size_t k = readings.size(); k-- > 0;) {
            const ElementReading& reading = readings[k];
            const quint64 place = places.value((*items)[k].get());
            // One bound since it was read (by a making in this pass) is made
            // as any other bound one.
            if (reading.span && (!qualified || !isBoundRecord(*(*items)[k]))) {
                if (reading.repeated)
                    addWaitingSeries((*items)[k], *reading.span, order++,
                                     place ? place : m_takePlace ? m_takePlace() : 0);
                else
                    addUnbound((*items)[k], *reading.span, order++);
                continue;
            }
            if (!unread) {
                unread.emplace(items->begin(), items->begin() + std::ptrdiff_t(k) + 1);
                items = &*unread;
            }
            const DyXMLNodeRef& element = (*items)[k];
            // Made elsewhere while it waited here: it keeps its place.
            m_making = {element.get(), place};
            EventRef item = qualify(element);
            m_making = {nullptr, 0};
            qualified = true;
            if (item) {
                add(item, order++, true);
                if (item->recurid().isValid())
                    replaced.append(item->uid());
            }
        }
        const auto passed = sectionOf(context, m_entities[i]);
        m_sections[std::size_t(i)] = {passed, passed ? passed->childListChanges() : 0};
    }
    indexWaitingSeries();
    // A replacement is linked to its series by uid wherever their days lie.
    for (const QString& uid : replaced)
        makeSeriesWithUid(uid, qualify);
    // Qualifying may have moved items; they were read after it.
    m_journal = Event::filingChanges();
    m_built = true;
    m_rebuilt = true;
}

void CalendarSpanIndex::addWaitingSeries(const DyXMLNodeRef& element, const EventElementSpan& span, quint64 order,
                                         quint64 place)
{
    // Filled in its slot: a build files an entry an item.
    Entry& entry = m_entries.append(order);
    entry.held = element;
    entry.first = span.first;
    entry.last = span.last;
    entry.series = true;
    if (m_mayMove && span.mayMove)
        m_movable.append(order);
    m_waiting.emplace_back(element.get(), order);
    m_waitingSorted = false;
    m_series.push_back({span.first, span.last, order});
    m_seriesOrders.push_back(order);
    m_seriesByUid.insert(element->attributeValueForName(QStringLiteral("uid")), order);
    if (place)
        m_places.insert(order, place);
    else
        ++m_unplaced;
}

void CalendarSpanIndex::indexWaitingSeries()
{
    std::sort(m_series.begin(), m_series.end(), [](const WaitingSeries& a, const WaitingSeries& b) {
        return a.first != b.first ? a.first < b.first : a.order < b.order;
    });
    m_seriesBlockLast.clear();
    for (std::size_t i = 0; i < m_series.size(); ++i) {
        if (i % kSeriesBlock == 0)
            m_seriesBlockLast.push_back(m_series[i].last);
        m_seriesBlockLast.back() = std::max(m_seriesBlockLast.back(), m_series[i].last);
    }
}

void CalendarSpanIndex::collectSeriesMeeting(const DyDateRange& range, std::vector<quint64>& orders) const
{
    const bool all = !range.start.isValid();
    const qint64 from = all ? 0 : range.start.toMSecsSinceEpoch();
    const qint64 to = all || !range.end.isValid() ? std::numeric_limits<qint64>::max() : range.end.toMSecsSinceEpoch();
    for (std::size_t block = 0; block < m_seriesBlockLast.size(); ++block) {
        const std::size_t begin = block * kSeriesBlock;
        if (!all && m_series[begin].first > to)
            break; // sorted by their first moment: the rest start later
        if (!all && m_seriesBlockLast[block] < from)
            continue;
        for (std::size_t i = begin; i < std::min(begin + kSeriesBlock, m_series.size()); ++i) {
            const WaitingSeries& series = m_series[i];
            if (!all && (series.first > to || series.last < from))
                continue;
            // Made since, or gone: the entry answers.
            if (isWaitingSeries(series.order))
                orders.push_back(series.order);
        }
    }
}

void CalendarSpanIndex::makeSeriesMeeting(const DyDateRange& range, const Qualifier& qualify)
{
    std::vector<quint64> orders;
    collectSeriesMeeting(range, orders);
    std::sort(orders.begin(), orders.end());
    bindWaiting(orders, qualify);
}

void CalendarSpanIndex::makeSeriesWithUid(const QString& uid, const Qualifier& qualify)
{
    if (uid.isEmpty() || !m_seriesByUid.contains(uid))
        return;
    std::vector<quint64> orders;
    for (auto it = m_seriesByUid.constFind(uid); it != m_seriesByUid.constEnd() && it.key() == uid; ++it)
        orders.push_back(it.value());
    std::sort(orders.begin(), orders.end());
    bindWaiting(orders, qualify);
}

quint64 CalendarSpanIndex::placeOf(const DyXMLNode& element) const
{
    if (m_making.first == &element)
        return m_making.second;
    const quint64 order = waitingOrderOf(&element);
    return order ? m_places.value(order) : 0;
}

quint64 CalendarSpanIndex::waitingOrderOf(const DyXMLNode* element) const
{
    if (!m_waitingSorted) {
        std::sort(m_waiting.begin(), m_waiting.end());
        m_waitingSorted = true;
    }
    const auto found = std::lower_bound(m_waiting.begin(), m_waiting.end(), std::pair{element, quint64(0)});
    if (found == m_waiting.end() || found->first != element)
        return 0;
    // The entry holds its element while it waits, so no other node can
    // have its address meanwhile.
    const Entry* entry = m_entries.find(found->second);
    return entry && !entry->bound && entry->held.get() == element ? found->second : 0;
}

std::size_t CalendarSpanIndex::unboundCount() const
{
    std::size_t count = 0;
    m_entries.forEach([&](quint64, const Entry& entry) { count += entry.bound ? 0 : 1; });
    return count;
}

bool CalendarSpanIndex::isWaitingSeries(quint64 order) const
{
    const Entry* entry = m_entries.find(order);
    return entry && entry->series;
}

void CalendarSpanIndex::forgetPlaces()
{
    // Every waiting series has a place or is counted without one.
    m_unplaced += std::size_t(m_places.size());
    m_places.clear();
}

void CalendarSpanIndex::placeSeries(const std::function<void(const EventRef&)>& insertMade)
{
    if (!m_unplaced || !m_takePlace)
        return;
    // The waiting series and the made stored items merged by pass order;
    // the made ones after the last waiting series keep their turn in the
    // fetch's own pass over the stored items.
    const std::vector<quint64> stored = m_stored.keys();
    auto made = stored.begin();
    for (const quint64 order : m_seriesOrders) {
        if (!isWaitingSeries(order) || m_places.contains(order))
            continue;
        for (; made != stored.end() && *made < order; ++made)
            if (const Entry* entry = m_entries.find(*made); entry && entry->bound)
                insertMade(itemOf(*entry));
        m_places.insert(order, m_takePlace());
        --m_unplaced;
    }
}

CalendarSpanIndex::EventRef CalendarSpanIndex::itemOf(const Entry& entry)
{
    return entry.bound ? std::static_pointer_cast<Event>(entry.held) : nullptr;
}

const CalendarSpanIndex::Entry& CalendarSpanIndex::entryAt(quint64 order) const
{
    // Every lookup's order has its entry; were one ever missing, an empty
    // entry meets nothing rather than the index reading past its storage.
    static const Entry none;
    const Entry* entry = m_entries.find(order);
    Q_ASSERT(entry);
    return entry ? *entry : none;
}

void CalendarSpanIndex::fileSpan(Entry& entry, quint64 order, bool bulk)
{
    entry.timed = true;
    entry.isLong = entry.last - entry.first > kLongSpan;
    if (entry.isLong)
        file(m_long, bulk, order);
    else
        file(m_shortByFirst, bulk, std::pair{entry.first, order});
}

void CalendarSpanIndex::addUnbound(const DyXMLNodeRef& element, const EventElementSpan& span, quint64 order)
{
    Entry& entry = m_entries.append(order);
    entry.held = element;
    entry.first = span.first;
    entry.last = span.last;
    fileSpan(entry, order, true);
    if (m_mayMove && span.mayMove)
        m_movable.append(order);
    m_waiting.emplace_back(element.get(), order);
    m_waitingSorted = false;
}

void CalendarSpanIndex::add(const EventRef& item, quint64 order, bool bulk)
{
    if (!item || m_orders.contains(item.get()))
        return;
    Entry entry;
    entry.held = item;
    entry.bound = true;
    const platform::CalendarDate& start = item->startTime();
    // Without a start an item meets no range; it may still be stored.
    if (start.isValid()) {
        const platform::CalendarDate end = item->endTime();
        entry.first = start.toMSecsSinceEpoch();
        entry.last = std::max(entry.first, end.isValid() ? end.toMSecsSinceEpoch() : entry.first);
        fileSpan(entry, order, bulk);
    }
    if (item->recurrence() || item->recurid().isValid()
        || EventDateExtensions::durationType(*item) == EventDateExtensions::NoDates) {
        file(m_stored, bulk, order);
        m_storedItems.reset();
    }
    if (m_mayMove && start.isValid() && !item->recurrence() && m_mayMove(*item))
        file(m_movable, bulk, order);
    m_orders.insert(item.get(), order);
    file(m_entries, bulk, order, std::move(entry));
}

quint64 CalendarSpanIndex::takeOrderOf(const EventRef& item)
{
    if (const auto found = m_orders.constFind(item.get()); found != m_orders.constEnd())
        return *found;
    const auto element = item->XMLElement();
    const quint64 order = element ? waitingOrderOf(element.get()) : 0;
    if (!order)
        return 0;
    Entry& entry = *m_entries.find(order);
    entry.held = item;
    entry.bound = true;
    m_orders.insert(item.get(), order);
    return order;
}

void CalendarSpanIndex::remove(const Event& item)
{
    quint64 order = m_orders.take(&item);
    // An item bound by another while its element waited here.
    if (const auto element = order ? nullptr : item.XMLElement(); element)
        order = waitingOrderOf(element.get());
    if (order)
        dropEntry(order);
}

void CalendarSpanIndex::dropEntry(quint64 order)
{
    const Entry* entry = m_entries.find(order);
    if (!entry)
        return;
    if (entry->series) {
        const auto element = std::static_pointer_cast<DyXMLNode>(entry->held);
        if (element)
            m_seriesByUid.remove(element->attributeValueForName(QStringLiteral("uid")), order);
        if (!m_places.remove(order) && m_unplaced)
            --m_unplaced;
    }
    if (entry->timed && !entry->isLong)
        m_shortByFirst.erase({entry->first, order});
    m_long.erase(order);
    if (m_stored.erase(order))
        m_storedItems.reset();
    m_movable.erase(order);
    m_entries.erase(order);
}

CalendarSpanIndex::EventList CalendarSpanIndex::inOrder(std::vector<quint64> orders) const
{
    std::sort(orders.begin(), orders.end());
    EventList items;
    items.reserve(orders.size());
    for (const quint64 order : orders)
        if (const Entry* entry = m_entries.find(order))
            items.push_back(itemOf(*entry));
    return items;
}

CalendarSpanIndex::EventList CalendarSpanIndex::itemsMeeting(const DyDateRange& range, const Qualifier& qualify)
{
    std::vector<quint64> orders;
    const bool all = !range.start.isValid();
    const qint64 from = all ? 0 : range.start.toMSecsSinceEpoch();
    const qint64 to = all || !range.end.isValid() ? std::numeric_limits<qint64>::max() : range.end.toMSecsSinceEpoch();
    const auto meets = [&](const Entry& entry) {
        return entry.timed && (all || (entry.first <= to && entry.last >= from));
    };
    if (all) {
        m_entries.forEach([&](quint64 order, const Entry& entry) {
            if (entry.timed || entry.series)
                orders.push_back(order);
        });
    } else {
        collectSeriesMeeting(range, orders);
        m_shortByFirst.forEachFrom({from - kLongSpan, 0}, [&](const std::pair<qint64, quint64>& start, std::monostate) {
            if (start.first > to)
                return false;
            if (meets(entryAt(start.second)))
                orders.push_back(start.second);
            return true;
        });
        m_long.forEach([&](quint64 order, std::monostate) {
            if (meets(entryAt(order)))
                orders.push_back(order);
        });
    }
    bindWaiting(orders, qualify);
    // The elements just made are filed by their items' own spans now, which
    // lie inside their elements' but need not meet the range.
    std::erase_if(orders, [&](quint64 order) {
        const Entry* entry = m_entries.find(order);
        return !entry || !meets(*entry);
    });
    return inOrder(std::move(orders));
}

void CalendarSpanIndex::bindWaiting(const std::vector<quint64>& orders, const Qualifier& qualify)
{
    for (const quint64 order : orders) {
        const Entry* found = m_entries.find(order);
        if (!found || found->bound)
            continue;
        const auto element = std::static_pointer_cast<DyXMLNode>(found->held);
        const quint64 place = m_places.value(order);
        // Its entry goes first, so that whatever the making sets off finds
        // it no longer waiting.
        dropEntry(order);
        m_making = {element.get(), place};
        EventRef item = qualify ? qualify(element) : nullptr;
        m_making = {nullptr, 0};
        // An element that stands for no item after all leaves the index;
        // an item is filed by its own dates and kinds from now on (its
        // element's span is only a bound of them).
        if (item)
            add(item, order);
    }
}

CalendarSpanIndex::EventList CalendarSpanIndex::storedItems() const
{
    // Stored entries are bound when filed, so the items stay theirs until
    // the set changes.
    if (!m_storedItems)
        m_storedItems = inOrder(m_stored.keys());
    return *m_storedItems;
}

CalendarSpanIndex::EventList CalendarSpanIndex::movableItemsBefore(const platform::CalendarDate& moment,
                                                                  const Qualifier& qualify)
{
    std::vector<quint64> orders;
    const qint64 before = moment.toMSecsSinceEpoch();
    // A waiting element's span starts before its item's: made, the item
    // answers for itself (and may turn out not movable at all).
    m_movable.forEach([&](quint64 order, std::monostate) {
        if (entryAt(order).first < before)
            orders.push_back(order);
    });
    bindWaiting(orders, qualify);
    std::erase_if(orders, [&](quint64 order) { return !m_movable.contains(order) || entryAt(order).first >= before; });
    return inOrder(std::move(orders));
}

qsizetype CalendarSpanIndex::takeOneChange(DyXMLEditingContext& context, const QString& entity)
{
    const qsizetype i = m_entities.indexOf(entity);
    if (!m_built || i < 0)
        return -1;
    Section& known = m_sections[std::size_t(i)];
    const auto section = sectionOf(context, entity);
    // Only the one change the model made is caught up with; anything more
    // leaves the index stale, to be built again.
    if (!section || section != known.element.lock() || section->childListChanges() != known.childListChanges + 1)
        return -1;
    known.childListChanges = section->childListChanges();
    return i;
}

void CalendarSpanIndex::noteInserted(DyXMLEditingContext& context, const EventRef& item, const QString& entity)
{
    if (!item)
        return;
    if (const qsizetype i = takeOneChange(context, entity); i >= 0)
        add(item, quint64(i) * kEntityStride + kFirstBuilt - ++m_inserted);
}

void CalendarSpanIndex::noteDeleted(DyXMLEditingContext& context, const Event& item, const QString& entity)
{
    if (takeOneChange(context, entity) >= 0)
        remove(item);
}
