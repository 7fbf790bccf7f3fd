/*
 * Fills the option's texts at start. Apply copies the option's fields into an UpgradeChoice, hands
 * it to the upgrade values and then closes the upgrade panel.
 */
#include "combat/upgrades/UpgradeOption.h"

#include "character/services/IUpgradeValues.h"
#include "character/services/UpgradeValues.h"
#include "combat/services/IUpgradePanel.h"

namespace combat {

void UpgradeOption::Start() {
    if (NameText != nullptr) NameText->SetText(OptionName);
    if (DescriptionText != nullptr) DescriptionText->SetText(Description);
}

void UpgradeOption::Apply() {
    character::UpgradeChoice choice;
    // A factor of 1 changes nothing and 0.5 halves its multiplier, while the healing, dodge and
    // armour amounts are neutral at 0.
    choice.movementSpeedFactor = MovementSpeedMultiplier;
    choice.reloadTimeFactor = ReloadTimeMultiplier;
    choice.timeBetweenUsesFactor = TimeBetweenUsesMultiplier;
    choice.healOnKillAmount = HealOnKillAmount;
    choice.healOnKillChance = HealOnKillChance;
    choice.dodgeChance = DodgeChance;
    choice.armor = Armor;
    choice.glideUnlocked = GlideUnlocked;
    character::UpgradeValues::ApplyUpgrade(choice);
    // Without a registered panel this is the null-reference error.
    UpgradePanelSlot::Instance()->Close();
}

}  // namespace combat
