#pragma once

namespace character {

/// One upgrade choice: factors on the three multipliers (1 leaves one unchanged), amounts added to the
/// additive values, and the glide flag that replaces the current one.
struct UpgradeChoice {
    float movementSpeedFactor = 1.0f;
    float reloadTimeFactor = 1.0f;
    float timeBetweenUsesFactor = 1.0f;
    int healOnKillAmount = 0;
    float healOnKillChance = 0.0f;
    float dodgeChance = 0.0f;
    int armor = 0;
    /// Only the upgrade panel's cards give a stomp bonus; the pickup's option leaves it 0.
    int extraStompDamage = 0;
    bool glideUnlocked = false;
};

/// The level's upgrade values as the character, combat and their abilities see them. The game layer's
/// upgrade statistics implement it; code below the game layer reaches it through UpgradeValues.
class IUpgradeValues {
public:
    virtual ~IUpgradeValues() = default;
    /// Factor on the character's target horizontal speed.
    virtual float MovementSpeedMultiplier() const = 0;
    /// Factor on a weapon's reload time.
    virtual float ReloadTimeMultiplier() const = 0;
    /// Factor on a weapon's time between uses.
    virtual float TimeBetweenUsesMultiplier() const = 0;
    /// Damage added to every stomp.
    virtual int ExtraStompDamage() const = 0;
    /// The glide ability may start only while this is true.
    virtual bool GlideUnlocked() const = 0;
    /// Multiplies the three multipliers by the choice's factors, adds its amounts and takes its glide
    /// flag. Nothing is clamped.
    virtual void ApplyUpgrade(const UpgradeChoice& choice) = 0;
};

}  // namespace character
