#pragma once

#include <string>

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

namespace upgradetexts {
inline constexpr const char* kDefaultCardTitle = "Upgrade";
inline constexpr const char* kDefaultCardDescription = "Makes you stronger.";
}  // namespace upgradetexts

/// One card of the upgrade panel: choosing it applies its factors and bonuses to the level's upgrade
/// values, closes the panel and removes the card.
class UpgradeCard : public eng::MonoBehaviour {
    ENG_COMPONENT(UpgradeCard, eng::MonoBehaviour)
public:
    std::string title = upgradetexts::kDefaultCardTitle;
    eng::Ref<eng::Text> titleText;
    std::string description = upgradetexts::kDefaultCardDescription;
    eng::Ref<eng::Text> descriptionText;
    float movementSpeedFactor = 1.0f;
    float reloadTimeFactor = 1.0f;
    float timeBetweenUsesFactor = 1.0f;
    int healOnKillAmountBonus = 0;
    float healOnKillChanceBonus = 0.0f;
    float dodgeChanceBonus = 0.0f;
    int armorBonus = 0;
    int stompDamageBonus = 0;
    /// Replaces the glide flag.
    bool unlocksGlide = false;
    ENG_FIELDS(title, titleText, description, descriptionText, movementSpeedFactor, reloadTimeFactor,
               timeBetweenUsesFactor, healOnKillAmountBonus, healOnKillChanceBonus, dodgeChanceBonus,
               armorBonus, stompDamageBonus, unlocksGlide)
    ENG_MESSAGES(Choose)

    /// Bound to the card's button.
    void Choose();

protected:
    void Start() override;
};

}  // namespace game
