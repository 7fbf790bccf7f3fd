/*
 * Checks the callbacks an Animator makes while it runs: enter, update and exit on state
 * behaviours, and the IK pass on components of its object. Recorder and IKUser append a line for
 * each call to a shared list of strings, and the tests compare that list with the exact sequence
 * they expect, frame numbers and normalised times included. MakeController builds the two-state
 * controller that the behaviour tests use. The last test needs no controller and only checks that
 * IK goals and look-at values read back as written.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/runtime/Format.h"
#include "tests/engine/anim/AnimFixture.h"

namespace eng::test {
namespace {

using Type = AnimatorControllerParameterType;
using Mode = AnimatorConditionMode;
using Strings = std::vector<std::string>;

// Records every call as "<label>.<call>(<normalised time>)" with the frame it came in.
class Recorder : public StateMachineBehaviour {
public:
    // The log is shared with the test, which still reads it after the animator has made its calls.
    // The label must be the name of the state that the recorder sits on, because Record checks it.
    Recorder(std::shared_ptr<Strings> log, std::string label, bool throwOnUpdate = false)
        : _log(std::move(log)), _label(std::move(label)), _throwOnUpdate(throwOnUpdate) {}

    // Counts the calls of this one instance. The shared log cannot tell two animators apart, as
    // both write the same labels.
    int calls = 0;

    void OnStateEnter(Animator&, const AnimatorStateInfo& info, int layer) override {
        Record("Enter", info, layer);
    }
    void OnStateUpdate(Animator&, const AnimatorStateInfo& info, int layer) override {
        Record("Update", info, layer);
        // Thrown only after the call was recorded, so the log has the entry even when the update
        // fails.
        if (_throwOnUpdate) throw InvalidOperationError("update failed in " + _label);
    }
    void OnStateExit(Animator&, const AnimatorStateInfo& info, int layer) override {
        Record("Exit", info, layer);
    }

private:
    void Record(const char* call, const AnimatorStateInfo& info, int layer) {
        ++calls;
        // Checked on every call, so a recorder can only be used on the first layer.
        EXPECT_EQ(layer, 0);
        EXPECT_TRUE(info.IsName(_label));
        // An update of A in the second frame at time 0.25 becomes "2:A.Update(0.25)".
        _log->push_back(Format("{0}:{1}.{2}({3})", Time::frameCount(), _label, call, info.normalizedTime));
    }

    std::shared_ptr<Strings> _log;
    std::string _label;
    bool _throwOnUpdate;
};

class StateBehaviours : public AnimFixture {
protected:
    // States A and B with a recorder each, A -> B on the trigger "Go".
    std::shared_ptr<AnimatorController> MakeController(bool throwInA = false) {
        // The recorders write to the list that the log member points to at this moment. A test
        // that wants a fresh list must replace the member before it calls this method.
        auto c = std::make_shared<AnimatorController>();
        c->AddParameter("Go", Type::Trigger);
        const int l = c->AddLayer("Base Layer");
        for (const char* name : {"A", "B"}) {
            AnimatorState state = State(name);
            const bool throws = throwInA && std::string(name) == "A";
            // The state holds a factory and not a recorder, so each animator can create its own
            // instance. The lambda copies the shared pointer and captures no fixture pointer; the
            // name points to a string literal and stays valid.
            state.behaviours.push_back(
                [log = log, name, throws] { return std::make_unique<Recorder>(log, name, throws); });
            c->AddState(l, std::move(state));
        }
        c->AddTransition(l, "A", To("B", {{Mode::If, "Go"}}));
        return c;
    }

    std::shared_ptr<Strings> log = std::make_shared<Strings>();
};

TEST_F(StateBehaviours, EnterUpdateExitOrderAndTimes) {
    Ref<Animator> animator = SpawnAnimator(MakeController());
    world.Step(2);
    // The trigger is set during the update of frame 3, so A is left in that same frame.
    hook->onUpdate = [&] { animator->SetTrigger("Go"); };
    world.Step();
    hook->onUpdate = nullptr;
    world.Step();
    // In frame 3, A gets Exit with its time already advanced to 0.5 and no Update. B gets Enter
    // and its first Update at 0 in the same frame.
    EXPECT_EQ(*log, (Strings{"1:A.Enter(0)", "1:A.Update(0)", "2:A.Update(0.25)", "3:A.Exit(0.5)",
                             "3:B.Enter(0)", "3:B.Update(0)", "4:B.Update(0.25)"}));
}

TEST_F(StateBehaviours, PlayAtATimeStartsTheBehavioursThere) {
    Ref<Animator> animator = SpawnAnimator(MakeController());
    // Called before the first step, so the default state A is never entered and leaves no entry in
    // the log.
    animator->Play("B", 0, 0.5f);
    world.Step(2);
    EXPECT_EQ(*log, (Strings{"1:B.Enter(0.5)", "1:B.Update(0.5)", "2:B.Update(0.75)"}));
}

TEST_F(StateBehaviours, EachAnimatorOwnsItsInstancesAndKeepsThemAcrossVisits) {
    auto controller = MakeController();
    Ref<Animator> first = SpawnAnimator(controller, "First");
    Ref<Animator> second = SpawnAnimator(controller, "Second");
    // The behaviours exist right after the spawn, before any step. The call counts below show that
    // this is A's recorder: B's would have only an enter, an update and an exit.
    Recorder* a1 = first->GetBehaviour<Recorder>();
    Recorder* a2 = second->GetBehaviour<Recorder>();
    ASSERT_NE(a1, nullptr);
    ASSERT_NE(a2, nullptr);
    EXPECT_NE(a1, a2);
    world.Step(3);
    first->Play("B");
    world.Step();
    first->Play("A");
    world.Step();
    // Leaving A and coming back must not create a new recorder, so both the pointer and the
    // running count are kept.
    EXPECT_EQ(first->GetBehaviour<Recorder>(), a1);
    EXPECT_EQ(a1->calls, 2 + 2 + 1 + 2);  // enter, update x3, exit, enter, update
    EXPECT_EQ(a2->calls, 6);              // enter, update x5
}

TEST_F(StateBehaviours, AScriptErrorEndsThatCallOnly) {
    Ref<Animator> animator = SpawnAnimator(MakeController(/*throwInA=*/true));
    // A throws in its updates of frames 1 and 2. In frame 3 it is left without an update, so there
    // are exactly two exceptions.
    world.log().Expect(LogType::Exception, "update failed in A", 2);
    world.Step(2);
    animator->SetTrigger("Go");
    world.Step(2);
    // The same sequence as without the exception: later updates, the exit and the transition all
    // still happen.
    EXPECT_EQ(*log, (Strings{"1:A.Enter(0)", "1:A.Update(0)", "2:A.Update(0.25)", "3:A.Exit(0.5)",
                             "3:B.Enter(0)", "3:B.Update(0)", "4:B.Update(0.25)"}));
}

// Records its IK calls and what the animator read back in them.
class IKUser : public MonoBehaviour {
    ENG_COMPONENT(IKUser, MonoBehaviour)
public:
    // Has to be set right after the component is added, since the callback writes to it without a
    // check.
    std::shared_ptr<Strings> log;
    void OnAnimatorIK(int layer) override {
        auto animator = GetComponent<Animator>();
        // Written inside the callback and read by the test after the step, which shows that the
        // goal values outlast the IK pass.
        animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 0.75f);
        animator->SetIKPosition(AvatarIKGoal::RightHand, Vector3(1, 2, 3));
        log->push_back(Format("{0}:IK{1}", Time::frameCount(), layer));
    }
};

TEST_F(StateBehaviours, IKPassRunsAfterTheBehavioursOnlyOnFlaggedLayers) {
    for (const bool ikPass : {true, false}) {
        SCOPED_TRACE(ikPass);
        // Replaced before MakeController, because the recorder factories keep the list that is
        // current when they are built.
        log = std::make_shared<Strings>();
        auto controller = MakeController();
        // Becomes layer 1, the one whose index the IK entries show. The base layer does not ask
        // for an IK pass, so "IK0" must not appear in either round.
        controller->AddLayer("Overlay", ikPass);
        controller->AddState(1, State("Top"));
        Ref<Animator> animator = SpawnAnimator(controller);
        object->AddComponent<IKUser>()->log = log;
        // Both rounds share one world and its frame counter. The second round starts after the two
        // steps of the first, so expected frames are counted from here: at(1, ...) names frame f +
        // 1.
        const int f = Time::frameCount();
        world.Step(2);
        auto at = [f](int frame, const char* text) { return Format("{0}:{1}", f + frame, text); };
        if (ikPass) {
            EXPECT_EQ(*log, (Strings{at(1, "A.Enter(0)"), at(1, "A.Update(0)"), at(1, "IK1"),
                                     at(2, "A.Update(0.25)"), at(2, "IK1")}));
            EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 0.75f);
            EXPECT_EQ(animator->GetIKPosition(AvatarIKGoal::RightHand), Vector3(1, 2, 3));
            EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f);
        } else {
            EXPECT_EQ(*log, (Strings{at(1, "A.Enter(0)"), at(1, "A.Update(0)"), at(2, "A.Update(0.25)")}));
        }
        // Switches this round's object off before the next one is spawned, so that it takes no
        // part in the steps of the second round.
        object->SetActive(false);
    }
}

TEST(AnimatorIK, GoalsAndLookAtReadBack) {
    TestWorld world;
    auto animator = world.Spawn("Hands")->AddComponent<Animator>();
    const Quaternion turn = Quaternion::Euler(0, 90, 0);
    for (const AvatarIKGoal goal :
         {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
        // Gives each goal its own weight in quarters, which a float holds exactly, so the values
        // can be compared with plain equality.
        const float w = static_cast<float>(static_cast<int>(goal)) / 4.0f;
        animator->SetIKPositionWeight(goal, w);
        animator->SetIKRotationWeight(goal, 1.0f - w);
        animator->SetIKPosition(goal, Vector3(w, 0, 0));
        animator->SetIKRotation(goal, turn);
    }
    // Reads back in a second loop, after all goals were written. A goal that overwrote the values
    // of another would show here, but not if each were read straight after its write.
    for (const AvatarIKGoal goal :
         {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
        const float w = static_cast<float>(static_cast<int>(goal)) / 4.0f;
        EXPECT_EQ(animator->GetIKPositionWeight(goal), w);
        EXPECT_EQ(animator->GetIKRotationWeight(goal), 1.0f - w);
        EXPECT_EQ(animator->GetIKPosition(goal), Vector3(w, 0, 0));
        EXPECT_EQ(animator->GetIKRotation(goal), turn);
    }
    animator->SetLookAtWeight(0.5f);
    animator->SetLookAtPosition(Vector3(0, 1, 0));
    EXPECT_EQ(animator->lookAtWeight(), 0.5f);
    EXPECT_EQ(animator->lookAtPosition(), Vector3(0, 1, 0));
}

}  // namespace
}  // namespace eng::test
