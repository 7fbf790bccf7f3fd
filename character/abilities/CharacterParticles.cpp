/*
 * Compares the current movement state with the one state paired with each particle system, turning
 * emission on for a match and off otherwise. ProcessAbility sends the systems one by one through
 * HandleParticleSystem, which uses _stateLastFrame to tell a state that has just begun from one
 * that continues. That field is written after the last call, so a whole pass compares against the
 * same earlier state.
 */
#include "character/abilities/CharacterParticles.h"

#include "engine/particles/ParticleSystem.h"

namespace character {

namespace {
using Movements = CharacterStates::MovementStates;
}  // namespace

void CharacterParticles::ProcessAbility() {
    HandleParticleSystem(IdleParticles, Movements::Idle);
    HandleParticleSystem(WalkingParticles, Movements::Walking);
    HandleParticleSystem(CrouchingParticles, Movements::Crouching);
    HandleParticleSystem(CrawlingParticles, Movements::Crawling);
    HandleParticleSystem(DanglingParticles, Movements::Dangling);
    HandleParticleSystem(DashingParticles, Movements::Dashing);
    HandleParticleSystem(DivingParticles, Movements::Diving);
    HandleParticleSystem(GrippingParticles, Movements::Gripping);
    HandleParticleSystem(JetpackingParticles, Movements::Jetpacking);
    HandleParticleSystem(JumpingParticles, Movements::Jumping);
    HandleParticleSystem(LadderClimbingParticles, Movements::LadderClimbing);
    HandleParticleSystem(LookingUpParticles, Movements::LookingUp);
    HandleParticleSystem(PushingParticles, Movements::Pushing);
    HandleParticleSystem(RunningParticles, Movements::Running);
    HandleParticleSystem(WallClingingParticles, Movements::WallClinging);
    HandleParticleSystem(WallJumpingParticles, Movements::WallJumping);
    // Has to stay after the calls above: stored earlier, it would equal the current state and no
    // one-shot would be replayed. Going from Walking to Jumping, the first pass still finds
    // Walking here and plays JumpingParticles; the next finds Jumping and leaves it running.
    _stateLastFrame = _movement->CurrentState();
}

void CharacterParticles::HandleParticleSystem(eng::Ref<eng::ParticleSystem> system, Movements state) {
    eng::ParticleSystem* particles = system.Get();
    if (particles == nullptr) return;
    const Movements current = _movement->CurrentState();
    if (state == current) {
        if (!particles->main().loop && current != _stateLastFrame) {
            // Stopped first: a one-shot still playing from its last start would not restart.
            particles->Stop(true, eng::ParticleSystemStopBehavior::StopEmittingAndClear);
            particles->Clear();
            particles->Play();
        }
        particles->emission().enabled = true;
    } else {
        // Stops new particles only; nothing here clears those already emitted.
        particles->emission().enabled = false;
    }
}

}  // namespace character
