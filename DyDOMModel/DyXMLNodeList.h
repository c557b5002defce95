/*
 * Keeps an ordered list of shared node references behind a single pointer to one block: a small
 * header with count and room, then the references themselves. Additions go in at the end, and
 * insertions then rotate them into place. When room runs out, relocate moves the references to a
 * larger block, so every iterator and reference into the old one is void. Taking and freeing a
 * block goes through newBlock and freeBlock, which choose between the thread's pool and the heap.
 * A pooled block counts as a user of its slab, so a list that lives on keeps that slab alive.
 */
#pragma once

#include "DyDOMModel/DyXMLNodePool.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

// The declaration is enough here: a shared pointer carries the means to destroy its object, so the
// list can release nodes without seeing the class.
class DyXMLNode;
using DyXMLNodeRef = std::shared_ptr<DyXMLNode>;

// A list of nodes, as a std::vector of them reads and changes, in one
// pointer: the count and the room are kept ahead of the nodes, in their
// block, and an empty list that never had room has none. Every element of a
// parsed tree holds its children in one (a std::vector takes three
// pointers, sixteen bytes more an element). The lists a parse makes take
// their blocks from its pool (DyXMLNodePool); the block records which, so
// that such a list may grow or go anywhere later.
class DyXMLNodeList {
public:
    using value_type = DyXMLNodeRef;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = DyXMLNodeRef&;
    using const_reference = const DyXMLNodeRef&;
    using pointer = DyXMLNodeRef*;
    using const_pointer = const DyXMLNodeRef*;
    using iterator = DyXMLNodeRef*;
    using const_iterator = const DyXMLNodeRef*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    DyXMLNodeList() noexcept = default;
    DyXMLNodeList(std::initializer_list<DyXMLNodeRef> nodes) : DyXMLNodeList(nodes.begin(), nodes.end()) {}
    // Gives count null references, not count new nodes.
    explicit DyXMLNodeList(size_type count) { resize(count); }
    DyXMLNodeList(size_type count, const DyXMLNodeRef& node) { resize(count, node); }
    // The nodes of a range, in a block of their number when it is known.
    template <class Iterator, class = std::enable_if_t<!std::is_integral_v<Iterator>>>
    DyXMLNodeList(Iterator first, Iterator last)
    {
        // Only a forward range can be walked twice, once to count and once to copy. A single-pass
        // range grows the list as it goes.
        if constexpr (std::is_base_of_v<std::forward_iterator_tag, typename std::iterator_traits<Iterator>::iterator_category>)
            reserve(size_type(std::distance(first, last)));
        for (; first != last; ++first)
            emplace_back(*first);
    }
    DyXMLNodeList(const DyXMLNodeList& other) : DyXMLNodeList(other.begin(), other.end()) {}
    DyXMLNodeList(DyXMLNodeList&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    DyXMLNodeList& operator=(const DyXMLNodeList& other)
    {
        // The copy is complete before the swap, so a failed allocation leaves this list as it was.
        // The temporary then releases the old nodes.
        if (this != &other)
            DyXMLNodeList(other).swap(*this);
        return *this;
    }
    DyXMLNodeList& operator=(DyXMLNodeList&& other) noexcept
    {
        // The temporary empties other first, then carries off this list's old block. Moving a list
        // onto itself therefore gives it its own block back.
        DyXMLNodeList(std::move(other)).swap(*this);
        return *this;
    }
    DyXMLNodeList& operator=(std::initializer_list<DyXMLNodeRef> nodes) { return *this = DyXMLNodeList(nodes); }
    ~DyXMLNodeList()
    {
        if (m_block) {
            std::destroy(begin(), end());
            freeBlock(m_block);
        }
    }

    void swap(DyXMLNodeList& other) noexcept { std::swap(m_block, other.m_block); }
    friend void swap(DyXMLNodeList& a, DyXMLNodeList& b) noexcept { a.swap(b); }

    size_type size() const { return m_block ? m_block->size : 0; }
    size_type capacity() const { return m_block ? m_block->capacity : 0; }
    bool empty() const { return size() == 0; }
    size_type max_size() const { return kMaxCapacity; }

    DyXMLNodeRef* data() { return m_block ? m_block->nodes() : nullptr; }
    const DyXMLNodeRef* data() const { return m_block ? m_block->nodes() : nullptr; }
    iterator begin() { return data(); }
    // Without a block this is null plus zero, which C++ allows, so begin and end are equal and
    // loops run no turn.
    iterator end() { return data() + size(); }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size(); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    const_reverse_iterator crbegin() const { return rbegin(); }
    const_reverse_iterator crend() const { return rend(); }

    DyXMLNodeRef& operator[](size_type i) { return data()[i]; }
    const DyXMLNodeRef& operator[](size_type i) const { return data()[i]; }
    DyXMLNodeRef& at(size_type i) { return i < size() ? data()[i] : outOfRange(); }
    const DyXMLNodeRef& at(size_type i) const { return i < size() ? data()[i] : outOfRange(); }
    DyXMLNodeRef& front() { return data()[0]; }
    const DyXMLNodeRef& front() const { return data()[0]; }
    // The list must not be empty: size() - 1 would wrap round to a huge index.
    DyXMLNodeRef& back() { return data()[size() - 1]; }
    const DyXMLNodeRef& back() const { return data()[size() - 1]; }

    void reserve(size_type count)
    {
        // Takes exactly the room asked for, without doubling. Reserving a known count also spares
        // a pooled list its outgrown blocks, whose memory comes back only with their slab.
        if (count > capacity())
            relocate(count);
    }
    void shrink_to_fit()
    {
        // An empty list gives up its block altogether, as the temporary it swaps with frees it,
        // and returns to the null state.
        if (size() < capacity())
            empty() ? DyXMLNodeList().swap(*this) : relocate(size());
    }
    // The nodes go; the room stays.
    void clear() noexcept
    {
        if (m_block) {
            std::destroy(begin(), end());
            m_block->size = 0;
        }
    }

    template <class... Args> DyXMLNodeRef& emplace_back(Args&&... args)
    {
        if (size() == capacity()) {
            // Made before the list moves: the arguments may be its own nodes.
            DyXMLNodeRef node{std::forward<Args>(args)...};
            relocate(grown());
            std::construct_at(end(), std::move(node));
            ++m_block->size;
            return back();
        }
        // There is room, so nothing moves and an argument that refers into this list stays valid.
        std::construct_at(end(), std::forward<Args>(args)...);
        ++m_block->size;
        return back();
    }
    void push_back(const DyXMLNodeRef& node) { emplace_back(node); }
    void push_back(DyXMLNodeRef&& node) { emplace_back(std::move(node)); }
    void pop_back()
    {
        std::destroy_at(&back());
        --m_block->size;
    }

    iterator insert(const_iterator at, const DyXMLNodeRef& node) { return emplace(at, node); }
    iterator insert(const_iterator at, DyXMLNodeRef&& node) { return emplace(at, std::move(node)); }
    template <class... Args> iterator emplace(const_iterator at, Args&&... args)
    {
        // Kept as an index because emplace_back may relocate the list and leave the iterator
        // dangling.
        const size_type index = size_type(at - begin());
        emplace_back(std::forward<Args>(args)...);
        // The new node stands last and is turned into place: X put at index 1 of A B C gives A B C
        // X, then A X B C.
        std::rotate(begin() + index, end() - 1, end());
        return begin() + index;
    }
    // The range is read whole before the list changes: it may be the list's own.
    template <class Iterator, class = std::enable_if_t<!std::is_integral_v<Iterator>>>
    iterator insert(const_iterator at, Iterator first, Iterator last)
    {
        const size_type index = size_type(at - begin());
        DyXMLNodeList added(first, last);
        if (added.empty())
            return begin() + index;
        const size_type before = size();
        reserve(before + added.size());
        for (DyXMLNodeRef& node : added)
            std::construct_at(end(), std::move(node)), ++m_block->size;
        // Brings the added run forward as a whole, both parts keeping their order: X Y at index 1
        // of A B C gives A B C X Y, then A X Y B C.
        std::rotate(begin() + index, begin() + before, end());
        return begin() + index;
    }
    iterator insert(const_iterator at, std::initializer_list<DyXMLNodeRef> nodes) { return insert(at, nodes.begin(), nodes.end()); }
    iterator insert(const_iterator at, size_type count, const DyXMLNodeRef& node)
    {
        // The copies are made first, so node may be a reference into this list.
        const DyXMLNodeList added(count, node);
        return insert(at, added.begin(), added.end());
    }

    iterator erase(const_iterator at) { return erase(at, at + 1); }
    iterator erase(const_iterator first, const_iterator last)
    {
        const auto from = begin() + (first - begin());
        const auto to = begin() + (last - begin());
        if (from != to) {
            // The tail moves down over the gap, which releases the erased nodes. Erasing indexes 1
            // and 2 of A B C D E moves D and E there; kept is then index 3, and the two emptied
            // references behind it are destroyed.
            const iterator kept = std::move(to, end(), from);
            std::destroy(kept, end());
            m_block->size = std::uint32_t(kept - begin());
        }
        return from;
    }

    void resize(size_type count) { resize(count, DyXMLNodeRef()); }
    void resize(size_type count, const DyXMLNodeRef& node)
    {
        if (count < size()) {
            erase(begin() + count, end());
            return;
        }
        const DyXMLNodeRef value = node; // it may be the list's own
        reserve(count);
        while (size() < count)
            std::construct_at(end(), value), ++m_block->size;
    }
    template <class Iterator> void assign(Iterator first, Iterator last) { *this = DyXMLNodeList(first, last); }
    void assign(size_type count, const DyXMLNodeRef& node) { *this = DyXMLNodeList(count, node); }
    void assign(std::initializer_list<DyXMLNodeRef> nodes) { *this = DyXMLNodeList(nodes); }

    // Shared pointers compare by address, so lists are equal when they hold the same nodes in the
    // same order. Nodes of like content made separately differ, and spare room does not count.
    friend bool operator==(const DyXMLNodeList& a, const DyXMLNodeList& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator!=(const DyXMLNodeList& a, const DyXMLNodeList& b) { return !(a == b); }

private:
    // The header shares the references' alignment, so that they can begin directly behind it.
    struct alignas(alignof(DyXMLNodeRef)) Block {
        std::uint32_t size;
        std::uint32_t capacity : 31;
        std::uint32_t pooled : 1;
        DyXMLNodeRef* nodes() { return reinterpret_cast<DyXMLNodeRef*>(this + 1); }
    };
    static_assert(sizeof(Block) == 8);
    // The largest number the 31-bit capacity field holds, 2147483647; the remaining bit is the
    // pooled flag.
    static constexpr size_type kMaxCapacity = (size_type(1) << 31) - 1;

    // With 16-byte references, room for 512 takes 8 + 512 * 16 = 8200 bytes. Room for 1024 takes
    // 16392, just over the pool's quarter page of 16384, and so gets a slab of its own.
    static std::size_t bytes(size_type capacity) { return sizeof(Block) + capacity * sizeof(DyXMLNodeRef); }
    // From this thread's pool when it has one, from the heap otherwise.
    static Block* newBlock(size_type capacity)
    {
        if (capacity > kMaxCapacity)
            throw std::length_error("DyXMLNodeList");
        // Null means that no pool is active on this thread, not that memory ran out: a pool that
        // cannot get a slab throws std::bad_alloc.
        void* pooled = DyXMLNodePool::Blocks::allocate(bytes(capacity), alignof(Block));
        auto* block = static_cast<Block*>(pooled ? pooled : ::operator new(bytes(capacity)));
        block->size = 0;
        block->capacity = std::uint32_t(capacity);
        // Must be recorded, since the block may be freed after the scope has ended or on another
        // thread, where the thread's own state would not tell its source.
        block->pooled = pooled != nullptr;
        return block;
    }
    static void freeBlock(Block* block) noexcept
    {
        // The byte count comes from the capacity, as in newBlock, not from the number of nodes.
        if (block->pooled)
            DyXMLNodePool::Blocks::deallocate(block, bytes(block->capacity));
        else
            ::operator delete(block);
    }
    // Grown as a std::vector grows.
    size_type grown() const { return empty() ? 1 : std::min(kMaxCapacity, size() * 2); }
    // The capacity must be at least size(), as every node is moved across.
    void relocate(size_type capacity)
    {
        // Taken before anything is touched: if it throws, the list still has its old block and
        // nodes.
        Block* block = newBlock(capacity);
        if (m_block) {
            DyXMLNodeRef* to = block->nodes();
            for (DyXMLNodeRef& node : *this)
                std::construct_at(to++, std::move(node));
            // The moved-from references are null by now, so this releases no node.
            std::destroy(begin(), end());
            block->size = m_block->size;
            freeBlock(m_block);
        }
        m_block = block;
    }
    // Typed as returning a reference only so that it can stand as a branch of the conditional in
    // at().
    [[noreturn]] static DyXMLNodeRef& outOfRange() { throw std::out_of_range("DyXMLNodeList::at"); }

    // Null until the list first needs room; a moved-from list is null again.
    Block* m_block = nullptr;
};
