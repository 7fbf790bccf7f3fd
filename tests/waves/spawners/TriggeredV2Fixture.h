/*
 * Builds second-generation spawner objects for tests, fills their wave lists and gives access to
 * what their listener recorded. The object is assembled while inactive, so configuration and the
 * listener's link are in place before anything wakes. A test then drives the returned spawner and
 * checks the listener on the same object.
 */
#pragma once

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "tests/waves/spawners/TriggeredFixture.h"
#include "waves/spawners/TriggeredSpawnerV2.h"

namespace waves::test {

/// A second-generation spawner object (kinematic 2D body, trigger box) with a linked recording
/// listener; `configure` runs before the object wakes.
inline eng::Ref<TriggeredSpawnerV2> AddSpawnerV2(const std::string& name,
                                                 const std::function<void(TriggeredSpawnerV2&)>& configure,
                                                 eng::Ref<eng::Transform> parent = {},
                                                 const eng::Vector3& position = eng::Vector3::zero()) {
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create(name);
    object->SetActive(false);
    // The parent comes first, so the position set next is a world position, whatever the parent's
    // own placement.
    if (parent) object->transform()->SetParent(parent, false);
    object->transform()->SetPosition(position);
    object->AddComponent<eng::Rigidbody2D>()->SetBodyType(eng::RigidbodyType2D::Kinematic);
    object->AddComponent<eng::BoxCollider2D>()->SetIsTrigger(true);
    const eng::Ref<TriggeredSpawnerV2> spawner = object->AddComponent<TriggeredSpawnerV2>();
    if (configure) configure(*spawner);
    object->AddComponent<RecordingTriggeredListener>()->LinkToSpawner();
    object->SetActive(true);
    return spawner;
}

// Dereferences the listener without a null check, so the spawner must carry one, as those from
// AddSpawnerV2 do.
inline RecordingTriggeredListener& HeardV2(eng::Ref<TriggeredSpawnerV2> spawner) {
    return *spawner->gameObject()->GetComponent<RecordingTriggeredListener>();
}

/// A list holding one enabled wave of `items` copies of the prefab.
inline TriggeredWaveSettings& AddWave(std::vector<TriggeredWaveSettings>& list,
                                      eng::Ref<eng::Transform> prefab, int items = 1) {
    // The returned reference points into the vector: another AddWave on the same list may
    // reallocate it and leave the reference dangling.
    list.emplace_back();
    Enable(list.back(), prefab, items);
    return list.back();
}

}  // namespace waves::test
