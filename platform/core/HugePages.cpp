#include "platform/core/HugePages.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>

#include <sys/mman.h>

namespace platform::HugePages {

namespace {

// Whether the system gives huge pages at all. Where it gives them "always",
// a run still gets them only where they are free at the fault; asked for,
// the system also makes room for them.
bool granted()
{
    static const bool granted = [] {
        std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
        std::string modes;
        std::getline(setting, modes);
        return !modes.empty() && modes.find("[never]") == std::string::npos;
    }();
    return granted;
}

// The whole huge pages inside the run: its start rounded up, its end down.
std::pair<std::uintptr_t, std::uintptr_t> inside(void* memory, std::size_t bytes)
{
    const auto start = reinterpret_cast<std::uintptr_t>(memory);
    return {(start + kSize - 1) & ~std::uintptr_t(kSize - 1), (start + bytes) & ~std::uintptr_t(kSize - 1)};
}

} // namespace

bool advise(void* memory, std::size_t bytes)
{
    const auto [from, to] = inside(memory, bytes);
    return granted() && to > from && ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0;
}

void withdraw(void* memory, std::size_t bytes)
{
    if (const auto [from, to] = inside(memory, bytes); to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_NOHUGEPAGE);
}

} // namespace platform::HugePages
