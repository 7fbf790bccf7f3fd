/*
 * Each frame the base label asks its subclass for the text and puts it on the Text found in Start.
 * The subclasses read one field of the current UpgradeStats through a member pointer, keep it in
 * shownValue and compose the text; the value's type, int or float, picks the Compose overload and
 * so the suffix.
 */
#include "game/progress/UpgradeStatLabels.h"

#include <utility>

#include "engine/core/runtime/NumberText.h"
#include "game/progress/UpgradeStats.h"

namespace game {

namespace {

// A value of the scene's UpgradeStats; without one the label shows the value after a reset.
template <class F>
F Read(F UpgradeStats::*field, F fallback) {
    // Looked up on each call, so a label follows the scene's current stats and keeps no pointer to
    // a destroyed object.
    const UpgradeStats* stats = UpgradeStats::Instance().Get();
    return stats != nullptr ? stats->*field : fallback;
}

std::string Compose(const char* prefix, int value) {
    return prefix + eng::FormatInt(value) + UpgradeStatLabel::IntegerSuffix;
}

std::string Compose(const char* prefix, float value) {
    return prefix + eng::FormatFloat(value) + UpgradeStatLabel::PercentSuffix;
}

}  // namespace

void UpgradeStatLabel::Start() { label = GetComponent<eng::Text>(); }

void UpgradeStatLabel::Update() {
    // Read even when there is no Text, so shownValue stays current.
    std::string text = ReadText();
    if (label != nullptr) label->SetText(std::move(text));
}

std::string ArmorLabel::ReadText() {
    shownValue = Read(&UpgradeStats::armor, 0);
    return Compose(Prefix, shownValue);
}

std::string DodgeChanceLabel::ReadText() {
    shownValue = Read(&UpgradeStats::dodgeChance, 0.0f);
    // A chance of 0.25 reads as 25%.
    return Compose(Prefix, shownValue * 100.0f);
}

std::string HealOnKillAmountLabel::ReadText() {
    shownValue = Read(&UpgradeStats::healOnKillAmount, 0);
    return Compose(Prefix, shownValue);
}

std::string HealOnKillChanceLabel::ReadText() {
    shownValue = Read(&UpgradeStats::healOnKillChance, 0.0f);
    return Compose(Prefix, shownValue * 100.0f);
}

std::string MovementSpeedLabel::ReadText() {
    shownValue = Read(&UpgradeStats::movementSpeedMultiplier, 1.0f);
    return Compose(Prefix, shownValue * 100.0f);
}

std::string FireRateLabel::ReadText() {
    shownValue = Read(&UpgradeStats::timeBetweenUsesMultiplier, 1.0f);
    // A multiplier of 1 gives 100% and 0.8 gives 120%; above 2 the result is negative.
    return Compose(Prefix, 200.0f - 100.0f * shownValue);
}

std::string ReloadTimeLabel::ReadText() {
    shownValue = Read(&UpgradeStats::reloadTimeMultiplier, 1.0f);
    return Compose(Prefix, shownValue * 100.0f);
}

}  // namespace game
