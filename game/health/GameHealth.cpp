/*
 * Resolves hits and deaths for game objects that carry health. A hit passes the immunity checks
 * and the optional dodge, changes CurrentHealth, then sends out its events, sound and visual
 * effects before testing for death. A dead player is handed to the level manager, while anything
 * else goes straight to Kill. Kill pays combo points and may heal the players between the base
 * class's BeginDeath and FinishDeath.
 */
#include "game/health/GameHealth.h"

#include "camera/extensions/Shake.h"
#include "character/Character.h"
#include "character/PointsEvent.h"
#include "character/SWDamageTakenEvent.h"
#include "character/TalonfieldController.h"
#include "combat/weapons/WeaponSounds.h"
#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Random.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/scene/Instantiate.h"
#include "engine/services/haptics/Handheld.h"
#include "flow/level/LevelManager.h"
#include "foundation/EventManager.h"
#include "foundation/EventRecords.h"
#include "foundation/ImageFlicker.h"
#include "game/progress/ComboManager.h"
#include "game/progress/UpgradeStats.h"

namespace game {

using character::CharacterTypes;
using Conditions = character::CharacterStates::CharacterConditions;

namespace {

// "chance >= draw" with the draw in [0, 1]: 0 succeeds only on a draw of exactly 0, 1 always.
bool ChanceSucceeds(float chance) { return chance >= eng::Random::value(); }

void SpawnAt(const eng::Ref<eng::GameObject>& prefab, const eng::Transform& at) {
    if (prefab != nullptr) eng::Instantiate(prefab, at.position(), at.rotation());
}

}  // namespace

void GameHealth::Initialization() {
    Health::Initialization();
    if (shieldObject != nullptr && shieldObject->activeSelf()) shieldObject->SetActive(false);
    // Anything already in the list is dropped, so without a modelRoot it stays empty and hits
    // cause no flicker.
    modelRenderers.clear();
    if (modelRoot != nullptr) modelRenderers = modelRoot->GetComponentsInChildren<eng::Renderer>(true);
}

void GameHealth::Damage(int damage, eng::Ref<eng::GameObject> instigator, float flickerDuration,
                        float invincibilityDuration) {
    if (Invulnerable) return;
    // Zero health blocks further hits only if InitialHealth is nonzero; an object set up with 0
    // can still be hit and reach the death step.
    if (CurrentHealth <= 0 && InitialHealth != 0) return;

    // Saved before the subtraction because the damage event reports health both before and after
    // the hit.
    const int previousHealth = CurrentHealth;
    // With health 10, damage 3 and armor 1 the upgraded path leaves 8, the plain one 7.
    if (useDamageUpgrades) {
        const eng::Ref<UpgradeStats> upgrades = UpgradeStats::Instance();
        if (ChanceSucceeds(upgrades->dodgeChance)) {
            eng::Debug::Log(DodgeLine, GetInstanceID());
            ComboManager::Instance()->ShowTextPopup(dodgeText);
            SpawnAt(dodgeEffect, *transform());
            return;
        }
        // Armour is added back without bounds.
        CurrentHealth = CurrentHealth - damage + upgrades->armor;
    } else {
        CurrentHealth -= damage;
    }
    // Listeners run before the clamp: health 2 minus damage 5 reads -3 here, while the damage
    // event below reports 0.
    OnHit.Invoke();
    if (CurrentHealth < 0) CurrentHealth = 0;

    // A duration of 0 skips both calls, so such a hit starts no invincibility.
    if (invincibilityDuration > 0.0f) {
        DamageDisabled();
        StartCoroutine(EnableDamageAfterDelay(invincibilityDuration));
    }

    // The damage value sent is the one passed in, before armour, so it can differ from the health
    // actually lost.
    foundation::EventManager::TriggerEvent(
        character::SWDamageTakenEvent(_character, instigator, static_cast<float>(CurrentHealth),
                                      static_cast<float>(damage), static_cast<float>(previousHealth)));

    if (_animator != nullptr) _animator->SetTrigger(DamageTrigger);
    PlayHitSfx();
    SpawnAt(DamageEffect, *transform());
    if (FlickerSpriteOnHit) {
        // The model's renderers only, not the base's single renderer.
        for (const eng::Ref<eng::Renderer>& renderer : modelRenderers) {
            StartCoroutine(foundation::ImageFlicker::Flicker(renderer, _initialColor, _flickerColor,
                                                             FlickerPeriod, flickerDuration));
        }
    }
    camera::Shake::Instance()->ShakeWithPreset(damageShakePreset);
    UpdateHealthBar(true);
    if (flashOnDamage) foundation::EventManager::TriggerEvent(foundation::FlashEvent(eng::Color(1, 0, 0, 1)));

    if (CurrentHealth > 0) return;
    CurrentHealth = 0;
    // The return keeps a player out of the direct Kill call below; the level manager takes over
    // from here.
    if (IsPlayerCharacter()) {
        flow::LevelManager::Instance()->KillPlayer(_character);
        return;
    }
    Kill();
}

void GameHealth::Kill() {
    BeginDeath();
    camera::Shake::Instance()->ShakeWithPreset(deathShakePreset);

    if (PointsWhenDestroyed != 0) {
        const eng::Ref<ComboManager> combo = ComboManager::Instance();
        // The combo window is refilled and marked active before the multiplier is raised. The
        // points below read the multiplier afterwards, so this kill already earns the raised rate:
        // 10 points at a resulting multiplier of 4 add 40.
        combo->timeLeft = combo->comboWindow;
        combo->comboActive = true;
        combo->DoubleMultiplier();
        foundation::EventManager::TriggerEvent(
            character::PointsEvent(character::PointsMethods::Add, PointsWhenDestroyed * combo->multiplier));
    }

    if (healOnKill) {
        const eng::Ref<UpgradeStats> upgrades = UpgradeStats::Instance();
        // A chance of 0.25 succeeds on draws up to and including 0.25. One draw decides for the
        // whole group, so either all players in the list are healed or none.
        if (ChanceSucceeds(upgrades->healOnKillChance)) {
            eng::Debug::Log(HealLine, GetInstanceID());
            ComboManager::Instance()->ShowTextPopup(healText);
            SpawnAt(healEffect, *transform());
            // A copy: a heal may change the level's players.
            const std::vector<eng::Ref<character::Character>> players =
                flow::LevelManager::Instance()->Players();
            for (const eng::Ref<character::Character>& player : players) {
                // GetHealth caps at the maximum and shows the bar.
                player->GetComponent<GameHealth>()->GetHealth(upgrades->healOnKillAmount, gameObject());
            }
        }
    }

    // Comes last so that the points and the heal, which still use this object and its transform,
    // run before the base class completes the death.
    FinishDeath();
}

void GameHealth::PlayHitSfx() { combat::WeaponSounds::PlaySoundAtTransform(damageSoundGroup, transform()); }

// An object without a character counts as a non-player, so its death goes through Kill.
bool GameHealth::IsPlayerCharacter() const {
    const character::Character* character = _character.Get();
    return character != nullptr && character->CharacterType == CharacterTypes::Player;
}

}  // namespace game
