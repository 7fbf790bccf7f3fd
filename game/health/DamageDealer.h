#pragma once

#include "engine/core/Declare.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

/// Damages the health of an object handed to it by an event, when the object is on one of its layers
/// and still alive; the flicker duration is also the invincibility it gives.
class DamageDealer : public eng::MonoBehaviour {
    ENG_COMPONENT(DamageDealer, eng::MonoBehaviour)
public:
    eng::LayerMask targetLayers;
    int damage = 1;
    float flickerDuration = 0.1f;
    ENG_FIELDS(targetLayers, damage, flickerDuration)
    ENG_MESSAGES(DealDamage)

    void DealDamage(eng::Ref<eng::GameObject> target);
};

}  // namespace game
