/*
 * Shows an upgrade's texts and, when chosen, packs the card's values into one UpgradeChoice for
 * UpgradeStats, then closes the panel and destroys itself.
 */
#include "game/upgrades/UpgradeCard.h"

#include "character/services/IUpgradeValues.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/progress/UpgradeStats.h"
#include "game/upgrades/UpgradePanel.h"

namespace game {

void UpgradeCard::Start() {
    if (titleText != nullptr) titleText->SetText(title);
    if (descriptionText != nullptr) descriptionText->SetText(description);
}

void UpgradeCard::Choose() {
    if (const eng::Ref<UpgradeStats> stats = UpgradeStats::Instance(); stats != nullptr) {
        // A card changes only what it was set up for: factors of 1 and bonuses of 0 leave their
        // values as they were, while two cards with a factor of 1.2 give 1.44.
        character::UpgradeChoice choice;
        choice.movementSpeedFactor = movementSpeedFactor;
        choice.reloadTimeFactor = reloadTimeFactor;
        choice.timeBetweenUsesFactor = timeBetweenUsesFactor;
        choice.healOnKillAmount = healOnKillAmountBonus;
        choice.healOnKillChance = healOnKillChanceBonus;
        choice.dodgeChance = dodgeChanceBonus;
        choice.armor = armorBonus;
        choice.extraStompDamage = stompDamageBonus;
        choice.glideUnlocked = unlocksGlide;
        stats->ApplyUpgrade(choice);
    }
    if (const eng::Ref<UpgradePanel> panel = UpgradePanel::Instance(); panel != nullptr) panel->Close();
    // Outside both checks, so the card goes even when no stats or panel is found.
    eng::Object::Destroy(gameObject());
}

}  // namespace game
