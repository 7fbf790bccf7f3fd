#pragma once

#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

/// Base of the labels that show one upgrade value: prefix, number, suffix on the Text of their own
/// object, refreshed every frame. A label whose object has no Text shows nothing.
class UpgradeStatLabel : public eng::MonoBehaviour {
    ENG_COMPONENT(UpgradeStatLabel, eng::MonoBehaviour)
public:
    /// After the integer values (armour, heal amount).
    static constexpr const char* IntegerSuffix = " HP";
    /// After the percentages.
    static constexpr const char* PercentSuffix = "%";

    eng::Ref<eng::Text> label;
    ENG_FIELDS(label)

protected:
    void Start() override;
    void Update() override;
    /// Reads the value (stored in shownValue) and returns the whole text.
    virtual std::string ReadText() = 0;
};

/// The labels showing an integer value as it is.
class IntegerUpgradeStatLabel : public UpgradeStatLabel {
    ENG_COMPONENT(IntegerUpgradeStatLabel, UpgradeStatLabel)
public:
    int shownValue = 0;
    ENG_FIELDS(label, shownValue)
};

/// The labels showing a fraction as a percentage.
class PercentUpgradeStatLabel : public UpgradeStatLabel {
    ENG_COMPONENT(PercentUpgradeStatLabel, UpgradeStatLabel)
public:
    float shownValue = 0.0f;
    ENG_FIELDS(label, shownValue)
};

class ArmorLabel : public IntegerUpgradeStatLabel {
    ENG_COMPONENT(ArmorLabel, IntegerUpgradeStatLabel)
public:
    static constexpr const char* Prefix = "Armor: ";

protected:
    std::string ReadText() override;
};

class DodgeChanceLabel : public PercentUpgradeStatLabel {
    ENG_COMPONENT(DodgeChanceLabel, PercentUpgradeStatLabel)
public:
    static constexpr const char* Prefix = "Dodge: ";

protected:
    std::string ReadText() override;
};

class HealOnKillAmountLabel : public IntegerUpgradeStatLabel {
    ENG_COMPONENT(HealOnKillAmountLabel, IntegerUpgradeStatLabel)
public:
    static constexpr const char* Prefix = "Heal on kill: ";

protected:
    std::string ReadText() override;
};

class HealOnKillChanceLabel : public PercentUpgradeStatLabel {
    ENG_COMPONENT(HealOnKillChanceLabel, PercentUpgradeStatLabel)
public:
    static constexpr const char* Prefix = "Heal chance: ";

protected:
    std::string ReadText() override;
};

class MovementSpeedLabel : public PercentUpgradeStatLabel {
    ENG_COMPONENT(MovementSpeedLabel, PercentUpgradeStatLabel)
public:
    static constexpr const char* Prefix = "Speed: ";

protected:
    std::string ReadText() override;
};

/// Shows 200 − 100 × the time-between-uses multiplier: a shorter wait reads as a higher rate.
class FireRateLabel : public PercentUpgradeStatLabel {
    ENG_COMPONENT(FireRateLabel, PercentUpgradeStatLabel)
public:
    static constexpr const char* Prefix = "Fire rate: ";

protected:
    std::string ReadText() override;
};

class ReloadTimeLabel : public PercentUpgradeStatLabel {
    ENG_COMPONENT(ReloadTimeLabel, PercentUpgradeStatLabel)
public:
    static constexpr const char* Prefix = "Reload time: ";

protected:
    std::string ReadText() override;
};

}  // namespace game
