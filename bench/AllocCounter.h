#pragma once

#include <cstddef>

namespace eng::bench {

// The number of global operator new calls (every form) made so far by this program. The counting
// operators live in bench/AllocCounter.cpp, which every benchmark program includes.
std::size_t AllocationCount();

}  // namespace eng::bench
