/*
 * Checks what the level manager does in its first frame: collecting and ordering checkpoints,
 * assigning respawnable objects to them, creating the players, choosing where they appear and
 * announcing the start. Each test places its scene objects and game manager data first, spawns the
 * manager with its settings and then steps the world, because the start reads them during that
 * step. The parameterised fixtures run one test body over a table of rows. The last tests cover
 * starts that end early, and recognise them by the events that are not raised.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LogSink.h"
#include "engine/core/Transform.h"
#include "tests/flow/level/LevelFixture.h"

namespace flowtest::level {
namespace {

using character::CharacterTypes;
using character::FacingDirections;
using eng::GameObject;
using eng::Ref;
using eng::Vector3;
using flow::Checkpoint;
using flow::CheckpointDirections;
using flow::CheckpointsAxis;
using flow::LevelManager;

class LevelManagerStart : public LevelFixture {
protected:
    // Must be called before the world is stepped, since objects are matched with checkpoints while
    // the level starts. The returned component records each checkpoint that tells it about a
    // respawn.
    Ref<RecordingRespawnable> SpawnRespawnable(Vector3 position) {
        return world
            .Spawn("Respawnable",
                   [position](GameObject& go) {
                       go.transform()->SetPosition(position);
                       go.AddComponent<RecordingRespawnable>();
                   })
            ->GetComponent<RecordingRespawnable>();
    }

    Ref<eng::Transform> SpawnPoint(Vector3 position) {
        return world.Spawn("Entry", [position](GameObject& go) { go.transform()->SetPosition(position); })
            ->transform();
    }
};

struct OrderRow {
    CheckpointsAxis axis;
    CheckpointDirections direction;
    std::vector<std::string> expected;
};

class CheckpointOrder : public LevelManagerStart, public ::testing::WithParamInterface<OrderRow> {};

TEST_P(CheckpointOrder, FollowsTheAxisAndDirectionKeepingSceneOrderForTies) {
    // Checkpoints a..e, in scene order, at x = 10, -5, 3, 3, 3 and y = 0, 1, 2, 3, 4 (z all 0).
    const float xs[] = {10.0f, -5.0f, 3.0f, 3.0f, 3.0f};
    // The letter is the scene order, so the names read back from the sorted list show directly
    // where each checkpoint went. The cast is needed because adding an int to a char gives an int.
    for (int i = 0; i < 5; ++i) {
        SpawnCheckpoint({xs[i], static_cast<float>(i), 0.0f})
            ->SetName(std::string(1, static_cast<char>('a' + i)));
    }
    const OrderRow& row = GetParam();
    SpawnLevelManager([&row](LevelManager& manager) {
        manager.CheckpointAttributionAxis = row.axis;
        manager.CheckpointAttributionDirection = row.direction;
    });
    world.Step();

    std::vector<std::string> names;
    for (const Ref<Checkpoint>& checkpoint : levelManager->Checkpoints()) names.push_back(checkpoint->name());
    EXPECT_EQ(names, row.expected);
    // The first checkpoint of the sorted list, not the first in the scene, becomes the current
    // one, and the player starts there.
    EXPECT_EQ(levelManager->CurrentCheckpoint, levelManager->Checkpoints().front());
    EXPECT_EQ(PlayerPosition(), levelManager->CurrentCheckpoint->transform()->position());
}

// The descending x row is not the ascending one reversed: a (10) and b (-5) change places, but c,
// d and e, tied at 3, keep their scene order. A sort that reversed the finished list would give a,
// e, d, c, b. In the z row everything is tied, so the scene order comes out unchanged.
INSTANTIATE_TEST_SUITE_P(
    LevelManagerStart, CheckpointOrder,
    ::testing::Values(
        OrderRow{CheckpointsAxis::X, CheckpointDirections::Ascending, {"b", "c", "d", "e", "a"}},
        OrderRow{CheckpointsAxis::X, CheckpointDirections::Descending, {"a", "c", "d", "e", "b"}},
        OrderRow{CheckpointsAxis::Y, CheckpointDirections::Descending, {"e", "d", "c", "b", "a"}},
        OrderRow{CheckpointsAxis::Z, CheckpointDirections::Ascending, {"a", "b", "c", "d", "e"}}));

// "Behind" depends on the direction of travel: lower x when ascending, higher x when descending.
struct AssignmentRow {
    CheckpointDirections direction;
    // The x of the checkpoint that tells each respawnable (at x 4 and -8); NaN: none.
    float first;
    float second;
};

class CheckpointAssignment : public LevelManagerStart, public ::testing::WithParamInterface<AssignmentRow> {};

TEST_P(CheckpointAssignment, GivesEachRespawnableTheNearestCheckpointBehindIt) {
    // Deliberately out of order, so the assignment cannot succeed by relying on the order in the
    // scene.
    for (float x : {10.0f, -5.0f, 3.0f}) SpawnCheckpoint({x, 0.0f, 0.0f});
    const Ref<RecordingRespawnable> first = SpawnRespawnable({4.0f, 0.0f, 0.0f});
    const Ref<RecordingRespawnable> second = SpawnRespawnable({-8.0f, 0.0f, 0.0f});
    const AssignmentRow& row = GetParam();
    SpawnLevelManager(
        [&row](LevelManager& manager) { manager.CheckpointAttributionDirection = row.direction; });
    world.Step();
    EXPECT_TRUE(first->respawns.empty() && second->respawns.empty()) << "the start spawn tells nobody";

    // A respawn at each checkpoint in turn tells only the objects assigned to it.
    for (const Ref<Checkpoint>& checkpoint : levelManager->Checkpoints()) checkpoint->SpawnPlayer(Player());
    // NaN needs its own branch because it compares unequal to everything, itself included, so an
    // equality check could never pass.
    const auto expectTold = [](const Ref<RecordingRespawnable>& respawnable, float x) {
        if (std::isnan(x)) {
            EXPECT_TRUE(respawnable->respawns.empty());
            return;
        }
        // A failed ASSERT returns from the lambda and not from the test, so the second object is
        // still examined. It also guards the index on the next line.
        ASSERT_EQ(respawnable->respawns.size(), 1u);
        EXPECT_EQ(respawnable->respawns[0]->transform()->position().x, x);
    };
    expectTold(first, row.first);
    expectTold(second, row.second);
}

// Ascending, the object at 4 has passed -5 and 3, and 3 is nearer; the one at -8 lies before the
// first checkpoint and gets none. Descending, only 10 lies behind the object at 4, while -8 has
// passed all three and takes the last, -5.
INSTANTIATE_TEST_SUITE_P(LevelManagerStart, CheckpointAssignment,
                         ::testing::Values(AssignmentRow{CheckpointDirections::Ascending, 3.0f, NAN},
                                           AssignmentRow{CheckpointDirections::Descending, 10.0f, -5.0f}));

// The facing tells the cases apart as well as the position: the checkpoint turns the player left,
// so facing right in the first row shows that the entry point overrode it completely.
struct SpawnRow {
    const char* what;
    bool storedEntry;
    bool checkpoint;
    Vector3 expected;
    bool facingRight;
};

class SinglePlayerSpawn : public LevelManagerStart, public ::testing::WithParamInterface<SpawnRow> {};

TEST_P(SinglePlayerSpawn, UsesTheStoredEntryElseTheCurrentCheckpointElseWhereThePlayerWasMade) {
    const SpawnRow& row = GetParam();
    // The checkpoint turns its players left; an entry point always faces right.
    if (row.checkpoint) {
        SpawnCheckpoint({3.0f, 1.0f, 0.0f},
                        [](Checkpoint& checkpoint) { checkpoint.FacingDirection = FacingDirections::Left; });
    }
    if (row.storedEntry) gameManager->StorePointsOfEntry(ActiveSceneName(), 1);
    // An entry stored for another level must have no effect here. If it were used, the player
    // would appear at entry0, (1, 1), which no row expects.
    gameManager->StorePointsOfEntry("OtherLevel", 0);
    const Ref<eng::Transform> entry0 = SpawnPoint({1.0f, 1.0f, 0.0f});
    const Ref<eng::Transform> entry1 = SpawnPoint({7.0f, 2.0f, 0.0f});
    // The entry points are handed over in each row. Without a stored entry for this scene they are
    // ignored, even when there is no checkpoint either.
    SpawnLevelManager([&](LevelManager& manager) { manager.PointsOfEntry = {entry0, entry1}; });
    world.Step();

    ASSERT_EQ(levelManager->Players().size(), 1u);
    EXPECT_EQ(Player()->name(), kHero);
    EXPECT_EQ(PlayerPosition(), row.expected);
    EXPECT_EQ(Player()->IsFacingRight(), row.facingRight);
}

INSTANTIATE_TEST_SUITE_P(LevelManagerStart, SinglePlayerSpawn,
                         ::testing::Values(SpawnRow{"storedEntry", true, true, {7.0f, 2.0f, 0.0f}, true},
                                           SpawnRow{"checkpoint", false, true, {3.0f, 1.0f, 0.0f}, false},
                                           SpawnRow{"nothing", false, false, {0.0f, 0.0f, 0.0f}, true}),
                         [](const ::testing::TestParamInfo<SpawnRow>& info) {
                             return std::string(info.param.what);
                         });

TEST_F(LevelManagerStart, SeveralPlayersGetNumberedIdsAndShareTheLastCheckpoint) {
    AddPlayerPrefab("Bot", CharacterTypes::AI);
    SpawnCheckpoint({-2.0f, 0.0f, 0.0f});
    SpawnCheckpoint({6.0f, 1.0f, 0.0f});
    const Ref<character::Character> hero = Prefab(kHero);
    const Ref<character::Character> bot = Prefab("Bot");
    // The AI character among the playable ones causes a warning that names it, yet it still gets a
    // copy, a number and a place.
    world.log().Expect(eng::LogType::Warning, "Bot");
    SpawnLevelManager([&](LevelManager& manager) { manager.PlayableCharacters = {hero, hero, bot, hero}; });
    world.Step();

    ASSERT_EQ(levelManager->Players().size(), 4u);
    const char* names[] = {"Hero_Player1", "Hero_Player2", "Bot_Player3", "Hero_Player4"};
    // Player i takes checkpoint i while there is one. With two checkpoints, the first two players
    // get one each, and the third and fourth fall back to the last, at (6, 1).
    const Vector3 at[] = {{-2.0f, 0.0f, 0.0f}, {6.0f, 1.0f, 0.0f}, {6.0f, 1.0f, 0.0f}, {6.0f, 1.0f, 0.0f}};
    for (std::size_t i = 0; i < 4; ++i) {
        // The number comes from the place in the list and not from a count per prefab, so the bot
        // takes 3 and the hero after it becomes 4.
        EXPECT_EQ(Player(i)->PlayerID, "Player" + std::to_string(i + 1));
        EXPECT_EQ(Player(i)->name(), names[i]);
        EXPECT_EQ(PlayerPosition(i), at[i]) << names[i];
        EXPECT_NE(Player(i), Prefab(i == 2 ? "Bot" : kHero)) << "a copy, not the prefab";
    }
    EXPECT_EQ(levelManager->NoGoingBack(), nullptr) << "no blocker with several players";
}

TEST_F(LevelManagerStart, KeepsPlayerIdsWhenNotAttributingThem) {
    SpawnCheckpoint({0.0f, 0.0f, 0.0f});
    SpawnLevelManager([&](LevelManager& manager) {
        manager.PlayableCharacters = {Prefab(kHero), Prefab(kHero)};
        manager.AutoAttributePlayerIDs = false;
    });
    world.Step();
    // The name is still built from the prefab's name, an underscore and the ID. With no ID handed
    // out, it ends at the underscore.
    EXPECT_EQ(Player(0)->name(), "Hero_");
    EXPECT_EQ(Player(1)->PlayerID, "");
}

TEST_F(LevelManagerStart, StartResetsThePointsNamesTheLevelFadesInThenRaisesLevelStartAndTheLoadTrigger) {
    // Set before the manager starts, so that the zero checked below must come from the start
    // itself.
    gameManager->Points = 40;
    SpawnCheckpoint({0.0f, 0.0f, 0.0f});
    SpawnLevelManager();
    world.Step();

    EXPECT_EQ(gameManager->Points, 0);
    // The order matters as much as the content. There is no points event in the list: the start
    // sets the points to zero without announcing it, whereas a respawn logs "Points Set 0".
    EXPECT_EQ(log.entries, (Log{"LevelName " + ActiveSceneName(), "FadeIn 1", "LevelStart",
                                "Game " + std::string("Load")}));
    EXPECT_EQ(levelManager->LevelCameraController(), camera);
    EXPECT_GE(levelManager->RunningTime().count(), 0);
}

TEST_F(LevelManagerStart, WithoutPlayersStartDoesNothing) {
    gameManager->Points = 40;
    SpawnCheckpoint({0.0f, 0.0f, 0.0f});
    SpawnLevelManager([](LevelManager& manager) { manager.PlayableCharacters.clear(); });
    world.Step(3);
    EXPECT_TRUE(levelManager->Players().empty());
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(gameManager->Points, 40);
    // One checkpoint is in the scene, so an empty list shows that the start gave up before
    // collecting any. The points left at 40 confirm that the reset was not reached either.
    EXPECT_TRUE(levelManager->Checkpoints().empty());
}

TEST_F(LevelManagerStart, AStoredEntryOutsideTheEntryPointsIsAnIndexErrorAndTheLevelDoesNotStart) {
    // Index 5 is out of range for the two entry points given below.
    gameManager->StorePointsOfEntry(ActiveSceneName(), 5);
    const Ref<eng::Transform> entry0 = SpawnPoint({1.0f, 1.0f, 0.0f});
    const Ref<eng::Transform> entry1 = SpawnPoint({7.0f, 2.0f, 0.0f});
    SpawnLevelManager([&](LevelManager& manager) { manager.PointsOfEntry = {entry0, entry1}; });
    world.log().Expect(eng::LogType::Exception, "Index 5");
    // More than one frame, to show that the broken start is not completed later.
    world.Step(3);
    EXPECT_EQ(log.Count("LevelStart"), 0);
    EXPECT_EQ(log.Count("Game Load"), 0);
    // The player had already been created when the index failed, and it stays at the origin where
    // it was made, without falling back to another place.
    EXPECT_EQ(PlayerPosition(), Vector3(0.0f, 0.0f, 0.0f));
}

// A single player can do without checkpoints and stays where it was made. With several players the
// manager indexes the checkpoint list, so an empty list fails at index 0 and LevelStart is never
// raised.
TEST_F(LevelManagerStart, SeveralPlayersWithoutCheckpointsAreAnIndexError) {
    SpawnLevelManager([&](LevelManager& manager) {
        manager.PlayableCharacters = {Prefab(kHero), Prefab(kHero)};
    });
    world.log().Expect(eng::LogType::Exception, "Index 0");
    world.Step(2);
    EXPECT_EQ(log.Count("LevelStart"), 0);
}

}  // namespace
}  // namespace flowtest::level
