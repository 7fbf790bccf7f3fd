#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/math/Rect.h"

namespace eng {
class GameObject;
}

namespace demo::levels {

/// Builds one area of a level map (an `area` entry's group of cells) into its object: the object sits
/// at the centre of the area, a child of the level's root, and is inactive while the builder runs (it
/// wakes with what the builder added). `worldRect` is the area in world units (cell (x, y) covers
/// [x, x + 1] x [y, y + 1]).
using AreaBuilder = std::function<void(eng::GameObject& object, const eng::Rect& worldRect)>;

/// Registers the builder of an area name. Idempotent per name: a name already registered keeps its
/// first builder. The registry is per run (reset with the engine's static state, as prefabs are).
void RegisterAreaBuilder(const std::string& name, AreaBuilder builder);
bool HasAreaBuilder(std::string_view name);
/// The builder of that name; none when unknown.
const AreaBuilder* FindAreaBuilder(std::string_view name);

}  // namespace demo::levels
