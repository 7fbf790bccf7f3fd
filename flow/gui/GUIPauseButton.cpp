/*
 * Button presses and focus loss share one path that only raises a Pause event; the focus path
 * checks the game manager's Paused flag first, since a second Pause would resume the game.
 */
#include "flow/gui/GUIPauseButton.h"

#include "character/EngineEvent.h"
#include "engine/audio/AudioMixer.h"  // complete for the game manager's fields
#include "flow/GameManager.h"
#include "foundation/EventManager.h"

namespace flow {

void GUIPauseButton::PauseButtonAction() {
    foundation::EventManager::TriggerEvent(character::EngineEvent(character::EngineEventTypes::Pause));
}

void GUIPauseButton::OnApplicationFocus(bool focused) {
    if (focused) return;
    if (!GameManager::Instance()->Paused) PauseButtonAction();
}

}  // namespace flow
