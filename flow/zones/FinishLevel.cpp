/*
 * Turns a granted zone use into a level change, with the destination step kept virtual so that
 * derived exits can prepare something before leaving.
 */
#include "flow/zones/FinishLevel.h"

#include "character/EngineEvent.h"
#include "flow/level/LevelManager.h"
#include "foundation/EventManager.h"
#include "foundation/LoadingSceneManager.h"

namespace flow {

void FinishLevel::TriggerButtonAction() {
    if (!CheckNumberOfUses()) return;
    ButtonActivatedZone::TriggerButtonAction();
    // Listeners run synchronously, so they have all returned before the level change is requested.
    foundation::EventManager::TriggerEvent(
        character::EngineEvent(character::EngineEventTypes::LevelComplete));
    GoToNextLevel();
    ActivateZone();
}

void FinishLevel::GoToNextLevel() {
    if (LevelManager::HasInstance()) {
        LevelManager::Instance()->GotoLevel(LevelName);
    } else {
        foundation::LoadingSceneManager::LoadScene(LevelName);
    }
}

}  // namespace flow
