/*
 * Checks that an animator's run-time state survives the awkward moments of its life: being copied,
 * existing before the animation system is installed, being destroyed, and being switched off or
 * rebound from inside its own state callbacks. The tests build their worlds by hand, because the
 * order of installing the system and adding animators is part of what they check. State behaviours
 * come from factories in the controller, so animators can share one controller and still own
 * separate instances, and counters in those instances show how often a state was entered.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Instantiate.h"
#include "tests/engine/anim/AnimFixture.h"

namespace eng::test {
namespace {

using Type = AnimatorControllerParameterType;

class Marker : public StateMachineBehaviour {
public:
    int enters = 0;
    void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override { ++enters; }
};

// Builds a fresh controller on each call. The clip lasts one second, so normalizedTime equals the
// seconds played, and the Speed default of 1 differs from the value a test sets later.
std::shared_ptr<AnimatorController> OneState() {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter({.name = "Speed", .type = Type::Float, .defaultFloat = 1.0f});
    AnimatorState idle;
    idle.name = "Idle";
    idle.motion = AnimationClip::Empty("Idle", 1.0f);
    idle.behaviours.push_back([] { return std::make_unique<Marker>(); });
    c->AddState(c->AddLayer("Base Layer"), idle);
    return c;
}

TEST(AnimatorLifecycle, CopiesPlayTheSameControllerWithTheirOwnState) {
    TestWorld world;
    world.engine().Install<Animation>();
    auto original = world.Spawn("Enemy")->AddComponent<Animator>();
    original->SetRuntimeAnimatorController(OneState());
    original->SetSpeed(2.0f);
    original->SetFloat("Speed", 5.0f);
    // Copied after speed and parameter were both changed, to separate what travels with a copy
    // (controller and playback speed) from what starts anew.
    auto copy = Instantiate(original);
    ASSERT_TRUE(copy.IsAlive());
    EXPECT_EQ(copy->runtimeAnimatorController(), original->runtimeAnimatorController());
    EXPECT_EQ(copy->speed(), 2.0f);
    EXPECT_EQ(copy->GetFloat("Speed"), 1.0f);  // parameters are run-time state: defaults
    EXPECT_NE(copy->GetBehaviour<Marker>(), original->GetBehaviour<Marker>());
    world.Step(3);
    EXPECT_EQ(copy->GetBehaviour<Marker>()->enters, 1);
    EXPECT_EQ(original->GetBehaviour<Marker>()->enters, 1);
    // The first of the three steps enters the state, so two steps count, each doubled by the
    // copied speed: 2 * 2 / 64 = 0.0625.
    EXPECT_FLOAT_EQ(copy->GetCurrentAnimatorStateInfo(0).normalizedTime, 2.0f * 2.0f / 64.0f);
}

TEST(AnimatorLifecycle, InstallingLateTakesExistingAnimatorsOnceAndDestroyedOnesLeave) {
    TestWorld world;
    auto animator = world.Spawn("Early")->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(OneState());
    world.engine().Install<Animation>();
    // A second install must not register the animator again. If it were advanced twice a frame,
    // the time below would exceed 2/64.
    world.engine().Install<Animation>();
    EXPECT_NE(world.engine().Find<Animation>(), nullptr);
    world.Step(3);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 2.0f / 64.0f);
    Object::Destroy(animator->gameObject());
    world.Step(2);
    EXPECT_FALSE(animator.IsAlive());
}

}  // namespace
}  // namespace eng::test

namespace eng::test {
namespace {

// Runs an action from inside a state callback.
class Meddler : public StateMachineBehaviour {
public:
    explicit Meddler(std::function<void(Animator&)> action) : _action(std::move(action)) {}
    void OnStateUpdate(Animator& animator, const AnimatorStateInfo&, int) override {
        // The action is taken out of the member before it runs. It therefore runs once at most,
        // and the callable lives in a temporary until the call returns, even if the action causes
        // this behaviour to be destroyed. Nothing may touch the members after this call.
        if (_action) std::exchange(_action, nullptr)(animator);
    }

private:
    std::function<void(Animator&)> _action;
};

// Behaviours that switch their own animator off or replace its controller must not pull the
// instances out from under the running call.
TEST(AnimatorLifecycle, BehavioursMaySwitchOffOrRebindTheirAnimator) {
    // Captured by value in the swap row, so the replacement controller lives as long as the table.
    auto other = OneState();
    struct Row {
        const char* label;
        std::function<void(Animator&)> action;
    };
    const std::vector<Row> rows = {
        {"deactivate", [](Animator& a) { a.gameObject()->SetActive(false); }},
        {"disable", [](Animator& a) { a.SetEnabled(false); }},
        {"swap controller", [other](Animator& a) { a.SetRuntimeAnimatorController(other); }},
        {"grow controller",
         [](Animator& a) {
             // Added only when absent, because the controller is shared and a second call would
             // declare the name again.
             if (a.runtimeAnimatorController()->FindParameter("Late") < 0) {
                 a.runtimeAnimatorController()->AddParameter("Late", Type::Bool);
             }
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        TestWorld world;
        world.engine().Install<Animation>();
        auto c = std::make_shared<AnimatorController>();
        const int layer = c->AddLayer("Base Layer");
        AnimatorState a;
        a.name = "A";
        // One meddling call per run, whichever layer or instance gets there first.
        auto once = std::make_shared<bool>(false);
        a.behaviours.push_back([&row, once] {
            // Each instance made by this factory holds an unused action of its own, so the flag
            // has to be shared between them. The reference to `row` is valid because the table
            // outlives the world of this iteration.
            return std::make_unique<Meddler>([&row, once](Animator& animator) {
                if (!std::exchange(*once, true)) row.action(animator);
            });
        });
        // A second behaviour on the same state, so there is still an instance left to visit after
        // the meddling one has acted.
        a.behaviours.push_back([] { return std::make_unique<Marker>(); });
        c->AddState(layer, a);
        c->AddLayer("Second");
        // The same state sits in both layers, so an action fired in one layer happens while the
        // other still has behaviours of its own.
        c->AddState(1, a);
        auto animator = world.Spawn("Hero")->AddComponent<Animator>();
        animator->SetRuntimeAnimatorController(c);
        world.Step(3);
        // Undoes the two rows that switch something off; the other rows are already active and
        // enabled here.
        animator->gameObject()->SetActive(true);
        animator->SetEnabled(true);
        world.Step(2);
        // Whatever happened, the animator runs on with a consistent binding.
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(
            std::string(row.label) == "swap controller" ? "Idle" : "A"));
        // Two steps are needed above, since a restarted state is entered at time zero and moves on
        // only with the next step. State A has no motion, yet its time must advance too.
        EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
        // Holds for the row that grew the controller during playback: the new parameter must be
        // readable at its default, without the warning that the check below would count.
        if (animator->runtimeAnimatorController()->FindParameter("Late") >= 0) {
            EXPECT_FALSE(animator->GetBool("Late"));
        }
        EXPECT_EQ(world.log().Count(LogType::Warning), 0);
    }
}

}  // namespace
}  // namespace eng::test
