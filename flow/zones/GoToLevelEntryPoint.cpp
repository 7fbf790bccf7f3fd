#include "flow/zones/GoToLevelEntryPoint.h"

#include "engine/audio/AudioMixer.h"  // complete for the game manager's fields
#include "flow/GameManager.h"

namespace flow {

void GoToLevelEntryPoint::GoToNextLevel() {
    GameManager::Instance()->StorePointsOfEntry(LevelName, PointOfEntryIndex);
    FinishLevel::GoToNextLevel();
}

}  // namespace flow
