/*
 * Checks what follows a player's death: the delayed respawn, the count of lives and the game-over
 * sequence. StartLevel builds a running level, a test then kills a character through KillPlayer or
 * lethal damage, and the world is stepped by hand while the event log, camera, health and position
 * are compared. Lives and points are set after StartLevel because starting a level resets the
 * points. One step lasts 1/64 s, so 128 steps make two seconds.
 */
#include <gtest/gtest.h>

#include <string>

#include "character/CharacterStates.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogSink.h"
#include "flow/services/FlowServices.h"
#include "foundation/LoadingSceneManager.h"
#include "tests/flow/level/LevelFixture.h"

namespace flowtest::level {
namespace {

using Conditions = character::CharacterStates::CharacterConditions;
using eng::GameObject;
using eng::Ref;
using eng::Vector3;
using flow::LevelManager;
using foundation::LoadingSceneManager;

// One hero spawned at the checkpoint at (3, 1), moved away to (8, 1) and hurt, in a started level.
class LevelManagerDeath : public LevelFixture {
protected:
    static inline const Vector3 kCheckpoint{3.0f, 1.0f, 0.0f};

    // The checkpoint has to exist before the first step, because the manager collects checkpoints
    // and creates the players during that step. Player() and Health() can therefore be used only
    // after it. Callers change manager fields through build, which takes effect before the start.
    void StartLevel(const std::function<void(LevelManager&)>& build = {}) {
        SpawnCheckpoint(kCheckpoint);
        SpawnLevelManager(build);
        world.Step();
        // With two players this block is skipped, so both stay unhurt where they spawned. For a
        // single hero, the new position and the health of 4 differ from the respawn values, so a
        // respawn that restored neither would be noticed.
        if (levelManager->Players().size() == 1) {
            Player()->transform()->SetPosition({8.0f, 1.0f, 0.0f});
            Health()->CurrentHealth = 4;
        }
        camera->SetFollowsPlayer(true);
        // Drops the events of the level start, so that the tests can compare the whole log with
        // what the death alone produced.
        log.entries.clear();
        log.times.clear();
    }

    Ref<character::Health> Health(std::size_t index = 0) const {
        return Player(index)->GetComponent<character::Health>();
    }
    Conditions Condition(std::size_t index = 0) const {
        return Player(index)->ConditionState->CurrentState();
    }
};

TEST_F(LevelManagerDeath, ThePlayerRespawnsAtTheCurrentCheckpointExactlyAfterTheDelay) {
    StartLevel([](LevelManager& manager) { manager.RespawnDelay = 2.0f; });
    // A maximum of zero turns the counting of lives off: CurrentLives stays 0 through the death,
    // where a counted life would have taken it to -1.
    gameManager->MaximumLives = 0;
    gameManager->CurrentLives = 0;
    gameManager->Points = 25;

    levelManager->KillPlayer(Player());
    EXPECT_EQ(Condition(), Conditions::Dead);
    EXPECT_EQ(log.entries, Log{"PlayerDeath"});
    EXPECT_FALSE(camera->FollowsPlayer());

    // One frame short of the delay: 127 / 64 = 1.984375 s. The next step reaches exactly 2 s, so
    // the two groups of checks pin the respawn to a single frame.
    world.Step(127);  // 1.984375 s
    EXPECT_FALSE(camera->FollowsPlayer());
    EXPECT_EQ(log.Count("Respawn"), 0);
    EXPECT_EQ(Condition(), Conditions::Dead);

    world.Step();  // 2 s
    EXPECT_TRUE(camera->FollowsPlayer());
    EXPECT_EQ(PlayerPosition(), kCheckpoint);
    EXPECT_EQ(Condition(), Conditions::Normal);
    EXPECT_EQ(Health()->CurrentHealth, Health()->InitialHealth);
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping
    // and would split the list at its commas into several macro arguments.
    EXPECT_EQ(log.entries, (Log{"PlayerDeath", "Points Set 0", "Respawn"}));
    EXPECT_EQ(gameManager->Points, 0);
    EXPECT_EQ(gameManager->CurrentLives, 0) << "lives are not counted";
}

TEST_F(LevelManagerDeath, ASecondKillDuringTheRespawnDelayChangesNothing) {
    // Installed before the level starts, so that the damage below can reach the level manager
    // without the test calling KillPlayer itself. Damage of 10 against a health of 4 is lethal.
    flow::FlowServices::Install();
    StartLevel();
    gameManager->MaximumLives = 3;
    gameManager->CurrentLives = 3;

    // The first death comes through health and the installed level manager service.
    Health()->Damage(10, world.Spawn("Spikes"), 0.0f, 0.0f);
    ASSERT_EQ(Condition(), Conditions::Dead);
    // Half a second in (32 / 64), the hero is still dead and waiting. The repeated kill must
    // neither take a second life, 3 to 2 and not 1, nor queue a second respawn.
    world.Step(32);
    levelManager->KillPlayer(Player());
    world.StepSeconds(3.0);

    EXPECT_EQ(log.Count("PlayerDeath"), 1);
    EXPECT_EQ(log.Count("Respawn"), 1);
    EXPECT_EQ(gameManager->CurrentLives, 2);
    EXPECT_EQ(Condition(), Conditions::Normal);

    // Once back it can die again.
    levelManager->KillPlayer(Player());
    EXPECT_EQ(log.Count("PlayerDeath"), 2);
    EXPECT_EQ(gameManager->CurrentLives, 1);
}

TEST_F(LevelManagerDeath, APersistentCharacterIsThePlayerAndRespawns) {
    AddPlayerPrefab("Chosen", character::CharacterTypes::Player);
    // Set before StartLevel, since the players are chosen during the first step. A later change
    // would come after the player was made.
    gameManager->PersistentCharacter = Prefab("Chosen");
    // The usual set-up of such a level: no playable characters of its own.
    StartLevel([](LevelManager& manager) { manager.PlayableCharacters.clear(); });
    ASSERT_EQ(levelManager->Players().size(), 1u);
    EXPECT_EQ(Player()->name(), "Chosen");
    // The player is a copy of the persistent prefab, which shares its name but is a different
    // object.
    EXPECT_NE(Player(), Prefab("Chosen"));

    levelManager->KillPlayer(Player());
    world.StepSeconds(2.0);
    EXPECT_EQ(log.entries, (Log{"PlayerDeath", "Points Set 0", "Respawn"}));
    EXPECT_EQ(PlayerPosition(), kCheckpoint);
}

TEST_F(LevelManagerDeath, WithSeveralPlayersADeathDoesNotRespawn) {
    StartLevel([this](LevelManager& manager) {
        manager.PlayableCharacters = {Prefab(kHero), Prefab(kHero)};
    });
    levelManager->KillPlayer(Player(1));
    world.StepSeconds(3.0);
    EXPECT_EQ(log.entries, Log{"PlayerDeath"});
    EXPECT_EQ(Condition(1), Conditions::Dead);
    EXPECT_EQ(Condition(0), Conditions::Normal);
    // The camera is not released when one of several players dies, unlike in the single-player
    // case, where it stops following until the respawn.
    EXPECT_TRUE(camera->FollowsPlayer());
}

TEST_F(LevelManagerDeath, ACharacterWithoutHealthIsIgnored) {
    StartLevel();
    const Ref<character::Character> ghost =
        world
            .Spawn("Ghost",
                   [](GameObject& go) {
                       go.AddComponent<eng::BoxCollider2D>();
                       go.AddComponent<character::TalonfieldController>();
                       go.AddComponent<character::Character>()->CharacterType =
                           character::CharacterTypes::Player;
                   })
            ->GetComponent<character::Character>();
    // Player type alone is not enough: without a Health component the call raises no event, and
    // three seconds later there is still no respawn.
    levelManager->KillPlayer(ghost);
    world.StepSeconds(3.0);
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(LevelManagerDeath, LosingTheLastLifeWithAGameOverSceneRunsTheGameOverSequence) {
    const Ref<GameObject> screen = world.Spawn("GameOverScreen");
    // Starts hidden, so that the later check for an active screen proves the sequence switched it
    // on.
    screen->SetActive(false);
    StartLevel([screen](LevelManager& manager) { manager.GameOverScreen = screen; });
    gameManager->MaximumLives = 3;
    gameManager->CurrentLives = 1;
    gameManager->GameOverScene = "G";

    levelManager->KillPlayer(Player());
    EXPECT_EQ(log.entries, (Log{"PlayerDeath", "GameOver", "TimeScale"}));
    ASSERT_EQ(log.timeScales.size(), 1u);
    // The reference is taken only after the ASSERT on the size, which ends the test before an
    // empty list could be indexed.
    const foundation::SWTimeScaleEvent& slow = log.timeScales[0];
    EXPECT_EQ(slow.TimeScaleMethod, foundation::TimeScaleMethods::SetFor);
    EXPECT_EQ(slow.TimeScale, 0.25f);
    EXPECT_EQ(slow.Duration, 5.0f);
    EXPECT_TRUE(slow.Lerp);
    EXPECT_EQ(slow.LerpSpeed, 2.0f);
    EXPECT_FALSE(slow.Infinite);
    EXPECT_EQ(gameManager->CurrentLives, 0);

    const float death = eng::Time::time();
    // The limit counts frames, not scaled seconds. At a time scale of 0.25 a frame adds about
    // 1/256 s, so one scaled second needs up to 256 frames, within the 400 allowed.
    ASSERT_TRUE(world.StepUntil([this] { return log.Count("FadeOut 1") == 1; }, 400));
    // Scaled time, slowed by the time manager: the wait ends in the first frame past one second.
    const float fade = log.TimeOf("FadeOut 1");
    EXPECT_GE(fade - death, 1.0f);
    EXPECT_LT(fade - death, 1.0f + eng::Time::deltaTime() + 1e-4f);
    EXPECT_TRUE(screen->activeSelf());
    EXPECT_EQ(LoadingSceneManager::SceneToLoad(), "");

    // The log line must be announced before the steps in which the sequence writes it, and after
    // the fade, since it belongs to the second wait.
    world.log().Expect(eng::LogType::Log, LevelManager::GameOverLogLine);
    ASSERT_TRUE(world.StepUntil([] { return !LoadingSceneManager::SceneToLoad().empty(); }, 1000));
    EXPECT_GE(eng::Time::time() - fade, 5.0f);
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_EQ(LoadingSceneManager::SceneToLoad(), "G");
    EXPECT_EQ(log.entries, (Log{"PlayerDeath", "GameOver", "TimeScale", "FadeOut 1", "DespawnAll"}));
    EXPECT_EQ(world.log().Count(eng::LogType::Log, LevelManager::GameOverLogLine), 1);

    // Longer than the respawn delay, to show that the game-over path replaces the respawn instead
    // of running beside it.
    world.StepSeconds(3.0);
    EXPECT_EQ(log.Count("Respawn"), 0);
    EXPECT_EQ(Condition(), Conditions::Dead);
}

TEST_F(LevelManagerDeath, WithoutAGameOverSceneGameOverIsRaisedAndThePlayerRespawnsAtEveryLaterDeath) {
    StartLevel();
    gameManager->MaximumLives = 3;
    gameManager->CurrentLives = 1;
    gameManager->GameOverScene = "";

    levelManager->KillPlayer(Player());
    world.StepSeconds(2.0);
    EXPECT_EQ(log.entries, (Log{"PlayerDeath", "GameOver", "Points Set 0", "Respawn"}));
    EXPECT_EQ(gameManager->CurrentLives, 0);
    EXPECT_EQ(PlayerPosition(), kCheckpoint);

    log.entries.clear();
    levelManager->KillPlayer(Player());
    world.StepSeconds(2.0);
    EXPECT_EQ(log.entries, (Log{"PlayerDeath", "GameOver", "Points Set 0", "Respawn"}));
    // The count is not held at zero. The first death takes it from 1 to 0 and the second from 0 to
    // -1, and both raise GameOver before the respawn.
    EXPECT_EQ(gameManager->CurrentLives, -1);
    EXPECT_EQ(LoadingSceneManager::SceneToLoad(), "");
}

}  // namespace
}  // namespace flowtest::level
