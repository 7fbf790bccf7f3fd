// What the character, combat and flow layers rely on of the game layer, exercised only through the
// interfaces those layers declare: the upgrade values, the combo counter, the progress store and the
// object pool.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "audio/PlaylistPlayer.h"
#include "character/PointsEvent.h"
#include "character/services/UpgradeValues.h"
#include "combat/services/ComboCounter.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/services/ObjectPoolService.h"
#include "flow/services/ProgressStore.h"
#include "foundation/EventManager.h"
#include "foundation/PoolNoticeNames.h"
#include "foundation/SaveLoadManager.h"
#include "game/pools/ObjectPool.h"
#include "game/pools/PooledSpawner.h"
#include "game/progress/ComboManager.h"
#include "game/progress/GameSaveManager.h"
#include "game/progress/GameSaveRecord.h"
#include "game/progress/UpgradeStats.h"
#include "tests/game/pools/PoolFixture.h"
#include "tests/game/progress/ProgressFixture.h"

namespace {

using character::PointsEvent;
using character::PointsMethods;
using character::UpgradeChoice;
using character::UpgradeValues;
using eng::GameObject;
using eng::Ref;
using foundation::SaveLoadManager;
using game::GameSaveManager;
using game::GameSaveRecord;

// What the pickup base does when a combo-boosting item is picked: boost, read the multiplier, raise
// the points and show them.
void PickBoostingItem(int pointsToGive) {
    // The boost comes before the multiplier is read, so the item that raises the combo already
    // profits from it: a multiplier that goes to 2 turns 10 points into 20.
    const Ref<combat::IComboCounter> combo = combat::ComboCounter::Instance();
    combo->IncreaseCombo();
    const int points = pointsToGive * combo->Multiplier();
    foundation::EventManager::TriggerEvent(PointsEvent(PointsMethods::Add, points));
    combo->ShowPrimaryPointsPopup(points);
}

class GameServicesContract : public gametest::ProgressTest {
protected:
    // Popup, timer bar and music are spawned first, because the combo manager's references to them
    // are set in its own spawn callback, before Spawn returns.
    Ref<game::ComboManager> SpawnCombo() {
        const Ref<GameObject> popup = world.Spawn("Popup", [](GameObject& go) {
            go.AddComponent<eng::Text>();
            go.AddComponent<eng::Animator>();
            go.AddComponent<game::ComboPopup>();
        });
        const Ref<GameObject> bar = world.Spawn("Bar", [](GameObject& go) {
            // Since C++17 the right side of an assignment is evaluated first, so the image is on
            // the object before the bar is added.
            go.AddComponent<game::ComboTimerBar>()->image = go.AddComponent<eng::Image>();
        });
        const Ref<audio::PlaylistPlayer> music = SpawnMusic({"Main"});
        return world
            .Spawn("Combo",
                   [&](GameObject& go) {
                       auto combo = go.AddComponent<game::ComboManager>();
                       combo->popup = popup->GetComponent<game::ComboPopup>();
                       combo->timerBar = bar->GetComponent<game::ComboTimerBar>();
                       combo->playlistPlayer = music;
                       combo->playlistNames = {"Main"};
                   })
            ->GetComponent<game::ComboManager>();
    }
};

TEST_F(GameServicesContract, UpgradeReadersSeeTheScenesValuesAndChoicesWriteThem) {
    // One value is set while the object is built and the others after the first step. The static
    // readers have to show both kinds, so they must follow the live component and not a copy taken
    // at its start.
    const Ref<game::UpgradeStats> stats =
        world
            .Spawn("Upgrades",
                   [](GameObject& go) { go.AddComponent<game::UpgradeStats>()->extraStompDamage = 2; })
            ->GetComponent<game::UpgradeStats>();
    world.Step();
    stats->movementSpeedMultiplier = 1.5f;
    stats->reloadTimeMultiplier = 0.5f;
    stats->timeBetweenUsesMultiplier = 0.8f;
    stats->glideUnlocked = true;
    EXPECT_EQ(UpgradeValues::MovementSpeedMultiplier(), 1.5f);
    EXPECT_EQ(UpgradeValues::ReloadTimeMultiplier(), 0.5f);
    EXPECT_EQ(UpgradeValues::TimeBetweenUsesMultiplier(), 0.8f);
    EXPECT_EQ(UpgradeValues::ExtraStompDamage(), 2);
    EXPECT_TRUE(UpgradeValues::GlideUnlocked());

    // The factors multiply what is already there: 1.5 * 2 = 3, 0.5 * 2 = 1 and 0.8 * 0.5 = 0.4.
    // Scaling a float by 2 or 0.5 is exact in binary, which is why the checks can compare with
    // EXPECT_EQ.
    UpgradeChoice choice;
    choice.movementSpeedFactor = 2.0f;
    choice.reloadTimeFactor = 2.0f;
    choice.timeBetweenUsesFactor = 0.5f;
    choice.healOnKillAmount = 1;
    choice.healOnKillChance = 0.5f;
    choice.dodgeChance = 0.25f;
    choice.armor = 3;
    UpgradeValues::ApplyUpgrade(choice);
    EXPECT_EQ(UpgradeValues::MovementSpeedMultiplier(), 3.0f);
    EXPECT_EQ(UpgradeValues::ReloadTimeMultiplier(), 1.0f);
    EXPECT_EQ(UpgradeValues::TimeBetweenUsesMultiplier(), 0.4f);
    EXPECT_EQ(stats->healOnKillAmount, 1);
    EXPECT_EQ(stats->healOnKillChance, 0.5f);
    EXPECT_EQ(stats->dodgeChance, 0.25f);
    EXPECT_EQ(stats->armor, 3);
    // Stomp damage and the glide flag are treated differently: the bonus of 0 leaves the earlier 2
    // alone, while the flag is overwritten, so a choice that does not set it turns an unlocked
    // glide off.
    EXPECT_EQ(UpgradeValues::ExtraStompDamage(), 2);  // the option's stomp bonus is 0
    EXPECT_FALSE(UpgradeValues::GlideUnlocked());     // the option carries no glide flag
}

TEST_F(GameServicesContract, APickupsBoostIsReadBackDoubledAndMultipliesItsPoints) {
    SpawnCombo();
    world.Step();
    PickBoostingItem(10);
    // The first boost gives 10 * 2 = 20 points. The second doubles the multiplier to 4, so its 10
    // * 4 = 40 brings the total to 60.
    EXPECT_EQ(combat::ComboCounter::Instance()->Multiplier(), 2);
    EXPECT_EQ(manager->Points, 20);
    PickBoostingItem(10);
    EXPECT_EQ(manager->Points, 60);
}

TEST_F(GameServicesContract, TheComboCounterReadsNoneOnceItsSceneIsGone) {
    const Ref<game::ComboManager> combo = SpawnCombo();
    world.Step();
    EXPECT_TRUE(combat::ComboCounter::Instance() != nullptr);
    // Both accessors are checked after the destruction, the one on the combat interface and the
    // one on the concrete class. A reference left behind in either would lead later pickups to a
    // counter that is gone.
    eng::Object::Destroy(combo->gameObject());
    world.Step();
    EXPECT_TRUE(combat::ComboCounter::Instance() == nullptr);
    EXPECT_TRUE(game::ComboManager::Instance() == nullptr);
}

TEST_F(GameServicesContract, TheGameManagersStartLoadsThroughASaveManagerItCreates) {
    // The record has to be stored before the first step, because the game manager reads it when it
    // starts.
    GameSaveRecord record;
    record.bankedPoints = 620;
    record.mixerVolume = -10.0f;
    record.haptics = 1;
    SaveLoadManager::Save(record, GameSaveManager::FileName, GameSaveManager::FolderName);
    // No save manager may exist yet. Otherwise finding one after the step would not prove that the
    // game manager's start created it.
    ASSERT_FALSE(GameSaveManager::HasInstance());
    world.Step();  // the game manager starts
    EXPECT_TRUE(GameSaveManager::HasInstance());
    EXPECT_EQ(manager->BankedPoints, 620);
    EXPECT_EQ(manager->MixerVolume, -10.0f);
    EXPECT_EQ(manager->HapticsSetting, 1);
    EXPECT_EQ(manager->PlayerLevel, 2);
}

TEST_F(GameServicesContract, TheInterfaceManagersSaveWritesTheProgress) {
    // Lets the game manager start, and with that load, before the test sets its own values. In the
    // other order the load could overwrite them.
    world.Step();
    manager->BankedPoints = 300;
    manager->Points = 50;
    flow::ProgressStore::Get()->Save();
    const std::optional<GameSaveRecord> stored =
        SaveLoadManager::Load<GameSaveRecord>(GameSaveManager::FileName, GameSaveManager::FolderName);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->bankedPoints, 300);
    // The points of the running game, 50, are stored as the best score, while the banked points
    // keep their own field.
    EXPECT_EQ(stored->bestScore, 50);
    // Clearing the live value first shows that the 300 read afterwards comes from the store and
    // was not simply left in place.
    manager->BankedPoints = 0;
    flow::ProgressStore::Get()->Load();
    EXPECT_EQ(manager->BankedPoints, 300);
}

// A pooled component answers the shared notice names, the ones the waves pools broadcast too.
static_assert(std::string_view(foundation::PoolNoticeNames::Spawned) == "OnSpawned");
// The string_view makes the comparison go by characters. Two plain char pointers would be compared
// by address.
static_assert(std::string_view(foundation::PoolNoticeNames::Despawned) == "OnDespawned");

TEST(GameServicesContractPool, PooledComponentsHearTheSpawnWhileActiveInPlaceAndTheDespawnBeforeLeaving) {
    eng::test::TestWorld world;
    const Ref<eng::Transform> prefab = gametest::MakePrefab("Shot");
    gametest::BuildPool({gametest::Item(prefab, 1)});
    // The pool has to place and activate the copy before it sends the spawn notice, since
    // components may read their position on hearing it.
    const Ref<eng::Transform> shot = gametest::SpawnAt(prefab, eng::Vector3(3, 4, 0));
    ASSERT_NE(shot, nullptr);
    // The log read here sits on a child of the shot, so the notices must reach below the pooled
    // object itself. Each entry keeps the active flag and position as they were when the notice
    // arrived.
    const gametest::PoolNoticeLog& child = *shot->GetChild(0)->GetComponent<gametest::PoolNoticeLog>();
    ASSERT_EQ(child.Names(), (std::vector<std::string>{"spawn"}));
    EXPECT_TRUE(child.heard[0].active);
    EXPECT_EQ(child.heard[0].position, eng::Vector3(3, 4, 0));
    // Despawn notifies first and deactivates afterwards: the second entry was recorded as active,
    // yet the shot is inactive once the call returns.
    game::ObjectPool::Despawn(shot);
    ASSERT_EQ(child.Names(), (std::vector<std::string>{"spawn", "despawn"}));
    EXPECT_TRUE(child.heard[1].active);
    EXPECT_FALSE(shot->gameObject()->activeSelf());
}

TEST(GameServicesContractPool, DespawnAllThroughTheFlowPoolCreatesTheManagerAndClearsTheBoard) {
    eng::test::TestWorld world;
    // Installing the service must not create a manager by itself. The assertion below pins that
    // down, so the manager found later can only come from the Get call.
    game::ObjectPool::InstallPoolService();
    ASSERT_EQ(eng::Object::FindObjectOfType<game::ObjectPool>(), nullptr);
    const Ref<flow::IObjectPool> service = flow::ObjectPoolService::Get();
    ASSERT_NE(service, nullptr) << "asking for the pool creates the manager";
    const Ref<game::ObjectPool> manager = eng::Object::FindObjectOfType<game::ObjectPool>();
    ASSERT_NE(manager, nullptr);
    manager->items.push_back(gametest::Item(gametest::MakePrefab("Shot"), 2));
    manager->addUnknownPrefabs = true;
    const Ref<eng::Transform> prefab = manager->items.back().prefab;
    gametest::SpawnAt(prefab);
    gametest::SpawnAt(prefab);
    ASSERT_EQ(game::ObjectPool::CountSpawned(prefab), 2);
    // The call goes through the flow interface but the counts are read from the game's pool, so
    // both must work on the same manager. The two copies move from the spawned to the despawned
    // count.
    service->DespawnAll();
    EXPECT_EQ(game::ObjectPool::CountSpawned(prefab), 0);
    EXPECT_EQ(game::ObjectPool::CountDespawned(prefab), 2);
}

}  // namespace

namespace {

// The pooled spawner as the pooling demos drive it: start, stop, step and the endless switch.
TEST(GameServicesContractSpawner, TheDemosStartStopAndStepASpawnerThroughThePool) {
    eng::test::TestWorld world;
    const Ref<eng::Transform> prefab = gametest::MakePrefab("Orb");
    gametest::BuildPool({gametest::Item(prefab, 4)});
    const Ref<game::PooledSpawner> spawner = world
                                                 .Spawn("Spawner",
                                                        [&](GameObject& go) {
                                                            const Ref<game::PooledSpawner> s =
                                                                go.AddComponent<game::PooledSpawner>();
                                                            // Manual mode keeps the spawner idle through the
                                                            // step below, so the later counts come only from the
                                                            // calls made here.
                                                            s->startMode = game::SpawnerStartMode::Manual;
                                                            s->prefabs = {{prefab, 100}};
                                                            s->interval = 0.5f;
                                                        })
                                                 ->GetComponent<game::PooledSpawner>();
    world.Step();
    EXPECT_FALSE(spawner->IsSpawning());

    EXPECT_NE(spawner->TrySpawnNext(), nullptr);
    EXPECT_EQ(spawner->TrySpawnNext(), nullptr) << "spawnAmount 1 reached";
    EXPECT_EQ(spawner->spawnedCount, 1);

    // Switches off the amount limit that has just stopped the second call. Starting also sets the
    // count from 1 back to 0.
    spawner->spawnForever = true;
    spawner->StartSpawning();
    EXPECT_EQ(spawner->spawnedCount, 0);
    EXPECT_TRUE(spawner->IsSpawning());
    // Waiting a full interval before the first spawn would give only two in 1.2 seconds, at 0.5
    // and 1.0. The expected three mean that the first one comes early. The count of 0 above shows
    // that it does not happen inside StartSpawning either.
    world.StepSeconds(1.2);
    EXPECT_EQ(spawner->spawnedCount, 3);
    // With true the stop also clears the count, from 3 to 0.
    spawner->StopSpawning(true);
    EXPECT_FALSE(spawner->IsSpawning());
    EXPECT_EQ(spawner->spawnedCount, 0);

    // With no prefabs left the start is refused: the spawner stays idle and logs one warning.
    spawner->prefabs.clear();
    spawner->StartSpawning(true, false, 0.0f);
    EXPECT_FALSE(spawner->IsSpawning());
    EXPECT_EQ(world.log().Count(eng::LogType::Warning, "Spawner"), 1)
        << "the check's warning names the object";

    // The weight comes first in the constructor, ahead of the three coordinates. Entries built
    // without arguments weigh 100.
    const game::SpawnPositionEntry entry(40, 1, 2, 3);
    EXPECT_EQ(entry.weight, 40);
    EXPECT_EQ(entry.position, eng::Vector3(1, 2, 3));
    EXPECT_EQ(game::SpawnPositionEntry().weight, 100);
    EXPECT_EQ(game::SpawnPrefabEntry().weight, 100);
}

}  // namespace
