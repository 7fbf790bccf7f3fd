#pragma once

#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace eng {
class Collider2D;
}  // namespace eng

namespace combat {

/// Launches a character touching the trigger upwards so that it rises JumpPlatformBoost units.
class Jumper : public eng::MonoBehaviour {
    ENG_COMPONENT(Jumper, eng::MonoBehaviour)
public:
    /// Height of the launch, world units.
    float JumpPlatformBoost = 40.0f;
    /// Sound group played at the jumper on a launch.
    std::string JumperSfx;
    ENG_FIELDS(JumpPlatformBoost, JumperSfx)

protected:
    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) override;
};

}  // namespace combat
