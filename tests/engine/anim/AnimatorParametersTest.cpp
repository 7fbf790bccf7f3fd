/*
 * Covers an animator's parameters from declaration to reset. The fixture declares one parameter of
 * each type on a shared controller, adds two states without transitions and spawns an animator
 * that plays it. The tests then go through the animator's getters and setters by name and compare
 * with the declared defaults. Values exist only while the animator is active and has a controller;
 * switching it off and on brings back the defaults and the first state. Warnings are counted in
 * the world's log.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/anim/AnimFixture.h"

namespace eng::test {
namespace {

using Type = AnimatorControllerParameterType;

class AnimatorParameters : public AnimFixture {
protected:
    // Everything is declared before the animator is spawned, so it binds to the complete list.
    // Idle is added first and is the state the layer starts in, which the reset test relies on.
    AnimatorParameters() {
        controller->AddParameter({.name = "Speed", .type = Type::Float, .defaultFloat = 0.5f});
        controller->AddParameter({.name = "Hits", .type = Type::Int, .defaultInt = 2});
        controller->AddParameter({.name = "Grounded", .type = Type::Bool, .defaultBool = true});
        controller->AddParameter("Jump", Type::Trigger);
        const int layer = controller->AddLayer("Base Layer");
        controller->AddState(layer, State("Idle"));
        controller->AddState(layer, State("Dead"));
        animator = SpawnAnimator(controller);
    }

    // Created by its initializer, so it is ready when the constructor body starts filling it.
    std::shared_ptr<AnimatorController> controller = std::make_shared<AnimatorController>("Hero");
    Ref<Animator> animator;
};

TEST_F(AnimatorParameters, ListsNamesAndTypeNumbersInDeclarationOrder) {
    const auto& parameters = animator->parameters();
    ASSERT_EQ(parameters.size(), 4u);
    // The types are compared as plain numbers, so reordering or renumbering the enum fails here
    // even where code using the names still compiles.
    const std::vector<std::pair<std::string, int>> expected = {
        {"Speed", 1}, {"Hits", 3}, {"Grounded", 4}, {"Jump", 9}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(parameters[i].name, expected[i].first);
        EXPECT_EQ(static_cast<int>(parameters[i].type), expected[i].second);
    }
}

TEST_F(AnimatorParameters, StartAtDefaultsAndRoundTrip) {
    EXPECT_EQ(animator->GetFloat("Speed"), 0.5f);
    EXPECT_EQ(animator->GetInteger("Hits"), 2);
    EXPECT_TRUE(animator->GetBool("Grounded"));
    EXPECT_FALSE(animator->GetBool("Jump"));

    // Each new value differs from its default, so a setter that did nothing would show. No step
    // runs in between, and a trigger reads as a bool that stays true until it is reset.
    animator->SetFloat("Speed", -3.25f);
    animator->SetInteger("Hits", 7);
    animator->SetBool("Grounded", false);
    animator->SetTrigger("Jump");
    EXPECT_EQ(animator->GetFloat("Speed"), -3.25f);
    EXPECT_EQ(animator->GetInteger("Hits"), 7);
    EXPECT_FALSE(animator->GetBool("Grounded"));
    EXPECT_TRUE(animator->GetBool("Jump"));
    animator->ResetTrigger("Jump");
    EXPECT_FALSE(animator->GetBool("Jump"));
    EXPECT_EQ(world.log().Count(LogType::Warning), 0);
}

// Every bad access leaves the values alone and logs one warning naming the parameter and the object.
TEST_F(AnimatorParameters, MissingNamesAndWrongTypesWarnOnceAndChangeNothing) {
    struct Row {
        const char* label;
        std::function<void(Animator&)> call;
        const char* parameter;
    };
    // Each row makes one bad call and names the parameter its warning must quote. Names are
    // case-sensitive, so "speed" counts as missing although "Speed" exists. Failed reads must
    // return zero, even for Speed, whose real value is 0.5.
    const std::vector<Row> rows = {
        {"bool on a float", [](Animator& a) { a.SetBool("Speed", true); }, "Speed"},
        {"case differs", [](Animator& a) { a.SetFloat("speed", 1.0f); }, "speed"},
        {"int on a bool", [](Animator& a) { a.SetInteger("Grounded", 1); }, "Grounded"},
        {"float on an int", [](Animator& a) { a.SetFloat("Hits", 1.0f); }, "Hits"},
        {"trigger on a bool", [](Animator& a) { a.SetTrigger("Grounded"); }, "Grounded"},
        {"bool set on a trigger", [](Animator& a) { a.SetBool("Jump", true); }, "Jump"},
        {"missing", [](Animator& a) { a.SetTrigger("Fly"); }, "Fly"},
        {"missing read", [](Animator& a) { EXPECT_EQ(a.GetFloat("Fly"), 0.0f); }, "Fly"},
        {"read of another type", [](Animator& a) { EXPECT_EQ(a.GetInteger("Speed"), 0); }, "Speed"},
    };
    // The whole table runs twice, since turning warnings off must silence the message without
    // letting the bad call through.
    for (const bool warnings : {true, false}) {
        animator->SetLogWarnings(warnings);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.label);
            // Cleared for each row, so the count and the first entry belong to this call alone.
            world.log().Clear();
            row.call(*animator);
            if (warnings) {
                // Stops the test on a wrong count, because the next line reads the first entry and
                // an empty log has none.
                ASSERT_EQ(world.log().Count(LogType::Warning), 1);
                const std::string& text = world.log().entries()[0].text;
                EXPECT_NE(text.find(std::string("'") + row.parameter + "'"), std::string::npos) << text;
                EXPECT_NE(text.find("Hero"), std::string::npos) << text;
            } else {
                EXPECT_EQ(world.log().Count(LogType::Warning), 0);
            }
        }
    }
    animator->SetLogWarnings(true);
    // Checked after both passes: 18 bad calls later, all four parameters still hold their
    // defaults.
    EXPECT_EQ(animator->GetFloat("Speed"), 0.5f);
    EXPECT_EQ(animator->GetInteger("Hits"), 2);
    EXPECT_TRUE(animator->GetBool("Grounded"));
    EXPECT_FALSE(animator->GetBool("Jump"));
}

TEST_F(AnimatorParameters, EmptyAndIgnoredWhileInactiveOrWithoutController) {
    object->SetActive(false);
    EXPECT_TRUE(animator->parameters().empty());
    // Dropped rather than stored for later: after reactivation Speed reads 0.5, not 9.
    animator->SetFloat("Speed", 9.0f);
    object->SetActive(true);
    EXPECT_EQ(animator->parameters().size(), 4u);
    EXPECT_EQ(animator->GetFloat("Speed"), 0.5f);

    animator->SetRuntimeAnimatorController(nullptr);
    EXPECT_TRUE(animator->parameters().empty());
    // Switched off so that the set without a controller adds no second warning to the total
    // checked below.
    animator->SetLogWarnings(false);
    animator->SetFloat("Speed", 9.0f);
    EXPECT_EQ(world.log().Count(LogType::Warning), 1);  // only the set made while inactive
}

TEST_F(AnimatorParameters, ReactivationOrReenablingRestoresDefaultsAndDefaultState) {
    // Two ways of switching off that must reset alike, one through the object and one through the
    // component. The second cycle starts from whatever the first one left.
    const std::vector<std::pair<const char*, std::function<void(bool)>>> cycles = {
        {"object", [this](bool on) { object->SetActive(on); }},
        {"animator", [this](bool on) { animator->SetEnabled(on); }},
    };
    for (const auto& [label, set] : cycles) {
        SCOPED_TRACE(label);
        world.Step(2);
        animator->SetFloat("Speed", 4.0f);
        animator->SetInteger("Hits", 0);
        animator->SetBool("Grounded", false);
        animator->SetTrigger("Jump");
        animator->Play("Dead");
        // Play needs a step before the new state is current. The check that follows makes sure
        // there is something to reset, as otherwise the test could pass without leaving Idle.
        world.Step(2);
        ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Dead"));

        set(false);
        set(true);
        // Read without a step after switching on again, so the defaults, the first state and time
        // zero must be in place at once.
        EXPECT_EQ(animator->GetFloat("Speed"), 0.5f);
        EXPECT_EQ(animator->GetInteger("Hits"), 2);
        EXPECT_TRUE(animator->GetBool("Grounded"));
        EXPECT_FALSE(animator->GetBool("Jump"));
        const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
        EXPECT_TRUE(info.IsName("Idle"));
        EXPECT_EQ(info.normalizedTime, 0.0f);
    }
}

}  // namespace
}  // namespace eng::test
