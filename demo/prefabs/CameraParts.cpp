/*
 * Builds camera pieces in code: a shake preset, and fixed limits attached to a camera object. The
 * two functions share no state.
 */
#include "demo/prefabs/CameraParts.h"

#include "camera/extensions/NumericBoundaries.h"
#include "camera/extensions/ShakePreset.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptableObject.h"
#include "engine/math/Vector3.h"

namespace demo {

eng::Ref<camera::ShakePreset> MakeShake(const char* name, float strength, float duration) {
    const eng::Ref<camera::ShakePreset> preset = eng::ScriptableObject::CreateInstance<camera::ShakePreset>();
    preset->SetName(name);
    // Zero on z keeps the shake in the map's plane.
    preset->strength = eng::Vector3(strength, strength, 0.0f);
    preset->duration = duration;
    preset->smoothness = 0.02f;
    return preset;
}

// The edges are copied once, so later changes to `bounds` don't reach the camera. Corners (0, 0)
// and (40, 20) give left 0, right 40, bottom 0 and top 20.
void AddMapLimits(eng::GameObject& camera, const eng::Bounds& bounds) {
    const eng::Ref<camera::NumericBoundaries> limits = camera.AddComponent<camera::NumericBoundaries>();
    limits->useTopBoundary = true;
    limits->topBoundary = bounds.max().y;
    limits->useBottomBoundary = true;
    limits->bottomBoundary = bounds.min().y;
    limits->useLeftBoundary = true;
    limits->leftBoundary = bounds.min().x;
    limits->useRightBoundary = true;
    limits->rightBoundary = bounds.max().x;
    limits->useElasticBoundaries = false;
}

}  // namespace demo
