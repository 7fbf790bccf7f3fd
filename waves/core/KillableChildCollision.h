#pragma once

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace waves {

class Killable;

/// Stands on a collider object below a killable and names that killable, so a hit on the child
/// counts as a hit on it. Forwarding the hit messages comes with the companion components; the
/// hit pipeline only reads the killable recorded here.
class KillableChildCollision : public eng::MonoBehaviour {
    ENG_COMPONENT(KillableChildCollision, eng::MonoBehaviour)
public:
    /// The killable the hits count for; none until resolved.
    eng::Ref<Killable> killable;
    /// Whether `killable` was resolved.
    bool isValid = false;
    ENG_FIELDS(killable);
};

}  // namespace waves
