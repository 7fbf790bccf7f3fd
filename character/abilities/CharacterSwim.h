#pragma once

#include <string_view>

#include "character/abilities/CharacterAbility.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace character {

/// In water (the Water zone says when), the swim button gives an upward stroke; entering and leaving
/// water changes the movement state and plays splash effects, and leaving throws the character up.
class CharacterSwim : public CharacterAbility {
    ENG_COMPONENT(CharacterSwim, CharacterAbility)
public:
    /// Animator bools: on for SwimDuration after each stroke, and while SwimmingIdle.
    static constexpr std::string_view kSwimmingAnimationParameterName = "Swimming";
    static constexpr std::string_view kSwimmingIdleAnimationParameterName = "SwimmingIdle";

    /// Height of one stroke, world units.
    float SwimHeight = 3.025f;
    /// Seconds the swimming bool stays on after a stroke.
    float SwimDuration = 0.8f;
    eng::Ref<eng::GameObject> EnterWaterEffect;
    eng::Ref<eng::GameObject> ExitWaterEffect;
    /// The controller's force on leaving the water.
    eng::Vector2 ExitWaterForce{0.0f, 12.0f};
    ENG_FIELDS(_inWater, SwimHeight, SwimDuration, EnterWaterEffect, ExitWaterEffect, ExitWaterForce)

    /// Set by the water zone.
    bool InWater() const { return _inWater; }
    void SetInWater(bool value) { _inWater = value; }

    void HandleInput() override;
    void ProcessAbility() override;
    void InitializeAnimatorParameters() override;
    void UpdateAnimator() override;
    virtual void Swim();
    virtual void EnterWater();
    virtual void ExitWater();

protected:
    bool _inWater = false;
    /// Time left of the current stroke.
    float _swimTimer = 0.0f;
};

}  // namespace character
