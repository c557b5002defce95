#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>
#include <variant>
#include <vector>

// A map by sorted keys that a build fills in bulk and later changes touch a
// key at a time. The build appends its pairs to one vector, sorted once at
// the first read after it (a node per key made a large build spend more on
// the nodes than on the pairs). A key the build filed keeps its slot: taken
// out, it is only marked gone, and filed again it takes the slot back, so a
// change costs a search rather than moving the vector's tail. The keys the
// build did not have go to a small ordered map beside it. A key lives in one
// of the two, so every walk meets it once, in key order.
template <class Key, class Value = std::monostate>
class BulkSortedMap {
public:
    void clear()
    {
        m_bulk.clear();
        m_added.clear();
        m_sorted = true;
        m_present = 0;
    }
    void reserve(std::size_t count) { m_bulk.reserve(count); }
    std::size_t size() const { return m_present + m_added.size(); }

    // Files a key the map does not hold, as part of a build; the value in
    // its slot.
    Value& append(const Key& key, Value value = {})
    {
        if (!m_bulk.empty() && !(m_bulk.back().key < key))
            m_sorted = false;
        m_bulk.push_back({key, std::move(value), true});
        ++m_present;
        return m_bulk.back().value;
    }

    // Files the key, or gives it the value when it is held.
    Value& insert(const Key& key, Value value = {})
    {
        if (Slot* slot = bulkSlot(key)) {
            if (!slot->present)
                ++m_present;
            slot->present = true;
            return slot->value = std::move(value);
        }
        return m_added.insert_or_assign(key, std::move(value)).first->second;
    }

    bool erase(const Key& key)
    {
        if (Slot* slot = bulkSlot(key); slot && slot->present) {
            slot->present = false;
            slot->value = Value();
            --m_present;
            return true;
        }
        return m_added.erase(key) > 0;
    }

    const Value* find(const Key& key) const
    {
        if (const Slot* slot = bulkSlot(key))
            return slot->present ? &slot->value : nullptr;
        const auto found = m_added.find(key);
        return found != m_added.end() ? &found->second : nullptr;
    }
    Value* find(const Key& key) { return const_cast<Value*>(std::as_const(*this).find(key)); }
    bool contains(const Key& key) const { return find(key) != nullptr; }

    // Hands visit(key, value) every pair in key order.
    template <class Visit>
    void forEach(Visit&& visit) const
    {
        walk(bulkBegin(), m_added.begin(), [&](const Key& key, const Value& value) {
            visit(key, value);
            return true;
        });
    }
    // The keys in order.
    std::vector<Key> keys() const
    {
        std::vector<Key> all;
        all.reserve(size());
        forEach([&](const Key& key, const Value&) { all.push_back(key); });
        return all;
    }
    // Hands visit(key, value) the pairs from the first key not below `from`
    // in key order, until it answers false.
    template <class Visit>
    void forEachFrom(const Key& from, Visit&& visit) const
    {
        walk(lowerBound(from), m_added.lower_bound(from), visit);
    }

private:
    struct Slot {
        Key key;
        [[no_unique_address]] Value value;
        bool present = true;
    };
    using Bulk = std::vector<Slot>;

    void sort() const
    {
        if (m_sorted)
            return;
        std::sort(m_bulk.begin(), m_bulk.end(), [](const Slot& a, const Slot& b) { return a.key < b.key; });
        m_sorted = true;
    }
    typename Bulk::const_iterator bulkBegin() const
    {
        sort();
        return m_bulk.begin();
    }
    typename Bulk::const_iterator lowerBound(const Key& key) const
    {
        sort();
        return std::lower_bound(m_bulk.begin(), m_bulk.end(), key,
                                [](const Slot& slot, const Key& wanted) { return slot.key < wanted; });
    }
    const Slot* bulkSlot(const Key& key) const
    {
        const auto found = lowerBound(key);
        return found != m_bulk.end() && !(key < found->key) ? &*found : nullptr;
    }
    Slot* bulkSlot(const Key& key) { return const_cast<Slot*>(std::as_const(*this).bulkSlot(key)); }

    template <class Visit>
    void walk(typename Bulk::const_iterator bulk, typename std::map<Key, Value>::const_iterator added,
              Visit&& visit) const
    {
        for (;;) {
            while (bulk != m_bulk.end() && !bulk->present)
                ++bulk;
            const bool inBulk = bulk != m_bulk.end();
            const bool inAdded = added != m_added.end();
            if (!inBulk && !inAdded)
                return;
            if (inBulk && (!inAdded || bulk->key < added->first)) {
                if (!visit(bulk->key, bulk->value))
                    return;
                ++bulk;
            } else {
                if (!visit(added->first, added->second))
                    return;
                ++added;
            }
        }
    }

    // Sorted at the first read after a build appended out of order.
    mutable Bulk m_bulk;
    mutable bool m_sorted = true;
    std::size_t m_present = 0;
    std::map<Key, Value> m_added;
};
