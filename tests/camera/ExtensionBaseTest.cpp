/*
 * Checks the common behaviour of rig extensions and area triggers through two probe subclasses
 * that count the callbacks they receive. Tests that need a rig spawn it before the probes, and
 * without one the probes stay idle. The trigger tests mostly move a tracked point through an area
 * while the world is stepped, and compare the counts of entries and exits; the extension tests
 * cover resets and the mapping of axes.
 */
#include <gtest/gtest.h>

#include <string>

#include "camera/ExtensionBase.h"
#include "camera/Lensrig2D.h"
#include "camera/TriggerBase.h"
#include "engine/core/LogSink.h"
#include "engine/core/Object.h"
#include "tests/camera/RigTestSupport.h"

namespace camera::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using eng::Vector3;

// Republishes the protected axis functions through using declarations, so a test can compare them
// with the rig's, and counts the reset notifications.
class ProbeExtension : public ExtensionBase {
    ENG_COMPONENT(ProbeExtension, ExtensionBase)
public:
    int resets = 0;
    using ExtensionBase::depthOf;
    using ExtensionBase::fromHV;
    using ExtensionBase::fromHVD;
    using ExtensionBase::horizontalOf;
    using ExtensionBase::verticalOf;

protected:
    void OnRigReset() override { ++resets; }
};

// Calls the base handler before counting, so the trigger's own handling of a crossing stays in
// force and the probe only observes.
class ProbeTrigger : public TriggerBase {
    ENG_COMPONENT(ProbeTrigger, TriggerBase)
public:
    int entered = 0;
    int exited = 0;

protected:
    void EnteredTrigger() override {
        TriggerBase::EnteredTrigger();
        ++entered;
    }
    void ExitedTrigger() override {
        TriggerBase::ExitedTrigger();
        ++exited;
    }
};

class TriggerTest : public RigTest {
protected:
    /// A trigger at `position` of `scale` testing the tracked point, which starts at `point`.
    Ref<ProbeTrigger> SpawnTrigger(const Vector3& position, const Vector3& scale, int shape,
                                   const Vector3& point = {-10.0f, 0.0f, 0.0f}) {
        // The tracked point must exist before the spawn callback runs, since the callback hands it
        // to the trigger. UseTargetsMidPoint is off, so this point and not the rig's targets
        // decides the outcome.
        tracked = SpawnTarget(point);
        Ref<ProbeTrigger> trigger;
        world.Spawn("Trigger", [&](GameObject& go) {
            go.transform()->SetPosition(position);
            go.transform()->SetLocalScale(scale);
            trigger = go.AddComponent<ProbeTrigger>();
            trigger->Shape = shape;
            trigger->UseTargetsMidPoint = false;
            trigger->TrackedTransform = tracked;
        });
        return trigger;
    }

    /// Moves the tracked point in x by `speed` units a second for `seconds`.
    void Sweep(float speed, float seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame: 0.26 s gives 13 frames of 0.02
        // s, and float error in the division cannot lose one.
        const int frames = static_cast<int>(seconds / 0.02f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            tracked->SetPosition(tracked->position() + Vector3(speed * 0.02f, 0.0f, 0.0f));
            world.Step();
        }
    }

    Ref<eng::Transform> tracked;
};

TEST_F(TriggerTest, AreaGeometry) {
    struct Row {
        const char* label;
        MovementAxis axis;
        int shape;
        Vector3 scale;
        Vector3 point;
        bool inside;
        float fullEffectFraction;
        float fraction;
    };
    // A rectangle reaches half its scale from the centre, edge included, and its fraction is the
    // larger of the two axes' fractions: (0.9, 0.9) in a half size of 1 gives 0.9. A circle's
    // radius is a quarter of the sum of both scales, (4 + 2) / 4 = 1.5, so 1.5 is outside and 1.49
    // gives 0.99333. With radius 2 and a full effect fraction of 0.5, distance 1 gives 0 and 1.5
    // gives (0.75 - 0.5) / 0.5 = 0.5. Beyond the edge the fraction stays 1.
    const Row rows[] = {
        {"rectangle corner", MovementAxis::XY, TriggerBase::kRectangle, {2, 2, 1}, {1, 1, 0}, true, 0, 1},
        {"rectangle outside",
         MovementAxis::XY,
         TriggerBase::kRectangle,
         {2, 2, 1},
         {1.01f, 0, 0},
         false,
         0,
         1},
        {"circle line", MovementAxis::XY, TriggerBase::kCircle, {4, 2, 1}, {1.5f, 0, 0}, false, 0, 1},
        {"circle inside",
         MovementAxis::XY,
         TriggerBase::kCircle,
         {4, 2, 1},
         {0, 1.49f, 0},
         true,
         0,
         0.99333f},
        {"full effect", MovementAxis::XY, TriggerBase::kCircle, {4, 4, 1}, {1, 0, 0}, true, 0.5f, 0},
        {"half way", MovementAxis::XY, TriggerBase::kCircle, {4, 4, 1}, {0, 1.5f, 0}, true, 0.5f, 0.5f},
        {"edge", MovementAxis::XY, TriggerBase::kCircle, {4, 4, 1}, {2, 0, 0}, false, 0.5f, 1},
        {"beyond", MovementAxis::XY, TriggerBase::kCircle, {4, 4, 1}, {3, 0, 0}, false, 0.5f, 1},
        {"XZ inside",
         MovementAxis::XZ,
         TriggerBase::kRectangle,
         {2, 100, 2},
         {0.9f, -50, 0.9f},
         true,
         0,
         0.9f},
        {"XZ outside", MovementAxis::XZ, TriggerBase::kRectangle, {2, 100, 2}, {0, 0, 1.5f}, false, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const Ref<Lensrig2D> rig = SpawnRig([&](GameObject&, Lensrig2D& r) { r.Axis = row.axis; });
        const Ref<ProbeTrigger> trigger = SpawnTrigger(Vector3::zero(), row.scale, row.shape, row.point);
        trigger->TestTrigger();
        EXPECT_EQ(trigger->IsInside(), row.inside);
        trigger->fullEffectFraction = row.fullEffectFraction;
        const float h = row.point.x;
        // On XZ the vertical coordinate is z; one row puts y at -50 to show that it has no part in
        // the result.
        const float v = row.axis == MovementAxis::XZ ? row.point.z : row.point.y;
        EXPECT_NEAR(trigger->GetDistanceToCenterFraction({h, v}), row.fraction, kTolerance);
        eng::Object::DestroyImmediate(trigger->gameObject());
        eng::Object::DestroyImmediate(tracked->gameObject());
        eng::Object::DestroyImmediate(rig->gameObject());
    }
}

TEST_F(TriggerTest, ReportsCrossingsAndAnExitWhenSwitchedOffInside) {
    SpawnRig();
    const Ref<ProbeTrigger> trigger =
        SpawnTrigger(Vector3::zero(), {2, 2, 1}, TriggerBase::kRectangle, {-3.0f, 0.0f, 0.0f});
    // From -3 at 2 units a second for 3 s the point ends at 3, crossing the square from -1 to 1
    // once.
    Sweep(2.0f, 3.0f);
    EXPECT_EQ(trigger->entered, 1);
    EXPECT_EQ(trigger->exited, 1);

    tracked->SetPosition(Vector3::zero());
    world.StepSeconds(0.2);
    EXPECT_EQ(trigger->entered, 2);
    // Switching off while the point is inside reports the exit within the call. The point then
    // leaves the square unnoticed, so the exit is not counted twice.
    trigger->Toggle(false);
    EXPECT_EQ(trigger->exited, 2);
    Sweep(2.0f, 1.0f);
    EXPECT_EQ(trigger->entered, 2);
    EXPECT_EQ(trigger->exited, 2);
    trigger->Toggle(true);
    tracked->SetPosition(Vector3::zero());
    world.StepSeconds(0.2);
    EXPECT_EQ(trigger->entered, 3);
}

TEST_F(TriggerTest, DisabledTriggerStopsTestingAndLeavesNoRoutineBehind) {
    SpawnRig();
    const Ref<ProbeTrigger> trigger =
        SpawnTrigger(Vector3::zero(), {2, 2, 1}, TriggerBase::kRectangle, {-3.0f, 0.0f, 0.0f});
    world.StepSeconds(0.2);
    trigger->SetEnabled(false);
    // Each pass covers 13 × 0.48 = 6.24 units, right across the square. Four passes, alternately
    // right and left, bring the point back to -3, where the sweep after enabling must start.
    for (int pass = 0; pass < 4; ++pass) Sweep(pass % 2 == 0 ? 24.0f : -24.0f, 0.26f);
    EXPECT_EQ(trigger->entered, 0);
    EXPECT_EQ(trigger->exited, 0);

    trigger->SetEnabled(true);
    Sweep(2.0f, 3.0f);
    EXPECT_EQ(trigger->entered, 1);
    EXPECT_EQ(trigger->exited, 1);

    // A second routine left from the disabled time would keep testing after this.
    trigger->Toggle(false);
    Sweep(-2.0f, 3.0f);
    EXPECT_EQ(trigger->entered, 1);
    EXPECT_EQ(trigger->exited, 1);
}

TEST_F(TriggerTest, TriggerWokenDisabledStartsTestingWhenEnabled) {
    SpawnRig();
    tracked = SpawnTarget(Vector3::zero());
    Ref<ProbeTrigger> trigger;
    world.Spawn("Trigger", [&](GameObject& go) {
        go.transform()->SetLocalScale({2, 2, 1});
        trigger = go.AddComponent<ProbeTrigger>();
        trigger->UseTargetsMidPoint = false;
        trigger->TrackedTransform = tracked;
        // Disabled inside the spawn callback, before the component wakes. The point is at the
        // centre from the start, and being inside when testing begins counts as an entry.
        trigger->SetEnabled(false);
    });
    world.StepSeconds(0.5);
    EXPECT_EQ(trigger->entered, 0);
    trigger->SetEnabled(true);
    world.StepSeconds(0.5);
    EXPECT_EQ(trigger->entered, 1);
}

TEST_F(RigTest, ExtensionsResetReachesEnabledExtensionsOnly) {
    const Ref<Lensrig2D> rig = SpawnRig();
    const auto spawn = [&](bool enabledAtWake) {
        Ref<ProbeExtension> extension;
        world.Spawn("Extension", [&](GameObject& go) {
            extension = go.AddComponent<ProbeExtension>();
            extension->SetEnabled(enabledAtWake);
        });
        return extension;
    };
    const Ref<ProbeExtension> a = spawn(true);
    const Ref<ProbeExtension> b = spawn(true);
    const Ref<ProbeExtension> wokenDisabled = spawn(false);
    const Ref<ProbeExtension> disabledLater = spawn(true);
    disabledLater->SetEnabled(false);

    rig->NotifyExtensionsReset();
    EXPECT_EQ(a->resets, 1);
    EXPECT_EQ(b->resets, 1);
    EXPECT_EQ(wokenDisabled->resets, 0);
    EXPECT_EQ(disabledLater->resets, 0);

    wokenDisabled->SetEnabled(true);
    // The third flag makes the reset reach the extensions. The probe woken disabled now counts its
    // first reset, so enabling it later is enough to include it.
    rig->ResetRig(false, false, true);
    EXPECT_EQ(a->resets, 2);
    EXPECT_EQ(wokenDisabled->resets, 1);
    EXPECT_EQ(disabledLater->resets, 0);
    EXPECT_TRUE(a->Rig() == rig);
}

TEST_F(RigTest, ExtensionAxisFunctionsMapLikeTheRigs) {
    for (const MovementAxis axis : {MovementAxis::XY, MovementAxis::XZ, MovementAxis::YZ}) {
        SCOPED_TRACE(static_cast<int>(axis));
        const Ref<Lensrig2D> rig = SpawnRig([&](GameObject&, Lensrig2D& r) { r.Axis = axis; });
        Ref<ProbeExtension> extension;
        world.Spawn("Extension", [&](GameObject& go) { extension = go.AddComponent<ProbeExtension>(); });
        // Three different components, so that a mapping which swaps two axes cannot give an equal
        // value by chance.
        const Vector3 p{1.0f, 2.0f, 3.0f};
        EXPECT_EQ(extension->horizontalOf(p), rig->horizontalOf(p));
        EXPECT_EQ(extension->verticalOf(p), rig->verticalOf(p));
        EXPECT_EQ(extension->depthOf(p), rig->depthOf(p));
        EXPECT_EQ(extension->fromHV(4.0f, 5.0f), rig->fromHV(4.0f, 5.0f));
        EXPECT_EQ(extension->fromHVD(4.0f, 5.0f, 6.0f), rig->fromHVD(4.0f, 5.0f, 6.0f));
        eng::Object::DestroyImmediate(extension->gameObject());
        eng::Object::DestroyImmediate(rig->gameObject());
    }
}

TEST_F(RigTest, WithoutARigExtensionsAndTriggersStayIdle) {
    const Ref<eng::Transform> tracked = SpawnTarget(Vector3::zero());
    Ref<ProbeExtension> extension;
    Ref<ProbeTrigger> trigger;
    world.Spawn("Pieces", [&](GameObject& go) {
        // The 4 × 4 area has the tracked point at its centre, so an active trigger would report an
        // entry. A missing rig must not log a warning or an error either.
        go.transform()->SetLocalScale({4, 4, 1});
        extension = go.AddComponent<ProbeExtension>();
        trigger = go.AddComponent<ProbeTrigger>();
        trigger->UseTargetsMidPoint = false;
        trigger->TrackedTransform = tracked;
    });
    world.StepSeconds(1.0);
    EXPECT_TRUE(extension->Rig() == nullptr);
    EXPECT_TRUE(trigger->Rig() == nullptr);
    EXPECT_FALSE(trigger->IsActive());
    EXPECT_EQ(trigger->entered, 0);
    EXPECT_EQ(world.log().Count(eng::LogType::Warning) + world.log().Count(eng::LogType::Error), 0);
}

}  // namespace
}  // namespace camera::test
