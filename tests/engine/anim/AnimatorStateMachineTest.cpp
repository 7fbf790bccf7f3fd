/*
 * Checks how an Animator moves through the states of an AnimatorController: which state is
 * current, how its normalised time grows, and when transitions, triggers and Play calls take
 * effect. The tests fill a controller with parameters, states and transitions, spawn an animator
 * from it, then step the world and read the state back. One step adds 0.25 to the normalised time
 * of a one-second state at speed 1. The step that enters a state leaves it at its start time, so a
 * state entered at 0 reads 0.25 only one step later.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/anim/AnimFixture.h"

namespace eng::test {
namespace {

using Type = AnimatorControllerParameterType;
using Mode = AnimatorConditionMode;

class AnimatorStateMachine : public AnimFixture {
protected:
    std::shared_ptr<AnimatorController> controller = std::make_shared<AnimatorController>("Hero");
    // Must stay below the controller member: members are initialised in declaration order, and
    // this initialiser calls into the controller. The index it keeps is what the tests pass to
    // each Add call.
    int layer = controller->AddLayer("Base Layer");

    // Builds its own string, so the result stays valid after the temporary state info is gone.
    // Like Time(), it dereferences the animator member and so needs a test to have assigned it
    // first.
    std::string Current(int l = 0) { return std::string(animator->GetCurrentAnimatorStateInfo(l).stateName); }
    float Time(int l = 0) { return animator->GetCurrentAnimatorStateInfo(l).normalizedTime; }

    // Empty until a test assigns it. The tests do this only after the controller has its states
    // and transitions.
    Ref<Animator> animator;
};

// Play puts the time back to 0 for each row, so one animator can run all rows in turn without the
// earlier ones showing in the result.
TEST_F(AnimatorStateMachine, NormalizedTimeGrowsPastOneWithSpeedsAndStopsAtTimeScaleZero) {
    controller->AddState(layer, State("Loop", 1.0f, true));
    AnimatorState once = State("Once", 1.0f, false);
    controller->AddState(layer, once);
    AnimatorState fast = State("Fast", 1.0f, true);
    fast.speed = 2.0f;
    controller->AddState(layer, fast);
    animator = SpawnAnimator(controller);

    struct Row {
        const char* state;
        float animatorSpeed;
        int frames;
        float expected;
    };
    // The expected time is frames * 0.25 * animator speed * state speed. "Fast" at animator speed
    // 0.5 gives 4 * 0.25 * 0.5 * 2 = 1.0. "Once" does not loop, yet its time also runs past one: 6
    // * 0.25 = 1.5.
    const std::vector<Row> rows = {
        {"Loop", 1.0f, 10, 2.5f}, {"Loop", 2.0f, 10, 5.0f}, {"Once", 1.0f, 6, 1.5f},
        {"Fast", 1.0f, 4, 2.0f},  {"Fast", 0.5f, 4, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        animator->SetSpeed(row.animatorSpeed);
        animator->Play(row.state, 0, 0.0f);
        world.Step();
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(row.state));
        EXPECT_EQ(Time(), 0.0f);  // the entering frame
        world.Step(row.frames);
        EXPECT_FLOAT_EQ(Time(), row.expected);
    }
    world.SetTimeScale(0.0f);
    world.Step();  // the frame that reads the new scale
    // Sampled only after the step above, because that step may still move the time. From here on
    // the value must not change at all, hence the exact comparison.
    const float frozen = Time();
    world.Step(5);
    EXPECT_EQ(Time(), frozen);
}

TEST_F(AnimatorStateMachine, ReportsTheDefaultStateAtZeroBeforeTheFirstUpdate) {
    controller->AddState(layer, State("Idle", 0.5f, false));
    controller->AddState(layer, State("Run"));
    // "Idle" was added first, so the checks below fail if the first state is reported instead of
    // the one chosen here.
    controller->SetDefaultState(layer, "Run");
    animator = SpawnAnimator(controller);
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    // A state answers to its short name and to the name prefixed with its layer. The match is case
    // sensitive, so "run" is refused.
    EXPECT_TRUE(info.IsName("Run"));
    EXPECT_TRUE(info.IsName("Base Layer.Run"));
    EXPECT_FALSE(info.IsName("Base Layer.Idle"));
    EXPECT_FALSE(info.IsName("run"));
    EXPECT_EQ(info.normalizedTime, 0.0f);
    EXPECT_TRUE(info.loop);
    animator->Play("Idle");
    world.Step();
    // The info is a value taken at the time of the call, so it has to be fetched again to see the
    // state that Play switched to.
    info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.length, 0.5f);
    EXPECT_FALSE(info.loop);
}

TEST_F(AnimatorStateMachine, TriggerFiresItsTransitionInTheSameFrameAndIsConsumed) {
    controller->AddParameter("Jump", Type::Trigger);
    controller->AddParameter("Unused", Type::Trigger);
    controller->AddState(layer, State("Idle"));
    controller->AddState(layer, State("Jump"));
    controller->AddTransition(layer, "Idle", To("Jump", {{Mode::If, "Jump"}}));
    animator = SpawnAnimator(controller);
    world.Step();
    // Sets both triggers during the frame's update, ahead of the animator's evaluation in the same
    // step. The hook then clears itself, otherwise the later steps would set the triggers again
    // and hide whether they were kept.
    hook->onUpdate = [this] {
        animator->SetTrigger("Jump");
        animator->SetTrigger("Unused");
        hook->onUpdate = nullptr;
    };
    world.Step();
    EXPECT_EQ(Current(), "Jump");
    // GetBool also reads triggers. The transition that used "Jump" has reset it.
    EXPECT_FALSE(animator->GetBool("Jump"));
    world.Step(3);
    // No transition has a condition on "Unused", so nothing consumes it and it stays set over the
    // following frames.
    EXPECT_TRUE(animator->GetBool("Unused"));
}

TEST_F(AnimatorStateMachine, ExitTimeBelowOneWaitsForTheLoopFraction) {
    controller->AddState(layer, State("Attack", 1.0f, true));
    controller->AddState(layer, State("Recover"));
    AnimatorStateTransition t = To("Recover");
    t.hasExitTime = true;
    t.exitTime = 0.75f;
    controller->AddTransition(layer, "Attack", t);
    animator = SpawnAnimator(controller);
    std::vector<std::string> seen;
    // The state is recorded after every step, so the list shows the exact frame of the switch and
    // not just that it happened.
    for (int frame = 0; frame < 5; ++frame) {
        world.Step();
        seen.push_back(Current());
    }
    // Entered at 0, then 0.25, 0.5, 0.75: the switch happens in the fourth frame.
    EXPECT_EQ(seen, (std::vector<std::string>{"Attack", "Attack", "Attack", "Recover", "Recover"}));
}

TEST_F(AnimatorStateMachine, ExitTimeFromOneOnComparesTheNormalizedTime) {
    controller->AddState(layer, State("Spin", 1.0f, true));
    controller->AddState(layer, State("Stop"));
    AnimatorStateTransition t = To("Stop");
    t.hasExitTime = true;
    // Above one, the whole normalised time counts. If only the fraction 0.5 were compared, the
    // switch would come in the third step, at time 0.5.
    t.exitTime = 1.5f;
    controller->AddTransition(layer, "Spin", t);
    animator = SpawnAnimator(controller);
    world.Step(6);  // 1.25
    EXPECT_EQ(Current(), "Spin");
    world.Step();  // 1.5
    EXPECT_EQ(Current(), "Stop");
}

TEST_F(AnimatorStateMachine, ConditionsCompareTheirParameter) {
    struct Row {
        Mode mode;
        const char* parameter;
        float threshold;
        std::function<void(Animator&)> set;
        bool fires;
    };
    // Pairs that meet and miss each condition. Greater and Less are strict: a value equal to the
    // threshold fires neither. Integers are compared with the float threshold, and the bool and
    // trigger modes are given a threshold of 0 that plays no part in the result.
    const std::vector<Row> rows = {
        {Mode::Greater, "Speed", 0.5f, [](Animator& a) { a.SetFloat("Speed", 0.6f); }, true},
        {Mode::Greater, "Speed", 0.5f, [](Animator& a) { a.SetFloat("Speed", 0.5f); }, false},
        {Mode::Less, "Speed", 0.5f, [](Animator& a) { a.SetFloat("Speed", 0.4f); }, true},
        {Mode::Less, "Speed", 0.5f, [](Animator& a) { a.SetFloat("Speed", 0.5f); }, false},
        {Mode::Greater, "Hits", 2.0f, [](Animator& a) { a.SetInteger("Hits", 3); }, true},
        {Mode::Less, "Hits", 2.0f, [](Animator& a) { a.SetInteger("Hits", 2); }, false},
        {Mode::Equals, "Hits", 2.0f, [](Animator& a) { a.SetInteger("Hits", 2); }, true},
        {Mode::Equals, "Hits", 2.0f, [](Animator& a) { a.SetInteger("Hits", 1); }, false},
        {Mode::NotEqual, "Hits", 2.0f, [](Animator& a) { a.SetInteger("Hits", 1); }, true},
        {Mode::NotEqual, "Hits", 2.0f, [](Animator& a) { a.SetInteger("Hits", 2); }, false},
        {Mode::If, "Grounded", 0.0f, [](Animator& a) { a.SetBool("Grounded", true); }, true},
        {Mode::If, "Grounded", 0.0f, [](Animator& a) { a.SetBool("Grounded", false); }, false},
        {Mode::IfNot, "Grounded", 0.0f, [](Animator& a) { a.SetBool("Grounded", false); }, true},
        {Mode::IfNot, "Grounded", 0.0f, [](Animator& a) { a.SetBool("Grounded", true); }, false},
        {Mode::IfNot, "Go", 0.0f, [](Animator&) {}, true},
        {Mode::If, "Go", 0.0f, [](Animator& a) { a.SetTrigger("Go"); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.parameter) + " mode " + std::to_string(static_cast<int>(row.mode)));
        // A new controller and animator for each row, so no parameter value or current state
        // carries over from the row before.
        auto c = std::make_shared<AnimatorController>();
        c->AddParameter("Speed", Type::Float);
        c->AddParameter("Hits", Type::Int);
        c->AddParameter("Grounded", Type::Bool);
        c->AddParameter("Go", Type::Trigger);
        const int l = c->AddLayer("Base Layer");
        c->AddState(l, State("A"));
        c->AddState(l, State("B"));
        c->AddTransition(l, "A", To("B", {{row.mode, row.parameter, row.threshold}}));
        animator = SpawnAnimator(c);
        // Enters A, and no transition is taken in that frame. This matters for the rows that must
        // not fire: the initial parameter value could already meet their condition before the
        // setter below has run.
        world.Step();
        row.set(*animator);
        world.Step();
        EXPECT_EQ(Current() == "B", row.fires);
    }
}

TEST_F(AnimatorStateMachine, AnyStateFirstThenInOrderAndOneTransitionPerFrame) {
    controller->AddParameter("Go", Type::Bool);
    controller->AddState(layer, State("A"));
    controller->AddState(layer, State("B"));
    controller->AddState(layer, State("C"));
    controller->AddState(layer, State("D"));
    controller->AddTransition(layer, "A", To("B", {{Mode::If, "Go"}}));
    // Has neither a condition nor an exit time, so it is taken in the first frame after A was
    // entered unless a transition ahead of it fires.
    controller->AddTransition(layer, "A", To("D"));
    controller->AddTransition(layer, "B", To("C"));
    AnimatorStateTransition any = To("C", {{Mode::If, "Go"}});
    // "Go" stays true while C is current, so without this flag the any-state transition could
    // enter C again in each frame.
    any.canTransitionToSelf = false;
    controller->AddAnyStateTransition(layer, any);
    animator = SpawnAnimator(controller);
    world.Step();
    world.Step();
    EXPECT_EQ(Current(), "D");  // the state's second transition, the first one's condition fails
    animator->SetBool("Go", true);
    world.Step();
    EXPECT_EQ(Current(), "C");  // any-state before D's own (none) and B's path
    world.Step(3);
    EXPECT_EQ(Current(), "C");  // not to itself

    animator->Play("A");
    // With "Go" false both the any-state transition and A's first one are out, which leaves the
    // unconditional transition to D.
    animator->SetBool("Go", false);
    world.Step();  // enters A
    world.Step();
    EXPECT_EQ(Current(), "D");
    animator->Play("B");
    world.Step();
    EXPECT_EQ(Current(), "B");  // entering frame: no transition
    world.Step();
    EXPECT_EQ(Current(), "C");
}

TEST_F(AnimatorStateMachine, PlayFromUpdateSwitchesInThatFrame) {
    controller->AddState(layer, State("Idle"));
    controller->AddState(layer, State("Hit"));
    animator = SpawnAnimator(controller);
    world.Step(2);
    // Play is called from inside the frame's update, and the same step must already show the new
    // state at time 0.
    hook->onUpdate = [this] {
        animator->Play("Hit");
        hook->onUpdate = nullptr;
    };
    world.Step();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Hit"));
    EXPECT_EQ(Time(), 0.0f);

    // The name carries its layer and the layer argument is -1. The state is entered at 0.5, and
    // the entering frame does not advance it.
    animator->Play("Base Layer.Idle", -1, 0.5f);
    world.Step();
    EXPECT_EQ(Current(), "Idle");
    EXPECT_EQ(Time(), 0.5f);

    animator->Play("Nowhere");
    // The warning comes from the Play call itself, before any step. The request is then dropped:
    // "Idle" goes on from 0.5 to 0.75 instead of restarting.
    EXPECT_EQ(world.log().Count(LogType::Warning, "Nowhere"), 1);
    world.Step();
    EXPECT_EQ(Current(), "Idle");
    EXPECT_EQ(Time(), 0.75f);
}

TEST_F(AnimatorStateMachine, NonFiniteSpeedLogsAnErrorAndKeepsTheSpeed) {
    controller->AddState(layer, State("Idle"));
    animator = SpawnAnimator(controller);
    EXPECT_EQ(animator->speed(), 1.0f);
    animator->SetSpeed(0.5f);
    // The expected errors, one for each of the two calls below, are announced before the calls
    // that log them.
    world.log().Expect(LogType::Error, "speed must be finite", 2);
    animator->SetSpeed(std::numeric_limits<float>::quiet_NaN());
    animator->SetSpeed(std::numeric_limits<float>::infinity());
    EXPECT_EQ(animator->speed(), 0.5f);
    world.Step(3);
    // Three steps are one entering frame and two advances of 0.25 * 0.5, which gives 0.25. The
    // refused values had no effect on the time.
    EXPECT_EQ(Time(), 0.25f);
}

TEST_F(AnimatorStateMachine, UnknownNamesInTheControllerLogAnErrorAndNeverFire) {
    controller->AddState(layer, State("A"));
    controller->AddTransition(layer, "A", To("Missing"));
    controller->AddTransition(layer, "A", To("A", {{Mode::If, "Nope"}}));
    // Registered before the animator is spawned, so that errors logged while it takes in the
    // controller are already expected.
    world.log().Expect(LogType::Error, "unknown state 'Missing'");
    world.log().Expect(LogType::Error, "unknown parameter 'Nope'");
    animator = SpawnAnimator(controller);
    world.Step(3);
    EXPECT_EQ(Current(), "A");
    // A transition from A to itself would not show in the state name, but it would restart the
    // time. Reaching 0.5 after three steps proves that it was not taken.
    EXPECT_EQ(Time(), 0.5f);
}

TEST_F(AnimatorStateMachine, OneControllerServesManyAnimators) {
    controller->AddParameter("Go", Type::Bool);
    controller->AddState(layer, State("A"));
    controller->AddState(layer, State("B"));
    controller->AddTransition(layer, "A", To("B", {{Mode::If, "Go"}}));
    // Both animators share the controller, but parameter values and the current state belong to
    // each animator. Setting "Go" on the first must leave the second in A.
    Ref<Animator> first = SpawnAnimator(controller, "First");
    Ref<Animator> second = SpawnAnimator(controller, "Second");
    world.Step();
    first->SetBool("Go", true);
    world.Step();
    EXPECT_TRUE(first->GetCurrentAnimatorStateInfo(0).IsName("B"));
    EXPECT_TRUE(second->GetCurrentAnimatorStateInfo(0).IsName("A"));
    EXPECT_FALSE(second->GetBool("Go"));
}

}  // namespace
}  // namespace eng::test
