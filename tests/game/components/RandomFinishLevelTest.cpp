/*
 * Checks a level exit that opens after a delay and then acts on a player who is already inside it.
 * Build assembles the managers, the exit and the player, and takes the frame from which the delay
 * is counted. When the exit's collider comes on, the next physics step triggers the exit, and the
 * tests read the outcome from recorded events, the banked points and the recorded level changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "character/EngineEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics2d/Collider2D.h"
#include "flow/GameManager.h"
#include "game/components/RandomFinishLevel.h"
#include "game/progress/GameSaveManager.h"
#include "tests/flow/FlowTestFakes.h"
#include "tests/flow/zones/ZonesFixture.h"
#include "tests/game/progress/ProgressFixture.h"

namespace {

using character::EngineEventTypes;
using eng::GameObject;
using eng::Ref;
using game::RandomFinishLevel;

// A random exit whose collider starts disabled, auto-activated, with the player standing inside it
// from the first frame; the save manager banks the run and a recording level manager takes the level
// change.
class RandomFinishLevelTest : public flowtest::ZonesFixture {
protected:
    // Zero uses means unlimited activations; another number is the limit. The progress store is
    // installed before the save manager is spawned, and the managers exist before the exit and the
    // player do.
    void Build(std::vector<std::string> levelNames, int uses) {
        game::GameSaveManager::InstallProgressStore();
        const Ref<eng::AudioMixer> mixer = gametest::MixerWithVolumeParameter();
        manager =
            world
                .Spawn("GameManager",
                       [mixer](GameObject& go) { go.AddComponent<flow::GameManager>()->TargetMixer = mixer; })
                ->GetComponent<flow::GameManager>();
        world.Spawn("GUI", [](GameObject& go) { go.AddComponent<gametest::RecordingGUIManager>(); });
        world.Spawn("Progress", [](GameObject& go) { go.AddComponent<game::GameSaveManager>(); });
        level =
            world.Spawn("Level", [](GameObject& go) { go.AddComponent<flowtest::LevelChangeRecorder>(); })
                ->GetComponent<flowtest::LevelChangeRecorder>();
        exit = SpawnZone<RandomFinishLevel>([&](RandomFinishLevel& z) {
            z.AutoActivation = true;
            z.RequiresButtonActivationAbility = false;
            z.AlwaysShowPrompt = false;
            z.UnlimitedActivations = uses == 0;
            z.NumberOfActivations = uses;
            z.levelNames = levelNames;
            // Starts disabled, so the player standing inside is not reported until the exit
            // enables it.
            z.GetComponent<eng::Collider2D>()->SetEnabled(false);
        });
        player = SpawnEnterer(flowtest::Enterer::PlayerWithAbility, kZoneCentre.x);
        world.Step();  // the zone's Start
        startFrame = eng::Time::frameCount();
        // Set after the start-up step, so the amount banked later can be compared with exactly
        // 120.
        manager->Points = 120;
    }

    // Counts over everything recorded so far, so a total still at 1 after a second entry proves
    // that no new completion was sent.
    int Completions() const {
        return static_cast<int>(std::count_if(
            events.engineEvents.begin(), events.engineEvents.end(),
            [](const character::EngineEvent& e) { return e.EventType == EngineEventTypes::LevelComplete; }));
    }
    // The frame is relative to the exit's start, not a number of steps to add. If that frame has
    // already been reached, nothing is stepped.
    void StepToFrame(int frame) {
        while (eng::Time::frameCount() < startFrame + frame) world.Step();
    }

    flowtest::EventRecorder events;
    Ref<flow::GameManager> manager;
    Ref<flowtest::LevelChangeRecorder> level;
    Ref<RandomFinishLevel> exit;
    Ref<GameObject> player;
    int startFrame = 0;
};

TEST_F(RandomFinishLevelTest, OpensThreeSecondsAfterItsStartThenCompletesBanksAndLeavesOnce) {
    Build({"North", "South", "East"}, 1);
    // 186 / 64 is about 2.9, just short of the three seconds, which end at frame 3 * 64 = 192.
    // Frames 191 and 192 then pin the opening to a single frame.
    StepToFrame(186);  // 2.9 s
    EXPECT_EQ(Completions(), 0);
    EXPECT_TRUE(level->levels.empty());
    StepToFrame(191);
    EXPECT_FALSE(exit->GetComponent<eng::Collider2D>()->enabled());
    StepToFrame(192);
    EXPECT_TRUE(exit->GetComponent<eng::Collider2D>()->enabled());
    EXPECT_EQ(Completions(), 0);

    // The next physics step reports the player already standing inside.
    StepToFrame(193);
    EXPECT_EQ(Completions(), 1);
    EXPECT_EQ(manager->BankedPoints, 120);
    ASSERT_EQ(level->levels.size(), 1u);
    // The choice is random, so any listed name is accepted.
    EXPECT_TRUE(level->levels[0] == "North" || level->levels[0] == "South" || level->levels[0] == "East")
        << level->levels[0];

    // One use allowed: leaving and entering again does nothing.
    MoveTo(player, kParkX);
    // Stepping between the two moves lets physics see the player leave; otherwise the return would
    // not count as a new entry.
    world.Step(4);
    MoveTo(player, kZoneCentre.x);
    world.Step(4);
    EXPECT_EQ(Completions(), 1);
    EXPECT_EQ(manager->BankedPoints, 120);
    EXPECT_EQ(level->levels.size(), 1u);
}

TEST_F(RandomFinishLevelTest, AOneNameListAlwaysGivesThatName) {
    Build({"Only"}, 0);
    // The player is inside when the exit opens, so the first activation has already happened by
    // this frame.
    StepToFrame(193);
    for (int entry = 0; entry < 4; ++entry) {
        MoveTo(player, kParkX);
        world.Step(2);
        MoveTo(player, kZoneCentre.x);
        world.Step(2);
    }
    // One activation at the opening plus four re-entries gives five level changes, all with the
    // only name there is.
    EXPECT_EQ(level->levels, std::vector<std::string>(5, "Only"));
}

}  // namespace
