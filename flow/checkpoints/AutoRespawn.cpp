/*
 * Takes a killed object out of play and brings it back, either on a timer or when its checkpoint
 * reports the player's respawn. Start caches the scripts, collider, renderer and start position,
 * and the timed path of Kill and Revive switches exactly these parts. Both methods choose their
 * path by the sign of AutoRespawnDuration, so it has to stay on the same side of zero between a
 * death and the revive.
 */
#include "flow/checkpoints/AutoRespawn.h"

#include "character/Health.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Instantiate.h"
#include "flow/sound/SoundManager.h"

namespace flow {

void AutoRespawn::Start() {
    _otherComponents = GetComponents<eng::MonoBehaviour>();
    _collider2D = GetComponent<eng::Collider2D>();
    _renderer = GetComponent<eng::Renderer>();
    _initialPosition = transform()->position();
}

void AutoRespawn::OnPlayerRespawn(eng::Ref<Checkpoint> /*checkpoint*/,
                                  eng::Ref<character::Character> /*player*/) {
    // The move comes before the respawn check, so an object can return to its start without being
    // revived.
    if (RepositionToInitOnPlayerRespawn) transform()->SetPosition(_initialPosition);
    if (!RespawnOnPlayerRespawn) return;
    // Health is revived first, so listeners of OnRevive run after it.
    if (const eng::Ref<character::Health> health = GetComponent<character::Health>(); health != nullptr) {
        health->Revive();
    }
    Revive();
}

void AutoRespawn::Update() {
    // With a death at time 10 and a duration of 3, the object returns on the first frame whose
    // time is past 13.
    if (_reviving && _timeOfDeath + AutoRespawnDuration < eng::Time::time()) Revive();
}

void AutoRespawn::Kill() {
    // A deactivated object gets no Update, so here only a direct call such as OnPlayerRespawn can
    // bring it back.
    if (AutoRespawnDuration <= 0.0f) {
        gameObject()->SetActive(false);
        return;
    }
    // This component stays on: its Update brings the object back.
    for (const eng::Ref<eng::MonoBehaviour>& component : _otherComponents) {
        eng::MonoBehaviour* script = component.Get();
        if (script != nullptr && script != this) script->SetEnabled(false);
    }
    if (eng::Collider2D* collider = _collider2D.Get()) collider->SetEnabled(false);
    if (eng::Renderer* renderer = _renderer.Get()) renderer->SetEnabled(false);
    _reviving = true;
    _timeOfDeath = eng::Time::time();
}

void AutoRespawn::Revive() {
    // A revive by the player's respawn ends a pending timed one, so the object comes back once.
    _reviving = false;
    if (AutoRespawnDuration <= 0.0f) {
        gameObject()->SetActive(true);
    } else {
        for (const eng::Ref<eng::MonoBehaviour>& component : _otherComponents) {
            if (eng::MonoBehaviour* script = component.Get()) script->SetEnabled(true);
        }
        if (eng::Collider2D* collider = _collider2D.Get()) collider->SetEnabled(true);
        if (eng::Renderer* renderer = _renderer.Get()) renderer->SetEnabled(true);
        InstantiateRespawnEffect();
        PlayRespawnSound();
    }
    OnRevive.Invoke();
}

void AutoRespawn::InstantiateRespawnEffect() {
    if (RespawnEffect == nullptr) return;
    const eng::Ref<eng::GameObject> effect =
        eng::Instantiate(RespawnEffect, transform()->position(), transform()->rotation());
    // Instantiate is given only a position and a rotation, so the scale is copied separately.
    effect->transform()->SetLocalScale(transform()->localScale());
}

void AutoRespawn::PlayRespawnSound() {
    if (RespawnSfx == nullptr) return;
    SoundManager::Instance()->PlaySound(RespawnSfx, transform()->position(), false);
}

}  // namespace flow
