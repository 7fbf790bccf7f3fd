/*
 * Runs one level from spawn to exit. Awake creates the players; Start sorts the checkpoints,
 * places the players, hands respawnable objects to checkpoints and then announces the level start.
 * A death goes through KillPlayer, and with a single player a coroutine then either leads to the
 * game-over scene or respawns that player at CurrentCheckpoint. Leaving goes through GotoLevel,
 * whose coroutine waits for the fade before loading. The steps share the spawned player list, the
 * sorted checkpoint list and the start time, so the order of the calls in Start matters.
 */
#include "flow/level/LevelManager.h"

#include <algorithm>
#include <optional>
#include <string>

#include "character/Character.h"
#include "character/CharacterStates.h"
#include "character/EngineEvent.h"
#include "character/Health.h"
#include "character/PointsEvent.h"
#include "character/WallClingingOverride.h"
#include "character/abilities/CharacterPause.h"
#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Time.h"
#include "engine/core/runtime/Containers.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "flow/GameManager.h"
#include "flow/camera/CameraController.h"
#include "flow/checkpoints/IRespawnable.h"
#include "flow/gui/GUIManager.h"
#include "flow/level/KillPlayerOnTouch.h"
#include "flow/services/ObjectPoolService.h"
#include "foundation/EventManager.h"
#include "foundation/EventRecords.h"
#include "foundation/GameEventNames.h"
#include "foundation/LoadingSceneManager.h"
#include "foundation/TimeEvents.h"

namespace flow {

using character::EngineEvent;
using character::EngineEventTypes;
using foundation::EventManager;

namespace {

// The game-over slow motion: a quarter speed for five seconds, eased in.
constexpr float kGameOverTimeScale = 0.25f;
constexpr float kGameOverSlowMotionDuration = 5.0f;
constexpr float kGameOverLerpSpeed = 2.0f;
// Scaled seconds before the game-over fade, and between the fade and the game-over scene.
constexpr float kGameOverFadeDelay = 1.0f;
constexpr float kGameOverScreenDuration = 5.0f;

// Reduces a position to the one coordinate that orders the checkpoints, so sorting and object
// assignment compare along the same axis.
float OnAxis(const eng::Vector3& position, CheckpointsAxis axis) {
    switch (axis) {
        case CheckpointsAxis::X:
            return position.x;
        case CheckpointsAxis::Y:
            return position.y;
        case CheckpointsAxis::Z:
            return position.z;
    }
    // Reached only when the value matches none of the cases above; x then serves as the fallback.
    return position.x;
}

// The scene name is both the level title shown in the GUI and the key under which a stored point
// of entry is looked up.
std::string ActiveSceneName() { return eng::SceneManager::GetActiveScene().name(); }

}  // namespace

// Measured on the system clock, so slow motion and a paused time scale do not stop it. It restarts
// at initialization, at each single-player respawn and on ResetLevelTimer.
std::chrono::system_clock::duration LevelManager::RunningTime() const {
    return std::chrono::system_clock::now() - _started;
}

// The players are created here rather than in Start, because Start gives up at once when the list
// is still empty. They stand at the origin until Start spawns them.
void LevelManager::Awake() {
    Singleton::Awake();
    InstantiatePlayableCharacters();
}

void LevelManager::InstantiatePlayableCharacters() {
    _players.clear();
    // Only read: a scene without a game manager has no persistent character, and creating one here
    // would make it the run's game manager before the scene's own has woken.
    const eng::Ref<GameManager> gameManager = GameManager::FindInstance();
    const eng::Ref<character::Character> persistent =
        gameManager != nullptr ? gameManager->PersistentCharacter : eng::Ref<character::Character>();
    // A persistent character replaces the whole PlayableCharacters list, so the level then has
    // exactly one player and takes the single-player path in Start.
    if (persistent != nullptr) {
        const eng::Ref<character::Character> clone =
            eng::Instantiate(persistent, eng::Vector3(0.0f, 0.0f, 0.0f), eng::Quaternion::identity());
        // Gives the copy the source's exact name; with several players the name is later extended
        // by the player id.
        clone->SetName(persistent->name());
        _players.push_back(clone);
        return;
    }
    for (const eng::Ref<character::Character>& prefab : PlayableCharacters) {
        const eng::Ref<character::Character> clone =
            eng::Instantiate(prefab, eng::Vector3(0.0f, 0.0f, 0.0f), eng::Quaternion::identity());
        clone->SetName(prefab->name());
        _players.push_back(clone);
        // A wrong type only logs a warning; the clone is already in the list and is spawned like
        // the others. KillPlayerOnTouch, however, reacts only to characters of type Player.
        if (prefab->CharacterType != character::CharacterTypes::Player) {
            eng::Debug::LogWarning("The playable character " + prefab->name() + " is not of type Player.",
                                   this);
        }
    }
}

void LevelManager::Start() {
    // Without players nothing below runs: no checkpoint is collected, no timer is set and neither
    // LevelStart nor Load is sent.
    if (_players.empty()) return;
    // Has to precede spawning and CheckpointAssignment, as both rely on the sorted checkpoints and
    // on CurrentCheckpoint.
    Initialization();
    LevelGUIStart();
    if (_players.size() == 1) {
        SpawnSingleCharacter();
        // Follows the spawn because the blocker is placed relative to the player's position at
        // that moment. Only single-player levels get one.
        SetupNoGoingBack();
    } else {
        SpawnMultipleCharacters();
    }
    CheckpointAssignment();
    // Sent last, so listeners find the players placed and the respawnable objects already
    // assigned.
    EventManager::TriggerEvent(EngineEvent(EngineEventTypes::LevelStart));
    EventManager::TriggerEvent(foundation::SWGameEvent(foundation::GameEventNames::Load));
}

void LevelManager::Initialization() {
    _levelCameraController = eng::Object::FindObjectOfType<CameraController>();
    _started = std::chrono::system_clock::now();
    GameManager::Instance()->SetPoints(0);

    _checkpoints = eng::Object::FindObjectsOfType<Checkpoint>();
    // Stable: checkpoints at the same coordinate keep their scene order, in both directions.
    const CheckpointsAxis axis = CheckpointAttributionAxis;
    // Sorts into the order of travel. Checkpoints at x 30, 10 and 20 become 10, 20, 30 when
    // ascending and 30, 20, 10 otherwise, so the front is where the level begins.
    if (CheckpointAttributionDirection == CheckpointDirections::Ascending) {
        std::stable_sort(_checkpoints.begin(), _checkpoints.end(), [axis](const auto& a, const auto& b) {
            return OnAxis(a->transform()->position(), axis) < OnAxis(b->transform()->position(), axis);
        });
    } else {
        std::stable_sort(_checkpoints.begin(), _checkpoints.end(), [axis](const auto& a, const auto& b) {
            return OnAxis(a->transform()->position(), axis) > OnAxis(b->transform()->position(), axis);
        });
    }
    // The first checkpoint in travel order is the initial respawn point; without checkpoints the
    // reference is null, which the single-player spawn and respawn both check.
    CurrentCheckpoint = _checkpoints.empty() ? eng::Ref<Checkpoint>() : _checkpoints.front();
}

void LevelManager::LevelGUIStart() {
    // The fade-in is skipped along with the title when the scene has no GUI manager.
    if (!GUIManager::HasInstance()) return;
    GUIManager::Instance()->SetLevelName(ActiveSceneName());
    EventManager::TriggerEvent(foundation::SWFadeInEvent(IntroFadeDuration));
}

void LevelManager::SpawnSingleCharacter() { RegularSpawnSingleCharacter(); }

// A point of entry stored for this scene takes precedence over the checkpoint. With neither one,
// the player stays where it was instantiated.
void LevelManager::RegularSpawnSingleCharacter() {
    const eng::Ref<character::Character> player = eng::At(_players, 0);
    const std::optional<PointsOfEntryStorage> entry =
        GameManager::Instance()->GetPointsOfEntry(ActiveSceneName());
    if (entry.has_value()) {
        // A stored index outside this level's entry points is the level's error: it raises here.
        player->RespawnAt(eng::At(PointsOfEntry, entry->PointOfEntryIndex),
                          character::FacingDirections::Right);
        return;
    }
    if (CurrentCheckpoint != nullptr) CurrentCheckpoint->SpawnPlayer(player);
}

// Hands out checkpoints in travel order, one per player, until the last is reached. With two
// checkpoints and three players, the first player gets index 0 and the other two share index 1.
void LevelManager::SpawnMultipleCharacters() {
    int checkpointIndex = 0;
    int playerNumber = 1;
    // A level for several players needs a checkpoint: without one the access below raises.
    const std::vector<eng::Ref<character::Character>> players = _players;
    for (const eng::Ref<character::Character>& player : players) {
        // Numbers start at 1 and follow list order. Since input managers are linked by player id,
        // the resulting ids have to match theirs.
        if (AutoAttributePlayerIDs) {
            player->SetPlayerID(std::string(PlayerIDPrefix) + std::to_string(playerNumber));
        }
        // Comes after the id assignment because the name ends in PlayerID.
        player->SetName(player->name() + PlayerNameSeparator + player->PlayerID);
        // True while at least one more checkpoint follows the current index, so the index can
        // advance without passing the end.
        const bool another = static_cast<std::size_t>(checkpointIndex) + 1 < _checkpoints.size();
        if (another && _checkpoints[static_cast<std::size_t>(checkpointIndex)] != nullptr) {
            _checkpoints[static_cast<std::size_t>(checkpointIndex)]->SpawnPlayer(player);
            ++checkpointIndex;
        } else {
            // The last checkpoint is shared by the remaining players.
            eng::At(_checkpoints, checkpointIndex)->SpawnPlayer(player);
        }
        ++playerNumber;
    }
}

// Ties each respawnable object to one checkpoint at most. Objects lying before the first
// checkpoint in the direction of travel stay unassigned.
void LevelManager::CheckpointAssignment() {
    const CheckpointsAxis axis = CheckpointAttributionAxis;
    const bool ascending = CheckpointAttributionDirection == CheckpointDirections::Ascending;
    for (const eng::Ref<IRespawnable>& respawnable : eng::Object::FindObjectsOfType<IRespawnable>()) {
        // The interface offers no transform, so the object is cast to its component side to obtain
        // a position; one that is not a component is skipped.
        const auto* component = dynamic_cast<eng::Component*>(respawnable.Get());
        if (component == nullptr) continue;
        const float position = OnAxis(component->transform()->position(), axis);
        // The nearest checkpoint behind the object, walking from the far end of the level.
        for (auto it = _checkpoints.rbegin(); it != _checkpoints.rend(); ++it) {
            // Ascending with checkpoints at 0, 10 and 20 and an object at 14: 20 gives -6 and is
            // skipped, 10 gives 4 and is taken. An object exactly at a checkpoint has distance 0
            // and belongs to it.
            const float distance = position - OnAxis((*it)->transform()->position(), axis);
            if (ascending ? distance < 0.0f : distance > 0.0f) continue;
            (*it)->AssignObjectToCheckpoint(respawnable);
            break;
        }
    }
}

// Builds an invisible-by-construction collider object that trails the player on the side it came
// from. It is assembled in code, so the scene needs no object for it.
void LevelManager::SetupNoGoingBack() {
    if (OneWayLevelDirection == FollowModes::None) return;

    const eng::Ref<eng::GameObject> blocker = eng::GameObject::Create(NoGoingBackName);
    // A negative result means the name is unknown; the blocker is still built, but collides by the
    // rules of the default layer.
    if (const int layer = eng::LayerMask::NameToLayer(NoGoingBackLayerName); layer >= 0) {
        blocker->SetLayer(layer);
    } else {
        eng::Debug::LogWarning("No layer named " + std::string(NoGoingBackLayerName) +
                                   ": the one-way blocker stays on the default layer.",
                               this);
    }

    const eng::Ref<eng::Transform> target = eng::At(_players, 0)->transform();
    eng::Vector3 position = target->position();
    // Half the blocker's size is added so that the gap is measured from its near edge, not its
    // centre. With a distance of 10 and a width of 2, the centre sits 11 units from the player.
    const float alongX = NoGoingBackDistance + NoGoingBackSize.x / 2.0f;
    const float alongY = NoGoingBackDistance + NoGoingBackSize.y / 2.0f;
    switch (OneWayLevelDirection) {
        case FollowModes::FromLeft:
            position.x -= alongX;
            break;
        case FollowModes::FromRight:
            position.x += alongX;
            break;
        case FollowModes::FromTop:
            position.y += alongY;
            break;
        case FollowModes::FromBottom:
            position.y -= alongY;
            break;
        case FollowModes::None:
            break;
    }
    blocker->transform()->SetPosition(position);

    // Keeps the blocker from serving as a wall the player can cling to.
    blocker->AddComponent<character::WallClingingOverride>()->CanWallClingToThis = false;
    blocker->AddComponent<eng::BoxCollider2D>()->SetSize(NoGoingBackSize);
    // The follower receives the same distance and size that set the start position above; changing
    // only one of the two would make the blocker shift once following begins.
    _noGoingBack = blocker->AddComponent<OneWayFollower>();
    _noGoingBack->Distance = NoGoingBackDistance;
    _noGoingBack->Target = target;
    _noGoingBack->FollowMode = OneWayLevelDirection;
    _noGoingBack->ObjectWidth = NoGoingBackSize.x;
    _noGoingBack->ObjectHeight = NoGoingBackSize.y;
    _noGoingBack->BoundsMargin = NoGoingBackBoundsDistance;
    // Only the value 1 makes contact deadly; with any other value the blocker is just a collider.
    if (OneWayLevelKillMode == 1) blocker->AddComponent<KillPlayerOnTouch>();
}

void LevelManager::ResetLevelTimer() { _started = std::chrono::system_clock::now(); }

void LevelManager::SetCurrentCheckpoint(eng::Ref<Checkpoint> newCheckpoint) {
    CurrentCheckpoint = newCheckpoint;
}

void LevelManager::SetNextLevel(std::string levelName) { _nextLevel = std::move(levelName); }

// GotoLevel takes the name by value, so clearing the member afterwards does not affect the running
// transition. If no next level was set, the name is empty and the default scene loads.
void LevelManager::GotoNextLevel() {
    GotoLevel(_nextLevel);
    _nextLevel.clear();
}

// LevelEnd and Save go out before the coroutine is started, so listeners hear of them ahead of the
// scene load.
void LevelManager::GotoLevel(std::string levelName) {
    EventManager::TriggerEvent(EngineEvent(EngineEventTypes::LevelEnd));
    EventManager::TriggerEvent(foundation::SWGameEvent(foundation::GameEventNames::Save));
    if (GUIManager::HasInstance()) EventManager::TriggerEvent(foundation::SWFadeOutEvent(OutroFadeDuration));
    StartCoroutine(GotoLevelCo(std::move(levelName)));
}

// The name is a by-value parameter because the coroutine outlives the call that started it.
eng::Routine LevelManager::GotoLevelCo(std::string levelName) {
    // Loops over a copy, so a change to the player list during Disable cannot invalidate the
    // iteration.
    for (const eng::Ref<character::Character>& player : std::vector(_players)) player->Disable();
    // Frozen time would never end the wait: leave at once.
    if (eng::Time::timeScale() > 0.0f) co_yield eng::WaitForSeconds{OutroFadeDuration};
    // The next scene starts unpaused.
    EventManager::TriggerEvent(EngineEvent(EngineEventTypes::UnPause));
    foundation::LoadingSceneManager::LoadScene(levelName.empty() ? std::string(DefaultSceneName) : levelName);
}

// Shared entry for kill sources. A character without Health is ignored, and one without a
// condition state skips the check for being already dead.
void LevelManager::KillPlayer(eng::Ref<character::Character> player) {
    const eng::Ref<character::Health> health = player->GetComponent<character::Health>();
    if (health == nullptr) return;
    // Dead until respawned: a second kill source during the respawn delay changes nothing.
    if (player->ConditionState != nullptr &&
        player->ConditionState->CurrentState() == character::CharacterStates::CharacterConditions::Dead) {
        return;
    }
    // Precedes the event, so PlayerDeath listeners run after the kill has been applied.
    health->Kill();
    EventManager::TriggerEvent(EngineEvent(EngineEventTypes::PlayerDeath));
    // Several players: the multiplayer manager decides how such a level ends.
    if (_players.size() > 1) return;
    StartCoroutine(KillPlayerCo());
}

// Handles the single-player aftermath: lives are settled first, then comes either the game-over
// sequence, which ends in a scene load, or the delayed respawn.
eng::Routine LevelManager::KillPlayerCo() {
    // The spawned list, not the prefab list: a persistent character fills only the former.
    if (_players.empty()) co_return;

    const eng::Ref<GameManager> gameManager = GameManager::Instance();
    // A maximum of 0 turns life counting off: no life is taken, GameOver is never sent from here
    // and each death leads to a respawn.
    if (gameManager->MaximumLives > 0) {
        gameManager->LoseLife();
        if (gameManager->CurrentLives <= 0) {
            EventManager::TriggerEvent(EngineEvent(EngineEventTypes::GameOver));
            // Holds its own copy of the scene name, since it is used again only after two waits.
            if (const std::string gameOverScene = gameManager->GameOverScene; !gameOverScene.empty()) {
                EventManager::TriggerEvent(foundation::SWTimeScaleEvent(
                    foundation::TimeScaleMethods::SetFor, kGameOverTimeScale, kGameOverSlowMotionDuration,
                    true, kGameOverLerpSpeed, false));
                co_yield eng::WaitForSeconds{kGameOverFadeDelay};
                EventManager::TriggerEvent(foundation::SWFadeOutEvent(OutroFadeDuration));
                if (GameOverScreen != nullptr) GameOverScreen->SetActive(true);
                co_yield eng::WaitForSeconds{kGameOverScreenDuration};
                // Checked again because the screen object may have been destroyed during the wait.
                if (GameOverScreen != nullptr) GameOverScreen->SetActive(false);
                // Pooled objects are returned before the scene changes; the pool service is
                // optional.
                if (const eng::Ref<IObjectPool> pool = ObjectPoolService::Get(); pool != nullptr) {
                    pool->DespawnAll();
                }
                eng::Debug::Log(GameOverLogLine, this);
                foundation::LoadingSceneManager::LoadScene(gameOverScene);
                co_return;
            }
            // Without a game-over scene the player respawns, lives at 0 or below.
        }
    }

    // The camera stops following for the length of the delay. The reference is resolved again
    // after the wait, as the camera may be gone by then.
    if (CameraController* camera = _levelCameraController.Get()) camera->SetFollowsPlayer(false);
    co_yield eng::WaitForSeconds{RespawnDelay};
    if (CameraController* camera = _levelCameraController.Get()) camera->SetFollowsPlayer(true);
    // Index 0 is the only player, because KillPlayer does not start this coroutine when there are
    // several.
    if (CurrentCheckpoint != nullptr) CurrentCheckpoint->SpawnPlayer(eng::At(_players, 0));
    // A respawn restarts the level's time and score; Respawn is sent last, once the player is back
    // and both have been reset.
    _started = std::chrono::system_clock::now();
    EventManager::TriggerEvent(character::PointsEvent(character::PointsMethods::Set, 0));
    EventManager::TriggerEvent(EngineEvent(EngineEventTypes::Respawn));
}

void LevelManager::FreezeCharacters() {
    for (const eng::Ref<character::Character>& player : std::vector(_players)) player->Freeze();
}

void LevelManager::UnFreezeCharacters() {
    for (const eng::Ref<character::Character>& player : std::vector(_players)) player->UnFreeze();
}

void LevelManager::ToggleCharacterPause() {
    // Reads the flag once, so all players get the same treatment. The game manager must have
    // changed it before this call, which follows the flag rather than flipping it.
    const bool paused = GameManager::Instance()->Paused;
    for (const eng::Ref<character::Character>& player : std::vector(_players)) {
        const eng::Ref<character::CharacterPause> pause = player->GetComponent<character::CharacterPause>();
        // Characters without the pause ability are left as they are.
        if (pause == nullptr) continue;
        if (paused) {
            pause->PauseCharacter();
        } else {
            pause->UnPauseCharacter();
        }
    }
}

}  // namespace flow
