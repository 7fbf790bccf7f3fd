/*
 * Carries an object's hit points through damage, death and revival. Damage lowers CurrentHealth
 * and, at zero, either hands a player to the level manager or calls Kill, which runs BeginDeath,
 * adds the points and ends in FinishDeath. From there a non-player reaches DestroyObject, at once
 * or after a delay. Revive undoes the death steps and runs Initialization again, so that method
 * serves both the start-up and each revival. Invulnerable is shared by the hit invincibility and
 * by death, and both make Damage return early.
 */
#include "character/Health.h"

#include <algorithm>

#include "character/Character.h"
#include "character/PointsEvent.h"
#include "character/SWDamageTakenEvent.h"
#include "character/TalonfieldController.h"
#include "character/services/CharacterServices.h"
#include "character/services/IAutoRespawn.h"
#include "character/services/IHealthBar.h"
#include "character/services/SceneManagerServices.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Instantiate.h"
#include "engine/services/haptics/Handheld.h"
#include "foundation/EventManager.h"
#include "foundation/ImageFlicker.h"

namespace character {

using Conditions = CharacterStates::CharacterConditions;

// The order matters: the colour is read from the renderer that Initialization finds.
void Health::Start() {
    Initialization();
    InitializeSpriteColor();
}

void Health::Initialization() {
    _character = GetComponent<Character>();

    if (const eng::Ref<eng::SpriteRenderer> sprite = GetComponent<eng::SpriteRenderer>(); sprite != nullptr) {
        _renderer = sprite;
    }
    // A renderer under the character's model wins over a sprite on the object itself; if the model
    // has none, the sprite stays in use.
    if (_character != nullptr && _character->CharacterModel != nullptr) {
        const eng::Ref<eng::Renderer> model =
            _character->CharacterModel->GetComponentInChildren<eng::Renderer>();
        if (model != nullptr) _renderer = model;
    }

    _animator = _character != nullptr && _character->CharacterAnimator != nullptr
                    ? _character->CharacterAnimator
                    : GetComponent<eng::Animator>();
    // Plain objects and simple enemies lack the trigger parameters; missing ones stay silent.
    if (_animator != nullptr) _animator->SetLogWarnings(false);

    _autoRespawn = GetComponent<IAutoRespawn>();
    _controller = GetComponent<TalonfieldController>();
    _healthBar = GetComponent<IHealthBar>();
    _collider2D = GetComponent<eng::Collider2D>();

    _initialPosition = transform()->position();
    _initialized = true;
    CurrentHealth = InitialHealth;
    DamageEnabled();
    UpdateHealthBar(false);
}

void Health::InitializeSpriteColor() {
    if (!FlickerSpriteOnHit || _renderer == nullptr) return;
    if (_renderer->material()->HasProperty(ColorProperty)) {
        _initialColor = _renderer->material()->GetColor(ColorProperty);
    }
}

void Health::ResetSpriteColor() {
    if (_renderer == nullptr) return;
    if (_renderer->material()->HasProperty(ColorProperty)) {
        _renderer->material()->SetColor(ColorProperty, _initialColor);
    }
}

void Health::Damage(int damage, eng::Ref<eng::GameObject> instigator, float flickerDuration,
                    float invincibilityDuration) {
    if (Invulnerable) return;
    // Keeps a dead object from dying again. An object with InitialHealth 0 stands at 0 from the
    // start, so the second test lets its first hit through to the death steps.
    if (CurrentHealth <= 0 && InitialHealth != 0) return;

    const int previousHealth = CurrentHealth;
    CurrentHealth -= damage;
    OnHit.Invoke();
    if (CurrentHealth < 0) CurrentHealth = 0;

    if (invincibilityDuration > 0.0f) {
        // Hits that arrive during this time are dropped, not saved up for later.
        DamageDisabled();
        StartCoroutine(EnableDamageAfterDelay(invincibilityDuration));
    }

    // The event carries the full damage, not the points really lost: a hit of 10 on 4 remaining
    // points reports current 0, damage 10 and previous 4.
    foundation::EventManager::TriggerEvent(
        SWDamageTakenEvent(_character, instigator, static_cast<float>(CurrentHealth),
                           static_cast<float>(damage), static_cast<float>(previousHealth)));

    if (_animator != nullptr) _animator->SetTrigger(DamageTrigger);
    PlayHitSfx();

    if (DamageEffect != nullptr) {
        eng::Instantiate(DamageEffect, transform()->position(), transform()->rotation());
    }
    if (FlickerSpriteOnHit && _renderer != nullptr) {
        // The flicker is given the colour captured at start-up, since the material's present
        // colour may belong to a flicker still running.
        StartCoroutine(foundation::ImageFlicker::Flicker(_renderer, _initialColor, _flickerColor,
                                                         FlickerPeriod, flickerDuration));
    }
    UpdateHealthBar(true);

    if (CurrentHealth > 0) return;
    CurrentHealth = 0;
    if (IsPlayer()) {
        // The level manager counts lives, respawns or ends the game, and calls Kill itself.
        if (const eng::Ref<ILevelManager> levelManager = SceneManagerServices::LevelManager();
            levelManager != nullptr) {
            levelManager->KillPlayer(_character);
        }
        // A player leaves here without Kill; calling it as well would run the death steps twice,
        // as the level manager calls it itself.
        return;
    }
    Kill();
}

// The points go out before FinishDeath, because that step runs the OnDeath listeners and may
// deactivate the object.
void Health::Kill() {
    BeginDeath();
    if (PointsWhenDestroyed != 0) {
        foundation::EventManager::TriggerEvent(PointsEvent(PointsMethods::Add, PointsWhenDestroyed));
    }
    FinishDeath();
}

void Health::BeginDeath() {
    if (VibrateOnDeath) eng::Handheld::Vibrate();
    // Kill does not change CurrentHealth, so after a direct call, as from the level bounds, this
    // flag and not the health test turns further hits away.
    DamageDisabled();

    if (DeathEffect != nullptr) {
        const eng::Ref<eng::GameObject> effect =
            eng::Instantiate(DeathEffect, transform()->position(), transform()->rotation());
        effect->transform()->SetLocalScale(transform()->localScale());
    }
}

void Health::FinishDeath() {
    if (_animator != nullptr) _animator->SetTrigger(DeathTrigger);

    if (TalonfieldController* controller = _controller.Get()) {
        if (CollisionsOffOnDeath) {
            controller->CollisionsOff();
            // Disabling the collider sends its trigger exits inside this call.
            if (eng::Collider2D* collider = _collider2D.Get()) collider->SetEnabled(false);
        }
        controller->ResetParameters();
        // Only exactly (0, 0) means no force.
        if (DeathForce.x != 0.0f || DeathForce.y != 0.0f) {
            // Gravity is switched on first, so a body that had it off can fall back after the
            // push.
            controller->GravityActive(true);
            controller->SetForce(DeathForce);
        }
    }

    // Listeners run before the condition changes, so they do not yet see the Dead state set below.
    OnDeath.Invoke();

    if (Character* character = _character.Get()) {
        character->ConditionState->ChangeState(Conditions::Dead);
        character->Reset();
        // A dead player stays where it is; its respawn is the level manager's.
        if (character->CharacterType == CharacterTypes::Player) return;
    }

    if (DelayBeforeDestruction > 0.0f) {
        // The method is looked up by name and must stay listed in ENG_MESSAGES; a rename has to
        // change the string, the list and the method together.
        Invoke("DestroyObject", DelayBeforeDestruction);
    } else {
        DestroyObject();
    }
}

// Reverses what FinishDeath did to the collider, controller and condition, then restores health.
// It does not reactivate an object that DestroyObject has deactivated.
void Health::Revive() {
    if (!_initialized) return;
    if (eng::Collider2D* collider = _collider2D.Get()) collider->SetEnabled(true);
    if (TalonfieldController* controller = _controller.Get()) {
        controller->CollisionsOn();
        // Drops what is left of the death force, which would otherwise push the revived object.
        controller->SetForce(eng::Vector2::zero());
        controller->ResetParameters();
    }
    if (Character* character = _character.Get()) character->ConditionState->ChangeState(Conditions::Normal);
    // This must come before Initialization, which captures the current position as the new initial
    // one; the other way round, the start position would be lost.
    if (RespawnAtInitialLocation) transform()->SetPosition(_initialPosition);

    Initialization();
    ResetSpriteColor();
    UpdateHealthBar(false);
    OnRevive.Invoke();
}

// The object is deactivated rather than freed, so its components and captured values remain for a
// later revival.
void Health::DestroyObject() {
    if (!DestroyOnDeath) return;
    if (IAutoRespawn* autoRespawn = _autoRespawn.Get()) {
        autoRespawn->Kill();
        return;
    }
    gameObject()->SetActive(false);
}

void Health::GetHealth(int health, eng::Ref<eng::GameObject> /*instigator*/) {
    // Healing past the maximum is cut off: 8 points plus 5 with a maximum of 10 gives 10.
    CurrentHealth = std::min(CurrentHealth + health, MaximumHealth);
    UpdateHealthBar(true);
}

void Health::PlayHitSfx() {
    if (DamageSfx == nullptr) return;
    if (const eng::Ref<ISfxPlayer> player = CharacterServices::SfxPlayer(); player != nullptr) {
        player->PlaySound(DamageSfx, transform()->position(), false);
    }
}

void Health::ResetHealthToMaxHealth() {
    CurrentHealth = MaximumHealth;
    UpdateHealthBar(false);
}

// OnEnable can call this before Start has found the bar and the character; both are then null and
// nothing is drawn. The show flag reaches only the object's own bar, not the interface.
void Health::UpdateHealthBar(bool show) {
    const float current = static_cast<float>(CurrentHealth);
    const float maximum = static_cast<float>(MaximumHealth);
    if (IHealthBar* bar = _healthBar.Get()) bar->UpdateBar(current, 0.0f, maximum, show);
    if (!IsPlayer()) return;
    if (const eng::Ref<IGUIManager> gui = SceneManagerServices::GUIManager(); gui != nullptr) {
        gui->UpdateHealthBar(current, 0.0f, maximum, _character->PlayerID);
    }
}

void Health::DamageDisabled() { Invulnerable = true; }

void Health::DamageEnabled() { Invulnerable = false; }

eng::Routine Health::EnableDamageAfterDelay(float delay) {
    co_yield eng::WaitForSeconds{delay};
    Invulnerable = false;
}

// Death leaves the object invulnerable, so enabling it again has to clear that flag along with
// refilling the health.
void Health::OnEnable() {
    CurrentHealth = InitialHealth;
    DamageEnabled();
    UpdateHealthBar(false);
}

// An object without a Character counts as a non-player, which sends crates and the like straight
// to Kill. A true result also guarantees that _character can be dereferenced, as UpdateHealthBar
// does.
bool Health::IsPlayer() const {
    const Character* character = _character.Get();
    return character != nullptr && character->CharacterType == CharacterTypes::Player;
}

}  // namespace character
