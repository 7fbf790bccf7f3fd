#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"

namespace eng {

/// Prefabs by name: each builder fills a prefab asset root once, on the first Get.
class PrefabRegistry {
public:
    using Builder = std::function<void(GameObject& root)>;

    /// Refuses a duplicate or empty name with an error; returns whether it was added.
    static bool Add(std::string name, Builder builder);
    static bool Contains(std::string_view name);
    /// The prefab asset, built on first use; an unknown name gives null and one error.
    static Ref<GameObject> Get(std::string_view name);
};

}  // namespace eng
