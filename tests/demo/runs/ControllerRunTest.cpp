/*
 * Plays a recorded controller file from the start screen into the first level, one engine step at
 * a time, and judges the walk against the map itself. CellXs turns map placements into world x
 * positions, which the test compares with the live player and the level's current checkpoint. The
 * input is attached before the start screen is loaded, so the file's frame numbers line up with
 * the steps. While the loop runs, the jump listener counts events on the side; the verdicts follow
 * once all the steps are done.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "character/Character.h"
#include "character/SWCharacterEvent.h"
#include "demo/levels/Level1Map.h"
#include "demo/levels/LevelParser.h"
#include "demo/prefabs/LevelObjects.h"
#include "demo/scenes/Level1Scene.h"
#include "demo/scenes/StartScreenScene.h"
#include "engine/audio/AudioMixer.h"  // complete for the game manager's fields
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/InputDriver.h"
#include "engine/testing/SourceTree.h"
#include "flow/checkpoints/Checkpoint.h"
#include "flow/level/LevelManager.h"
#include "foundation/EventManager.h"
#include "foundation/IEventListener.h"
#include "foundation/LoadingSceneManager.h"
#include "tests/demo/DemoFixture.h"

namespace {

using eng::Ref;

// The jumps started while it exists.
struct JumpCounter : foundation::IEventListener<character::SWCharacterEvent> {
    // The bus is handed this very object, so the registration has to end with it; the destructor
    // takes it off before an event could reach a dead listener.
    JumpCounter() { foundation::EventManager::AddListener<character::SWCharacterEvent>(*this); }
    ~JumpCounter() override { foundation::EventManager::RemoveListener<character::SWCharacterEvent>(*this); }
    void OnEvent(character::SWCharacterEvent record) override {
        if (record.EventType == character::SWCharacterEvent::Jump) ++jumps;
    }
    int jumps = 0;
};

// The x of the centres of the cells where the map places a prefab, left to right.
std::vector<float> CellXs(const char* prefab) {
    const demo::levels::LevelParseResult parsed =
        demo::levels::ParseLevel(demo::levels::Level1MapText(), demo::levels::kLevel1MapSource);
    std::vector<float> xs;
    // A map that does not parse gives an empty list, which the caller's size checks turn into a
    // stop before anything is indexed.
    if (!parsed) return xs;
    // A placement holds its cell's whole-number position, so half a unit is added to reach the
    // centre: cell 12 gives 12.5.
    for (const demo::levels::Placement& placement : parsed.level->PlacementsOf(prefab))
        xs.push_back(static_cast<float>(placement.x) + 0.5f);
    std::sort(xs.begin(), xs.end());
    return xs;
}

std::string ActiveScene() { return eng::SceneManager::GetActiveScene().name(); }

class ControllerRunTest : public demo::test::DemoFixture {};

// The run file's frames count from the start screen's load, as in the game, where the input is attached
// just before the first scene is asked for.
TEST_F(ControllerRunTest, ControllerOneAloneLeavesTheStartScreenWalksJumpsAndReachesTheSecondCheckpoint) {
    const std::vector<float> checkpoints = CellXs(demo::LevelObjectLayout::kCheckpoint);
    const std::vector<float> spikes = CellXs(demo::LevelObjectLayout::kSpikes);
    ASSERT_GE(checkpoints.size(), 2u);
    ASSERT_FALSE(spikes.empty());
    const std::string file = eng::test::SourcePath("demo/runs/controller1.run");
    ASSERT_TRUE(world().input().AttachFile(file)) << file;
    JumpCounter jumps;
    eng::SceneManager::LoadScene(demo::StartScreenLayout::kSceneName);

    std::vector<std::string> scenes;
    Ref<flow::LevelManager> level;
    Ref<character::Character> player;
    float spawnX = 0.0f;
    float furthest = 0.0f;
    bool reached = false;
    for (int frame = 1; frame <= 640; ++frame) {
        world().Step();
        // Only changes are recorded: a scene that lasts a hundred steps gives one entry, and one
        // entered again later would give another.
        if (scenes.empty() || scenes.back() != ActiveScene()) scenes.push_back(ActiveScene());
        // The level can be active before it has any players, so the lookup is repeated each step
        // until one is found. The spawn position is taken at that moment, before later steps move
        // the player.
        if (player == nullptr && ActiveScene() == demo::Level1Layout::kSceneName) {
            level = eng::Object::FindObjectOfType<flow::LevelManager>();
            if (level != nullptr && !level->Players().empty()) {
                player = level->Players().front();
                spawnX = player->transform()->position().x;
            }
        }
        if (player == nullptr) continue;
        const float x = player->transform()->position().x;
        furthest = std::max(furthest, x);
        const Ref<flow::Checkpoint> current = level->CurrentCheckpoint;
        // Once set, this stays true even if a later step has another checkpoint current.
        if (current != nullptr && current->transform()->position().x == checkpoints[1]) reached = true;
    }

    EXPECT_EQ(scenes, (std::vector<std::string>{demo::StartScreenLayout::kSceneName,
                                                foundation::LoadingSceneManager::kDefaultLoadingSceneName,
                                                demo::Level1Layout::kSceneName}));
    ASSERT_NE(player, nullptr);
    EXPECT_NEAR(spawnX, checkpoints[0], 1e-3f);
    EXPECT_GE(jumps.jumps, 1) << "button 0 jumps";
    EXPECT_TRUE(reached) << "the furthest point was x " << furthest;
    // The stick let go before the spikes: the player stands between the checkpoint and them.
    const float x = player->transform()->position().x;
    EXPECT_GT(x, checkpoints[1]);
    // The positions are sorted, so the front one is the leftmost spike. With its centre at 30.5
    // the player must stay below 29.5, half a unit short of that cell's edge.
    EXPECT_LT(x, spikes.front() - 1.0f);
    EXPECT_EQ(world().log().Count(eng::LogType::Warning), 0);
}

}  // namespace
