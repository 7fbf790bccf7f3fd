/*
 * Keeps a player's life in its scale instead of in a number. Damage halves a character whose
 * height differs from the recorded one and protects it for a moment, or else hands it to the level
 * manager. Kill then marks it dead and sends it upwards. Initialization must run before any change
 * of size, since Damage and ResetScale both rely on the scale it records.
 */
#include "combat/damage/ShrinkOnHitHealth.h"

#include "character/Character.h"
#include "character/CharacterStates.h"
#include "character/TalonfieldController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Instantiate.h"
#include "engine/services/haptics/Handheld.h"
#include "flow/level/LevelManager.h"
#include "foundation/ImageFlicker.h"

namespace combat {

namespace {
constexpr float kProtection = 0.5f;
constexpr float kFlickerPeriod = 0.05f;
}  // namespace

void ShrinkOnHitHealth::Initialization() {
    Health::Initialization();
    // Read after a Grow, the enlarged scale would count as normal and the next hit would kill.
    _initialScale = transform()->localScale();
}

void ShrinkOnHitHealth::Damage(int /*damage*/, eng::Ref<eng::GameObject> /*instigator*/,
                               float /*flickerDuration*/, float /*invincibilityDuration*/) {
    // The protection granted by the last shrink also covers the touches of the following steps.
    if (Invulnerable) return;
    // Spawned before the size is looked at, so a shrinking hit and a fatal one both show it.
    if (DamageEffect != nullptr)
        eng::Instantiate(DamageEffect, transform()->position(), transform()->rotation());
    // An exact comparison, which holds because doubling and halving cancel out without rounding:
    // from 1, Grow(2) gives 2, the first hit brings back 1 and the second one kills.
    if (transform()->localScale().y != _initialScale.y) {
        DamageDisabled();
        StartCoroutine(EnableDamageAfterDelay(kProtection));
        Shrink(2.0f);
        if (_renderer != nullptr) {
            // Blinks for as long as the protection lasts, so the player can see when it ends.
            StartCoroutine(foundation::ImageFlicker::Flicker(
                _renderer, _initialColor, eng::Color32(255, 20, 20, 255), kFlickerPeriod, kProtection));
        }
        return;
    }
    flow::LevelManager::Instance()->KillPlayer(_character);
}

void ShrinkOnHitHealth::Kill() {
    if (VibrateOnDeath) eng::Handheld::Vibrate();
    if (character::TalonfieldController* controller = _controller.Get()) {
        controller->SetForce(eng::Vector2::zero());
        controller->CollisionsOff();
    }
    if (eng::Collider2D* collider = _collider2D.Get()) collider->SetEnabled(false);
    if (character::Character* owner = _character.Get()) {
        owner->ConditionState->ChangeState(character::CharacterStates::CharacterConditions::Dead);
    }
    // Damage never lowers this number, so it is set here; DamageOnTouch leaves a health below 1
    // alone.
    CurrentHealth = 0;
    if (character::TalonfieldController* controller = _controller.Get()) {
        controller->ResetParameters();
        // Set last, after the reset and with collisions already off, so the hop starts from a
        // clean state and passes through the level.
        controller->SetForce(eng::Vector2(0.0f, 20.0f));
    }
}

void ShrinkOnHitHealth::Grow(float factor) { transform()->SetLocalScale(transform()->localScale() * factor); }

void ShrinkOnHitHealth::Shrink(float factor) {
    transform()->SetLocalScale(transform()->localScale() / factor);
}

void ShrinkOnHitHealth::ResetScale() { transform()->SetLocalScale(_initialScale); }

}  // namespace combat
