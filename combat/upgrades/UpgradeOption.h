#pragma once

#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"  // complete for the serialised texts

namespace combat {

/// One choice of the upgrade panel: its button applies the option to the level's upgrade values and
/// closes the panel. Needs a registered upgrade panel.
class UpgradeOption : public eng::MonoBehaviour {
    ENG_COMPONENT(UpgradeOption, eng::MonoBehaviour)
public:
    static constexpr const char* DefaultName = "Upgrade";
    static constexpr const char* DefaultDescription = "Improves your character.";

    std::string OptionName = DefaultName;
    eng::Ref<eng::Text> NameText;
    std::string Description = DefaultDescription;
    eng::Ref<eng::Text> DescriptionText;
    // Factors on the three multipliers.
    float MovementSpeedMultiplier = 1.0f;
    float ReloadTimeMultiplier = 1.0f;
    float TimeBetweenUsesMultiplier = 1.0f;
    // Amounts added.
    int HealOnKillAmount = 0;
    float HealOnKillChance = 0.0f;
    float DodgeChance = 0.0f;
    int Armor = 0;
    /// Replaces the glide flag.
    bool GlideUnlocked = false;
    ENG_FIELDS(OptionName, NameText, Description, DescriptionText, MovementSpeedMultiplier,
               ReloadTimeMultiplier, TimeBetweenUsesMultiplier, HealOnKillAmount, HealOnKillChance,
               DodgeChance, Armor, GlideUnlocked)
    ENG_MESSAGES(Apply)

    /// The button's action: applies the option (never a stomp bonus) and closes the upgrade panel.
    virtual void Apply();

protected:
    void Start() override;
};

}  // namespace combat
