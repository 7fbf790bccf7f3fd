#pragma once

namespace tilemap {

/// Named values of a tile or brush for game scripts. Held by reference (std::shared_ptr) by its owner.
class TypedParameterList {};

}  // namespace tilemap
