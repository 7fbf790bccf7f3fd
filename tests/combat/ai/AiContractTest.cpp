// What the game layer relies on of the brain's parts, clause by clause, against the parts as built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/ai/AiBrain.h"
#include "tests/combat/ai/AiFixture.h"

namespace combat::test {
namespace {

using ::testing::ElementsAre;

TEST_F(AiFixture, TheStatesListsGiveBackExactlyTheEntriesAddedInOrder) {
    const auto ai = SpawnAi("Enemy", {0.0f, 0.0f, 0.0f}, [](eng::GameObject& go) {
        go.AddComponent<RecordingAction>();
        go.AddComponent<RecordingAction>();
        go.AddComponent<RecordingDecision>();
    });
    const auto actions = ai->GetComponents<RecordingAction>();
    const auto decision = Get<RecordingDecision>(ai);
    AiActionsList actionList;
    actionList.Add(actions[1]);
    // An unset entry keeps its own slot: the count comes to three and index 1 reads back as not
    // set, instead of the list dropping or closing up over it.
    actionList.Add(nullptr);
    actionList.Add(actions[0]);
    AiTransitionsList transitionList;
    transitionList.Add(AiTransition{decision, "Yes", ""});
    transitionList.Add(AiTransition{nullptr, "", "No"});

    ASSERT_EQ(actionList.Count(), 3);
    EXPECT_TRUE(actionList[0].SameObject(actions[1]));
    EXPECT_FALSE(actionList[1].IsSet());
    EXPECT_TRUE(actionList[2].SameObject(actions[0]));
    std::vector<std::string> targets;
    // Joining both names with a slash shows the order of the entries and which side is filled in
    // one string: "Yes" as the true state gives "Yes/", "No" as the false state gives "/No".
    for (const AiTransition& transition : transitionList)
        targets.push_back(transition.TrueState + "/" + transition.FalseState);
    EXPECT_THAT(targets, ElementsAre("Yes/", "/No"));
    EXPECT_TRUE(transitionList[0].Decision.SameObject(decision));
    EXPECT_FALSE(transitionList[1].Decision.IsSet());
}

TEST_F(AiFixture, AnActionsInitializationFindsItsBrainSet) {
    const auto ai = SpawnAi("Enemy", {0.0f, 0.0f, 0.0f}, [](eng::GameObject& go) {
        // The action goes on before the brain, so it cannot have found the brain when it was
        // added. RecordingAction copies _brain inside Initialization, and that copy must already
        // be this object's brain.
        go.AddComponent<RecordingAction>();
        go.AddComponent<AiBrain>();
    });
    world.Step();
    EXPECT_TRUE(Get<RecordingAction>(ai)->brainAtInitialization.SameObject(Get<AiBrain>(ai)));
}

TEST_F(AiFixture, ATargetChosenByADecisionIsSeenByTheNextOneOfTheFrame) {
    eng::Ref<eng::Transform> seen;
    eng::Ref<eng::Transform> chosen;
    SpawnAi("Enemy", {0.0f, 0.0f, 0.0f}, [&](eng::GameObject& go) {
        const auto chooser = go.AddComponent<RecordingDecision>();
        const auto reader = go.AddComponent<RecordingDecision>();
        const auto brain = go.AddComponent<AiBrain>();
        // The hooks run inside Decide. They capture `chosen` and `seen` by reference, so the
        // target can be filled in after the spawn, while `brain` is copied because that local ends
        // with the builder.
        chooser->onDecide = [&, brain](RecordingDecision&) { brain->Target = chosen; };
        reader->onDecide = [&, brain](RecordingDecision&) { seen = brain->Target; };
        AiState state;
        state.StateName = "Watch";
        // The order of these two entries carries the test: the chooser must be asked before the
        // reader. Their empty state names give neither answer a state to go to.
        state.Transitions.Add(AiTransition{chooser, "", ""});
        state.Transitions.Add(AiTransition{reader, "", ""});
        brain->States = {state};
    });
    // Assigned before the step, because the chooser reads it while that frame runs.
    chosen = SpawnBox("Target", {2.0f, 0.0f, 0.0f}, {1.0f, 1.0f}, kTargetLayer)->transform();
    world.Step();
    EXPECT_TRUE(seen.SameObject(chosen));
}

}  // namespace
}  // namespace combat::test
