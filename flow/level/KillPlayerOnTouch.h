#pragma once

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace eng {
class Collider2D;
}

namespace flow {

/// Kills a player character outright when it enters this object's trigger; anything else passes.
class KillPlayerOnTouch : public eng::MonoBehaviour {
    ENG_COMPONENT(KillPlayerOnTouch, eng::MonoBehaviour)
protected:
    /// Hands the player to the level manager, which is created when the scene has none.
    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) override;
};

}  // namespace flow
