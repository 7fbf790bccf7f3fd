/*
 * Forwards a next-level request to the level manager instance.
 */
#include "flow/NextLevelCaller.h"

#include "flow/LevelManager.h"

namespace flow {

void NextLevelCaller::GotoNextLevel() { LevelManager::Instance()->GotoNextLevel(); }

}  // namespace flow
