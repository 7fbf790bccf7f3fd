#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "character/EngineEvent.h"
#include "combat/upgrades/UpgradeThresholds.h"
#include "demo/prefabs/ArenaObjects.h"
#include "demo/prefabs/GameMixer.h"
#include "demo/prefabs/LevelObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/testing/InputDriver.h"
#include "engine/ui/Button.h"
#include "flow/GameManager.h"
#include "game/pools/ObjectPool.h"
#include "game/progress/UpgradeStats.h"
#include "game/upgrades/MixerTweens.h"
#include "game/upgrades/UpgradeCard.h"
#include "game/upgrades/UpgradePanel.h"
#include "tests/demo/level2/Level2PrefabFixture.h"
#include "tests/waves/core/LevelFixture.h"
#include "waves/core/PoolItem.h"
#include "waves/core/PoolManager.h"
#include "waves/core/RuntimeWorldVariable.h"
#include "waves/core/WorldVariableTracker.h"

namespace demo::test {
namespace {

using eng::Ref;
using eng::Vector3;
using Arena = ArenaLayout;

// The second level's small scene with the arena's parts: its prefabs, the world variables, the waves
// pools (as the arena sizes them, without growth) and the upgrade values.
class ArenaObjectsTest : public Level2PrefabTest {
protected:
    ArenaObjectsTest() {
        RegisterArenaPrefabs();
        AddArenaWorldVariables();
        world().Spawn("UpgradeStats", [](eng::GameObject& go) { go.AddComponent<game::UpgradeStats>(); });
        world().Spawn("Pools", [](eng::GameObject& go) {
            const Ref<waves::PoolManager> pools = go.AddComponent<waves::PoolManager>();
            for (const auto& [name, count] :
                 {std::pair{Arena::kCrawler, 8}, std::pair{Arena::kFlyer, 4}, std::pair{Arena::kPoof, 8},
                  std::pair{Arena::kMortar, 1}, std::pair{Arena::kExit, 1}}) {
                waves::PoolItem item;
                item.prefab = eng::PrefabRegistry::Get(name)->transform();
                item.preloadCount = count;
                pools->poolItems.push_back(item);
            }
        });
        world().Step();
    }

    static int Variable(const char* name) {
        return waves::WorldVariableTracker::FindWorldVariable(name)->StoredInt();
    }
    static std::vector<Ref<eng::Transform>> Live(const char* item) {
        return waves::PoolManager::GetItemState(item)->spawned;
    }
    static Ref<eng::Transform> SpawnFromWaves(const char* item, Vector3 at) {
        return waves::PoolManager::SpawnItemUnderPool(item, at, eng::Quaternion::identity());
    }
    static float Mixer(const char* parameter) {
        float value = -1.0f;
        EXPECT_TRUE(GameMixer()->GetFloat(parameter, value)) << parameter;
        return value;
    }
    static game::UpgradeStats& Stats() { return *game::UpgradeStats::Instance(); }
    int PoofPlays() {
        return world().log().Count(eng::LogType::Warning,
                                   "Cannot play the sound group 'Poof': there is no such group.");
    }
};

// A shot on either enemy kills it at its first contact: it goes back to its waves pool, the world
// variables gain 10 / 1 / 1, and one poof from its pool plays "Poof" once and goes back once its
// particles have died. Touched, each enemy takes 1 from the player and lives on.
TEST_F(ArenaObjectsTest, AShotKillsEachEnemyIntoItsPoolForScoreKillsAndOnePoof) {
    SpawnPlayer({0.0f, 0.5f, 0.0f});
    ArmBlaster(12);
    for (const char* enemy : {Arena::kCrawler, Arena::kFlyer}) {
        SCOPED_TRACE(enemy);
        const int score = Variable(Arena::kScore);
        const int kills = Variable(Arena::kKills);
        const int total = Variable(Arena::kTotalKills);
        const std::size_t hurt = events.damage.size();
        const int plays = PoofPlays();

        // Touching the player first: it hurts, and the enemy stays.
        const Ref<eng::Transform> copy = SpawnFromWaves(enemy, PlayerPosition());
        ASSERT_NE(copy, nullptr);
        world().Step(4);
        ASSERT_GT(events.damage.size(), hurt);
        EXPECT_EQ(events.damage[hurt].DamageCaused, 1.0f);
        EXPECT_TRUE(copy->gameObject()->activeSelf());
        EXPECT_EQ(Variable(Arena::kScore), score);

        copy->SetPosition({4.0f, 0.5f, 0.0f});
        MovePlayer({0.0f, 0.5f, 0.0f});
        world().Step();
        Tap(input->shoot);
        for (int frame = 0; frame < 64 && copy->gameObject()->activeSelf(); ++frame) world().Step();
        EXPECT_FALSE(copy->gameObject()->activeSelf());
        EXPECT_TRUE(Live(enemy).empty());
        EXPECT_EQ(Variable(Arena::kScore), score + Arena::kKillScore);
        EXPECT_EQ(Variable(Arena::kKills), kills + 1);
        EXPECT_EQ(Variable(Arena::kTotalKills), total + 1);

        ASSERT_EQ(Live(Arena::kPoof).size(), 1u);
        EXPECT_NEAR((Live(Arena::kPoof)[0]->position() - copy->position()).magnitude(), 0.0f, 1e-4f);
        EXPECT_EQ(PoofPlays(), plays + 1);
        world().Step(static_cast<int>(Arena::kPoofLifetime * 64) + 4);
        EXPECT_EQ(PoofPlays(), plays + 1);
        EXPECT_TRUE(Live(Arena::kPoof).empty());
        EXPECT_EQ(waves::PoolManager::GetItemState(Arena::kPoof)->despawned.size(), 8u);
    }
}

// The crawler walks its ledge back and forth without falling off, through a coin that leaves it alone;
// the flyer closes in on the player in both axes.
TEST_F(ArenaObjectsTest, TheCrawlerPatrolsItsLedgeAndTheFlyerClosesOnThePlayer) {
    Block("Ledge", {-3.0f, 0.0f}, {3.0f, 1.0f});
    SpawnPlayer({15.0f, 0.5f, 0.0f});
    const Ref<eng::GameObject> coin = Place(LevelObjectLayout::kCoin, {1.5f, 1.5f, 0.0f});
    const Ref<eng::Transform> crawler = SpawnFromWaves(Arena::kCrawler, {0.0f, 1.3f, 0.0f});
    const Ref<eng::Transform> flyer = SpawnFromWaves(Arena::kFlyer, {5.0f, 6.0f, 0.0f});
    float minX = 0.0f;
    float maxX = 0.0f;
    for (int frame = 0; frame < 6 * 64; ++frame) {
        world().Step();
        minX = std::min(minX, crawler->position().x);
        maxX = std::max(maxX, crawler->position().x);
    }
    EXPECT_LT(minX, -2.0f);
    EXPECT_GT(maxX, 2.0f);
    EXPECT_GT(crawler->position().y, 1.0f);
    EXPECT_TRUE(crawler->gameObject()->activeSelf());
    EXPECT_TRUE(coin->activeSelf());
    EXPECT_NEAR(flyer->position().x, PlayerPosition().x, 1.0f);
    EXPECT_NEAR(flyer->position().y, PlayerPosition().y, 1.0f);
}

// The rock pool's 8 instances are registered at the end of its initializer's first frame. Spawned,
// the mortar drops 8 rocks from that pool 1.5 s apart at its 4 points; each goes back at its first
// trigger contact (the floor); the mortar is back in its waves pool 14 s after its spawn. Once the
// initializer has gone the rock pool has too.
TEST_F(ArenaObjectsTest, TheMortarDropsEightRocksFromTheScenePoolAndGoesBackAfterFourteenSeconds) {
    SpawnPlayer({-15.0f, 0.5f, 0.0f});
    const Ref<eng::GameObject> rockPool = AddArenaRockPool();
    EXPECT_EQ(game::ObjectPool::FindPool(Arena::kRock), nullptr);
    world().Step();
    ASSERT_NE(game::ObjectPool::FindPool(Arena::kRock), nullptr);
    EXPECT_EQ(game::ObjectPool::CountDespawned(Arena::kRock), Arena::kRockPool);

    const Ref<eng::Transform> mortar = SpawnFromWaves(Arena::kMortar, {0.0f, 0.5f, 0.0f});
    const int spawnFrame = eng::Time::frameCount();
    std::vector<int> spawnFrames;
    std::set<float> spawnXs;
    std::set<eng::Transform*> seen;
    int mortarBackFrame = -1;
    int mostLive = 0;
    for (int frame = 0; frame < 16 * 64; ++frame) {
        world().Step();
        const std::shared_ptr<game::PoolEntry> pool = game::ObjectPool::FindPool(Arena::kRock);
        for (const Ref<eng::Transform>& rock : pool->spawned) {
            if (seen.insert(rock.Get()).second) {
                spawnFrames.push_back(eng::Time::frameCount());
                spawnXs.insert(rock->position().x);
                EXPECT_NEAR(rock->position().y, 0.5f + Arena::kPointHeight, 0.2f);
            }
        }
        mostLive = std::max(mostLive, static_cast<int>(pool->spawned.size()));
        if (mortarBackFrame < 0 && !mortar->gameObject()->activeSelf())
            mortarBackFrame = eng::Time::frameCount();
    }
    ASSERT_EQ(spawnFrames.size(), static_cast<std::size_t>(Arena::kRocks));
    for (std::size_t i = 1; i < spawnFrames.size(); ++i)
        EXPECT_NEAR(spawnFrames[i] - spawnFrames[i - 1], 96, 1) << i;
    for (const float x : spawnXs) {
        const bool atAPoint = std::any_of(Arena::kPointOffsets.begin(), Arena::kPointOffsets.end(),
                                          [x](float offset) { return std::fabs(x - offset) < 1e-4f; });
        EXPECT_TRUE(atAPoint) << x;
    }
    EXPECT_GE(spawnXs.size(), 2u);
    // Each fell to the floor and went back before the next came.
    EXPECT_EQ(mostLive, 1);
    EXPECT_EQ(game::ObjectPool::CountSpawned(Arena::kRock), 0);
    EXPECT_NEAR(mortarBackFrame - spawnFrame, 14 * 64, 2);
    EXPECT_TRUE(Live(Arena::kMortar).empty());

    // The scene unloads: the rock pool leaves the object pool, which itself stays.
    const Ref<game::ObjectPool> objectPool = game::ObjectPool::Instance();
    world().LoadScene("StartScreen");
    world().Step(2);
    EXPECT_FALSE(rockPool.IsAlive());
    EXPECT_EQ(game::ObjectPool::FindPool(Arena::kRock), nullptr);
    EXPECT_EQ(game::ObjectPool::Instance(), objectPool);
}

// Picked, the shield is on for 5 s with the dodge chance raised by 1 (a touch is dodged), the muffle
// and the echo at 1500 and 50 0.3 s after the pick; then it is off, the dodge chance is back and a touch
// hurts.
TEST_F(ArenaObjectsTest, TheShieldHoldsFiveSecondsWithDodgeAndItsMixerParameters) {
    SpawnPlayer({0.0f, 0.5f, 0.0f});
    const Ref<eng::GameObject> shield = AddArenaShield(*player->gameObject());
    world().Step();
    EXPECT_FALSE(shield->activeSelf());
    Place(Arena::kShieldPicker, PlayerPosition(), false);
    int frames = 0;
    while (!shield->activeSelf() && frames < 8) {
        world().Step();
        ++frames;
    }
    ASSERT_TRUE(shield->activeSelf());
    EXPECT_EQ(Stats().dodgeChance, 1.0f);
    // The tweens start in the frame after the pick's.
    StepSeconds(0.3);
    world().Step();
    EXPECT_NEAR(Mixer(game::mixertexts::kMuffleParameter), 1500.0f, 1e-3f);
    EXPECT_NEAR(Mixer(game::mixertexts::kShieldParameter), 50.0f, 1e-3f);
    // Meanwhile a crawler's touch is dodged.
    const Ref<game::GameHealth> health = player->GetComponent<game::GameHealth>();
    const Ref<eng::Transform> crawler = SpawnFromWaves(Arena::kCrawler, PlayerPosition());
    world().Step(4);
    EXPECT_EQ(health->CurrentHealth, 5);
    waves::PoolManager::DespawnInstance(crawler);
    StepSeconds(4.6 - 4.0 / 64);
    EXPECT_TRUE(shield->activeSelf());
    StepSeconds(0.15);
    EXPECT_FALSE(shield->activeSelf());
    EXPECT_EQ(Stats().dodgeChance, 0.0f);
    // Then it hurts again.
    SpawnFromWaves(Arena::kCrawler, PlayerPosition());
    world().Step(4);
    EXPECT_EQ(health->CurrentHealth, 4);
}

// The points reaching the threshold show the notice that frame and the panel 2 s later with the dodge
// at 1; 0.5 s after that the game pauses. The Glide card's button resumes it, unlocks the glide and
// puts the dodge back to 0; 0.5 s later the muffle is back at 10.
TEST_F(ArenaObjectsTest, TheUpgradePanelOpensAtTheThresholdPausesAndTheGlideCardResumesAndUnlocks) {
    SpawnPlayer({0.0f, 0.5f, 0.0f});
    const Ref<eng::GameObject> notice = eng::GameObject::Create("Notice");
    notice->SetActive(false);
    const ArenaUpgrades upgrades = AddArenaUpgrades(notice);
    world().Step();
    const Ref<eng::GameObject> panel = upgrades.panel->panel;
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeSelf());
    flow::GameManager& manager = *flow::GameManager::Instance();

    manager.Points = 90;
    world().Step(4);
    EXPECT_FALSE(notice->activeSelf());
    manager.Points = 170;
    world().Step();
    EXPECT_TRUE(notice->activeSelf());
    StepSeconds(1.95);
    EXPECT_FALSE(panel->activeSelf());
    StepSeconds(0.1);
    ASSERT_TRUE(panel->activeSelf());
    EXPECT_EQ(Stats().dodgeChance, 1.0f);
    EXPECT_FALSE(manager.Paused);
    StepSeconds(0.5);
    EXPECT_TRUE(manager.Paused);

    // A mouse press and release over the card, as the replay clicks it, with time stopped; one
    // beside the cards chooses nothing.
    ASSERT_EQ(eng::Time::timeScale(), 0.0f);
    world().input().MoveMouse(8.0f, 8.0f);
    world().input().PressMouse();
    world().Step();
    world().input().ReleaseMouse();
    world().Step(2);
    EXPECT_TRUE(manager.Paused);
    EXPECT_TRUE(panel->activeSelf());
    const Vector3 card = upgrades.glide->transform()->position();
    world().input().MoveMouse(card.x, card.y);
    world().Step();
    world().input().PressMouse();
    world().Step();
    EXPECT_TRUE(manager.Paused);
    world().input().ReleaseMouse();
    world().Step(2);
    EXPECT_FALSE(manager.Paused);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(Stats().glideUnlocked);
    EXPECT_EQ(Stats().armor, 0);
    EXPECT_EQ(Stats().dodgeChance, 0.0f);
    StepSeconds(0.5);
    EXPECT_NEAR(Mixer(game::mixertexts::kMuffleParameter), GameMixerLayout::kClearMuffle, 1e-3f);
}

// TotalKills outlives the level: written as the level settings go with the scene, it is read back by
// the next start, while Score, Kills and Stage start again from 0, 0 and 1.
TEST_F(ArenaObjectsTest, TotalKillsIsKeptAcrossALevelsEndAndTheOtherVariablesStartAgain) {
    world().Spawn("Level", [](eng::GameObject& go) { waves::test::AddLevelSettings(go)->useWaves = false; });
    world().Step();
    EXPECT_EQ(Variable(Arena::kStage), 1);
    for (const char* name : {Arena::kScore, Arena::kKills, Arena::kTotalKills, Arena::kStage}) {
        waves::WorldVariableTracker::FindWorldVariable(name)->SetIntValue(12);
    }
    // The level goes, as with its scene; the next run starts from what the store's file holds.
    eng::Object::Destroy(eng::GameObject::Find("Level"));
    world().Step();
    NewWorld();
    AddArenaWorldVariables();
    world().Step();
    EXPECT_EQ(Variable(Arena::kScore), 0);
    EXPECT_EQ(Variable(Arena::kKills), 0);
    EXPECT_EQ(Variable(Arena::kStage), 1);
    EXPECT_EQ(Variable(Arena::kTotalKills), 12);
}

// The Armour card adds 1 armour and leaves the glide locked; a chosen card goes, the other stays.
TEST_F(ArenaObjectsTest, TheArmourCardAddsOneArmourAndLeavesTheGlideLocked) {
    SpawnPlayer({0.0f, 0.5f, 0.0f});
    const ArenaUpgrades upgrades = AddArenaUpgrades({});
    world().Step();
    upgrades.panel->Open();
    world().Step();
    upgrades.armour->GetComponent<eng::Button>()->onClick.Invoke();
    world().Step(2);
    EXPECT_EQ(Stats().armor, 1);
    EXPECT_FALSE(Stats().glideUnlocked);
    EXPECT_FALSE(upgrades.panel->IsOpen());
    EXPECT_FALSE(upgrades.armour.IsAlive());
    EXPECT_TRUE(upgrades.glide.IsAlive());
}

// Counts the level completions raised.
class Completions : public foundation::IEventListener<character::EngineEvent> {
public:
    int count = 0;
    Completions() { foundation::EventManager::AddListener<character::EngineEvent>(*this); }
    ~Completions() override { foundation::EventManager::RemoveListener<character::EngineEvent>(*this); }
    Completions(const Completions&) = delete;
    Completions& operator=(const Completions&) = delete;
    void OnEvent(character::EngineEvent record) override {
        if (record.EventType == character::EngineEventTypes::LevelComplete) ++count;
    }
};

// The exit comes from its waves pool; touched, it completes the level once.
TEST_F(ArenaObjectsTest, TheExitFromItsPoolCompletesTheLevelOnceWhenTouched) {
    SpawnPlayer({0.0f, 0.5f, 0.0f});
    Completions completions;
    const Ref<eng::Transform> exit = SpawnFromWaves(Arena::kExit, {3.0f, 0.5f, 0.0f});
    ASSERT_NE(exit, nullptr);
    world().Step(4);
    EXPECT_EQ(completions.count, 0);
    MovePlayer({3.0f, 0.5f, 0.0f});
    world().Step(8);
    EXPECT_EQ(completions.count, 1);
}

}  // namespace
}  // namespace demo::test
