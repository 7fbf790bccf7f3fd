/*
 * Writes combo and points texts to the Text on its own object and fires the animator trigger that
 * shows them.
 */
#include "game/progress/ComboPopup.h"

#include <utility>

#include "engine/core/runtime/NumberText.h"
#include "game/progress/ComboManager.h"

namespace game {

void ComboPopup::Awake() {
    // Every Show call uses these two, so Awake must have run first.
    text = GetComponent<eng::Text>();
    animator = GetComponent<eng::Animator>();
}

void ComboPopup::ShowMultiplier() {
    // Read from the live manager, which must exist and have stored its new multiplier before
    // calling.
    Show(MultiplierPrefix + eng::FormatInt(ComboManager::Instance()->multiplier) + MultiplierSuffix);
}

void ComboPopup::ShowPrimaryPoints(int value) { Show(PrimaryPointsPrefix + eng::FormatInt(value)); }

void ComboPopup::ShowSecondaryPoints(int value) { Show(SecondaryPointsPrefix + eng::FormatInt(value)); }

void ComboPopup::ShowText(const std::string& value) { Show(value); }

void ComboPopup::Show(std::string value) {
    text->SetText(std::move(value));
    animator->SetTrigger(ShowTrigger);
}

}  // namespace game
