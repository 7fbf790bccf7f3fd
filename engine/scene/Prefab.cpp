/*
 * Creates a game object flagged as an asset and returns a Ref to it.
 */
#include "engine/scene/Prefab.h"

#include <utility>

#include "engine/core/Engine.h"

namespace eng {

Ref<GameObject> CreatePrefabAsset(std::string name) {
    return Ref<GameObject>(Engine::current().CreateGameObject(std::move(name), /*asset=*/true));
}

}  // namespace eng
