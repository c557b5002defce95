#include "daybrook/model/CalendarSpanIndex.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrook/model/EventDateExtensions.h"
#include "daybrook/model/EventElementSpan.h"
#include "daybrookLogic/Event.h"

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

} // namespace

CalendarSpanIndex::CalendarSpanIndex(DyDocumentLocation calendar, QStringList entities, Predicate mayMove)
    : m_calendar(std::move(calendar)), m_entities(std::move(entities)), m_mayMove(std::move(mayMove)),
      m_sections(std::size_t(m_entities.size()))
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
    for (const EventRef& item : changed) {
        const quint64 order = takeOrderOf(item);
        if (!order)
            continue; // another calendar's
        remove(*item);
        add(item, order);
    }
}

void CalendarSpanIndex::rebuild(DyXMLEditingContext& context, const Qualifier& qualify)
{
    m_entries.clear();
    m_orders.clear();
    m_unbound.clear();
    m_shortByFirst.clear();
    m_long.clear();
    m_stored.clear();
    m_storedItems.reset();
    m_movable.clear();
    m_inserted = 0;
    for (qsizetype i = 0; i < m_entities.size(); ++i) {
        quint64 order = quint64(i) * kEntityStride + kFirstBuilt;
        context.enumerateObjectsInDocumentPath(m_calendar, m_entities[i], [&](const DyXMLNodeRef& element) {
            const auto* record = dynamic_cast<const DyXMLGenericRecord*>(element.get());
            if (record && !record->hasUserObject())
                if (const std::optional<EventElementSpan> span = EventElementSpan::of(*record)) {
                    addUnbound(element, *span, order++);
                    return;
                }
            if (EventRef item = qualify(element))
                add(item, order++);
        });
        const auto section = sectionOf(context, m_entities[i]);
        m_sections[std::size_t(i)] = {section, section ? section->childListChanges() : 0};
    }
    // Qualifying may have moved items; they were read after it.
    m_journal = Event::filingChanges();
    m_built = true;
    m_rebuilt = true;
}

CalendarSpanIndex::EventRef CalendarSpanIndex::itemOf(const Entry& entry)
{
    return entry.bound ? std::static_pointer_cast<Event>(entry.held) : nullptr;
}

void CalendarSpanIndex::fileSpan(Entry& entry, quint64 order)
{
    entry.timed = true;
    entry.isLong = entry.last - entry.first > kLongSpan;
    if (entry.isLong)
        m_long.insert(order);
    else
        m_shortByFirst.emplace(entry.first, order);
}

void CalendarSpanIndex::addUnbound(const DyXMLNodeRef& element, const EventElementSpan& span, quint64 order)
{
    Entry entry;
    entry.held = element;
    entry.first = span.first;
    entry.last = span.last;
    fileSpan(entry, order);
    if (m_mayMove && span.mayMove)
        m_movable.insert(order);
    m_unbound.insert(element.get(), order);
    m_entries.emplace(order, std::move(entry));
}

void CalendarSpanIndex::add(const EventRef& item, quint64 order)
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
        fileSpan(entry, order);
    }
    if (item->recurrence() || item->recurid().isValid()
        || EventDateExtensions::durationType(*item) == EventDateExtensions::NoDates) {
        m_stored.insert(order);
        m_storedItems.reset();
    }
    if (m_mayMove && start.isValid() && !item->recurrence() && m_mayMove(*item))
        m_movable.insert(order);
    m_orders.insert(item.get(), order);
    m_entries.emplace(order, std::move(entry));
}

quint64 CalendarSpanIndex::takeOrderOf(const EventRef& item)
{
    if (const auto found = m_orders.constFind(item.get()); found != m_orders.constEnd())
        return *found;
    const auto element = item->XMLElement();
    const auto waiting = element ? m_unbound.find(element.get()) : m_unbound.end();
    if (waiting == m_unbound.end())
        return 0;
    const quint64 order = *waiting;
    m_unbound.erase(waiting);
    Entry& entry = m_entries.at(order);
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
        order = m_unbound.take(element.get());
    if (order)
        dropEntry(order);
}

void CalendarSpanIndex::dropEntry(quint64 order)
{
    const auto entry = m_entries.find(order);
    if (entry == m_entries.end())
        return;
    if (entry->second.timed && !entry->second.isLong) {
        const auto [from, to] = m_shortByFirst.equal_range(entry->second.first);
        for (auto it = from; it != to; ++it)
            if (it->second == order) {
                m_shortByFirst.erase(it);
                break;
            }
    }
    m_long.erase(order);
    if (m_stored.erase(order))
        m_storedItems.reset();
    m_movable.erase(order);
    m_entries.erase(entry);
}

CalendarSpanIndex::EventList CalendarSpanIndex::inOrder(std::vector<quint64> orders) const
{
    std::sort(orders.begin(), orders.end());
    EventList items;
    items.reserve(orders.size());
    for (const quint64 order : orders)
        if (const auto entry = m_entries.find(order); entry != m_entries.end())
            items.push_back(itemOf(entry->second));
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
        for (const auto& [order, entry] : m_entries)
            if (entry.timed)
                orders.push_back(order);
    } else {
        for (auto it = m_shortByFirst.lower_bound(from - kLongSpan); it != m_shortByFirst.end() && it->first <= to; ++it)
            if (meets(m_entries.at(it->second)))
                orders.push_back(it->second);
        for (const quint64 order : m_long)
            if (meets(m_entries.at(order)))
                orders.push_back(order);
    }
    bindWaiting(orders, qualify);
    // The elements just made are filed by their items' own spans now, which
    // lie inside their elements' but need not meet the range.
    std::erase_if(orders, [&](quint64 order) {
        const auto entry = m_entries.find(order);
        return entry == m_entries.end() || !meets(entry->second);
    });
    return inOrder(std::move(orders));
}

void CalendarSpanIndex::bindWaiting(const std::vector<quint64>& orders, const Qualifier& qualify)
{
    for (const quint64 order : orders) {
        const auto found = m_entries.find(order);
        if (found == m_entries.end() || found->second.bound)
            continue;
        const auto element = std::static_pointer_cast<DyXMLNode>(std::move(found->second.held));
        m_unbound.remove(element.get());
        EventRef item = qualify ? qualify(element) : nullptr;
        // An element that stands for no item after all leaves the index;
        // an item is filed by its own dates and kinds from now on (its
        // element's span is only a bound of them).
        dropEntry(order);
        if (item)
            add(item, order);
    }
}

CalendarSpanIndex::EventList CalendarSpanIndex::storedItems() const
{
    // Stored entries are bound when filed, so the items stay theirs until
    // the set changes.
    if (!m_storedItems)
        m_storedItems = inOrder({m_stored.begin(), m_stored.end()});
    return *m_storedItems;
}

CalendarSpanIndex::EventList CalendarSpanIndex::movableItemsBefore(const platform::CalendarDate& moment,
                                                                  const Qualifier& qualify)
{
    std::vector<quint64> orders;
    const qint64 before = moment.toMSecsSinceEpoch();
    // A waiting element's span starts before its item's: made, the item
    // answers for itself (and may turn out not movable at all).
    for (const quint64 order : m_movable)
        if (m_entries.at(order).first < before)
            orders.push_back(order);
    bindWaiting(orders, qualify);
    std::erase_if(orders, [&](quint64 order) { return !m_movable.contains(order) || m_entries.at(order).first >= before; });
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
