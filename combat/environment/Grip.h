#pragma once

#include "character/IGrip.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace eng {
class Collider2D;
}  // namespace eng

namespace combat {

/// An object a character with the grip ability can hang on to: touching its trigger asks that ability
/// to start gripping; the ability decides and holds the character at GripPoint.
class Grip : public eng::MonoBehaviour, public character::IGrip {
    ENG_COMPONENT(Grip, eng::MonoBehaviour)
public:
    /// Added to the grip's position to place a gripping character.
    eng::Vector3 GripOffset = eng::Vector3::zero();
    ENG_FIELDS(GripOffset)

    eng::Vector3 GripPoint() const override;

protected:
    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) override;
};

}  // namespace combat
