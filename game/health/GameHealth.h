#pragma once

#include <string>
#include <vector>

#include "character/Health.h"
#include "engine/core/Declare.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace game {

/// The game's health: the kit's health with the upgrade values taking part (a dodge chance and armour
/// on every hit, a chance to heal every player on a kill), a camera shake on every hit and on death,
/// a flicker of every renderer of the model, an optional red screen flash, the damage sound played as a
/// sound group, combo points on kills, and the shield object the shield pickup switches on.
///
/// Preconditions, like the kit's: the upgrade values exist for useDamageUpgrades and healOnKill, the
/// combo manager for kill points and popups, the shake extension for every hit, and every player of
/// the level carries a GameHealth; without them that step raises the engine's error and the rest of
/// that damage or kill does not run.
class GameHealth : public character::Health {
    ENG_COMPONENT(GameHealth, character::Health)
public:
    static constexpr const char* DefaultShakePreset = "Hit";
    static constexpr const char* DefaultDodgeText = "DODGE!";
    static constexpr const char* DefaultHealText = "HEAL!";
    static constexpr const char* DodgeLine = "GameHealth: the hit was dodged";
    static constexpr const char* HealLine = "GameHealth: the kill heals every player";

    /// Every renderer under modelRoot, filled at initialisation; these flicker on a hit.
    std::vector<eng::Ref<eng::Renderer>> modelRenderers;
    eng::Ref<eng::GameObject> modelRoot;
    /// Sound group played at the object on every hit; empty plays nothing.
    std::string damageSoundGroup;
    /// A kill may heal every player (the upgrade chance and amount).
    bool healOnKill = false;
    /// Hits go through the upgrades' dodge chance and armour.
    bool useDamageUpgrades = false;
    std::string dodgeText = DefaultDodgeText;
    eng::Ref<eng::GameObject> dodgeEffect;
    std::string healText = DefaultHealText;
    eng::Ref<eng::GameObject> healEffect;
    std::string damageShakePreset = DefaultShakePreset;
    std::string deathShakePreset = DefaultShakePreset;
    /// Switched off at initialisation; the shield pickup switches it on.
    eng::Ref<eng::GameObject> shieldObject;
    /// Raises a red FlashEvent on every hit.
    bool flashOnDamage = false;
    ENG_FIELDS(modelRenderers, modelRoot, damageSoundGroup, healOnKill, useDamageUpgrades, dodgeText,
               dodgeEffect, healText, healEffect, damageShakePreset, deathShakePreset, shieldObject,
               flashOnDamage)

    void Initialization() override;
    /// Without upgrades the kit's hit with the model's flicker, the shake, the sound group and the
    /// flash; with them a hit may be dodged (nothing but the popup and the dodge effect) and armour is
    /// added back (without bounds: health may pass its maximum).
    void Damage(int damage, eng::Ref<eng::GameObject> instigator, float flickerDuration,
                float invincibilityDuration) override;
    /// The kit's death with the death shake, the combo boost before the points and the heal on kill.
    void Kill() override;
    /// Plays damageSoundGroup at the object, once, full volume.
    void PlayHitSfx() override;

private:
    bool IsPlayerCharacter() const;
};

}  // namespace game
