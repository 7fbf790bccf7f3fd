#pragma once

#include <cstdint>

namespace eng {

/// Bumped by every GameObject::SetTag of any object. Only rising, so a cache of something found by tag
/// can tell in O(1) that no tag changed since.
std::uint64_t TagChangeCount();

}  // namespace eng
