#pragma once

#include <vector>

#include "character/services/IAutoRespawn.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/runtime/Delegate.h"
#include "engine/math/Vector3.h"
#include "flow/checkpoints/IRespawnable.h"

namespace eng {
class Collider2D;
class GameObject;
class Renderer;
}  // namespace eng

namespace flow {

/// Brings a killed object back. With a positive AutoRespawnDuration a death only hides the object (its
/// scripts, collider and renderer off) and it comes back by itself after that many seconds; otherwise
/// a death deactivates it. Either way, an object assigned to a checkpoint is revived whenever the
/// player respawns there, whether it died or not.
class AutoRespawn : public eng::MonoBehaviour, public IRespawnable, public character::IAutoRespawn {
    ENG_COMPONENT(AutoRespawn, eng::MonoBehaviour)
public:
    // Respawn when the player respawns.
    /// Revive this object when the player respawns at its checkpoint.
    bool RespawnOnPlayerRespawn = true;
    /// Move back to the start position when the player respawns at its checkpoint.
    bool RepositionToInitOnPlayerRespawn = false;
    // Auto respawn after X seconds.
    /// Greater than 0: hide on kill and revive by itself after this many scaled seconds; 0 or less:
    /// deactivate on kill.
    float AutoRespawnDuration = 0.0f;
    /// Copied on every revive while AutoRespawnDuration is positive, with the object's local scale.
    eng::Ref<eng::GameObject> RespawnEffect;
    /// Played through the sound manager on every revive while AutoRespawnDuration is positive.
    eng::Ref<eng::AudioClip> RespawnSfx;
    ENG_FIELDS(RespawnOnPlayerRespawn, RepositionToInitOnPlayerRespawn, AutoRespawnDuration, RespawnEffect,
               RespawnSfx)

    /// Invoked at the end of every revive.
    eng::Delegate<> OnRevive;

    /// Back to the start position when asked; then, unless RespawnOnPlayerRespawn is off, the
    /// object's health is revived and the object itself.
    void OnPlayerRespawn(eng::Ref<Checkpoint> checkpoint, eng::Ref<character::Character> player) override;
    /// Deactivates the object, or hides it and starts the respawn timer (called by Health on death).
    void Kill() override;
    /// Activates the object, or shows it again with the respawn effect and sound; then OnRevive.
    virtual void Revive();
    /// Copies RespawnEffect at the object's pose with the object's local scale; nothing without one.
    virtual void InstantiateRespawnEffect();
    /// Plays RespawnSfx once at the object's position; nothing without one.
    virtual void PlayRespawnSound();

protected:
    /// Collects the object's scripts, collider and renderer, and the start position.
    void Start() override;
    /// Revives a hidden object on the first frame more than AutoRespawnDuration after its death.
    void Update() override;

    /// Every script component of the object, this one included.
    std::vector<eng::Ref<eng::MonoBehaviour>> _otherComponents;
    eng::Ref<eng::Collider2D> _collider2D;
    eng::Ref<eng::Renderer> _renderer;
    bool _reviving = false;
    float _timeOfDeath = 0.0f;
    eng::Vector3 _initialPosition = eng::Vector3::zero();
};

}  // namespace flow
