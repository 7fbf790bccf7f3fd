/*
 * Drives the animator helpers against a real animator and controller, covering three ways to set a
 * parameter. Registration filters names by existence and type into a list, and the list setters
 * then act only on names in that list. The testing setters take no list and ask the animator for
 * the type on each call, while the plain setters write directly. The last tests use null animators
 * and lists to fix the order in which the helpers look at their arguments.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "foundation/animation/AnimatorHelpers.h"

namespace {

using eng::Animator;
using eng::GameObject;
using eng::Ref;
using eng::test::TestWorld;
using foundation::AnimatorHelpers;
using foundation::AnimatorParameterList;
using Type = eng::AnimatorControllerParameterType;

// The helpers take the parameter type as a plain int, while the controller is built with the enum;
// these values must agree with the enum's or every registration below is rejected.
constexpr int kFloat = 1;
constexpr int kInt = 3;
constexpr int kBool = 4;
constexpr int kTrigger = 9;

// An animator with a float "Speed", a bool "Grounded", an int "Combo" and a trigger "Jump".
class AnimatorHelpersTest : public ::testing::Test {
protected:
    AnimatorHelpersTest() {
        auto controller = std::make_shared<eng::AnimatorController>();
        controller->AddParameter("Speed", Type::Float);
        controller->AddParameter("Grounded", Type::Bool);
        controller->AddParameter("Combo", Type::Int);
        controller->AddParameter("Jump", Type::Trigger);
        animator = world
                       .Spawn("Hero",
                              [&](GameObject& go) {
                                  go.AddComponent<Animator>()->SetRuntimeAnimatorController(controller);
                              })
                       ->GetComponent<Animator>();
    }

    // Runs each pair through the real registration, so the returned list holds only the names that
    // passed, in the order given. Rejected pairs leave no gap or marker.
    AnimatorParameterList Registered(std::initializer_list<std::pair<const char*, int>> names) {
        AnimatorParameterList list;
        for (const auto& [name, type] : names)
            AnimatorHelpers::AddAnimatorParameterIfExists(animator, name, type, &list);
        return list;
    }

    // Declared before the animator reference, so the world is built first and destroyed last.
    TestWorld world;
    Ref<Animator> animator;
};

// Each row registers a single name into a fresh list, so the size alone tells whether it was kept.
// "speed" fails on case, and "Combo" as a float fails on type although the name exists.
TEST_F(AnimatorHelpersTest, RegistrationKeepsOnlyExactNamesOfTheRightType) {
    struct Row {
        const char* name;
        int type;
        bool kept;
    };
    for (const Row& row : {Row{"Speed", kFloat, true}, Row{"Speed", kBool, false},
                           Row{"speed", kFloat, false}, Row{"Grounded", kBool, true},
                           Row{"Combo", kInt, true}, Row{"Combo", kFloat, false}, Row{"Jump", kTrigger, true},
                           Row{"Jump", kBool, false}, Row{"Missing", kBool, false}, Row{"", kBool, false}}) {
        SCOPED_TRACE(std::string(row.name) + " as " + std::to_string(row.type));
        const AnimatorParameterList list = Registered({{row.name, row.type}});
        EXPECT_EQ(list.size(), row.kept ? 1u : 0u);
        // The direct type query must give the same answer as registration for every row, the empty
        // name included.
        EXPECT_EQ(foundation::AnimatorHasParameterOfType(animator, row.name, row.type), row.kept);
    }
}

TEST_F(AnimatorHelpersTest, ListSettersSetOnlyRegisteredNames) {
    // "Speed" registered as a bool (it is a float) does not make it into the list.
    const AnimatorParameterList list = Registered({{"Grounded", kBool}, {"Speed", kBool}, {"Combo", kInt}});
    // The rejected "Speed" sits between the two kept names, which shows that a rejection does not
    // stop or reorder later registrations.
    ASSERT_EQ(list, (AnimatorParameterList{"Grounded", "Combo"}));
    animator->SetLogWarnings(false);

    AnimatorHelpers::UpdateAnimatorBool(animator, "Grounded", true, &list);
    AnimatorHelpers::UpdateAnimatorInteger(animator, "Combo", 3, &list);
    AnimatorHelpers::UpdateAnimatorFloat(animator, "Speed", 2.5f, &list);  // unlisted: untouched
    AnimatorHelpers::UpdateAnimatorTrigger(animator, "Jump", &list);       // unlisted: untouched
    EXPECT_TRUE(animator->GetBool("Grounded"));
    EXPECT_EQ(animator->GetInteger("Combo"), 3);
    // Zero is the value the parameter had before the call; 2.5 would mean that the list was
    // ignored.
    EXPECT_EQ(animator->GetFloat("Speed"), 0.0f);
    // A trigger's pending state is read through GetBool here and in the tests below.
    EXPECT_FALSE(animator->GetBool("Jump"));

    // An empty list makes every list setter a no-op.
    const AnimatorParameterList empty;
    // Both calls pass values that differ from the current ones, so a write that got through would
    // show as false or 9.
    AnimatorHelpers::UpdateAnimatorBool(animator, "Grounded", false, &empty);
    AnimatorHelpers::UpdateAnimatorInteger(animator, "Combo", 9, &empty);
    EXPECT_TRUE(animator->GetBool("Grounded"));
    EXPECT_EQ(animator->GetInteger("Combo"), 3);
}

TEST_F(AnimatorHelpersTest, DuplicateRegistrationsActAsOne) {
    const AnimatorParameterList list = Registered({{"Speed", kFloat}, {"Speed", kFloat}});
    // Registration appends without looking for an existing entry, so the list can hold a name
    // twice; the setter must still work with such a list.
    EXPECT_EQ(list, (AnimatorParameterList{"Speed", "Speed"}));
    AnimatorHelpers::UpdateAnimatorFloat(animator, "Speed", 4.0f, &list);
    EXPECT_EQ(animator->GetFloat("Speed"), 4.0f);
}

TEST_F(AnimatorHelpersTest, ListedTriggerIsSetOnEveryCall) {
    const AnimatorParameterList list = Registered({{"Jump", kTrigger}});
    for (int call = 0; call < 3; ++call) {
        // Cleared on each pass, so the check proves that this call set the trigger and not an
        // earlier one.
        animator->ResetTrigger("Jump");
        AnimatorHelpers::UpdateAnimatorTrigger(animator, "Jump", &list);
        EXPECT_TRUE(animator->GetBool("Jump")) << call;
    }
}

TEST_F(AnimatorHelpersTest, TestingSettersAskTheAnimatorForTheType) {
    animator->SetLogWarnings(false);
    AnimatorHelpers::UpdateAnimatorBool(animator, "Grounded", true);
    AnimatorHelpers::UpdateAnimatorFloat(animator, "Speed", 1.5f);
    AnimatorHelpers::UpdateAnimatorInteger(animator, "Combo", 2);
    AnimatorHelpers::UpdateAnimatorTrigger(animator, "Jump");
    AnimatorHelpers::UpdateAnimatorBool(animator, "Speed", true);  // a float: not set as a bool
    AnimatorHelpers::UpdateAnimatorInteger(animator, "Speed", 7);  // nor as an int
    // Read after the two mismatched calls on "Speed", so 1.5 also shows that neither of them
    // changed the float.
    EXPECT_TRUE(animator->GetBool("Grounded"));
    EXPECT_EQ(animator->GetFloat("Speed"), 1.5f);
    EXPECT_EQ(animator->GetInteger("Combo"), 2);
    EXPECT_TRUE(animator->GetBool("Jump"));

    // The plain setters take neither a list nor a type argument. The new values differ from those
    // set above, so each write is visible.
    AnimatorHelpers::SetAnimatorFloat(animator, "Speed", 8.0f);
    AnimatorHelpers::SetAnimatorBool(animator, "Grounded", false);
    AnimatorHelpers::SetAnimatorInteger(animator, "Combo", 5);
    EXPECT_EQ(animator->GetFloat("Speed"), 8.0f);
    EXPECT_FALSE(animator->GetBool("Grounded"));
    EXPECT_EQ(animator->GetInteger("Combo"), 5);
}

// Both parameters exist with the right types, so the inactive object is the sole reason for the
// empty list. Code that registers parameters has to do so while the animator's object is active.
TEST_F(AnimatorHelpersTest, InactiveAnimatorRegistersNothing) {
    animator->gameObject()->SetActive(false);
    EXPECT_TRUE(Registered({{"Speed", kFloat}, {"Jump", kTrigger}}).empty());
}

// Fixes the order of the checks. An empty name returns before the animator is touched, and an
// unlisted name returns once the list has been searched. With a null animator, only a call that
// gets past those points raises the error.
TEST(AnimatorHelpersErrors, NullAnimatorOrListFailsOnlyWhereTheAnimatorOrListIsNeeded) {
    TestWorld world;
    const Ref<Animator> none;
    const AnimatorParameterList listed{"Grounded"};
    AnimatorParameterList list;
    const AnimatorParameterList* noList = nullptr;

    struct Row {
        const char* what;
        // std::function is needed because the rows capture the local references and lists; a plain
        // function pointer could not hold them.
        std::function<void()> call;
        bool throws;
    };
    const Row rows[] = {
        {"empty name, null animator",
         [&] { AnimatorHelpers::AddAnimatorParameterIfExists(none, "", kBool, &list); }, false},
        {"empty name, testing setter", [&] { AnimatorHelpers::UpdateAnimatorBool(none, "", true); }, false},
        {"registration reads the animator",
         [&] { AnimatorHelpers::AddAnimatorParameterIfExists(none, "Grounded", kBool, &list); }, true},
        {"unlisted name", [&] { AnimatorHelpers::UpdateAnimatorBool(none, "Speed", true, &listed); }, false},
        {"listed name", [&] { AnimatorHelpers::UpdateAnimatorBool(none, "Grounded", true, &listed); }, true},
        {"listed trigger", [&] { AnimatorHelpers::UpdateAnimatorTrigger(none, "Grounded", &listed); }, true},
        {"null list", [&] { AnimatorHelpers::UpdateAnimatorFloat(none, "Speed", 1.0f, noList); }, true},
        {"testing setter", [&] { AnimatorHelpers::UpdateAnimatorFloat(none, "Speed", 1.0f); }, true},
        {"plain setter", [&] { AnimatorHelpers::SetAnimatorInteger(none, "Combo", 1); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.throws) {
            EXPECT_THROW(row.call(), eng::NullReferenceError);
        } else {
            EXPECT_NO_THROW(row.call());
        }
    }
    // Neither registration attempt, the quiet one nor the one that raised, may leave an entry
    // behind.
    EXPECT_TRUE(list.empty());
}

// The animator is asked before the list is used, so a null list goes unnoticed for a missing
// parameter and raises an error for "Grounded", which has to be appended.
TEST(AnimatorHelpersErrors, MissingListIsReportedOnlyWhenTheParameterExists) {
    TestWorld world;
    auto controller = std::make_shared<eng::AnimatorController>();
    controller->AddParameter("Grounded", Type::Bool);
    const Ref<Animator> animator =
        world
            .Spawn("Hero",
                   [&](GameObject& go) {
                       go.AddComponent<Animator>()->SetRuntimeAnimatorController(controller);
                   })
            ->GetComponent<Animator>();
    EXPECT_NO_THROW(AnimatorHelpers::AddAnimatorParameterIfExists(animator, "Missing", kBool, nullptr));
    EXPECT_THROW(AnimatorHelpers::AddAnimatorParameterIfExists(animator, "Grounded", kBool, nullptr),
                 eng::NullReferenceError);
}

}  // namespace
