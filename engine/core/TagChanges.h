#pragma once

#include <cstdint>

namespace eng {

namespace detail {
extern std::uint64_t g_tagChanges;  // process-wide and only rising, so no reset is needed
}  // namespace detail

/// Bumped by every GameObject::SetTag of any object. Only rising, so a cache of something found by tag
/// can tell in O(1) that no tag changed since.
inline std::uint64_t TagChangeCount() { return detail::g_tagChanges; }

}  // namespace eng
