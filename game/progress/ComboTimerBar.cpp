/*
 * Takes off each frame's share of the combo window, until Refill sets the fill back to 1.
 */
#include "game/progress/ComboTimerBar.h"

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "game/progress/ComboManager.h"

namespace game {

void ComboTimerBar::Start() {
    if (image.IsSet()) {
        image = GetComponent<eng::Image>();
    } else {
        eng::Debug::Log(NoImageLine, this);
    }
}

void ComboTimerBar::Update() {
    if (image == nullptr) return;
    // With a 2 s window, a 0.02 s frame removes 0.01 of the bar.
    image->SetFillAmount(image->fillAmount() -
                         eng::Time::deltaTime() / ComboManager::Instance()->comboWindow);
}

void ComboTimerBar::Refill() { image->SetFillAmount(1.0f); }

}  // namespace game
