/*
 * Runs a bomb from activation to its end. OnEnable calls Initialization, which resets the timer
 * and flags and arms the bomb; Update then adds up frame time and passes three marks: flicker,
 * explosion and end. Flags keep the first two from repeating within one activation. Destroy undoes
 * the changes to the renderer, so that the same object can be activated again.
 */
#include "combat/weapons/Bomb.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Instantiate.h"
#include "flow/sound/SoundManager.h"
#include "foundation/ImageFlicker.h"
#include "foundation/pools/PoolableObject.h"

namespace combat {

namespace {

constexpr std::string_view kColorProperty = "_Color";

}  // namespace

void Bomb::OnEnable() { Initialization(); }

void Bomb::Initialization() {
    // Cleared first, so the early return below leaves Update idle.
    _armed = false;
    if (DamageAreaCollider == nullptr) {
        eng::Debug::LogWarning(gameObject()->name() + std::string(kNoDamageAreaWarning), this);
        return;
    }
    DamageAreaCollider->SetIsTrigger(true);
    // Destroy leaves the area enabled, so a reused bomb has to switch it off here.
    DisableDamageArea();
    _renderer = GetComponent<eng::Renderer>();
    _hasColor = false;
    if (eng::Renderer* renderer = _renderer.Get()) {
        const eng::Ref<eng::Material> material = renderer->material();
        if (material != nullptr && material->HasProperty(kColorProperty)) {
            _initialColor = material->color();
            _hasColor = true;
        }
    }
    _poolableObject = GetComponent<foundation::PoolableObject>();
    if (foundation::PoolableObject* poolable = _poolableObject.Get()) poolable->LifeTime = 0.0f;
    _timeSinceStart = 0.0f;
    _flickering = false;
    _damageAreaActive = false;
    _armed = true;
}

void Bomb::Update() {
    if (!_armed) return;
    _timeSinceStart += eng::Time::deltaTime();
    // With the default times the flicker starts at 1 second and lasts 2 - 1 = 1 second, the
    // explosion comes at 2 and the end at 2 + 1 = 3.
    if (_timeSinceStart >= FlickerStartTime && Flicker && !_flickering && _renderer != nullptr) {
        StartCoroutine(foundation::ImageFlicker::Flicker(
            _renderer, _initialColor, FlickerColor, kFlickerSpeed, TimeBeforeExplosion - FlickerStartTime));
        _flickering = true;
    }
    if (_timeSinceStart >= TimeBeforeExplosion && !_damageAreaActive) {
        EnableDamageArea();
        if (_renderer != nullptr) _renderer->SetEnabled(false);
        InstantiateExplosionEffect();
        PlayExplosionSound();
        _damageAreaActive = true;
    }
    // A frame long enough to cross both marks explodes and ends the bomb in the same Update.
    if (_timeSinceStart >= TimeBeforeExplosion + DamageAreaActiveDuration) Destroy();
}

void Bomb::Destroy() {
    if (eng::Renderer* renderer = _renderer.Get()) {
        renderer->SetEnabled(true);
        // Written back only if Initialization found a colour property; otherwise _initialColor was
        // not read from this material.
        if (_hasColor) renderer->material()->SetColor(_initialColor);
    }
    _armed = false;
    if (foundation::PoolableObject* poolable = _poolableObject.Get()) {
        poolable->Destroy();
    } else {
        // Without a pool the bomb ends the same way: its object goes inactive, nothing is destroyed.
        gameObject()->SetActive(false);
    }
}

void Bomb::InstantiateExplosionEffect() {
    if (ExplosionEffect == nullptr) return;
    const eng::Ref<eng::GameObject> explosion =
        Instantiate(ExplosionEffect, transform()->position(), transform()->rotation());
    // The copy is made with position and rotation only, so the scale is carried over separately.
    explosion->transform()->SetLocalScale(transform()->localScale());
}

void Bomb::PlayExplosionSound() {
    if (ExplosionSfx == nullptr) return;
    flow::SoundManager::Instance()->PlaySound(ExplosionSfx, transform()->position(), false);
}

void Bomb::EnableDamageArea() { DamageAreaCollider->SetEnabled(true); }

void Bomb::DisableDamageArea() { DamageAreaCollider->SetEnabled(false); }

}  // namespace combat
