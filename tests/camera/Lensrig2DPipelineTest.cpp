/*
 * Follows a Move from its before event through the six step stages to its after event, then checks
 * the camera sizes, the viewport and the shared instance. Recording steps join the rig through
 * Lensrig2D::Instance() as they wake, so the rig has to be spawned first. Steps and event handlers
 * can write to one shared list, which gives their calls a single order. Start sorts the step
 * lists, so steps added by hand after the first frame are simply appended.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "camera/ExtensionBase.h"
#include "camera/IParallaxLayerCameras.h"
#include "camera/Lensrig2D.h"
#include "engine/core/Errors.h"
#include "engine/core/LogSink.h"
#include "engine/core/Object.h"
#include "engine/math/Rect.h"
#include "tests/camera/RigTestSupport.h"

namespace camera::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using eng::Vector3;
using Strings = std::vector<std::string>;

TEST_F(RigTest, SortsStepsOnceInStartAndAppendsLaterOnes) {
    const Ref<Lensrig2D> rig = SpawnRig();
    const auto calls = std::make_shared<std::vector<StepCall>>();
    // The steps join as X, Y, Z. Sorting moves X with 5000 to the end, and Y and Z, both 0, must
    // keep the order in which they joined.
    SpawnStep("X", 5000, kSizeOverride, calls);
    SpawnStep("Y", 0, kSizeOverride, calls);
    SpawnStep("Z", 0, kSizeOverride, calls);
    world.Step();
    EXPECT_EQ(Labels(*calls), (Strings{"Y", "Z", "X"}));

    // Stages 0 keep W from joining in its Awake, so the call below is its only registration. With
    // order -10 it would come first if the list were sorted again.
    const Ref<RecordingStep> w = SpawnStep("W", -10, 0, calls);
    rig->AddSizeOverrideStep(w);
    calls->clear();
    world.Step();
    EXPECT_EQ(Labels(*calls), (Strings{"Y", "Z", "X", "W"}));
}

TEST_F(RigTest, OneMoveRunsTheStagesInOrder) {
    const Ref<Lensrig2D> rig = SpawnRig([](GameObject&, Lensrig2D& r) {
        r.HorizontalSmoothness = 0.0f;
        r.VerticalSmoothness = 0.0f;
    });
    const Ref<eng::Transform> target = SpawnTarget({10.0f, 0.0f, 0.0f});
    rig->AddCameraTarget(target);
    const auto calls = std::make_shared<std::vector<StepCall>>();
    SpawnStep("S", 0, kPreMove | kSizeDelta | kSizeOverride | kPositionDelta | kPositionOverride | kPostMove,
              calls);
    rig->BeforeMove += [&](float) {
        calls->push_back({"", "before", rig->TargetsCenter().x, rig->LocalPosition().x});
    };
    rig->AfterMove += [&](float) {
        calls->push_back({"", "after", rig->TargetsCenter().x, rig->LocalPosition().x});
    };
    world.Step();

    // The pre-move steps still see the last centre; the post-move steps see the camera moved.
    target->SetPosition({20.0f, 0.0f, 0.0f});
    calls->clear();
    world.Step();
    struct Expected {
        const char* stage;
        float centerX;
        float localX;
    };
    // The centre goes from 10 to 20 between pre-move and size-delta, the camera between
    // position-override and post-move. Steps in the four stages between see the new centre with
    // the old position.
    const Expected expected[] = {
        {"before", 10, 10},        {"pre-move", 10, 10},       {"size-delta", 20, 10},
        {"size-override", 20, 10}, {"position-delta", 20, 10}, {"position-override", 20, 10},
        {"post-move", 20, 20},     {"after", 20, 20},
    };
    // This has to stop the test on a mismatch, because the loop indexes the calls by the length of
    // the expected table.
    ASSERT_EQ(calls->size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].stage);
        EXPECT_EQ((*calls)[i].stage, expected[i].stage);
        EXPECT_NEAR((*calls)[i].centerX, expected[i].centerX, kTolerance);
        EXPECT_NEAR((*calls)[i].localX, expected[i].localX, kTolerance);
    }
}

TEST_F(RigTest, PositionOverrideNeverChangesTheDepth) {
    SpawnRig();
    const Ref<RecordingStep> step = SpawnStep("O", 0, kPositionOverride, nullptr);
    // The rig still smooths, yet x and y arrive in one frame, because the override replaces the
    // smoothed result. Its z is dropped, as z is the depth here.
    step->positionResult = Vector3{100.0f, 50.0f, 999.0f};
    world.Step();
    ExpectNear(Lensrig2D::Instance()->LocalPosition(), {100.0f, 50.0f, -10.0f});
}

TEST_F(RigTest, RemovingAStepTakesItsFirstOccurrence) {
    const Ref<Lensrig2D> rig = SpawnRig();
    const auto calls = std::make_shared<std::vector<StepCall>>();
    const Ref<RecordingStep> a = SpawnStep("A", 0, 0, calls);
    const Ref<RecordingStep> b = SpawnStep("B", 0, 0, calls);
    const Ref<RecordingStep> absent = SpawnStep("C", 0, 0, calls);
    world.Step();
    rig->AddPreMoveStep(a);
    rig->AddPreMoveStep(b);
    rig->AddPreMoveStep(a);

    // The list is A, B, A. Removing the first A leaves B, A, whereas removing the last would leave
    // A, B.
    EXPECT_TRUE(rig->RemovePreMoveStep(a));
    EXPECT_FALSE(rig->RemovePreMoveStep(absent));
    world.Step();
    EXPECT_EQ(Labels(*calls), (Strings{"B", "A"}));
}

TEST_F(RigTest, StepsOfDestroyedObjectsAreSkipped) {
    SpawnRig();
    const auto calls = std::make_shared<std::vector<StepCall>>();
    const Ref<RecordingStep> gone = SpawnStep("gone", 0, kPreMove | kPostMove, calls);
    SpawnStep("kept", 1, kPreMove | kPostMove, calls);
    world.Step();
    // The step does not unregister, so the next Move meets entries whose object is gone and has to
    // pass over them.
    eng::Object::DestroyImmediate(gone->gameObject());
    calls->clear();
    world.Step();
    EXPECT_EQ(Labels(*calls), (Strings{"kept", "kept"}));
}

// An extension keeps the default execution order and reads the rig's start size in its Awake.
class StartSizeReader : public ExtensionBase {
    ENG_COMPONENT(StartSizeReader, ExtensionBase)
public:
    Vector2 seen;

protected:
    void Awake() override {
        ExtensionBase::Awake();
        seen = Rig()->StartScreenSizeInWorld();
    }
};

TEST_F(RigTest, RigWakesBeforeTheExtensionsOfItsObject) {
    Ref<StartSizeReader> reader;
    SpawnRig([&](GameObject& go, Lensrig2D&) {
        // Created before the rig: only the execution order lets the rig wake first.
        reader = go.AddComponent<StartSizeReader>();
    });
    // No frame has run, so the size was read during the spawn. It is 2 * 5 = 10 high and 10 * 640
    // / 360 = 17.7778 wide.
    ExpectNear(reader->seen, {17.7778f, 10.0f});
}

// ---- sizes ----

TEST_F(RigTest, SizeOverridesApplyOnlyADifferentSize) {
    struct Row {
        const char* label;
        std::optional<float> override;
        float orthographicSize;
        int resized;
        Vector2 screenSize;
    };
    // The last row asks for 0.05 and gets the minimum 0.1, which makes the view 0.2 high and 0.2 *
    // 640 / 360 = 0.35556 wide.
    const Row rows[] = {
        {"no size steps", std::nullopt, 5.0f, 0, {17.7778f, 10.0f}},
        {"the current size", 5.0f, 5.0f, 0, {17.7778f, 10.0f}},
        {"below the minimum", 0.05f, 0.1f, 1, {0.35556f, 0.2f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const Ref<Lensrig2D> rig = SpawnRig();
        std::vector<Vector2> resized;
        rig->ScreenResized += [&](Vector2 size) { resized.push_back(size); };
        Ref<RecordingStep> step;
        if (row.override.has_value()) {
            step = SpawnStep("size", 0, kSizeOverride, nullptr);
            step->sizeResult = row.override;
        }
        world.Step();
        EXPECT_NEAR(rig->TargetCamera()->orthographicSize(), row.orthographicSize, kTolerance);
        ASSERT_EQ(static_cast<int>(resized.size()), row.resized);
        if (!resized.empty()) ExpectNear(resized.front(), row.screenSize);
        ExpectNear(rig->ScreenSizeInWorld(), row.screenSize);
        // The resize handler refers to this row's local list, so the rig goes before the list
        // does.
        eng::Object::DestroyImmediate(rig->gameObject());
        if (step.IsSet()) eng::Object::DestroyImmediate(step->gameObject());
    }
}

TEST_F(RigTest, PerspectiveSizeChangesZoomOrDolly) {
    struct Row {
        const char* label;
        bool zoomByFieldOfView;
        float override;
        float fieldOfView;
        float z;
    };
    // The override is half the view's height, tied to distance and angle by half = distance *
    // tan(angle / 2). At distance 10, a half of 10 needs 2 * atan(1) = 90 degrees. With the angle
    // held at 60, a half of 5 needs 5 / tan(30) = 8.66025.
    const Row rows[] = {
        {"field of view", true, 10.0f, 90.0f, -10.0f},
        {"field of view, clamped", true, 0.0f, 0.1f, -10.0f},
        {"dolly along depth", false, 5.0f, 60.0f, -8.66025f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const Ref<Lensrig2D> rig = SpawnRig([&](GameObject&, Lensrig2D& r) {
            r.GetComponent<eng::Camera>()->SetOrthographic(false);
            r.ZoomByFieldOfView = row.zoomByFieldOfView;
        });
        const Ref<RecordingStep> step = SpawnStep("size", 0, kSizeOverride, nullptr);
        step->sizeResult = row.override;
        int resized = 0;
        rig->ScreenResized += [&](Vector2) { ++resized; };
        world.Step();
        EXPECT_NEAR(rig->TargetCamera()->fieldOfView(), row.fieldOfView, kTolerance);
        EXPECT_NEAR(rig->LocalPosition().z, row.z, kTolerance);
        // The step asks for the same size again. In the clamped row that is 0, which the camera
        // never reaches, and it must still not count as a new change.
        world.Step();
        EXPECT_EQ(resized, 1) << "the next Move finds the size applied";
        EXPECT_NEAR(rig->LocalPosition().z, row.z, kTolerance);
        eng::Object::DestroyImmediate(rig->gameObject());
        eng::Object::DestroyImmediate(step->gameObject());
    }
}

TEST_F(RigTest, NewScreenSizeIsMeasuredAtTheNextMove) {
    const Ref<Lensrig2D> rig = SpawnRig();
    world.Step();
    ExpectNear(rig->ScreenSizeInWorld(), {17.7778f, 10.0f});
    // The orthographic size fixes the height, so only the width changes: 10 * 800 / 600 = 13.3333.
    // The start size keeps its earlier value.
    world.SetScreen(800, 600);
    world.Step();
    ExpectNear(rig->ScreenSizeInWorld(), {13.3333f, 10.0f});
    ExpectNear(rig->StartScreenSizeInWorld(), {17.7778f, 10.0f});
}

class RecordingParallax : public eng::MonoBehaviour, public IParallaxLayerCameras {
    ENG_COMPONENT(RecordingParallax, eng::MonoBehaviour)
public:
    std::vector<eng::Rect> rects;
    void SetLayerCamerasRect(const eng::Rect& rect) override { rects.push_back(rect); }
};

TEST_F(RigTest, ViewportRectReachesTheParallaxLayers) {
    const Ref<Lensrig2D> rig = SpawnRig();
    const eng::Rect left{0.0f, 0.0f, 0.5f, 1.0f};
    rig->SetViewportRect(left);  // no parallax yet
    EXPECT_EQ(rig->TargetCamera()->rect().width, 0.5f);

    // The component is not registered with the rig; sitting on a child is enough. It receives only
    // the second rectangle, as the first was set before it existed.
    const Ref<GameObject> child = GameObject::Create("Layers");
    child->transform()->SetParent(rig->transform());
    const Ref<RecordingParallax> parallax = child->AddComponent<RecordingParallax>();
    const eng::Rect right{0.5f, 0.0f, 0.5f, 1.0f};
    rig->SetViewportRect(right);
    EXPECT_EQ(rig->ViewportRect().x, 0.5f);
    ASSERT_EQ(parallax->rects.size(), 1u);
    EXPECT_EQ(parallax->rects[0].x, 0.5f);
}

// ---- the instance and bad input ----

TEST_F(RigTest, InstanceFindsRecordsOrRaises) {
    EXPECT_THROW(Lensrig2D::Instance(), eng::ScriptError);
    EXPECT_FALSE(Lensrig2D::Exists());

    const Ref<Lensrig2D> first = SpawnRig();
    EXPECT_TRUE(Lensrig2D::Exists());
    EXPECT_EQ(Lensrig2D::Instance(), first);

    const Ref<Lensrig2D> second = SpawnRig();
    EXPECT_EQ(Lensrig2D::Instance(), second);
    eng::Object::Destroy(second->gameObject());
    world.Step();
    // Exists() does not search, so it is false although the first rig is alive. It has to be asked
    // before Instance(), whose search records that rig and makes the next answer true.
    EXPECT_FALSE(Lensrig2D::Exists());
    EXPECT_EQ(Lensrig2D::Instance(), first) << "searched again";
    EXPECT_TRUE(Lensrig2D::Exists());
}

TEST_F(RigTest, AxisOutOfRangeRaisesInsteadOfCrashing) {
    // The value is set before the rig wakes. A failure in Awake does not keep Start and the Moves
    // from running, so each of them raises its own error.
    const Ref<Lensrig2D> rig =
        SpawnRig([](GameObject&, Lensrig2D& r) { r.Axis = static_cast<MovementAxis>(5); });
    world.Step(3);
    // Awake, Start and three Moves, each logged by the dispatcher.
    world.log().Expect(eng::LogType::Exception, "no axis functions for Axis 5", 5);
    EXPECT_THROW(rig->fromHV(1.0f, 2.0f), eng::NullReferenceError);

    // A valid axis followed by a refresh makes the same rig usable. Under YZ horizontal is z,
    // vertical y and depth x, so (1, 2, 3) becomes (3, 2, 1).
    rig->Axis = MovementAxis::YZ;
    rig->RefreshAxisFunctions();
    ExpectNear(rig->fromHVD(1.0f, 2.0f, 3.0f), {3.0f, 2.0f, 1.0f});
}

}  // namespace
}  // namespace camera::test
