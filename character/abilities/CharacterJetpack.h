#pragma once

#include <string>
#include <string_view>

#include "character/abilities/CharacterAbility.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "engine/particles/ParticleSystem.h"

namespace character {

/// Lifts the character at a constant upward speed while the jetpack button is held. Use burns fuel;
/// after a cooldown the tank refuels at half the burn rate. A tank run dry blocks the jetpack until
/// more than JetpackMinimumFuelAmount is back. The fuel is shown on the player's jetpack bar when the
/// scene has an interface manager; the exhaust emitter follows the character's facing.
class CharacterJetpack : public CharacterAbility {
    ENG_COMPONENT(CharacterJetpack, CharacterAbility)
public:
    static constexpr std::string_view kJetpackingParameter = "Jetpacking";
    static constexpr std::string_view kHelpText =
        "Add this component to a character and it'll be able to activate a jetpack and fly through the "
        "level. "
        "Here you can define the force to apply when jetpacking, the particle system to use, various fuel "
        "info, "
        "and optionnally what sound to play when the jetpack gets fully refueled.";

    /// Seconds moving platforms are ignored when taking off from one.
    float JetpackMovingPlatformCollisionOffDuration = 0.05f;
    /// Exhaust particles; they emit only while jetpacking.
    eng::Ref<eng::ParticleSystem> ParticleEmitter;
    /// Vertical speed set every frame while jetpacking.
    float JetpackForce = 2.5f;
    /// No fuel use, no refuel, no fuel bar.
    bool JetpackUnlimited = false;
    /// A full tank, in seconds of use.
    float JetpackFuelDuration = 5.0f;
    /// Seconds after use before refuelling starts.
    float JetpackRefuelCooldown = 1.0f;
    /// After running dry, the jetpack works again once the refuelled amount exceeds this.
    float JetpackMinimumFuelAmount = 0.2f;
    /// Played when the tank is full again.
    eng::Ref<eng::AudioClip> JetpackRefueledSfx;
    ENG_FIELDS(AbilityStartSfx, AbilityInProgressSfx, AbilityStopSfx, AbilityPermitted,
               JetpackMovingPlatformCollisionOffDuration, ParticleEmitter, JetpackForce, JetpackUnlimited,
               JetpackFuelDuration, JetpackRefuelCooldown, JetpackMinimumFuelAmount, JetpackRefueledSfx)

    float JetpackFuelDurationLeft() const { return _jetpackFuelDurationLeft; }
    void SetJetpackFuelDurationLeft(float value) { _jetpackFuelDurationLeft = value; }

    std::string HelpBoxText() override { return std::string(kHelpText); }
    void Initialization() override;
    void HandleInput() override;
    void ProcessAbility() override;
    void Flip() override;
    void ResetAbility() override;
    void InitializeAnimatorParameters() override;
    void UpdateAnimator() override;

    /// Called every frame while the button is held.
    virtual void JetpackStart();
    /// Ends a flight this jetpack started; anything else is left alone.
    virtual void JetpackStop();
    virtual void TurnJetpackElementsOff();
    virtual eng::Routine JetpackFuelBurn();
    virtual eng::Routine JetpackRefuel();
    virtual void UpdateFuelBar();
    virtual void PlayJetpackRefueledSfx();

protected:
    float _jetpackFuelDurationLeft = 0.0f;
    /// False after running dry until refuelled past the minimum.
    bool _stillFuelLeft = true;
    bool _refueling = false;
    /// Starts true, so the first main pass turns the elements off once and refuels the full tank.
    bool _jetpacking = true;
    /// The emitter's local position at initialisation.
    eng::Vector3 _initialPosition = eng::Vector3::zero();
    eng::WaitForSeconds _refuelCooldownWait{};
    /// The fuel burn sequence, while one runs.
    eng::Coroutine _fuelBurn;
};

}  // namespace character
