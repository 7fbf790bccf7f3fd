#pragma once

#include "character/services/IUpgradeValues.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

/// Below every component that reads or changes the upgrade values (the lowest of those, the input
/// manager and the camera rig, run at -100), so the values are registered and reset before any Awake,
/// Start or Update of the scene touches them.
inline constexpr int kUpgradeStatsExecOrder = -1000;

/// The upgrade values of the level being played: three multipliers, five additive values and the glide
/// flag. They live as long as the scene; Awake resets them (all but the stomp bonus, which keeps the
/// scene's value) and nothing saves them. One per scene; it registers itself with the character
/// layer's upgrade-values slot as it wakes.
class UpgradeStats : public eng::MonoBehaviour, public character::IUpgradeValues {
    ENG_COMPONENT(UpgradeStats, eng::MonoBehaviour, eng::ExecOrder(kUpgradeStatsExecOrder))
public:
    // Multipliers.
    float movementSpeedMultiplier = 1.0f;
    float reloadTimeMultiplier = 1.0f;
    float timeBetweenUsesMultiplier = 1.0f;
    // Upgrades.
    int healOnKillAmount = 0;
    /// Chance (0..1) that a kill heals the players.
    float healOnKillChance = 0.0f;
    /// Chance (0..1) that a hit on the player is dodged; 1 or more dodges every hit.
    float dodgeChance = 0.0f;
    /// Added back to health on every hit that is not dodged.
    int armor = 0;
    /// Not reset: keeps the value stored with the scene.
    int extraStompDamage = 0;
    bool glideUnlocked = false;
    ENG_FIELDS(movementSpeedMultiplier, reloadTimeMultiplier, timeBetweenUsesMultiplier, healOnKillAmount,
               healOnKillChance, dodgeChance, armor, extraStompDamage, glideUnlocked)

    /// The current scene's component; null before it has woken and once it is destroyed.
    static eng::Ref<UpgradeStats> Instance();

    /// The three multipliers to 1, the four other additive values to 0, the glide locked.
    void ResetStats();

    float MovementSpeedMultiplier() const override { return movementSpeedMultiplier; }
    float ReloadTimeMultiplier() const override { return reloadTimeMultiplier; }
    float TimeBetweenUsesMultiplier() const override { return timeBetweenUsesMultiplier; }
    int ExtraStompDamage() const override { return extraStompDamage; }
    bool GlideUnlocked() const override { return glideUnlocked; }
    /// The one write of every upgrade choice: multiplies, adds, and sets the glide flag to the choice's.
    void ApplyUpgrade(const character::UpgradeChoice& choice) override;

protected:
    void Awake() override;
};

}  // namespace game
