#include "game/progress/UpgradeStats.h"

#include "character/services/UpgradeValues.h"
#include "engine/core/StaticState.h"

namespace game {

namespace {

// Pinned: a reader holding the instance across a scene change reaches the old component's memory,
// never freed memory, and the accessor reads null once it is destroyed.
eng::Pinned<UpgradeStats>& Slot() {
    static eng::StaticState<eng::Pinned<UpgradeStats>> instance;
    return *instance;
}

}  // namespace

eng::Ref<UpgradeStats> UpgradeStats::Instance() { return Slot().ref(); }

void UpgradeStats::Awake() {
    Slot() = eng::Pinned<UpgradeStats>(this);
    character::UpgradeValues::Register(eng::Ref<UpgradeStats>(this));
    ResetStats();
}

void UpgradeStats::ResetStats() {
    movementSpeedMultiplier = 1.0f;
    reloadTimeMultiplier = 1.0f;
    timeBetweenUsesMultiplier = 1.0f;
    healOnKillAmount = 0;
    healOnKillChance = 0.0f;
    dodgeChance = 0.0f;
    armor = 0;
    glideUnlocked = false;
}

void UpgradeStats::ApplyUpgrade(const character::UpgradeChoice& choice) {
    movementSpeedMultiplier *= choice.movementSpeedFactor;
    reloadTimeMultiplier *= choice.reloadTimeFactor;
    timeBetweenUsesMultiplier *= choice.timeBetweenUsesFactor;
    healOnKillAmount += choice.healOnKillAmount;
    healOnKillChance += choice.healOnKillChance;
    dodgeChance += choice.dodgeChance;
    armor += choice.armor;
    extraStompDamage += choice.extraStompDamage;
    glideUnlocked = choice.glideUnlocked;
}

}  // namespace game
