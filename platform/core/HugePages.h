#pragma once

#include <cstddef>

namespace platform {

// Large runs of memory that are filled at once (a large file's bytes, a
// large tree's nodes) as huge pages: the system's fault for each small page
// of them costs more than filling it, and a huge page is one fault. Advice
// only: where the system refuses it, the memory stays in small pages.
namespace HugePages {

inline constexpr std::size_t kSize = std::size_t(2) << 20;

// Asks for the whole huge pages inside the run. Whether it was asked: not
// where the system never gives huge pages, nor for a run holding none.
bool advise(void* memory, std::size_t bytes);
// Takes the advice back, before the memory goes back to the heap: advised
// still, each later touch of a page the heap had given back to the system
// would make a whole huge page resident.
void withdraw(void* memory, std::size_t bytes);

} // namespace HugePages
} // namespace platform
