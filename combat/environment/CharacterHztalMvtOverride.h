#pragma once

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace eng {
class Collider2D;
}  // namespace eng

namespace combat {

/// Replaces the horizontal movement speed of a character while it is inside the trigger, and gives
/// back the speed it had on entry when it leaves.
class CharacterHztalMvtOverride : public eng::MonoBehaviour {
    ENG_COMPONENT(CharacterHztalMvtOverride, eng::MonoBehaviour)
public:
    float HorizontalSpeed = 8.0f;
    ENG_FIELDS(HorizontalSpeed)

protected:
    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) override;
    void OnTriggerExit2D(eng::Ref<eng::Collider2D> collider) override;

    float _previousMovementSpeed = 0.0f;
};

}  // namespace combat
