/*
 * Delays the opening of a finish zone and sends its exit to a randomly drawn level.
 */
#include "game/components/RandomFinishLevel.h"

#include "engine/physics2d/Collider2D.h"
#include "flow/level/LevelManager.h"

namespace game {

void RandomFinishLevel::Initialization() {
    FinishLevel::Initialization();
    // The method is named by string, so renaming it means changing this text too.
    Invoke("EnableCollider", EnableColliderDelay);
}

void RandomFinishLevel::EnableCollider() {
    if (const eng::Ref<eng::Collider2D> collider = GetComponent<eng::Collider2D>(); collider != nullptr)
        collider->SetEnabled(true);
}

void RandomFinishLevel::GoToNextLevel() {
    flow::LevelManager::Instance()->GotoLevel(DrawLevelName(levelNames));
}

}  // namespace game
