#include "DyDOMModel/DyXMLNodePool.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/single_threaded.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A slab's free space and released nodes stay poisoned, so that the address
// sanitizer still catches a node used after its release.
#define DY_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define DY_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define DY_POOL_POISON(p, n) ((void)(p), (void)(n))
#define DY_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

// A slab is a run of pages aligned to the page size, each page beginning
// with the address of its slab: the slab of any node is found by masking the
// node's address. Slabs of several pages keep the heap's waste for the
// alignment small (the heap hands back what lies before and after a slab).
constexpr std::size_t kSlabPages = 8;

constexpr std::size_t kPageSize = DyXMLNodePool::kPageSize;
using Slab = DyXMLNodePool::Slab;
using ThreadPool = DyXMLNodePool::ThreadPool;

struct alignas(alignof(std::max_align_t)) Page {
    Slab* slab;
};

// Units are powers of two (alignments, the page size): masked, not divided.
std::uintptr_t roundUp(std::uintptr_t value, std::uintptr_t unit) { return (value + unit - 1) & ~(unit - 1); }
char* roundUp(char* p, std::size_t unit) { return reinterpret_cast<char*>(roundUp(reinterpret_cast<std::uintptr_t>(p), unit)); }

} // namespace

struct alignas(alignof(std::max_align_t)) DyXMLNodePool::Slab {
    Page first{this};
    // The nodes in the slab. While a scope fills it, the nodes it hands out
    // are not counted one by one (one atomic operation less a node): the
    // count then stands at kFilling less the nodes released so far, which no
    // number of releases brings to zero.
    std::atomic<std::size_t> users{1};
    std::size_t size;
};

namespace {

constexpr std::size_t kFilling = std::size_t(1) << 62;

Slab* newSlab(std::size_t bytes)
{
    bytes = roundUp(bytes, kPageSize);
    void* memory = std::aligned_alloc(kPageSize, bytes);
    if (!memory)
        throw std::bad_alloc();
    Slab* slab = new (memory) Slab;
    slab->size = bytes;
    DY_POOL_POISON(slab + 1, bytes - sizeof(Slab));
    return slab;
}

// The count left. A process that never had a second thread counts without
// a locked instruction, as the standard library's shared pointers do then:
// no other thread can look.
std::size_t countDown(std::atomic<std::size_t>& users, std::size_t count) noexcept
{
    if (__libc_single_threaded) {
        const std::size_t left = users.load(std::memory_order_relaxed) - count;
        users.store(left, std::memory_order_relaxed);
        return left;
    }
    return users.fetch_sub(count, std::memory_order_acq_rel) - count;
}

void release(Slab* slab, std::size_t count = 1) noexcept
{
    if (countDown(slab->users, count) == 0) {
        DY_POOL_UNPOISON(slab, slab->size);
        slab->~Slab();
        std::free(slab);
    }
}

// The scope lets go of the slab it fills: from here on the slab counts
// exactly the nodes still in it.
void stopFilling(ThreadPool& pool) noexcept
{
    if (pool.slab)
        release(pool.slab, kFilling - pool.taken);
    pool.slab = nullptr;
    pool.taken = 0;
}

} // namespace

DyXMLNodePool::Scope::Scope(bool pooled)
    : m_outer(t_pool)
    , m_outerPooled(t_pooled)
{
    t_pool = pooled ? new ThreadPool : nullptr;
    t_pooled = pooled;
}

DyXMLNodePool::Scope::~Scope()
{
    if (t_pool) {
        stopFilling(*t_pool);
        delete t_pool;
    }
    t_pool = static_cast<ThreadPool*>(m_outer);
    t_pooled = m_outerPooled;
}

__thread DyXMLNodePool::ThreadPool* DyXMLNodePool::t_pool = nullptr;
__thread bool DyXMLNodePool::t_pooled = false;

void* DyXMLNodePool::allocateSlowly(std::size_t bytes, std::size_t alignment)
{
    ThreadPool* pool = t_pool;
    if (!pool || bytes > kPageSize / 4) {
        // A slab for this one request, freed with it; its address masks to the slab's first page.
        Slab* own = newSlab(sizeof(Slab) + bytes);
        DY_POOL_UNPOISON(own + 1, bytes);
        return own + 1;
    }
    char* p = pool->slab ? roundUp(pool->next, alignment) : nullptr;
    if (!p || p + bytes > pool->pageEnd) {
        if (pool->slab && pool->pageEnd != pool->slabEnd) {
            // The next page of the slab.
            DY_POOL_UNPOISON(pool->pageEnd, sizeof(Page));
            auto* page = new (pool->pageEnd) Page{pool->slab};
            p = roundUp(reinterpret_cast<char*>(page + 1), alignment);
            pool->pageEnd += kPageSize;
        } else {
            stopFilling(*pool);
            pool->slab = newSlab(kSlabPages * kPageSize);
            pool->slab->users.store(kFilling, std::memory_order_relaxed);
            p = roundUp(reinterpret_cast<char*>(pool->slab + 1), alignment);
            pool->pageEnd = reinterpret_cast<char*>(pool->slab) + kPageSize;
            pool->slabEnd = reinterpret_cast<char*>(pool->slab) + kSlabPages * kPageSize;
        }
    }
    pool->next = p + bytes;
    ++pool->taken;
    DY_POOL_UNPOISON(p, bytes);
    return p;
}

void DyXMLNodePool::deallocate(void* p, std::size_t bytes) noexcept
{
    if (!p)
        return;
    DY_POOL_POISON(p, bytes);
    const auto* page = reinterpret_cast<const Page*>(reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(kPageSize - 1));
    release(page->slab);
}
