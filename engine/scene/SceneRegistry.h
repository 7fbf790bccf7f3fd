#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Scene.h"

namespace eng {

/// Builds a scene's objects; everything it creates joins that scene and wakes when it returns.
using SceneBuilder = std::function<void(Scene scene)>;

/// The build list: scenes by name, in the order they were added (their build indices).
class SceneRegistry {
public:
    /// Refuses a duplicate or empty name with an error; returns whether it was added.
    static bool Add(std::string name, SceneBuilder builder);
    static int Count();
    /// -1 for an unknown name.
    static int IndexOf(std::string_view name);
    /// Empty for an index out of range.
    static std::string NameAt(int index);
    static const SceneBuilder* BuilderAt(int index);
};

}  // namespace eng
