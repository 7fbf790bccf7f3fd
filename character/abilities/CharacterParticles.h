/*
 * Declares the particle slots a character can fill and the remembered state that lets one-shot
 * systems be replayed. ProcessAbility ties each slot to its movement state and hands the pair to
 * HandleParticleSystem, which does the switching. The slots hold no state of their own, so the
 * pairing exists only in those calls.
 */
#pragma once

#include <string>
#include <string_view>

#include "character/abilities/CharacterAbility.h"
#include "engine/core/Ref.h"
#include "engine/particles/ParticleSystem.h"

namespace character {

/// One particle system per movement state, emitting only while the character is in that state. A
/// system that does not loop is replayed from the start each time its state begins.
class CharacterParticles : public CharacterAbility {
    ENG_COMPONENT(CharacterParticles, CharacterAbility)
public:
    static constexpr std::string_view kHelpText =
        "Add this component to a character and it'll let you define a number of particle systems that "
        "will emit while the character is in the corresponding state.";

    // A slot may stay unset, since HandleParticleSystem returns at once for a null reference. A
    // further slot needs its own call in ProcessAbility, or nothing will switch it.
    eng::Ref<eng::ParticleSystem> IdleParticles;
    eng::Ref<eng::ParticleSystem> WalkingParticles;
    eng::Ref<eng::ParticleSystem> CrouchingParticles;
    eng::Ref<eng::ParticleSystem> CrawlingParticles;
    eng::Ref<eng::ParticleSystem> DanglingParticles;
    eng::Ref<eng::ParticleSystem> DashingParticles;
    eng::Ref<eng::ParticleSystem> DivingParticles;
    eng::Ref<eng::ParticleSystem> GrippingParticles;
    eng::Ref<eng::ParticleSystem> JetpackingParticles;
    eng::Ref<eng::ParticleSystem> JumpingParticles;
    eng::Ref<eng::ParticleSystem> LadderClimbingParticles;
    eng::Ref<eng::ParticleSystem> LookingUpParticles;
    eng::Ref<eng::ParticleSystem> PushingParticles;
    eng::Ref<eng::ParticleSystem> RunningParticles;
    eng::Ref<eng::ParticleSystem> WallClingingParticles;
    eng::Ref<eng::ParticleSystem> WallJumpingParticles;
    ENG_FIELDS(AbilityStartSfx, AbilityInProgressSfx, AbilityStopSfx, AbilityPermitted, IdleParticles,
               WalkingParticles, CrouchingParticles, CrawlingParticles, DanglingParticles, DashingParticles,
               DivingParticles, GrippingParticles, JetpackingParticles, JumpingParticles,
               LadderClimbingParticles, LookingUpParticles, PushingParticles, RunningParticles,
               WallClingingParticles, WallJumpingParticles)

    std::string HelpBoxText() override { return std::string(kHelpText); }
    // An override has to keep storing the state at the end of the pass. Without that,
    // _stateLastFrame would go on differing from the current state and a non-looping system would
    // restart on every pass.
    void ProcessAbility() override;

    // Expects _stateLastFrame to hold the state of the previous pass and does not change it, so
    // the order of the calls within one pass does not matter.
    virtual void HandleParticleSystem(eng::Ref<eng::ParticleSystem> system,
                                      CharacterStates::MovementStates state);

protected:
    // Starts as Null, which no slot is paired with, so a one-shot for the state the character
    // begins in is played on the first pass.
    CharacterStates::MovementStates _stateLastFrame = CharacterStates::MovementStates::Null;
};

}  // namespace character
