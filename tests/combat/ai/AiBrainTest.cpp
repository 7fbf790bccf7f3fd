/*
 * Checks the order in which an AI brain runs its states and how it copes with missing or destroyed
 * parts. Recording actions and decisions write to one shared log, so a test can compare the exact
 * sequence of performing, asking, leaving and entering across components. Within a frame the brain
 * performs the current state's actions, asks that state's decisions, then adds the frame's time to
 * the time in the state. The last tests tie the brain to the character: death and revival switch
 * it, and a move set by an action takes effect in the same frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/Health.h"
#include "combat/ai/AiBrain.h"
#include "combat/ai/decisions/AiDecisions.h"
#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "tests/combat/ai/AiFixture.h"

namespace combat::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// A brain of three states with a recording action each; A's two transitions ask `first` and `second`.
class BrainFixture : public AiFixture {
protected:
    // Says where A's two transitions lead when their decision answers true, and what each decision
    // answers. An empty name means staying. The defaults make both fire in the same frame, to B
    // and then to C.
    struct Wiring {
        std::string firstTrue = "B";
        std::string secondTrue = "C";
        bool firstAnswer = true;
        bool secondAnswer = true;
    };

    // Does not step the world, so a test can still destroy parts or announce expected errors
    // before the brain starts.
    void Build(const Wiring& wiring) {
        ai = SpawnAi("Enemy", {0.0f, 0.0f, 0.0f}, [&](eng::GameObject& go) {
            std::vector<eng::Ref<RecordingAction>> actions;
            for (const char* label : {"A", "B", "C"}) {
                const auto action = go.AddComponent<RecordingAction>();
                action->label = label;
                action->log = &log;
                actions.push_back(action);
            }
            first = go.AddComponent<RecordingDecision>();
            first->label = "T1";
            first->answer = wiring.firstAnswer;
            first->log = &log;
            second = go.AddComponent<RecordingDecision>();
            second->label = "T2";
            second->answer = wiring.secondAnswer;
            second->log = &log;
            brain = go.AddComponent<AiBrain>();
            for (int i = 0; i < 3; ++i) {
                AiState state;
                // Turns the index into the state's name: 0 gives "A", 1 gives "B", 2 gives "C", in
                // line with the labels of the actions above.
                state.StateName = std::string(1, static_cast<char>('A' + i));
                state.Actions.Add(actions[static_cast<std::size_t>(i)]);
                brain->States.push_back(state);
            }
            // The last name is the target for a false answer; left empty, it keeps the brain where
            // it is. B and C get no transitions, so the brain stays once it has arrived there.
            brain->States[0].Transitions.Add(AiTransition{first, wiring.firstTrue, ""});
            brain->States[0].Transitions.Add(AiTransition{second, wiring.secondTrue, ""});
            actionA = actions[0];
        });
    }

    // The brain has no current state before it starts or after a transition to an unknown name,
    // hence the placeholder.
    std::string Current() const {
        const AiState* state = brain->CurrentState();
        return state == nullptr ? "<none>" : state->StateName;
    }

    eng::Ref<eng::GameObject> ai;
    eng::Ref<AiBrain> brain;
    eng::Ref<RecordingAction> actionA;
    eng::Ref<RecordingDecision> first;
    eng::Ref<RecordingDecision> second;
};

TEST_F(BrainFixture, TwoTransitionsInOneFrameEnterAndLeaveTheFirstTargetWithinTheFrame) {
    Build({});
    world.Step();
    // The initial state got no enter hook; within the first frame A acts, both decisions are asked, and
    // the brain passes through B on its way to C.
    EXPECT_THAT(log, ElementsAre("A.perform", "T1.decide", "A.exit", "T1.dexit", "T2.dexit", "B.enter",
                                 "T2.decide", "B.exit", "C.enter"));
    EXPECT_EQ(Current(), "C");
    // Each transition sets the time back to zero and the frame's 1/64 s is added afterwards, so
    // one frame in gives 0.015625, not 0. The second frame doubles it.
    EXPECT_FLOAT_EQ(brain->TimeInThisState, 0.015625f);
    log.clear();
    world.Step();
    // C was entered at the end of the previous frame but its action first performs now.
    EXPECT_THAT(log, ElementsAre("C.perform"));
    EXPECT_FLOAT_EQ(brain->TimeInThisState, 0.03125f);
}

TEST_F(BrainFixture, StartMakesTheFirstStateCurrentWithoutItsEnterHooks) {
    Build({"", "", false, false});
    world.Step();
    EXPECT_EQ(Current(), "A");
    EXPECT_THAT(log, ElementsAre("A.perform", "T1.decide", "T2.decide"));
}

TEST_F(BrainFixture, StayingRequestsAskTheDecisionsButMoveNothing) {
    // The current state's own name, and both names empty.
    Build({"A", "", true, true});
    world.Step(3);
    EXPECT_EQ(Current(), "A");
    // T2 is asked in each of the three frames, so a request to stay does not cut the round of
    // decisions short. The time also runs on to three frames, since no transition resets it.
    EXPECT_EQ(std::count(log.begin(), log.end(), "T2.decide"), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "A.exit"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "A.enter"), 0);
    EXPECT_FLOAT_EQ(brain->TimeInThisState, 3 * kDt);
}

TEST_F(BrainFixture, AMissingStateLeavesTheBrainLostAndStill) {
    Build({"Missing", "C", true, true});
    // Announced before the step that causes it, as the brain looks the name up during its first
    // frame. A is left before the lookup fails, which is why its exit hooks are in the log.
    world.log().Expect(eng::LogType::Error, "no state named \"Missing\"");
    world.Step();
    EXPECT_TRUE(world.log().Contains(eng::LogType::Error, "Enemy"));
    EXPECT_EQ(world.log().Count(eng::LogType::Error), 1);
    EXPECT_EQ(brain->CurrentState(), nullptr);
    // The later transition of the frame was ignored: nothing entered C.
    EXPECT_THAT(log, ElementsAre("A.perform", "T1.decide", "A.exit", "T1.dexit", "T2.dexit", "T2.decide"));
    // Reset by the transition, then the frame's delta as after any transition; it stays there.
    EXPECT_FLOAT_EQ(brain->TimeInThisState, kDt);
    // From here on the brain has no state: two more frames perform nothing, ask nothing and add no
    // time.
    log.clear();
    world.Step(2);
    EXPECT_THAT(log, IsEmpty());
    EXPECT_FLOAT_EQ(brain->TimeInThisState, kDt);
}

TEST_F(BrainFixture, PausingStopsActionsDecisionsAndTimeAndResumesInTheSameState) {
    Build({"", "", false, false});
    world.Step();
    // The flag only holds the brain: the time stays at one frame for three steps, then goes on to
    // two. The log after resuming has no enter hook, as the state was never left.
    brain->BrainActive = false;
    log.clear();
    world.Step(3);
    EXPECT_THAT(log, IsEmpty());
    EXPECT_FLOAT_EQ(brain->TimeInThisState, kDt);
    brain->BrainActive = true;
    world.Step();
    EXPECT_THAT(log, ElementsAre("A.perform", "T1.decide", "T2.decide"));
    EXPECT_FLOAT_EQ(brain->TimeInThisState, 2 * kDt);
}

TEST_F(BrainFixture, TimeInStateStandsStillAtTimeScaleZero) {
    Build({"", "", false, false});
    world.Step();
    // At scale zero the frame's delta is zero, so the two further frames add nothing to the one
    // already counted.
    world.SetTimeScale(0.0f);
    world.Step(2);
    EXPECT_FLOAT_EQ(brain->TimeInThisState, kDt);
}

TEST_F(BrainFixture, DestroyedEntriesAreReportedOrSkipped) {
    Build({"B", "C", true, true});
    // Both are destroyed before the brain's first frame. The action is reported once because A
    // runs for a single frame before the second decision moves the brain to C.
    eng::Object::DestroyImmediate(actionA);
    eng::Object::DestroyImmediate(first);
    world.log().Expect(eng::LogType::Error, "destroyed action", 1);
    world.Step();
    // The destroyed decision is passed over silently; the second one still moves the brain.
    EXPECT_EQ(Current(), "C");
    EXPECT_EQ(world.log().Count(eng::LogType::Error), 1);
}

TEST_F(AiFixture, ADestroyedActionLogsEveryFrameWhileTheOthersRun) {
    eng::Ref<RecordingAction> doomed;
    eng::Ref<AiBrain> brain;
    SpawnAi("Enemy", {0.0f, 0.0f, 0.0f}, [&](eng::GameObject& go) {
        doomed = go.AddComponent<RecordingAction>();
        const auto kept = go.AddComponent<RecordingAction>();
        kept->label = "kept";
        kept->log = &log;
        brain = go.AddComponent<AiBrain>();
        AiState state;
        state.StateName = "Only";
        // The destroyed action is listed first, so "kept" can perform only if the brain carries on
        // past it. It is reported again in each of the three frames.
        state.Actions.Add(doomed);
        state.Actions.Add(kept);
        brain->States.push_back(state);
    });
    eng::Object::DestroyImmediate(doomed);
    world.log().Expect(eng::LogType::Error, "a state lists an empty or destroyed action", 3);
    world.Step(3);
    EXPECT_THAT(log, ElementsAre("kept.perform", "kept.perform", "kept.perform"));
    EXPECT_TRUE(world.log().Contains(eng::LogType::Error, "Enemy"));
}

TEST_F(AiFixture, AnEmptyStateListRunsAndLogsNothing) {
    const auto ai =
        SpawnAi("Enemy", {0.0f, 0.0f, 0.0f}, [](eng::GameObject& go) { go.AddComponent<AiBrain>(); });
    world.Step(3);
    const auto brain = Get<AiBrain>(ai);
    EXPECT_EQ(brain->CurrentState(), nullptr);
    EXPECT_FLOAT_EQ(brain->TimeInThisState, 0.0f);
    // With no states at all, the request is dropped without a log entry, unlike an unknown name in
    // a brain that has states.
    brain->TransitionToState("Anywhere");
    EXPECT_THAT(world.log().entries(), IsEmpty());
}

TEST_F(AiFixture, TheCharacterSwitchesItsBrainOffAtDeathAndOnAtRevival) {
    const auto ai =
        SpawnAi("Enemy", {0.0f, 0.0f, 0.0f}, [](eng::GameObject& go) { go.AddComponent<AiBrain>(); });
    world.Step();
    const auto brain = Get<AiBrain>(ai);
    const auto health = Get<character::Health>(ai);
    ASSERT_TRUE(brain->enabled());
    health->Kill();
    // The brain's flag is read after a full frame, both here and after the revival, so the test
    // does not demand that the switch happens inside the call itself.
    world.Step();
    EXPECT_FALSE(brain->enabled());
    health->Revive();
    world.Step();
    EXPECT_TRUE(brain->enabled());
}

/// Sets the walk once, on the frame `armed` is set.
class WalkOnce : public AiAction {
    ENG_COMPONENT(WalkOnce, AiAction, eng::ExecOrder(kAiExecOrder))
public:
    bool armed = false;
    // Clears the flag before moving, so the input is set in one frame only, however long the brain
    // stays in the state.
    void PerformAction() override {
        if (!armed) return;
        armed = false;
        GetComponent<character::CharacterHorizontalMovement>()->SetHorizontalMove(1.0f);
    }
};

TEST_F(AiFixture, AMoveSetByAnActionReachesTheControllerInTheSameFrame) {
    const auto ai = SpawnAi("Enemy", {0.0f, 0.0f, 0.0f}, [&](eng::GameObject& go) {
        const auto walk = go.AddComponent<WalkOnce>();
        const auto brain = go.AddComponent<AiBrain>();
        AiState state;
        state.StateName = "Walk";
        state.Actions.Add(walk);
        brain->States.push_back(state);
    });
    // The unarmed frames let the enemy start and give a baseline: the asserted zero speed makes
    // sure that any later movement comes from the armed action.
    world.Step(2);
    const auto controller = Get<character::TalonfieldController>(ai);
    ASSERT_FLOAT_EQ(controller->Speed().x, 0.0f);
    Get<WalkOnce>(ai)->armed = true;
    // Exactly one step. If the action ran after the movement ability or the controller, the speed
    // would still be zero here and rise a frame later.
    world.Step();
    EXPECT_GT(controller->Speed().x, 0.0f);
    EXPECT_GT(ai->transform()->position().x, 0.0f);
}

}  // namespace
}  // namespace combat::test
