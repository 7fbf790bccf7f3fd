#include "game/components/RandomFinishLevel.h"

#include "engine/core/runtime/Containers.h"
#include "engine/math/Random.h"
#include "engine/physics2d/Collider2D.h"
#include "flow/LevelManager.h"

namespace game {

void RandomFinishLevel::Initialization() {
    FinishLevel::Initialization();
    Invoke("EnableCollider", EnableColliderDelay);
}

void RandomFinishLevel::EnableCollider() {
    if (const eng::Ref<eng::Collider2D> collider = GetComponent<eng::Collider2D>(); collider != nullptr)
        collider->SetEnabled(true);
}

void RandomFinishLevel::GoToNextLevel() {
    const int index = eng::Random::Range(0, static_cast<int>(levelNames.size()));
    flow::LevelManager::Instance()->GotoLevel(eng::At(levelNames, index));
}

}  // namespace game
