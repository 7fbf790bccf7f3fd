/*
 * Forwards the call to the level manager's singleton, which remembers the target level.
 */
#include "flow/level/NextLevelCaller.h"

#include "flow/level/LevelManager.h"

namespace flow {

void NextLevelCaller::GotoNextLevel() { LevelManager::Instance()->GotoNextLevel(); }

}  // namespace flow
