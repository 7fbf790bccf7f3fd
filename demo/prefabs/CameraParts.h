#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"

namespace camera {
class ShakePreset;
}
namespace eng {
class GameObject;
}

namespace demo {

/// A named shake of `strength` units on x and y for `duration` seconds, as the levels' rigs use.
eng::Ref<camera::ShakePreset> MakeShake(const char* name, float strength, float duration);

/// Numeric boundaries on the camera's object that keep the view inside `bounds` at every moment
/// (no elastic give).
void AddMapLimits(eng::GameObject& camera, const eng::Bounds& bounds);

}  // namespace demo
