#pragma once

#include <cstddef>

namespace foundation::bench {

// The number of global operator new calls (every form) made so far by this program. The counting
// operators live in AllocCounter.cpp, the one file of bench_foundation that replaces them.
std::size_t AllocationCount();

}  // namespace foundation::bench
