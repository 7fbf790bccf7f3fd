/*
 * Drives the transition effect on a simulated rig and checks its progress value, its blit, its
 * materials and the order of its callbacks. The tests register recording shaders before they spawn
 * the rig, since the materials already exist, or are null for want of a shader, when the spawn
 * returns. After that they start transitions, step the world and compare. Progress runs from 1,
 * fully covered, to 0, fully uncovered: entering lowers it and exiting raises it. A test that
 * spawns a second rig destroys the first one beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "camera/Lensrig2D.h"
#include "camera/MaterialBlit.h"
#include "camera/effects/CameraEffectNames.h"
#include "camera/extensions/TransitionsFX.h"
#include "engine/core/Errors.h"
#include "engine/render/effects/RecordingShader.h"
#include "tests/camera/RigTestSupport.h"

namespace camera::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::ShaderPropertyType;
using eng::Vector4;

// The enum value indexes the name table directly, so the two must keep the same order.
std::string ShaderName(TransitionKind kind) {
    return std::string(names::kTransitionShaderPrefix) + names::kTransitionKindNames[static_cast<int>(kind)];
}

// Every kind's shader declares every setting, with defaults no transition writes, so a test sees
// exactly which values each kind sets.
void RegisterRecordingTransitions(int skipKind = -1) {
    for (int kind = 0; kind < names::kTransitionKindCount; ++kind) {
        // The default of -1 matches no index, so nothing is skipped. Leaving a kind out makes its
        // material come out null, which the missing-shader tests rely on.
        if (kind == skipKind) continue;
        // The numeric defaults are negative, outside what the tests configure: a -7 read back from
        // a material proves that the effect left that property alone.
        eng::test::RecordingShader::Register(
            ShaderName(static_cast<TransitionKind>(kind)),
            {{names::kStepProperty, ShaderPropertyType::Range, Vector4(-1, 0, 0, 0), ""},
             {names::kBackgroundColorProperty, ShaderPropertyType::Color, Vector4(-1, -1, -1, -1), ""},
             {names::kDirectionProperty, ShaderPropertyType::Int, Vector4(-7, 0, 0, 0), ""},
             {names::kBlindsProperty, ShaderPropertyType::Int, Vector4(-7, 0, 0, 0), ""},
             {names::kMaskTextureProperty, ShaderPropertyType::Texture, Vector4::zero(), "black"},
             {names::kSmoothingProperty, ShaderPropertyType::Range, Vector4(-7, 0, 0, 0), ""}},
            1);
    }
}

// Spawns a rig with the effect and logs its callbacks by name, in the order they fire. The log
// lives as long as the test, so it keeps growing over several transitions unless the test clears
// it.
class TransitionsFXTest : public RigTest {
protected:
    Ref<Lensrig2D> SpawnTransitions(const std::function<void(TransitionsFX&)>& configure = {}) {
        return SpawnRig([&](GameObject& go, Lensrig2D&) {
            fx = go.AddComponent<TransitionsFX>();
            // Calling an empty std::function throws, so the default argument needs this check.
            // Settings made here are in place before the starting state is chosen, which is how
            // startSceneOnEnterState takes effect without a step.
            if (configure) configure(*fx);
            // The direction's own callback and the general one are both logged, so a test can pin
            // their relative order: the specific one comes first, at the start as well as at the
            // end.
            fx->OnTransitionEnterStarted.Add([this] { calls.push_back("enter started"); });
            fx->OnTransitionExitStarted.Add([this] { calls.push_back("exit started"); });
            fx->OnTransitionStarted.Add([this] { calls.push_back("started"); });
            fx->OnTransitionEnterEnded.Add([this] { calls.push_back("enter ended"); });
            fx->OnTransitionExitEnded.Add([this] { calls.push_back("exit ended"); });
            fx->OnTransitionEnded.Add([this] { calls.push_back("ended"); });
        });
    }

    // Reads the progress from the material, not from the component, to show that the value really
    // reached the shader.
    float MaterialStep(const Ref<eng::Material>& material) const {
        return material->GetFloat(names::kStepProperty);
    }

    // Points at the effect spawned last; another SpawnTransitions call replaces it.
    Ref<TransitionsFX> fx;
    std::vector<std::string> calls;
};

TEST_F(TransitionsFXTest, TheSceneStartsCoveredOnlyWhenAsked) {
    RegisterRecordingTransitions();
    // Needed for the draw log: this test also checks what was drawn, where the others only look at
    // state.
    world.EnableRasterisation();
    SpawnTransitions();
    EXPECT_EQ(fx->Step(), 1.0f);
    EXPECT_TRUE(fx->Blit()->enabled());
    EXPECT_EQ(fx->Blit()->material, fx->EnterMaterial());
    EXPECT_EQ(MaterialStep(fx->EnterMaterial()), 1.0f);
    EXPECT_EQ(fx->EnterMaterial()->hideFlags(), eng::HideFlags::HideAndDontSave);
    world.Step();
    ASSERT_FALSE(eng::test::RecordingShader::log().empty()) << "the first frame is drawn covered";
    EXPECT_EQ(eng::test::RecordingShader::log().back().floats.at(names::kStepProperty), 1.0f);
    // Removes the covered rig at once, so the second half runs with a single effect in the scene.
    eng::Object::DestroyImmediate(fx->gameObject());

    SpawnTransitions([](TransitionsFX& t) { t.startSceneOnEnterState = false; });
    EXPECT_EQ(fx->Step(), 0.0f);
    EXPECT_FALSE(fx->Blit()->enabled());
    // Several frames, to show that the blit stays off while no transition is started.
    world.Step(3);
    EXPECT_FALSE(fx->Blit()->enabled());
}

TEST_F(TransitionsFXTest, EnterUncoversThenExitCoversUntilCleared) {
    RegisterRecordingTransitions();
    SpawnTransitions();
    world.Step();
    fx->TransitionEnter();
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ((std::vector<std::string>{"enter started", "started"}), calls);
    EXPECT_LT(fx->Step(), 1.0f) << "without a delay the easing starts in the call";
    float previous = fx->Step();
    int frames = 0;
    // The blit switches itself off when entering is done, which ends the loop. The cap of 100
    // frames keeps a transition that never finishes from hanging the test; the frame count below
    // then fails.
    while (fx->Blit()->enabled() && frames < 100) {
        world.Step();
        ++frames;
        // Equal values are allowed, because an easing curve may be almost flat near its ends.
        EXPECT_LE(fx->Step(), previous);
        EXPECT_EQ(MaterialStep(fx->EnterMaterial()), fx->Step());
        previous = fx->Step();
    }
    // The slack of one frame allows for the part of the easing already done inside
    // TransitionEnter.
    EXPECT_NEAR(frames, 25, 1) << "0.5 s at 0.02 s a frame";
    EXPECT_EQ(fx->Step(), 0.0f);
    EXPECT_EQ(MaterialStep(fx->EnterMaterial()), 0.0f);
    EXPECT_EQ((std::vector<std::string>{"enter started", "started", "enter ended", "ended"}), calls);

    // Forgets the enter callbacks, so the next comparison holds the exit's alone.
    calls.clear();
    fx->TransitionExit();
    EXPECT_EQ(fx->Blit()->material, fx->ExitMaterial());
    world.Step(40);
    EXPECT_EQ(fx->Step(), 1.0f);
    EXPECT_EQ(MaterialStep(fx->ExitMaterial()), 1.0f);
    EXPECT_EQ((std::vector<std::string>{"exit started", "started", "exit ended", "ended"}), calls);
    // Unlike entering, a finished exit keeps drawing, so the scene does not show through before
    // the caller decides.
    EXPECT_TRUE(fx->Blit()->enabled()) << "covered until cleared";
    fx->Clear();
    EXPECT_FALSE(fx->Blit()->enabled());
}

TEST_F(TransitionsFXTest, ASecondTransitionStopsTheFirstWithoutItsEndCallbacks) {
    RegisterRecordingTransitions();
    SpawnTransitions();
    fx->TransitionEnter();
    // Five frames are 0.1 s of a 0.5 s transition, so the exit interrupts the enter midway.
    world.Step(5);
    fx->TransitionExit();
    world.Step(40);
    // One pair of end callbacks for two pairs of start callbacks: the interrupted enter reports no
    // end, neither its own nor the general one.
    EXPECT_EQ((std::vector<std::string>{"enter started", "started", "exit started", "started", "exit ended",
                                        "ended"}),
              calls);
}

TEST_F(TransitionsFXTest, DelaysWaitRealOrScaledTime) {
    RegisterRecordingTransitions();
    // Real time, also while the game is paused.
    SpawnTransitions([](TransitionsFX& t) { t.delayEnter = 0.5f; });
    world.Step();
    world.SetTimeScale(0.0f);
    fx->TransitionEnter();
    // Ten frames of 0.02 s come to 0.2 s, short of the 0.5 s delay, so the screen is still fully
    // covered.
    world.Step(10);
    EXPECT_EQ(fx->Step(), 1.0f);
    // Completes the delay on the real clock. The time scale stays 0 from here to the end of this
    // half, so the easing has to run without scaled time as well.
    world.AdvanceRealTime(0.5);
    world.Step(2);
    EXPECT_LT(fx->Step(), 1.0f);
    world.Step(40);
    EXPECT_EQ(fx->Step(), 0.0f);
    eng::Object::DestroyImmediate(fx->gameObject());

    // Scaled time: still waiting at 0.4 s, easing at 0.6 s.
    world.SetTimeScale(1.0f);
    SpawnTransitions([](TransitionsFX& t) {
        t.delayEnter = 0.5f;
        t.ignoreTimeScale = false;
    });
    world.Step();
    fx->TransitionEnter();
    world.Step(20);
    EXPECT_EQ(fx->Step(), 1.0f);
    world.Step(10);
    EXPECT_LT(fx->Step(), 1.0f);
}

// With no time passing and no duration, a plain elapsed-over-duration ratio would be 0 / 0, which
// is NaN. The progress has to be exactly 1 and the end callbacks still have to fire.
TEST_F(TransitionsFXTest, AZeroDurationOnScaledTimeWhilePausedLandsOnItsEnd) {
    RegisterRecordingTransitions();
    SpawnTransitions([](TransitionsFX& t) {
        t.durationExit = 0.0f;
        t.ignoreTimeScale = false;
        // Starts at 0, so the 1 checked below can only come from the exit.
        t.startSceneOnEnterState = false;
    });
    world.SetTimeScale(0.0f);
    world.Step();
    fx->TransitionExit();
    world.Step(3);
    EXPECT_EQ(fx->Step(), 1.0f);
    EXPECT_EQ(MaterialStep(fx->ExitMaterial()), 1.0f);
    EXPECT_EQ(calls.back(), "ended");
}

TEST_F(TransitionsFXTest, EachKindWritesExactlyItsSettings) {
    RegisterRecordingTransitions();
    const Ref<eng::Texture2D> mask = eng::Texture2D::Create(2, 2);
    struct Row {
        TransitionKind kind;
        // Integer settings are kept as floats here and cast back for the comparison; values this
        // small convert exactly.
        float direction, blinds, smoothing;
        bool texture;
    };
    // -7: the shader's default, left alone.
    const Row rows[] = {
        {TransitionKind::Fade, -7, -7, -7, false},    {TransitionKind::Iris, -7, -7, -7, false},
        {TransitionKind::Wipe, 2, -7, -7, false},     {TransitionKind::Blinds, 3, 24, -7, false},
        {TransitionKind::Shutters, 3, 24, -7, false}, {TransitionKind::Mask, -7, -7, 0.4f, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.kind));
        SpawnTransitions([&](TransitionsFX& t) {
            t.transitionKindEnter = row.kind;
            t.transitionKindExit = row.kind;
            // Every setting is filled in whatever the kind, so only the kind decides what is
            // written. Direction and side differ on purpose, as both end up in the same shader
            // property: Wipe must show 2, from the direction, while Blinds and Shutters must show
            // 3, from the side.
            t.directionEnter = 2;
            t.sideEnter = 3;
            t.blindsEnter = 24;
            t.textureEnter = mask;
            t.textureSmoothingEnter = 0.4f;
            t.backgroundColorEnter = eng::Color(0.5f, 0.25f, 0.0f, 1.0f);
            t.backgroundColorExit = eng::Color(0.0f, 1.0f, 0.0f, 1.0f);
        });
        const Ref<eng::Material> enter = fx->EnterMaterial();
        ASSERT_NE(enter, nullptr);
        EXPECT_EQ(enter->shader()->name(), ShaderName(row.kind));
        EXPECT_EQ(enter->GetInt(names::kDirectionProperty), static_cast<int>(row.direction));
        EXPECT_EQ(enter->GetInt(names::kBlindsProperty), static_cast<int>(row.blinds));
        EXPECT_EQ(enter->GetFloat(names::kSmoothingProperty), row.smoothing);
        EXPECT_EQ(enter->GetTexture(names::kMaskTextureProperty) == mask, row.texture);
        EXPECT_EQ(enter->GetColor(names::kBackgroundColorProperty), eng::Color(0.5f, 0.25f, 0.0f, 1.0f));
        EXPECT_EQ(fx->ExitMaterial()->GetColor(names::kBackgroundColorProperty),
                  eng::Color(0.0f, 1.0f, 0.0f, 1.0f));
        // Both directions use the same kind here, yet each needs a material of its own, or the two
        // background colours would overwrite each other.
        EXPECT_NE(fx->ExitMaterial(), enter);
        eng::Object::DestroyImmediate(fx->gameObject());
    }
}

TEST_F(TransitionsFXTest, AMissingEnterShaderMakesEveryTransitionWarnAndDoNothing) {
    // Index 0 is the kind the enter transition has when it is not configured. The exit is moved to
    // Iris so that its shader is there and the enter's alone is missing.
    RegisterRecordingTransitions(0);
    SpawnTransitions([](TransitionsFX& t) { t.transitionKindExit = TransitionKind::Iris; });
    EXPECT_EQ(fx->EnterMaterial(), nullptr);
    EXPECT_FALSE(fx->Blit()->enabled()) << "nothing to cover the first frame with";
    // Two warnings, one for each call below: the exit is refused too, although its own shader
    // exists.
    world.log().Expect(eng::LogType::Warning, names::kTransitionsNotSetUp, 2);
    fx->TransitionEnter();
    fx->TransitionExit();
    world.Step(3);
    EXPECT_FALSE(fx->Blit()->enabled());
    EXPECT_TRUE(calls.empty());
}

TEST_F(TransitionsFXTest, AMissingExitShaderLeavesTheScreenUncovered) {
    // Index 1 is Iris, the kind chosen for the exit below; the enter keeps a working shader.
    RegisterRecordingTransitions(1);
    SpawnTransitions([](TransitionsFX& t) {
        t.transitionKindExit = TransitionKind::Iris;
        // Otherwise the blit would be on from the start, and its state would say nothing about the
        // refused exit.
        t.startSceneOnEnterState = false;
    });
    ASSERT_NE(fx->EnterMaterial(), nullptr);
    EXPECT_EQ(fx->ExitMaterial(), nullptr);
    world.log().Expect(eng::LogType::Warning, names::kTransitionExitMissing);
    fx->TransitionExit();
    world.Step(30);
    EXPECT_FALSE(fx->Blit()->enabled());
    EXPECT_TRUE(calls.empty());
}

TEST_F(TransitionsFXTest, InstanceIsTheRigsOwnOrAnError) {
    RegisterRecordingTransitions();
    const Ref<Lensrig2D> bare = SpawnRig();
    // A rig alone is not enough: without the effect on it, the lookup throws instead of returning
    // null.
    EXPECT_THROW(TransitionsFX::Instance(), eng::ScriptError);
    eng::Object::DestroyImmediate(bare->gameObject());
    SpawnTransitions();
    EXPECT_EQ(TransitionsFX::Instance(), fx);
}

}  // namespace
}  // namespace camera::test
