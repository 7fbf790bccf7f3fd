#pragma once

#include <cstdint>

namespace eng {

namespace detail {
extern std::uint64_t g_componentListChanges;  // process-wide and only rising, so no reset is needed
}  // namespace detail

/// Bumped whenever a component joins or leaves the component list of any object (a new object, an added,
/// replaced or destroyed component). Only rising and never repeating, not even across engines, so a cache of
/// something found among an object's components can tell in O(1) that no list changed since.
inline std::uint64_t ComponentListChangeCount() { return detail::g_componentListChanges; }

}  // namespace eng
