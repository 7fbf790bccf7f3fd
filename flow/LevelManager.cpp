/*
 * Keeps the current checkpoint and the next level's name, and reports the time elapsed since the
 * stored start. The remaining level-flow methods accept their calls and do nothing, apart from
 * Awake, which passes on to the singleton base.
 */
#include "flow/LevelManager.h"

#include "character/Character.h"
#include "flow/CameraController.h"

namespace flow {

// Placeholder bodies; the level flow fills them in.
std::chrono::system_clock::duration LevelManager::RunningTime() const {
    // The result is in the system clock's own ticks, so convert it with duration_cast before
    // reading it as seconds.
    return std::chrono::system_clock::now() - _started;
}
void LevelManager::SetCurrentCheckpoint(eng::Ref<Checkpoint> newCheckpoint) {
    CurrentCheckpoint = newCheckpoint;
}
void LevelManager::SetNextLevel(std::string levelName) { _nextLevel = std::move(levelName); }
void LevelManager::GotoNextLevel() {}
void LevelManager::GotoLevel(std::string) {}
void LevelManager::KillPlayer(eng::Ref<character::Character>) {}
void LevelManager::FreezeCharacters() {}
void LevelManager::UnFreezeCharacters() {}
void LevelManager::ToggleCharacterPause() {}
void LevelManager::ResetLevelTimer() {}
void LevelManager::Awake() { Singleton::Awake(); }
void LevelManager::InstantiatePlayableCharacters() {}
void LevelManager::Start() {}
void LevelManager::Initialization() {}
void LevelManager::CheckpointAssignment() {}
void LevelManager::LevelGUIStart() {}
void LevelManager::SpawnSingleCharacter() {}
void LevelManager::RegularSpawnSingleCharacter() {}
void LevelManager::SpawnMultipleCharacters() {}
void LevelManager::SetupNoGoingBack() {}
// The co_return is what makes this a coroutine; with an empty body the function would have no
// Routine to return.
eng::Routine LevelManager::GotoLevelCo(std::string) { co_return; }
eng::Routine LevelManager::KillPlayerCo() { co_return; }

}  // namespace flow
