/*
 * Tests camera shakes from the computed points up to the moving container. A shake becomes a list
 * of offsets, rotations and step durations; playing it moves a container placed between the rig
 * and its former parent, so the rig's own following is not disturbed. Regular shakes, the constant
 * shake and immediate offsets meet in that container, and most checks read its local position
 * after a world step. Stopping must bring it back to zero and leave nothing for the next shake.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "camera/CameraTexts.h"
#include "camera/Lensrig2D.h"
#include "camera/extensions/ConstantShakePreset.h"
#include "camera/extensions/Shake.h"
#include "camera/extensions/ShakePreset.h"
#include "engine/core/Errors.h"
#include "engine/core/LogSink.h"
#include "engine/core/ScriptableObject.h"
#include "tests/camera/RigTestSupport.h"

namespace camera::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using eng::Vector3;

TEST(ShakePoints, DecayingPointsAlternateAndTheirStepsSumToTheDuration) {
    eng::test::TestWorld world;
    const ShakePoints points =
        BuildShakePoints(0.5f, {10.0f, 10.0f}, 10, 0.0f, 0.0f, Vector3::zero(), eng::Quaternion::identity());
    // The strength 10 loses an eleventh of itself per point and alternates in sign: 10, then -(10
    // - 0.9091) = -9.0909, then 8.1818. The eleventh point would be 0.9091 but is set to 0, so the
    // shake ends at rest.
    const float xs[] = {10.0f,   -9.0909f, 8.1818f, -7.2727f, 6.3636f, -5.4545f,
                        4.5455f, -3.6364f, 2.7273f, -1.8182f, 0.0f};
    ASSERT_EQ(points.offsets.size(), std::size(xs));
    ASSERT_EQ(points.durations.size(), std::size(xs));
    float sum = 0.0f;
    for (std::size_t i = 0; i < std::size(xs); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(points.offsets[i].x, xs[i], kTolerance);
        EXPECT_NEAR(points.offsets[i].y, 0.0f, kTolerance);
        // Later steps take longer. The weights 1 to 11 add up to 66, so step i lasts 0.5 * (i + 1)
        // / 66 = (i + 1) / 132 s, from about 0.008 s to 0.083 s.
        EXPECT_NEAR(points.durations[i], static_cast<float>(i + 1) / 132.0f, 1e-6f);
        EXPECT_TRUE(points.rotations[i] == eng::Quaternion::identity());
        sum += points.durations[i];
    }
    EXPECT_NEAR(sum, 0.5f, 1e-6f);

    // 0 is treated like 1: one swing out and one point back, which together still fill the whole
    // second.
    for (const int vibrato : {0, 1}) {
        const ShakePoints few = BuildShakePoints(1.0f, {1.0f, 1.0f}, vibrato, 0.5f, -1.0f, Vector3::zero(),
                                                 eng::Quaternion::identity());
        EXPECT_EQ(few.offsets.size(), 2u);
        EXPECT_NEAR(few.durations[0] + few.durations[1], 1.0f, 1e-6f);
    }
}

TEST(ShakePoints, RotationsFadeAndAlternate) {
    eng::test::TestWorld world;
    const eng::Quaternion base = eng::Quaternion::Euler(0.0f, 0.0f, 10.0f);
    const ShakePoints points = BuildShakePoints(1.0f, {1.0f, 1.0f}, 2, 0.0f, 0.0f, {0.0f, 0.0f, 20.0f}, base);
    ASSERT_EQ(points.rotations.size(), 3u);
    // Around the base of 10 degrees, the 20 are first added in full (30), then half of them
    // subtracted (0), and the last point is the base. Comparing angles avoids a false failure,
    // since a quaternion and its negative are the same rotation.
    EXPECT_NEAR(eng::Quaternion::Angle(points.rotations[0], eng::Quaternion::Euler(0, 0, 30)), 0.0f, 0.01f);
    EXPECT_NEAR(eng::Quaternion::Angle(points.rotations[1], eng::Quaternion::Euler(0, 0, 0)), 0.0f, 0.01f);
    EXPECT_NEAR(eng::Quaternion::Angle(points.rotations[2], base), 0.0f, 0.01f);
}

class ShakeTest : public RigTest {
protected:
    Ref<Shake> SpawnShake() {
        SpawnRig([&](GameObject& go, Lensrig2D&) {
            shake = go.AddComponent<Shake>();
            // Counted rather than flagged, so that a second completion of the same shake shows up.
            shake->OnShakeCompleted += [this] { ++completed; };
        });
        return shake;
    }

    Vector3 ContainerPosition() const { return shake->Container()->localPosition(); }

    static Ref<ShakePreset> Preset(const std::string& name, float initialAngle) {
        const Ref<ShakePreset> preset = eng::ScriptableObject::CreateInstance<ShakePreset>();
        preset->SetName(name);
        // A fixed angle without randomness makes the first frame's direction known: 0 goes along
        // x, 90 along y.
        preset->useRandomInitialAngle = false;
        preset->initialAngle = initialAngle;
        preset->randomness = 0.0f;
        return preset;
    }

    Ref<Shake> shake;
    int completed = 0;
};

TEST_F(ShakeTest, ContainerGoesUnderTheOldParentAndTheRigFollowsWithoutDrift) {
    const Ref<eng::Transform> parent =
        world.Spawn("Parent",
                    [](GameObject& go) {
                        go.transform()->SetPosition({3.0f, 2.0f, 0.0f});
                    })
            ->transform();
    Ref<Lensrig2D> rig;
    world.Spawn("Rig", [&](GameObject& go) {
        go.transform()->SetParent(parent, false);
        go.transform()->SetLocalPosition({0.0f, 0.0f, -10.0f});
        go.AddComponent<eng::Camera>()->SetOrthographicSize(5.0f);
        rig = go.AddComponent<Lensrig2D>();
        rig->HorizontalSmoothness = 0.0f;
        rig->VerticalSmoothness = 0.0f;
        shake = go.AddComponent<Shake>();
    });
    const Ref<eng::Transform> container = shake->Container();
    ASSERT_TRUE(container != nullptr);
    // The container is inserted with a local position of zero, so the rig's world position stays
    // at (3, 2, -10). A later offset on the container shifts the rig without changing its local
    // position.
    EXPECT_TRUE(container->parent() == parent);
    ExpectNear(container->localPosition(), Vector3::zero());
    EXPECT_TRUE(rig->transform()->parent() == container);
    ExpectNear(rig->transform()->position(), {3.0f, 2.0f, -10.0f});

    rig->AddCameraTarget(SpawnTarget({5.0f, 4.0f, 0.0f}));
    // With smoothness 0 the rig is on the target after one step. Five frames are checked because a
    // parent offset of (3, 2) added again per frame would show up as drift.
    for (int frame = 0; frame < 5; ++frame) {
        world.Step();
        ExpectNear(rig->transform()->position(), {5.0f, 4.0f, -10.0f});
    }
}

TEST_F(ShakeTest, SettlesOnTheFramesImmediateOffsetAndCompletesOnce) {
    SpawnShake();
    world.Step();
    shake->StartShake(0.3f, {1.0f, 1.0f}, 5, 0.2f, -1.0f, {0.0f, 0.0f, 5.0f}, 0.05f, false);
    float largestOffset = 0.0f;
    float largestAngle = 0.0f;
    for (int frame = 0; frame < 15; ++frame) {
        world.Step();
        // Maxima are gathered over several frames because the swings change sign and one frame
        // could fall near zero. The offset is on the container, the rotation on the shake's own
        // transform.
        largestOffset = std::max(largestOffset, ContainerPosition().magnitude());
        largestAngle = std::max(largestAngle, eng::Quaternion::Angle(shake->transform()->localRotation(),
                                                                     eng::Quaternion::identity()));
    }
    EXPECT_GT(largestOffset, 0.1f);
    EXPECT_GT(largestAngle, 0.1f);
    EXPECT_EQ(completed, 0);
    // From the end of the steps on, an immediate offset arrives every frame.
    for (int frame = 0; frame < 100 && completed == 0; ++frame) {
        // Added again before each step, since it does not carry over or add up. At completion the
        // container must equal it exactly: the shake's own part is then precisely zero, not just
        // small.
        shake->AddImmediateOffset({0.5f, 0.25f});
        world.Step();
    }
    ASSERT_EQ(completed, 1);
    EXPECT_EQ(ContainerPosition(), Vector3(0.5f, 0.25f, 0.0f));
    EXPECT_TRUE(shake->transform()->localRotation() == eng::Quaternion::identity());
    world.Step(20);
    EXPECT_EQ(completed, 1);
}

TEST_F(ShakeTest, ContainerSitsAtZeroWhileTheRigIsFrozen) {
    SpawnShake();
    world.Step();
    shake->StartShake(1.0f, {2.0f, 2.0f}, 10, 0.1f, 0.0f, Vector3::zero(), 0.1f, false);
    world.Step(3);
    world.SetTimeScale(0.0f);
    // The two frames right after the freeze are not checked; from then on the container has to be
    // exactly at zero. Once time runs again the shake still ends and reports once.
    world.Step(2);
    for (int frame = 0; frame < 10; ++frame) {
        world.Step();
        EXPECT_EQ(ContainerPosition(), Vector3::zero());
    }
    world.SetTimeScale(1.0f);
    world.StepSeconds(3.0);
    EXPECT_EQ(completed, 1);
}

TEST_F(ShakeTest, PresetsAreFoundByNameOrIndex) {
    SpawnShake();
    // Two presets share a name but differ in angle, so the direction tells which was picked: the
    // first by name, the second by index.
    shake->shakePresets = {Preset("hit", 0.0f), Preset("hit", 90.0f), Preset("Hit", 90.0f)};
    world.Step();
    shake->ShakeWithPreset("hit");
    world.Step();
    EXPECT_GT(ContainerPosition().x, 0.0f) << "the first of the two starts along the horizontal";
    EXPECT_NEAR(ContainerPosition().y, 0.0f, 1e-5f);
    shake->StopShaking();

    shake->ShakeWithPresetIndex(1);
    world.Step();
    EXPECT_NEAR(ContainerPosition().x, 0.0f, kTolerance);
    EXPECT_GT(ContainerPosition().y, 0.0f);
    shake->StopShaking();
    // Reset so that the count below speaks for the failed requests alone.
    completed = 0;

    shake->ShakeWithPreset("miss");
    // 3 is one past the last index and -1 lies before the first; both are refused with a warning.
    // The total of 3 also shows that the valid requests above logged none.
    shake->ShakeWithPresetIndex(3);
    shake->ShakeWithPresetIndex(-1);
    world.Step(10);
    EXPECT_EQ(ContainerPosition(), Vector3::zero());
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(world.log().Count(eng::LogType::Warning, texts::kNoShakePresetNamed), 1);
    EXPECT_EQ(world.log().Count(eng::LogType::Warning, texts::kNoShakePresetAt), 2);
    EXPECT_EQ(world.log().Count(eng::LogType::Warning), 3);
}

// The container's local positions over the frames after a 3 s shake of two points starts; with
// `interrupted`, the same shake was started, stopped after 5 frames and started again 5 frames later.
std::vector<Vector3> ContainerTrack(bool interrupted) {
    // A world of its own per call, so both tracks begin from the same state and can be compared
    // frame by frame.
    eng::test::TestWorld world;
    world.SetDeltaTime(0.02);
    Ref<Shake> shake;
    world.Spawn("Rig", [&](GameObject& go) {
        go.transform()->SetLocalPosition({0.0f, 0.0f, -10.0f});
        go.AddComponent<eng::Camera>()->SetOrthographicSize(5.0f);
        go.AddComponent<Lensrig2D>();
        shake = go.AddComponent<Shake>();
    });
    world.Step();
    const auto start = [&] {
        shake->StartShake(3.0f, {2.0f, 2.0f}, 1, 0.0f, 0.0f, Vector3::zero(), 0.1f, false);
    };
    if (interrupted) {
        start();
        // Five frames are 0.1 s of a 3 s shake, so it is stopped well before its end, with
        // movement left to clear.
        world.Step(5);
        shake->StopShaking();
        world.Step(5);
    }
    start();
    std::vector<Vector3> track;
    for (int frame = 0; frame < 40; ++frame) {
        world.Step();
        track.push_back(shake->Container()->localPosition());
    }
    return track;
}

TEST(ShakeStop, StoppedShakeLeavesNothingBehindForTheNext) {
    const std::vector<Vector3> fresh = ContainerTrack(false);
    const std::vector<Vector3> again = ContainerTrack(true);
    ASSERT_EQ(fresh.size(), again.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        SCOPED_TRACE(i);
        // An offset or smoothing state left by the stopped shake would push the early frames of
        // this track away from the fresh one.
        ExpectNear(again[i], fresh[i], 1e-5f);
    }
}

TEST_F(ShakeTest, StoppingTheConstantShakeAtOnceEndsARegularShakeToo) {
    SpawnShake();
    world.Step();
    shake->StartShake(1.0f, {2.0f, 2.0f}, 10, 0.1f, 0.0f, {0.0f, 0.0f, 10.0f}, 0.1f, false);
    world.Step(5);
    // No constant shake is running. With a duration of 0 the call still ends the regular one and
    // clears both its offset and its rotation.
    shake->StopConstantShaking(0.0f);
    world.Step(20);
    EXPECT_EQ(ContainerPosition(), Vector3::zero());
    EXPECT_TRUE(shake->transform()->localRotation() == eng::Quaternion::identity());

    shake->StartShake(0.5f, {2.0f, 2.0f}, 10, 0.1f, 0.0f, Vector3::zero(), 0.1f, false);
    world.Step();
    EXPECT_GT(ContainerPosition().magnitude(), 0.01f);
    world.StepSeconds(2.0);
    // Two shakes were started but one completion is counted: the stopped one does not report.
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(ContainerPosition(), Vector3::zero());
}

TEST_F(ShakeTest, ConstantShakeWithDegenerateSettingsStaysANumber) {
    struct Row {
        const char* label;
        int layers;
        float smoothness;
        bool moves;
    };
    // Zero layers and zero smoothness are the values that could lead to a division by zero and so
    // to NaN.
    const Row rows[] = {
        {"no layers", 0, 0.3f, false},
        {"no smoothing", 2, 0.0f, true},
        {"neither", 0, 0.0f, false},
    };
    SpawnShake();
    world.Step();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const Ref<ConstantShakePreset> preset = eng::ScriptableObject::CreateInstance<ConstantShakePreset>();
        preset->smoothness = row.smoothness;
        for (int i = 0; i < row.layers; ++i) {
            preset->layers.push_back({{0.05f, 0.1f}, 1.0f, 1.0f, 1.0f});
        }
        shake->StartConstantShake(preset);
        bool moved = false;
        for (int frame = 0; frame < 100; ++frame) {
            world.Step();
            const Vector3 p = ContainerPosition();
            // Comparisons with NaN are false, so without this check the `moved` line below would
            // take such a position for standing still.
            ASSERT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) << "frame " << frame;
            moved = moved || p.magnitude() > 0.0f;
        }
        EXPECT_EQ(moved, row.moves);
        // Brings the container back to zero before the next row starts its preset on the same
        // shake.
        shake->StopConstantShaking(0.0f);
        world.Step();
        EXPECT_EQ(ContainerPosition(), Vector3::zero());
    }
}

TEST_F(ShakeTest, ConstantShakeFadesOutOverADuration) {
    SpawnShake();
    const Ref<ConstantShakePreset> preset = eng::ScriptableObject::CreateInstance<ConstantShakePreset>();
    preset->SetName("rumble");
    preset->layers.push_back({{0.05f, 0.1f}, 2.0f, 2.0f, 0.0f});
    preset->layers.push_back({{0.1f, 0.2f}, 1.0f, 0.0f, 0.0f});
    shake->constantShakePresets = {preset};
    // Set after the spawn but before the first step, which is early enough for the shake to begin
    // without a call.
    shake->startConstantShakePreset = preset;
    world.StepSeconds(1.0);
    EXPECT_TRUE(shake->IsConstantShaking());
    EXPECT_GT(ContainerPosition().magnitude(), 0.0f);
    shake->StopConstantShaking(0.5f);
    // Reported as stopped at once, although the offset still fades over 0.5 s; the second waited
    // below covers that fade.
    EXPECT_FALSE(shake->IsConstantShaking());
    world.StepSeconds(1.0);
    EXPECT_NEAR(ContainerPosition().magnitude(), 0.0f, 1e-3f);

    shake->ConstantShakeWithPreset("rumble");
    EXPECT_TRUE(shake->IsConstantShaking());
    // A negative index and a name that differs in case both start nothing, so names are matched
    // case-sensitively.
    shake->ConstantShakeWithPresetIndex(-1);
    shake->ConstantShakeWithPreset("Rumble");
    EXPECT_EQ(world.log().Count(eng::LogType::Warning, texts::kConstantShakeNotStarted), 2);
}

TEST_F(ShakeTest, ConstantShakeRestartedDuringItsFadeRunsOnce) {
    SpawnShake();
    world.Step();
    const Ref<ConstantShakePreset> preset = eng::ScriptableObject::CreateInstance<ConstantShakePreset>();
    preset->layers.push_back({{0.05f, 0.1f}, 2.0f, 2.0f, 0.0f});
    shake->StartConstantShake(preset);
    world.StepSeconds(0.5);
    // No frame passes between stop and restart, so the 1 s fade is still open when the new run
    // begins.
    shake->StopConstantShaking(1.0f);
    shake->StartConstantShake(preset);
    world.Step();
    // Only the new shake's offset reaches the container (in the next frame's Update): no routine of the
    // faded one adds its own.
    for (int frame = 0; frame < 50; ++frame) {
        // Read before the step, because the offset of one frame is applied in the next. If the old
        // run still added its part, the container would sit at the sum of both.
        const Vector3 offset = shake->ConstantOffset();
        world.Step();
        ExpectNear(ContainerPosition(), offset);
    }
    // Rules out that the loop passed by comparing zero with zero.
    EXPECT_GT(ContainerPosition().magnitude(), 0.0f);
}

TEST_F(RigTest, ShakeWithoutARigLogsOnceAndDoesNothing) {
    Ref<Shake> shake;
    world.Spawn("Shake", [&](GameObject& go) { shake = go.AddComponent<Shake>(); });
    // The missing rig is reported a single time. The calls below must not repeat it, nor warn
    // about the unknown preset name and index as they do when there is a rig.
    world.log().Expect(eng::LogType::Error, texts::kShakeWithoutRig);
    EXPECT_TRUE(shake->Container() == nullptr);
    // The shake still registers as the instance, so a caller going through Instance() reaches an
    // object that ignores its requests instead of getting an exception.
    EXPECT_TRUE(Shake::Instance() == shake);
    const Ref<ConstantShakePreset> preset = eng::ScriptableObject::CreateInstance<ConstantShakePreset>();
    shake->StartShake(1.0f, {1.0f, 1.0f}, 10, 0.1f, -1.0f, Vector3::zero(), 0.1f, false);
    shake->ShakeWithPreset("none");
    shake->ShakeWithPresetIndex(4);
    shake->StartConstantShake(preset);
    shake->AddImmediateOffset({1.0f, 1.0f});
    shake->StopShaking();
    shake->StopConstantShaking(1.0f);
    world.Step(10);
    EXPECT_EQ(world.log().Count(eng::LogType::Warning), 0);
    EXPECT_EQ(world.log().Count(eng::LogType::Error), 1);
}

TEST_F(RigTest, ShakeInstanceRaisesWithoutAShake) {
    SpawnRig();
    // Exists answers without raising, whereas Instance throws; code that may run without a shake
    // has to ask first.
    EXPECT_FALSE(Shake::Exists());
    EXPECT_THROW(Shake::Instance(), eng::ScriptError);
}

}  // namespace
}  // namespace camera::test
