#pragma once

#include <QHash>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

// A dictionary that keeps insertion order (attributes, property lists).
// Replacing a value keeps the key's place. Small dictionaries are searched
// linearly; larger ones keep a hash index.
//
// The dictionary itself is one pointer: its entries, their count and the
// index share one block on the heap, and an empty dictionary has none. A
// parsed document holds one dictionary a node, most of them empty or small,
// so every byte of the empty one counts; a block reserved once for a known
// count has no room to spare, and only a block with room for more entries
// than are searched linearly has room for an index (after its entries).
//
// Blocks come from the heap unless the dictionary's type names a source of
// blocks (Source: `allocate(bytes, alignment)` answering nothing when it has
// none to give, `deallocate(block, bytes)` for the blocks it gave). A block
// records whether it came from the source, so that a dictionary of the same
// entries from any source can take over a heap block (never a source's).
struct HeapBlocks {
    static void* allocate(std::size_t, std::size_t) { return nullptr; }
    static void deallocate(void*, std::size_t) noexcept {}
};

// A dictionary's block, whatever its source: the entries follow the header
// in the same allocation, and the index, where there is room for one, the
// entries.
template <class K, class V>
struct alignas(std::max(alignof(std::pair<K, V>), alignof(QHash<K, qsizetype>))) OrderedDictionaryBlock {
    using Entry = std::pair<K, V>;
    using Index = QHash<K, qsizetype>;
    static constexpr size_t kLinearLimit = 12;

    std::uint32_t size = 0;
    std::uint32_t capacity : 31 = 0;
    std::uint32_t fromSource : 1 = 0;

    Entry* entries() { return reinterpret_cast<Entry*>(this + 1); }
    const Entry* entries() const { return reinterpret_cast<const Entry*>(this + 1); }
    static bool hasIndex(size_t capacity) { return capacity > kLinearLimit; }
    static size_t indexOffset(size_t capacity)
    {
        const size_t end = sizeof(OrderedDictionaryBlock) + capacity * sizeof(Entry);
        return (end + alignof(Index) - 1) / alignof(Index) * alignof(Index);
    }
    static size_t bytes(size_t capacity)
    {
        return hasIndex(capacity) ? indexOffset(capacity) + sizeof(Index) : sizeof(OrderedDictionaryBlock) + capacity * sizeof(Entry);
    }
    Index* index()
    {
        return hasIndex(capacity) ? reinterpret_cast<Index*>(reinterpret_cast<char*>(this) + indexOffset(capacity)) : nullptr;
    }
    const Index* index() const { return const_cast<OrderedDictionaryBlock*>(this)->index(); }
};

template <class K, class V, class Source = HeapBlocks>
class OrderedDictionary {
public:
    using Entry = std::pair<K, V>;

    OrderedDictionary() = default;
    OrderedDictionary(const OrderedDictionary& other)
    {
        if (other.isEmpty())
            return;
        reserve(other.size());
        for (const Entry& entry : other) {
            new (m_block->entries() + m_block->size) Entry(entry);
            ++m_block->size;
        }
        if (Index* index = m_block->index())
            *index = *other.m_block->index();
    }
    OrderedDictionary(OrderedDictionary&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    // From a dictionary of another source: its heap block is taken over,
    // the entries of a block of its source are moved into one of this one's.
    template <class OtherSource>
    OrderedDictionary(OrderedDictionary<K, V, OtherSource>&& other)
    {
        if (other.isEmpty())
            return;
        if (!other.m_block->fromSource) {
            m_block = std::exchange(other.m_block, nullptr);
            return;
        }
        reserve(other.size());
        for (Entry& entry : other) {
            new (m_block->entries() + m_block->size) Entry(std::move(entry));
            ++m_block->size;
        }
        if (Index* index = m_block->index())
            *index = std::move(*other.m_block->index());
        other.clear();
    }
    OrderedDictionary& operator=(const OrderedDictionary& other)
    {
        if (this != &other)
            *this = OrderedDictionary(other);
        return *this;
    }
    OrderedDictionary& operator=(OrderedDictionary&& other) noexcept
    {
        std::swap(m_block, other.m_block);
        return *this;
    }
    ~OrderedDictionary() { release(m_block); }

    // The pairs' keys and values, moved from them: the keys are known to be
    // distinct (read and told apart already), so none is looked up, and the
    // block is made once, at the pairs' number.
    template <class Pairs> static OrderedDictionary movedFromDistinct(Pairs& pairs)
    {
        OrderedDictionary result;
        const size_t count = std::size(pairs);
        if (count == 0)
            return result;
        result.m_block = newBlock(count);
        Entry* entry = result.m_block->entries();
        for (auto& [key, value] : pairs) {
            static_assert(std::is_nothrow_constructible_v<Entry, decltype(std::move(key)), decltype(std::move(value))>);
            new (entry++) Entry(std::move(key), std::move(value));
        }
        result.m_block->size = std::uint32_t(count);
        if (count > kLinearLimit)
            result.rebuildIndexIfNeeded();
        return result;
    }

    bool isEmpty() const { return size() == 0; }
    qsizetype size() const { return m_block ? qsizetype(m_block->size) : 0; }
    // Room for n entries in all; a block of exactly that size when it grows.
    void reserve(qsizetype n)
    {
        if (n > capacity())
            relocate(size_t(n));
    }

    const Entry* begin() const { return m_block ? m_block->entries() : nullptr; }
    const Entry* end() const { return m_block ? m_block->entries() + m_block->size : nullptr; }
    Entry* begin() { return m_block ? m_block->entries() : nullptr; }
    Entry* end() { return m_block ? m_block->entries() + m_block->size : nullptr; }
    const Entry& at(qsizetype i) const { return m_block->entries()[i]; }

    const V* find(const K& key) const
    {
        const qsizetype i = indexOf(key);
        return i < 0 ? nullptr : &at(i).second;
    }
    V* find(const K& key)
    {
        const qsizetype i = indexOf(key);
        return i < 0 ? nullptr : &m_block->entries()[i].second;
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
    void appendDistinct(K key, V value) { emplaceDistinct(std::move(key), std::move(value)); }

    // As appendDistinct, the entry made in place from the arguments of its
    // key and its value: a key and value moved from elsewhere are moved once.
    template <class KeyArg, class ValueArg> void emplaceDistinct(KeyArg&& key, ValueArg&& value)
    {
        if (size() == capacity())
            relocate(capacity() ? size_t(capacity()) * 2 : 1);
        new (m_block->entries() + m_block->size) Entry(std::forward<KeyArg>(key), std::forward<ValueArg>(value));
        ++m_block->size;
        if (m_block->size > kLinearLimit)
            rebuildIndexIfNeeded();
    }

    bool remove(const K& key)
    {
        const qsizetype i = indexOf(key);
        if (i < 0)
            return false;
        Entry* entries = m_block->entries();
        for (size_t j = size_t(i) + 1; j < m_block->size; ++j)
            entries[j - 1] = std::move(entries[j]);
        entries[--m_block->size].~Entry();
        if (Index* index = m_block->index())
            index->clear();
        if (m_block->size > kLinearLimit)
            rebuildIndexIfNeeded();
        return true;
    }

    void clear()
    {
        release(m_block);
        m_block = nullptr;
    }

    std::vector<K> keys() const
    {
        std::vector<K> result;
        result.reserve(size_t(size()));
        for (const Entry& e : *this)
            result.push_back(e.first);
        return result;
    }

    bool operator==(const OrderedDictionary& other) const
    {
        if (size() != other.size())
            return false;
        for (qsizetype i = 0; i < size(); ++i)
            if (!(at(i) == other.at(i)))
                return false;
        return true;
    }

    // The same keys in the same order, each value converted by convert
    // (handed the value to move from). The keys are known to be distinct, so
    // none is looked up: a dictionary of n entries converts in n steps.
    template <class Convert> auto mapValues(Convert convert) && -> OrderedDictionary<K, std::invoke_result_t<Convert, V&&>>
    {
        OrderedDictionary<K, std::invoke_result_t<Convert, V&&>> result;
        if (isEmpty())
            return result;
        result.reserve(size());
        auto* target = result.m_block;
        for (Entry& entry : *this) {
            new (target->entries() + target->size)
                typename decltype(result)::Entry(std::move(entry.first), convert(std::move(entry.second)));
            ++target->size;
        }
        if (auto* index = target->index())
            *index = std::move(*m_block->index());
        clear();
        return result;
    }

private:
    template <class, class, class> friend class OrderedDictionary;

    static constexpr size_t kLinearLimit = OrderedDictionaryBlock<K, V>::kLinearLimit;

    using Index = QHash<K, qsizetype>;

    using Block = OrderedDictionaryBlock<K, V>;
    static_assert(sizeof(Block) % alignof(Entry) == 0 && alignof(Block) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

    qsizetype capacity() const { return m_block ? qsizetype(m_block->capacity) : 0; }

    static void release(Block* block) noexcept
    {
        if (block)
            releaseBlock(block);
    }
    // Out of line: a dictionary that goes empty, as most of a parsed
    // document's do, costs its holder's destructor no saved registers.
    [[gnu::noinline]] static void releaseBlock(Block* block) noexcept
    {
        // What the entries' destructors free cannot be the block: its
        // fields are read once.
        for (Entry *entry = block->entries(), *end = entry + block->size; entry != end; ++entry)
            entry->~Entry();
        const size_t capacity = block->capacity;
        if (Block::hasIndex(capacity))
            block->index()->~Index();
        const bool fromSource = block->fromSource;
        block->~Block();
        if (fromSource)
            Source::deallocate(block, Block::bytes(capacity));
        else
            ::operator delete(block);
    }

    // Moves the entries into a block with room for `count`.
    void relocate(size_t count)
    {
        Block* block = newBlock(count);
        if (m_block) {
            for (std::uint32_t i = 0; i < m_block->size; ++i)
                new (block->entries() + i) Entry(std::move(m_block->entries()[i]));
            block->size = m_block->size;
            if (Index* index = m_block->index())
                *block->index() = std::move(*index); // the new block is larger
            release(m_block);
        }
        m_block = block;
    }

    // An empty block with room for `count` entries, and an empty index where
    // it has room for one.
    static Block* newBlock(size_t count)
    {
        const size_t bytes = Block::bytes(count);
        void* memory = Source::allocate(bytes, alignof(Block));
        auto* block = new (memory ? memory : ::operator new(bytes)) Block;
        block->capacity = std::uint32_t(count);
        block->fromSource = memory != nullptr;
        if (Index* index = block->index())
            new (index) Index;
        return block;
    }

    qsizetype indexOf(const K& key) const
    {
        if (!m_block)
            return -1;
        if (const Index* index = m_block->index(); index && !index->isEmpty())
            return index->value(key, -1);
        const Entry* entries = m_block->entries();
        for (std::uint32_t i = 0; i < m_block->size; ++i)
            if (entries[i].first == key)
                return qsizetype(i);
        return -1;
    }
    // Called only past the linear limit, where the block has an index.
    void rebuildIndexIfNeeded()
    {
        Index& index = *m_block->index();
        const Entry* entries = m_block->entries();
        const qsizetype count = qsizetype(m_block->size);
        if (size_t(count) <= kLinearLimit) {
            index.clear();
            return;
        }
        if (count == index.size() + 1 && !index.isEmpty()) {
            index.insert(entries[count - 1].first, count - 1);
            return;
        }
        index.clear();
        for (qsizetype i = 0; i < count; ++i)
            index.insert(entries[i].first, i);
    }

    Block* m_block = nullptr;
};

} // namespace platform
