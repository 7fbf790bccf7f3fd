/*
 * Answers 3D ray casts and collider bounds through a replaceable object. Callers go through
 * Current, which picks the installed queries or else a built-in instance that asks the engine's
 * physics.
 */
#include "foundation/debug/Physics3DQueries.h"

#include "engine/core/StaticState.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Physics.h"

namespace foundation {

namespace {

std::shared_ptr<Physics3DQueries>& Installed() {
    static eng::StaticState<std::shared_ptr<Physics3DQueries>> installed;
    return installed.get();
}

}  // namespace

bool Physics3DQueries::Raycast(const eng::Vector3& origin, const eng::Vector3& direction, RaycastHit3D& hit,
                               float distance, int layerMask) {
    // Cleared first, so a miss cannot leave an earlier hit in the caller's record.
    hit = RaycastHit3D{};
    eng::RaycastHit found;
    if (!eng::Physics::Raycast(origin, direction, found, distance, layerMask)) return false;
    hit = RaycastHit3D{found.collider->gameObject(), found.point, found.normal, found.distance};
    return true;
}

std::optional<eng::Bounds> Physics3DQueries::ColliderBounds(const eng::Ref<eng::GameObject>& object) {
    const eng::GameObject* go = object.Get();
    if (go == nullptr) return std::nullopt;
    const eng::Ref<eng::Collider> collider = go->GetComponent<eng::Collider>();
    if (collider == nullptr) return std::nullopt;
    return collider->bounds();
}

Physics3DQueries& Physics3DQueries::Current() {
    static Physics3DQueries engineWorld;
    // The reference stays valid only while the installed object lives, so fetch it anew for each
    // use.
    return Installed() != nullptr ? *Installed() : engineWorld;
}

// Installing null brings the built-in instance back.
void Physics3DQueries::Install(std::shared_ptr<Physics3DQueries> queries) {
    Installed() = std::move(queries);
}

}  // namespace foundation
