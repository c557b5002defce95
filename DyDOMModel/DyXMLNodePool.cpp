#include "DyDOMModel/DyXMLNodePool.h"

#include "platform/core/HugePages.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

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

// Slabs of several pages keep the heap's waste for the alignment small (the
// heap hands back what lies before and after a slab).
constexpr std::size_t kSlabPages = 8;

// A large tree's nodes lie spread over more memory than the processor's
// address cache maps in small pages: making and releasing them, it would
// walk the page tables at nearly every page, and the system's fault for each
// new small page costs more than filling it. Once a scope has begun
// kHugeSlabsAfter bytes of slabs, each further slab is one huge page, where
// the system grants them (a plain slab otherwise). A huge page is resident
// whole once touched, so the unused end of a scope's last slab may waste up
// to one: only a tree past kHugeSlabsAfter takes them. A large file parsed
// in parts has a scope for each part, each past it when the file is.
constexpr std::size_t kHugePageSize = platform::HugePages::kSize;
constexpr std::size_t kHugeSlabsAfter = std::size_t(2) << 20;
static_assert(kHugePageSize % DyXMLNodePool::kPageSize == 0);

constexpr std::size_t kPageSize = DyXMLNodePool::kPageSize;
using Page = DyXMLNodePool::Page;
using Slab = DyXMLNodePool::Slab;
using ThreadPool = DyXMLNodePool::ThreadPool;

// Units are powers of two (alignments, the page size): masked, not divided.
std::uintptr_t roundUp(std::uintptr_t value, std::uintptr_t unit) { return (value + unit - 1) & ~(unit - 1); }
char* roundUp(char* p, std::size_t unit) { return reinterpret_cast<char*>(roundUp(reinterpret_cast<std::uintptr_t>(p), unit)); }

// The count of a slab while a scope fills it.
constexpr std::size_t kFilling = std::size_t(1) << 62;

Slab* newSlab(std::size_t bytes, std::size_t alignment = kPageSize)
{
    bytes = roundUp(bytes, kPageSize);
    void* memory = std::aligned_alloc(alignment, bytes);
    if (!memory)
        throw std::bad_alloc();
    // A request only: where it is refused, the slab stays as it is.
    const bool advise = alignment == kHugePageSize && platform::HugePages::advise(memory, bytes);
    Slab* slab = new (memory) Slab;
    slab->size = bytes;
    slab->advisedHuge = advise;
    DY_POOL_POISON(slab + 1, bytes - sizeof(Slab));
    return slab;
}

void release(Slab* slab, std::size_t count = 1) noexcept
{
    if (DyXMLNodePool::countDown(slab->users, count) == 0)
        DyXMLNodePool::freeSlab(slab);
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
            const bool huge = pool->slabBytes >= kHugeSlabsAfter;
            const std::size_t slabBytes = huge ? kHugePageSize : kSlabPages * kPageSize;
            pool->slab = newSlab(slabBytes, huge ? kHugePageSize : kPageSize);
            pool->slab->users.store(kFilling, std::memory_order_relaxed);
            pool->slabBytes += slabBytes;
            p = roundUp(reinterpret_cast<char*>(pool->slab + 1), alignment);
            pool->pageEnd = reinterpret_cast<char*>(pool->slab) + kPageSize;
            pool->slabEnd = reinterpret_cast<char*>(pool->slab) + slabBytes;
        }
    }
    pool->next = p + bytes;
    ++pool->taken;
    DY_POOL_UNPOISON(p, bytes);
    return p;
}

void DyXMLNodePool::freeSlab(Slab* slab) noexcept
{
    DY_POOL_UNPOISON(slab, slab->size);
    // The heap hands this memory out again for anything.
    if (slab->advisedHuge)
        platform::HugePages::withdraw(slab, slab->size);
    slab->~Slab();
    std::free(slab);
}
