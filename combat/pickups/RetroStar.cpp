/*
 * Runs the base start, then looks for the active scene in the world-map progress and deactivates
 * the star if that record marks its StarID as collected.
 */
#include "combat/pickups/RetroStar.h"

#include <cstddef>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "flow/worldmap/WorldMapProgressManager.h"

namespace combat {

void RetroStar::Start() {
    Star::Start();
    DisableIfAlreadyCollected();
}

void RetroStar::DisableIfAlreadyCollected() {
    const std::string sceneName = eng::SceneManager::GetActiveScene().name();
    for (const flow::WorldMapScene& scene : flow::WorldMapProgressManager::Instance()->Scenes) {
        if (scene.SceneName != sceneName) continue;
        // An ID outside the record counts as not collected: with three entries, IDs -1 and 3 are
        // both skipped.
        if (StarID < 0 || static_cast<std::size_t>(StarID) >= scene.CollectedStars.size()) continue;
        if (scene.CollectedStars[static_cast<std::size_t>(StarID)]) {
            Disable();
            return;
        }
    }
}

void RetroStar::Disable() {
    // The expiry scheduled by Start would otherwise still show its effect and hide the parent.
    CancelInvoke(ExpireMethod);
    gameObject()->SetActive(false);
}

}  // namespace combat
