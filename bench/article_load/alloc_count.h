// Counts the calls of the global operator new (every form) while counting is
// on, for telling apart the allocations of one piece of work. The program
// that links alloc_count.cpp replaces the global operator new and delete.
#pragma once

#include <cstddef>

namespace alloc_count {

void Start();
// Stops counting; gives the calls since Start.
std::size_t Stop();

}  // namespace alloc_count
