#pragma once

#include <QHash>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

// A dictionary that keeps insertion order (attributes, property lists).
// Replacing a value keeps the key's place. Small dictionaries are searched
// linearly; larger ones keep a hash index.
template <class K, class V>
class OrderedDictionary {
public:
    using Entry = std::pair<K, V>;

    bool isEmpty() const { return m_entries.empty(); }
    qsizetype size() const { return qsizetype(m_entries.size()); }
    void reserve(qsizetype n) { m_entries.reserve(size_t(n)); }

    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }
    auto begin() { return m_entries.begin(); }
    auto end() { return m_entries.end(); }
    const Entry& at(qsizetype i) const { return m_entries[size_t(i)]; }

    const V* find(const K& key) const
    {
        const qsizetype i = indexOf(key);
        return i < 0 ? nullptr : &m_entries[size_t(i)].second;
    }
    V* find(const K& key)
    {
        const qsizetype i = indexOf(key);
        return i < 0 ? nullptr : &m_entries[size_t(i)].second;
    }
    bool contains(const K& key) const { return indexOf(key) >= 0; }
    V value(const K& key, const V& fallback = V()) const
    {
        const V* v = find(key);
        return v ? *v : fallback;
    }

    void insert(K key, V value)
    {
        if (V* existing = find(key)) {
            *existing = std::move(value);
            return;
        }
        appendDistinct(std::move(key), std::move(value));
    }

    // Appends a key the caller knows is not in the dictionary, without
    // looking it up (keys read and told apart already).
    void appendDistinct(K key, V value)
    {
        m_entries.emplace_back(std::move(key), std::move(value));
        if (!m_index.isEmpty() || m_entries.size() > kLinearLimit)
            rebuildIndexIfNeeded();
    }

    bool remove(const K& key)
    {
        const qsizetype i = indexOf(key);
        if (i < 0)
            return false;
        m_entries.erase(m_entries.begin() + i);
        m_index.clear();
        if (m_entries.size() > kLinearLimit)
            rebuildIndexIfNeeded();
        return true;
    }

    void clear()
    {
        m_entries.clear();
        m_index.clear();
    }

    std::vector<K> keys() const
    {
        std::vector<K> result;
        result.reserve(m_entries.size());
        for (const auto& e : m_entries)
            result.push_back(e.first);
        return result;
    }

    bool operator==(const OrderedDictionary& other) const { return m_entries == other.m_entries; }

    // The same keys in the same order, each value converted by convert
    // (handed the value to move from). The keys are known to be distinct, so
    // none is looked up: a dictionary of n entries converts in n steps.
    template <class Convert> auto mapValues(Convert convert) && -> OrderedDictionary<K, std::invoke_result_t<Convert, V&&>>
    {
        OrderedDictionary<K, std::invoke_result_t<Convert, V&&>> result;
        result.m_entries.reserve(m_entries.size());
        for (Entry& entry : m_entries)
            result.m_entries.emplace_back(std::move(entry.first), convert(std::move(entry.second)));
        result.m_index = std::move(m_index);
        clear();
        return result;
    }

private:
    template <class, class> friend class OrderedDictionary;

    static constexpr size_t kLinearLimit = 12;

    qsizetype indexOf(const K& key) const
    {
        if (!m_index.isEmpty())
            return m_index.value(key, -1);
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].first == key)
                return qsizetype(i);
        return -1;
    }
    void rebuildIndexIfNeeded()
    {
        if (m_entries.size() <= kLinearLimit) {
            m_index.clear();
            return;
        }
        if (qsizetype(m_entries.size()) == m_index.size() + 1 && !m_index.isEmpty()) {
            m_index.insert(m_entries.back().first, qsizetype(m_entries.size() - 1));
            return;
        }
        m_index.clear();
        for (size_t i = 0; i < m_entries.size(); ++i)
            m_index.insert(m_entries[i].first, qsizetype(i));
    }

    std::vector<Entry> m_entries;
    QHash<K, qsizetype> m_index;
};

} // namespace platform
