#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace eng {

/// A new prefab asset: the root of a game object tree in no scene. It never receives messages, yet
/// AddComponent and the component queries work on it; children parented under it (GameObject::Create,
/// then Transform::SetParent) become part of the asset, and each Instantiate copies its current state.
Ref<GameObject> CreatePrefabAsset(std::string name);

}  // namespace eng
