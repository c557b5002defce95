#pragma once

#include <atomic>
#include <bit>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <sys/single_threaded.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

// Storage for the nodes a parse makes. A parsed document has tens of
// thousands of small nodes: taking each from the heap, and giving each back,
// cost more than reading the text. While a Scope lives on a thread, the node
// creators of that thread take their nodes (with their shared-pointer
// bookkeeping) from large slabs, one after the other, and a slab goes back to
// the heap when the last node in it is gone.
//
// Nodes stay ordinary shared nodes: any of them may be kept, passed to
// another thread and released there, after its document is gone. Each slab
// counts the nodes still in it (atomically), so a node kept alone keeps only
// its own slab, never a freed one. Memory of a node released early is taken
// back with the rest of its slab, so a slab lives as long as its longest-lived
// node.
class DyXMLNodePool {
public:
    // Pools the nodes made on this thread until it ends. Scopes nest: an inner
    // one has slabs of its own; an unpooled one (pooled = false) makes plain
    // heap nodes, for nodes meant to outlive the parse by far (the process-wide
    // document types), so that they do not hold a parse's slabs.
    class Scope {
    public:
        explicit Scope(bool pooled = true);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        void* m_outer;
        bool m_outerPooled;
    };

    // Whether nodes made on this thread now come from a pool.
    static bool isActive() { return t_pooled; }

    // Allocator of a pooled node and its bookkeeping (std::allocate_shared).
    template <class T> struct Allocator {
        using value_type = T;
        Allocator() = default;
        template <class U> Allocator(const Allocator<U>&) noexcept {}
        T* allocate(std::size_t n)
        {
            static_assert(alignof(T) <= alignof(std::max_align_t));
            return static_cast<T*>(DyXMLNodePool::allocate(n * sizeof(T), alignof(T)));
        }
        void deallocate(T* p, std::size_t n) noexcept { DyXMLNodePool::deallocate(p, n * sizeof(T)); }
        // A node made here is exactly of the class it was made as: its
        // destructor is called directly, not through the virtual table.
        template <class U> void destroy(U* p) noexcept { p->U::~U(); }
        friend bool operator==(const Allocator&, const Allocator&) { return true; }
    };

    // A shared T, made from the arguments, from this thread's pool, or from
    // the heap when there is none.
    template <class T, class... Args> static std::shared_ptr<T> make(Args&&... args)
    {
        return isActive() ? std::allocate_shared<T>(Allocator<T>(), std::forward<Args>(args)...)
                          : std::make_shared<T>(std::forward<Args>(args)...);
    }

    // Lets go of the node the slot holds when the slot alone holds it and
    // make<T> made it from a pool, for one of the classes Ts exactly: its
    // destructor is called and its memory given back directly, not through
    // the shared pointer's two virtual calls, and the slot is left empty
    // without a release of its own. Answers false, touching nothing, for any
    // other node (also held elsewhere, weakly too, of a subclass, made on
    // the heap), which goes the shared pointer's own way.
    template <class... Ts, class Base> static bool releaseSole(std::shared_ptr<Base>& slot) noexcept
    {
        ControlLayout* block = control(slot);
        // Read as libstdc++'s own last-release test reads it: with acquire,
        // so that what a thread did before letting go of its reference is
        // done before the node goes.
        if (!block || __atomic_load_n(&block->counts, __ATOMIC_ACQUIRE) != kSoleCounts)
            return false;
        return (releaseAs<Ts>(slot, block) || ...);
    }

    // The source of the nodes' attribute blocks (platform::OrderedDictionary)
    // and child lists (DyXMLNodeList): this thread's pool, when there is one,
    // so that the blocks of a parsed tree go back with its slabs rather than
    // one by one to the heap.
    struct Blocks {
        static void* allocate(std::size_t bytes, std::size_t alignment)
        {
            return isActive() ? DyXMLNodePool::allocate(bytes, alignment) : nullptr;
        }
        static void deallocate(void* p, std::size_t bytes) noexcept { DyXMLNodePool::deallocate(p, bytes); }
    };

    // The pool's own state, in the header only so that allocation is in line.
    static constexpr std::size_t kPageSize = 64 * 1024;
    // A slab is a run of pages aligned to the page size, each page beginning
    // with the address of its slab: the slab of any node is found by masking
    // the node's address.
    struct Slab;
    struct alignas(alignof(std::max_align_t)) Page {
        Slab* slab;
    };
    struct alignas(alignof(std::max_align_t)) Slab {
        Page first{this};
        // The nodes in the slab. While a scope fills it, the nodes it hands
        // out are not counted one by one (one atomic operation less a node):
        // the count then stands at a number, less the nodes released so far,
        // that no number of releases brings to zero.
        std::atomic<std::size_t> users{1};
        std::size_t size;
        // Whether the slab's memory was advised to be huge pages, advice
        // taken back as it goes.
        bool advisedHuge = false;
    };
    // The slab a scope fills, and the free run of its current page.
    struct ThreadPool {
        Slab* slab = nullptr;
        char* next = nullptr;
        char* pageEnd = nullptr;
        char* slabEnd = nullptr;
        // The nodes taken from the slab so far, counted here and added to the
        // slab's count once, when the scope lets go of it.
        std::size_t taken = 0;
        // The bytes of the slabs the scope has begun so far: a large tree's
        // later slabs are huge pages.
        std::size_t slabBytes = 0;
    };

    // The count left. A process that never had a second thread counts
    // without a locked instruction, as the standard library's shared
    // pointers do then: no other thread can look.
    static std::size_t countDown(std::atomic<std::size_t>& users, std::size_t count) noexcept
    {
        if (__libc_single_threaded) {
            const std::size_t left = users.load(std::memory_order_relaxed) - count;
            users.store(left, std::memory_order_relaxed);
            return left;
        }
        return users.fetch_sub(count, std::memory_order_acq_rel) - count;
    }
    static void freeSlab(Slab* slab) noexcept;

private:
    // A shared pointer and its control block as libstdc++ lays them out (its
    // ABI): the object and the block; the block's table of virtual
    // functions, then its use count and its weak count, read as one word as
    // libstdc++'s own last-release test reads them. The static assertions
    // below stop the build where the sizes differ from these.
    struct ControlLayout {
        const void* table;
        std::uint64_t counts;
    };
    struct SharedLayout {
        const void* object;
        ControlLayout* control;
    };
    template <class T> using Control = std::_Sp_counted_ptr_inplace<T, Allocator<T>, std::__default_lock_policy>;
    static_assert(std::endian::native == std::endian::little);
    static_assert(sizeof(_Atomic_word) == sizeof(std::uint32_t));
    static_assert(sizeof(std::_Sp_counted_base<std::__default_lock_policy>) == sizeof(ControlLayout));
    static_assert(std::is_polymorphic_v<std::_Sp_counted_base<std::__default_lock_policy>>);
    // Held once, and weakly only by the node's own reference to itself
    // (every node is shared from this: its weak count never falls below two).
    static constexpr std::uint64_t kSoleCounts = 1 | (std::uint64_t(2) << 32);

    template <class T> static ControlLayout* control(const std::shared_ptr<T>& p) noexcept
    {
        static_assert(sizeof(p) == sizeof(SharedLayout));
        SharedLayout layout;
        std::memcpy(&layout, static_cast<const void*>(&p), sizeof(layout));
        return layout.control;
    }

    // The table of the control blocks make<T> makes from a pool, as a node
    // made and let go as the library loads shows it (none before that: no
    // node goes directly then).
    template <class T> static inline const void* const s_controlTable = control(std::allocate_shared<T>(Allocator<T>()))->table;

    template <class T, class Base> static bool releaseAs(std::shared_ptr<Base>& slot, ControlLayout* block) noexcept
    {
        static_assert(std::is_base_of_v<std::_Sp_counted_base<std::__default_lock_policy>, Control<T>>);
        static_assert(std::is_base_of_v<Base, T> && std::has_virtual_destructor_v<Base>);
        if (block->table != s_controlTable<T>)
            return false;
        T* node = static_cast<T*>(slot.get());
        node->T::~T();
        deallocate(block, sizeof(Control<T>));
        ::new (static_cast<void*>(&slot)) std::shared_ptr<Base>();
        return true;
    }

    // Every node, block and list a parse makes takes its memory here: the
    // next bytes of the current page are handed out in line, and only a new
    // page or slab is a call. Read straight from the thread's block, not
    // through the general lookup a shared library's own thread-locals take
    // by default.
    static __thread ThreadPool* t_pool __attribute__((tls_model("initial-exec")));
    static __thread bool t_pooled __attribute__((tls_model("initial-exec")));

    static void* allocate(std::size_t bytes, std::size_t alignment)
    {
        if (ThreadPool* pool = t_pool) {
            // Before the first slab next and pageEnd are null, so nothing
            // fits. Compared as numbers: no offset is applied to a null pointer.
            const std::uintptr_t unit = alignment - 1;
            const std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(pool->next) + unit) & ~unit;
            if (bytes <= kPageSize / 4 && at + bytes <= reinterpret_cast<std::uintptr_t>(pool->pageEnd)) {
                char* const p = reinterpret_cast<char*>(at);
                pool->next = p + bytes;
                ++pool->taken;
#if defined(__SANITIZE_ADDRESS__)
                ASAN_UNPOISON_MEMORY_REGION(p, bytes);
#endif
                return p;
            }
        }
        return allocateSlowly(bytes, alignment);
    }
    // A new page or slab, or a slab of its own for a request larger than a
    // quarter page.
    static void* allocateSlowly(std::size_t bytes, std::size_t alignment);
    // A released node counts down its slab in line; the last one frees it.
    static void deallocate(void* p, std::size_t bytes) noexcept
    {
        if (!p)
            return;
#if defined(__SANITIZE_ADDRESS__)
        ASAN_POISON_MEMORY_REGION(p, bytes);
#else
        (void)bytes;
#endif
        Slab* slab = reinterpret_cast<const Page*>(reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(kPageSize - 1))->slab;
        if (countDown(slab->users, 1) == 0)
            freeSlab(slab);
    }
};
