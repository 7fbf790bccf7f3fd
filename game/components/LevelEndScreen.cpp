/*
 * Runs the end-of-level sequence: it hides the HUD, raises a fade-in, and loads a drawn level once
 * a delay has passed. The button and the automatic path both end in the same coroutine, which
 * reads the shared continueDelay.
 */
#include "game/components/LevelEndScreen.h"

#include "engine/core/Routine.h"
#include "engine/input/Input.h"
#include "flow/gui/GUIManager.h"
#include "foundation/EventManager.h"
#include "foundation/EventRecords.h"
#include "foundation/LoadingSceneManager.h"

namespace game {

void LevelEndScreen::Start() {
    flow::GUIManager::Instance()->SetHUDActive(false);
    foundation::EventManager::TriggerEvent(foundation::SWFadeInEvent(fadeInDuration));
    // With autoContinueDelay at 5, continueDelay also becomes 5 for a button press; 0.5 leaves it
    // alone.
    if (autoContinueDelay > 1.0f) {
        continueDelay = autoContinueDelay;
        StartCoroutine(LoadRandomLevel());
    }
}

void LevelEndScreen::Update() {
    if (eng::Input::GetButtonDown(ContinueButton)) Continue();
}

void LevelEndScreen::Continue() {
    foundation::EventManager::TriggerEvent(foundation::SWFadeOutEvent(continueDelay));
    StartCoroutine(LoadRandomLevel());
}

void LevelEndScreen::StopTargets() {
    if (firstTarget != nullptr) firstTarget->StopTarget();
    if (secondTarget != nullptr) secondTarget->StopTarget();
}

eng::Routine LevelEndScreen::LoadRandomLevel() {
    // Drawing first makes an empty list fail before the wait.
    const std::string name = DrawLevelName(levelNames);
    co_yield eng::WaitForSeconds{continueDelay};
    foundation::LoadingSceneManager::LoadScene(name);
}

}  // namespace game
