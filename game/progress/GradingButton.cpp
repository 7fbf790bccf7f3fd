/*
 * A click on the interactable button shows the grading's name, then hands its index to the scene's
 * selector, which blends and saves.
 */
#include "game/progress/GradingButton.h"

#include "engine/ui/Text.h"
#include "game/progress/GradingSelector.h"

namespace game {

void GradingButton::Start() {
    button = GetComponent<eng::Button>();
    const eng::Ref<GradingButton> self(this);
    button->onClick.AddListener([self] {
        if (self != nullptr) self->OnClick();
    });
}

void GradingButton::OnClick() {
    if (!button->IsInteractable()) return;
    ShowName();
    const eng::Ref<GradingSelector> selector = GradingSelector::Instance();
    // Set before ApplyBlended, which reads it and replaces an index outside the lookup table with
    // 0.
    selector->selectedIndex = index;
    selector->ApplyBlended();
}

void GradingButton::ShowName() {
    const eng::Ref<eng::Text> text = namePopup->GetComponent<eng::Text>();
    namePopup->SetActive(false);
    text->SetText(NamePrefix + gradingName);
    namePopup->SetActive(true);
}

}  // namespace game
