/*
 * Changes the banked total in memory, then animates the level bar; the file gets the new total at
 * the next save.
 */
#include "game/progress/PointsBank.h"

#include "engine/math/Numeric.h"
#include "flow/GameManager.h"
#include "flow/gui/GUIManager.h"

namespace game {

void PointsBank::AddBankedPoints(int amount) {
    const eng::Ref<flow::GameManager> manager = flow::GameManager::Instance();
    manager->BankedPoints = eng::WrapAdd(manager->BankedPoints, amount);
    flow::GUIManager::Instance()->AnimateLevelProgress();
}

}  // namespace game
