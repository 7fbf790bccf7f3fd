/*
 * Checks how a level is left, how the one-way blocker behind the player is set up and moves, and
 * how pausing and freezing reach the players. StartLevel runs the manager's start with a
 * checkpoint at (0, 2), so positions can be worked out from there. Leaving is tested as a sequence
 * of events followed by a wait of one second, and a probe records which destination was already
 * set when the unpause event arrived. The blocker is made while the level starts, so its
 * direction, kill mode and layer names must be settled before that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/CharacterStates.h"
#include "character/WallClingingOverride.h"
#include "character/abilities/CharacterPause.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/LogSink.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "flow/level/KillPlayerOnTouch.h"
#include "flow/level/OneWayFollower.h"
#include "foundation/LoadingSceneManager.h"
#include "tests/flow/level/LevelFixture.h"

namespace flowtest::level {
namespace {

using Conditions = character::CharacterStates::CharacterConditions;
using eng::GameObject;
using eng::Ref;
using eng::Vector3;
using flow::FollowModes;
using flow::LevelManager;
using foundation::LoadingSceneManager;

// Notes the destination the loading scene holds at the moment UnPause is raised.
class UnPauseProbe : public foundation::IEventListener<character::EngineEvent> {
public:
    // One entry per UnPause event, so its size also tells how often the event was raised.
    std::vector<std::string> destinationsAtUnPause;
    UnPauseProbe() { foundation::EventManager::AddListener<character::EngineEvent>(*this); }
    ~UnPauseProbe() override { foundation::EventManager::RemoveListener<character::EngineEvent>(*this); }
    // Copying is ruled out because the registration belongs to one object: a copied probe would
    // never have been added as a listener, yet its destructor would still try to remove it.
    UnPauseProbe(const UnPauseProbe&) = delete;
    UnPauseProbe& operator=(const UnPauseProbe&) = delete;
    void OnEvent(character::EngineEvent record) override {
        if (record.EventType == character::EngineEventTypes::UnPause) {
            destinationsAtUnPause.push_back(LoadingSceneManager::SceneToLoad());
        }
    }
};

class LevelManagerLeaving : public LevelFixture {
protected:
    void StartLevel(const std::function<void(LevelManager&)>& build = {}) {
        SpawnCheckpoint({0.0f, 2.0f, 0.0f});
        SpawnLevelManager(build);
        world.Step();
        log.entries.clear();
        log.times.clear();
    }

    // As a member of the derived fixture it is built after the LevelFixture base and destroyed
    // before it, so it listens throughout the test body.
    UnPauseProbe probe;
};

TEST_F(LevelManagerLeaving, GotoLevelSavesFadesDisablesThePlayersThenUnpausesAndLoadsAfterTheOutro) {
    StartLevel([](LevelManager& manager) { manager.PlayableCharacters = {Prefab(kHero), Prefab(kHero)}; });
    levelManager->GotoLevel("B");
    // These events are raised inside the call, before any step. The players and their colliders
    // are switched off at the same moment, so nothing can touch them during the fade.
    EXPECT_EQ(log.entries, (Log{"LevelEnd", "Game Save", "FadeOut 1"}));
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(Player(i)->enabled());
        EXPECT_FALSE(Player(i)->GetComponent<eng::Collider2D>()->enabled());
    }

    // 63 / 64 = 0.984375 s, one frame before the outro ends. The next step completes the second,
    // and both the unpause and the load happen in that frame.
    world.Step(63);
    EXPECT_EQ(log.Count("UnPause"), 0);
    EXPECT_EQ(LoadingSceneManager::SceneToLoad(), "");
    world.Step();
    // The single expected entry shows that exactly one UnPause arrived and that the destination
    // was not yet set at that time.
    EXPECT_EQ(probe.destinationsAtUnPause, std::vector<std::string>{""}) << "UnPause comes before the load";
    EXPECT_EQ(LoadingSceneManager::SceneToLoad(), "B");
}

TEST_F(LevelManagerLeaving, AnEmptyNameLoadsTheDefaultSceneAndFrozenTimeLeavesAtOnce) {
    StartLevel();
    // A wait in scaled time would never end at a scale of zero, so the manager skips it. No step
    // follows the call: the unpause and the load must already have happened when it returns.
    world.SetTimeScale(0.0f);
    levelManager->GotoLevel("");
    EXPECT_EQ(log.entries, (Log{"LevelEnd", "Game Save", "FadeOut 1", "UnPause", "TimeScale"}))
        << "the game manager answers UnPause with its time request";
    EXPECT_EQ(LoadingSceneManager::SceneToLoad(), LevelManager::DefaultSceneName);
}

TEST_F(LevelManagerLeaving, WithoutAnInterfaceManagerThereIsNoOutroFade) {
    StartLevel();
    // Destroyed at once and not at the end of a frame, because the next line already relies on the
    // manager being gone. The end and save events are still expected; only the fade drops out.
    eng::Object::DestroyImmediate(gui->gameObject());
    levelManager->GotoLevel("B");
    EXPECT_EQ(log.entries, (Log{"LevelEnd", "Game Save"}));
}

TEST_F(LevelManagerLeaving, GotoNextLevelGoesToTheRememberedLevelAndForgetsIt) {
    StartLevel();
    levelManager->SetNextLevel("C");
    levelManager->GotoNextLevel();
    world.StepSeconds(1.0);
    EXPECT_EQ(LoadingSceneManager::SceneToLoad(), "C");

    // The remembered name was used up by the first call, so the second falls back to the default
    // scene instead of loading C again.
    levelManager->GotoNextLevel();
    world.StepSeconds(1.0);
    EXPECT_EQ(LoadingSceneManager::SceneToLoad(), LevelManager::DefaultSceneName);
}

// The expected places follow from the player at (0, 2), the distance of 5 and half the blocker's
// size of 5: 5 + 2.5 = 7.5 between the centres. That gives x = -7.5 and 7.5 at the sides, y = 2 +
// 7.5 = 9.5 above and y = 2 - 7.5 = -5.5 below.
struct BlockerRow {
    const char* what;
    FollowModes mode;
    int killMode;
    Vector3 expected;
};

class NoGoingBack : public LevelManagerLeaving, public ::testing::WithParamInterface<BlockerRow> {};

TEST_P(NoGoingBack, PlacesTheBlockerOnTheSideOfThePlayerItKeeps) {
    const BlockerRow& row = GetParam();
    StartLevel([&row](LevelManager& manager) {
        manager.OneWayLevelDirection = row.mode;
        manager.OneWayLevelKillMode = row.killMode;
    });
    // The expected positions are relative to the spawn point, so the test stops here if the player
    // is anywhere else.
    ASSERT_EQ(PlayerPosition(), Vector3(0.0f, 2.0f, 0.0f));
    const Ref<flow::OneWayFollower> follower = levelManager->NoGoingBack();
    ASSERT_NE(follower, nullptr);
    const Ref<GameObject> blocker = follower->gameObject();
    // The follower the manager returns and the object found by name in the scene must be one and
    // the same.
    EXPECT_EQ(blocker, GameObject::Find(LevelManager::NoGoingBackName));
    EXPECT_EQ(blocker->transform()->position(), row.expected);
    EXPECT_EQ(blocker->layer(), character::PlatformLayers::Platforms);

    const Ref<eng::BoxCollider2D> box = blocker->GetComponent<eng::BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size(), eng::Vector2(5.0f, 5.0f));
    const Ref<character::WallClingingOverride> wall =
        blocker->GetComponent<character::WallClingingOverride>();
    ASSERT_NE(wall, nullptr);
    EXPECT_FALSE(wall->CanWallClingToThis);
    EXPECT_EQ(wall->WallClingingSlowFactor, 1.0f);

    EXPECT_EQ(follower->Distance, 5.0f);
    EXPECT_EQ(follower->Target, Player()->transform());
    EXPECT_EQ(follower->FollowMode, row.mode);
    EXPECT_EQ(follower->ObjectWidth, 5.0f);
    EXPECT_EQ(follower->ObjectHeight, 5.0f);
    EXPECT_EQ(follower->BoundsMargin, 10.0f);
    // Compares two truths, so each row checks both directions: the killing component is there for
    // kill mode 1 and absent for mode 0.
    EXPECT_EQ(blocker->GetComponent<flow::KillPlayerOnTouch>() != nullptr, row.killMode == 1);
}

INSTANTIATE_TEST_SUITE_P(
    LevelManagerLeaving, NoGoingBack,
    ::testing::Values(BlockerRow{"FromLeft", FollowModes::FromLeft, 0, {-7.5f, 2.0f, 0.0f}},
                      BlockerRow{"FromRight", FollowModes::FromRight, 0, {7.5f, 2.0f, 0.0f}},
                      BlockerRow{"FromTop", FollowModes::FromTop, 0, {0.0f, 9.5f, 0.0f}},
                      BlockerRow{"FromBottomKilling", FollowModes::FromBottom, 1, {0.0f, -5.5f, 0.0f}}),
    [](const ::testing::TestParamInfo<BlockerRow>& info) { return std::string(info.param.what); });

TEST_F(LevelManagerLeaving, TheBlockerFollowsThePlayerForwardAndNeverBack) {
    StartLevel([](LevelManager& manager) {
        manager.OneWayLevelDirection = FollowModes::FromLeft;
        manager.LevelBounds = eng::Bounds(Vector3(0.0f, 0.0f, 0.0f), Vector3(100.0f, 100.0f, 10.0f));
    });
    const Ref<eng::Transform> blocker = levelManager->NoGoingBack()->transform();
    world.Step();
    // A step with the player at rest must not move the blocker. This fixes the starting point for
    // the two moves below.
    ASSERT_EQ(blocker->position(), Vector3(-7.5f, 2.0f, 0.0f));

    Player()->transform()->SetPosition({4.0f, 2.0f, 0.0f});
    world.Step();
    // The player went 4 to the right, and the blocker keeps its distance: 4 - 7.5 = -3.5.
    EXPECT_EQ(blocker->position(), Vector3(-3.5f, 2.0f, 0.0f));
    Player()->transform()->SetPosition({1.0f, 3.0f, 0.0f});
    world.Step();
    // Keeping the distance from x = 1 would put the blocker at -6.5, but x stays at the furthest
    // point reached, -3.5. Only the blocked axis is held back: y follows the player from 2 to 3.
    EXPECT_EQ(blocker->position(), Vector3(-3.5f, 3.0f, 0.0f));
}

TEST_F(LevelManagerLeaving, NoBlockerWithoutAOneWayDirection) {
    StartLevel();
    EXPECT_EQ(levelManager->NoGoingBack(), nullptr);
    // The scene is searched as well, since a null return alone would not show that no blocker
    // object had been left behind.
    EXPECT_EQ(GameObject::Find(LevelManager::NoGoingBackName), nullptr);
    EXPECT_TRUE(eng::Object::FindObjectsOfType<flow::OneWayFollower>().empty());
}

TEST_F(LevelManagerLeaving, ABlockerLayerMissingFromTheLayerTableLeavesTheDefaultLayerWithOneWarning) {
    // Renaming the layer makes the manager's lookup by name fail. It has to be done before
    // StartLevel, because the blocker gets its layer while the level starts.
    ASSERT_TRUE(eng::LayerMask::SetLayerName(character::PlatformLayers::Platforms, "Ground"));
    world.log().Expect(eng::LogType::Warning, LevelManager::NoGoingBackLayerName);
    StartLevel([](LevelManager& manager) { manager.OneWayLevelDirection = FollowModes::FromLeft; });
    ASSERT_NE(levelManager->NoGoingBack(), nullptr);
    EXPECT_EQ(levelManager->NoGoingBack()->gameObject()->layer(), 0);
}

// Records the calls the level manager makes on a player's pause ability.
class RecordingPause : public character::CharacterPause {
    ENG_COMPONENT(RecordingPause, character::CharacterPause)
public:
    std::vector<std::string> calls;
    void PauseCharacter() override {
        calls.push_back("pause");
        // The base call is kept so that the character's condition still changes, which lets the
        // test check both the calls and their effect.
        CharacterPause::PauseCharacter();
    }
    void UnPauseCharacter() override {
        calls.push_back("unpause");
        CharacterPause::UnPauseCharacter();
    }
};

TEST_F(LevelManagerLeaving, PauseFollowsTheGameManagerThroughEachPlayersPauseAbility) {
    StartLevel([](LevelManager& manager) { manager.PlayableCharacters = {Prefab(kHero), Prefab(kHero)}; });
    // Added to the first player alone, leaving the second as the case of a character without the
    // ability.
    const Ref<RecordingPause> pause = Player(0)->gameObject()->AddComponent<RecordingPause>();
    world.Step();  // the ability initialises

    // The toggle takes its direction from this flag and not from the players' own state, so the
    // flag must be set before each call.
    gameManager->Paused = true;
    levelManager->ToggleCharacterPause();
    EXPECT_EQ(Player(0)->ConditionState->CurrentState(), Conditions::Paused);
    EXPECT_EQ(Player(1)->ConditionState->CurrentState(), Conditions::Normal) << "no pause ability: skipped";

    gameManager->Paused = false;
    levelManager->ToggleCharacterPause();
    EXPECT_EQ(pause->calls, (std::vector<std::string>{"pause", "unpause"}));
    EXPECT_EQ(Player(0)->ConditionState->CurrentState(), Conditions::Normal);
}

TEST_F(LevelManagerLeaving, FreezeAndUnfreezeReachEveryPlayer) {
    StartLevel([](LevelManager& manager) { manager.PlayableCharacters = {Prefab(kHero), Prefab(kHero)}; });
    levelManager->FreezeCharacters();
    // Both players are checked after each call, so an implementation that reached the first one
    // alone would fail.
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(Player(i)->ConditionState->CurrentState(), Conditions::Frozen);
    levelManager->UnFreezeCharacters();
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(Player(i)->ConditionState->CurrentState(), Conditions::Normal);
}

}  // namespace
}  // namespace flowtest::level
