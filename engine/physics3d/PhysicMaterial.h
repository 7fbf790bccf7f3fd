#pragma once

#include "engine/core/Declare.h"
#include "engine/core/ScriptableObject.h"

namespace eng {

/// Surface data a 3D collider refers to; stored with the collider, not yet fed to any solver.
class PhysicMaterial : public ScriptableObject {
    ENG_ASSET(PhysicMaterial, ScriptableObject)
public:
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    ENG_FIELDS(dynamicFriction, staticFriction, bounciness)
};

}  // namespace eng
