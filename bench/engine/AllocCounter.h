#pragma once

#include <cstddef>

namespace eng::bench {

// The number of global operator new calls (every form) made so far by this program. The counting
// operators live in DelegateBench.cpp, the one file of bench_engine that replaces them.
std::size_t AllocationCount();

}  // namespace eng::bench
