#pragma once

#include "engine/core/Declare.h"
#include "engine/core/ScriptableObject.h"

namespace eng {

/// Surface data a collider refers to; stored with the collider, not fed to the solver.
class PhysicsMaterial2D : public ScriptableObject {
    ENG_ASSET(PhysicsMaterial2D, ScriptableObject)
public:
    float friction = 0.4f;
    float bounciness = 0.0f;
    ENG_FIELDS(friction, bounciness)
};

}  // namespace eng
