/*
 * Plays the first level headless through real frames and simulated keys, and checks the player's
 * start, the walk over the hill, the checkpoints, the camera and the coin's points. Expected
 * positions come from parsing the same map text, so moving a checkpoint or coin in the map moves
 * the expectation with it. Each test calls Load first, which fills the `manager` and `player` that
 * the helpers read, then steps the world and looks at the outcome. Frames last 1/64 s, so 64 steps
 * are one second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "character/Character.h"
#include "character/Health.h"
#include "character/PointsEvent.h"
#include "character/TalonfieldController.h"
#include "demo/levels/Level1Map.h"
#include "demo/levels/LevelParser.h"
#include "demo/prefabs/LevelObjects.h"
#include "demo/scenes/Level1Scene.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogSink.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/InputDriver.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/checkpoints/Checkpoint.h"
#include "flow/level/LevelManager.h"
#include "foundation/EventManager.h"
#include "foundation/IEventListener.h"
#include "tests/demo/DemoFixture.h"

namespace {

using demo::LevelObjectLayout;
using eng::Ref;
using eng::Vector3;

// Every points request raised while it exists.
struct PointsRecorder : foundation::IEventListener<character::PointsEvent> {
    // Registration lasts exactly as long as the object, so a recorder local to a test is off the
    // event bus before the fixture takes the world down.
    PointsRecorder() { foundation::EventManager::AddListener<character::PointsEvent>(*this); }
    ~PointsRecorder() override { foundation::EventManager::RemoveListener<character::PointsEvent>(*this); }
    void OnEvent(character::PointsEvent record) override {
        // Requests that set the points are left out; `adds` holds the added amounts in the order
        // they were raised.
        if (record.PointsMethod == character::PointsMethods::Add) adds.push_back(record.Points);
    }
    std::vector<int> adds;
};

// Where the map places a prefab, as cell centres in map order.
std::vector<Vector3> CellsOf(const char* prefab) {
    // A placement at column 3, row 2 becomes (3.5, 2.5, 0). If the map does not parse, the list is
    // empty, which the callers' size checks report before they index it.
    const demo::levels::LevelParseResult parsed =
        demo::levels::ParseLevel(demo::levels::Level1MapText(), demo::levels::kLevel1MapSource);
    std::vector<Vector3> cells;
    if (!parsed) return cells;
    for (const demo::levels::Placement& placement : parsed.level->PlacementsOf(prefab)) {
        cells.emplace_back(static_cast<float>(placement.x) + 0.5f, static_cast<float>(placement.y) + 0.5f,
                           0.0f);
    }
    // Sorting by x makes index 0 the leftmost placement and index 1 the next to its right, which
    // the tests use as first and second checkpoint.
    std::sort(cells.begin(), cells.end(), [](const Vector3& a, const Vector3& b) { return a.x < b.x; });
    return cells;
}

// `manager` and `player` are null until Load has run, and PlayerPosition and Grounded dereference
// `player` unchecked. As members of the derived class they are destroyed before the base
// destructor ends the world.
class Level1SceneTest : public demo::test::DemoFixture {
protected:
    // Loads the level and lets its first frames run (the level manager spawns the player at start).
    void Load() {
        world().LoadScene(demo::Level1Layout::kSceneName);
        world().Step(2);
        manager = eng::Object::FindObjectOfType<flow::LevelManager>();
        ASSERT_NE(manager, nullptr);
        ASSERT_EQ(manager->Players().size(), 1u);
        player = manager->Players().front();
    }

    Vector3 PlayerPosition() const { return player->transform()->position(); }
    bool Grounded() const {
        return player->GetComponent<character::TalonfieldController>()->State().IsCollidingBelow;
    }
    static float CameraX() { return eng::Camera::main()->transform()->position().x; }

    Ref<flow::LevelManager> manager;
    Ref<character::Character> player;
};

TEST_F(Level1SceneTest, LoadsWithoutWarningsWithThePlayerStandingAtTheFirstCheckpoint) {
    Load();
    // One more second lets the player settle on the floor and gives late warnings time to show up
    // in the log.
    world().Step(64);
    for (const eng::LogType type : {eng::LogType::Warning, eng::LogType::Error}) {
        EXPECT_EQ(world().log().Count(type), 0);
    }
    // The counts above say only how many entries there were; this puts the text of each unexpected
    // one into the test output.
    for (const auto& entry : world().log().Unexpected()) ADD_FAILURE() << entry.text;

    const std::vector<Vector3> checkpoints = CellsOf(LevelObjectLayout::kCheckpoint);
    ASSERT_GE(checkpoints.size(), 2u);
    ASSERT_NE(manager->CurrentCheckpoint, nullptr);
    EXPECT_FLOAT_EQ(manager->CurrentCheckpoint->transform()->position().x, checkpoints[0].x);
    EXPECT_NEAR(PlayerPosition().x, checkpoints[0].x, 1e-3f);
    // Standing on the floor of the checkpoint's cell.
    EXPECT_TRUE(Grounded());
    // The player's y is compared with the centre of the checkpoint's cell, and the 0.06 leaves
    // room for a small offset when standing.
    EXPECT_NEAR(PlayerPosition().y, checkpoints[0].y, 0.06f);
    EXPECT_EQ(player->PlayerID, "Player1");
    const Ref<character::Health> health = player->GetComponent<character::Health>();
    EXPECT_EQ(health->CurrentHealth, 3);
    EXPECT_EQ(health->MaximumHealth, 3);
    EXPECT_NEAR(CameraX(), PlayerPosition().x, 3.0f);
    EXPECT_EQ(eng::SceneManager::GetActiveScene().name(), demo::Level1Layout::kSceneName);
}

TEST_F(Level1SceneTest, WalkingRightJumpsClimbsTheHillAndPassesTheNextCheckpointWithTheCamera) {
    Load();
    const std::vector<Vector3> checkpoints = CellsOf(LevelObjectLayout::kCheckpoint);
    ASSERT_GE(checkpoints.size(), 2u);
    const float floor = PlayerPosition().y;

    // "right" stays pressed for the rest of the test. "space" is held for only 4 frames, 1/16 s,
    // which makes the jump a short one.
    world().input().Press("right");
    world().Step(8);
    world().input().Press("space");
    world().Step(4);
    world().input().Release("space");
    float highestBeforeHill = floor;
    float highest = floor;
    // Ends one unit past the second checkpoint or after 640 frames, ten seconds; the position
    // check after the loop tells the two apart.
    for (int frame = 0; frame < 10 * 64 && PlayerPosition().x < checkpoints[1].x + 1.0f; ++frame) {
        world().Step();
        SCOPED_TRACE(frame);
        const Vector3 position = PlayerPosition();
        // Heights left of x 10 are kept apart, so the hop is measured on flat ground and the climb
        // cannot pass for it.
        if (position.x < 10.0f) highestBeforeHill = std::max(highestBeforeHill, position.y);
        highest = std::max(highest, position.y);
        // The camera gets the first 64 frames of the loop to catch up before its distance is held
        // to 3 units.
        if (frame >= 64) {
            EXPECT_LE(std::abs(CameraX() - position.x), 3.0f);
        }
    }
    EXPECT_GT(PlayerPosition().x, checkpoints[1].x + 1.0f);
    EXPECT_TRUE(Grounded());
    // The walk tops the two-cell hill; the short press on flat ground gives a short hop.
    EXPECT_GT(highest, floor + 1.9f);
    EXPECT_GT(highestBeforeHill, floor + 1.0f);
    EXPECT_EQ(world().log().Count(eng::LogType::Warning), 0);
}

TEST_F(Level1SceneTest, TheCheckpointAfterTheHillBecomesCurrent) {
    Load();
    const std::vector<Vector3> checkpoints = CellsOf(LevelObjectLayout::kCheckpoint);
    ASSERT_GE(checkpoints.size(), 2u);
    world().input().Press("right");
    // Stops on the first frame that meets the condition, or gives up after 640 frames. Positions
    // are compared exactly, which works because a cell centre such as 12.5 has an exact float
    // value.
    const bool reached = world().StepUntil(
        [&] {
            return manager->CurrentCheckpoint != nullptr &&
                   manager->CurrentCheckpoint->transform()->position().x == checkpoints[1].x;
        },
        10 * 64);
    EXPECT_TRUE(reached) << "stopped at x " << PlayerPosition().x;
}

TEST_F(Level1SceneTest, TouchingACoinAddsItsPointsTwiceAndShowsThem) {
    Load();
    world().Step(32);
    const std::vector<Vector3> coins = CellsOf(LevelObjectLayout::kCoin);
    ASSERT_FALSE(coins.empty());
    // Created after loading, so requests raised while the level started are not counted.
    PointsRecorder points;

    // Places the player right on the leftmost coin instead of walking there, so no other pickup on
    // the way can add points.
    player->transform()->SetPosition(coins[0]);
    world().Step(4);
    // As they are, then times the multiplier the coin's boost doubled.
    EXPECT_EQ(points.adds, (std::vector<int>{10, 20}));
    // 10 as they are plus 10 times 2 makes 30, which the text shows padded to six digits.
    EXPECT_EQ(flow::GameManager::Instance()->Points, 30);
    world().Step();
    const Ref<eng::GameObject> text = eng::GameObject::Find("PointsText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetComponent<eng::Text>()->text(), "000030");
    // The coin is taken once.
    world().Step(16);
    // The player has not been moved away from the coin's place, so a coin that could be taken
    // again would have added more entries in those 16 frames.
    EXPECT_EQ(points.adds.size(), 2u);
    EXPECT_EQ(world().log().Count(eng::LogType::Warning), 0);
}

}  // namespace
