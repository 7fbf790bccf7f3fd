/*
 * Checks how an influence trigger draws the camera from the followed target toward a focus point,
 * depending on how deep the target is in the zone. The tests build a rig, a target and their
 * triggers in a simulated world, step frames, then compare the trigger's own state with what the
 * rig received or where the camera came to rest. Where the target stands relative to the trigger's
 * centre decides the case: the exclusive middle, the graded ring around it, or outside.
 */
#include <gtest/gtest.h>

#include <functional>

#include "camera/CameraTexts.h"
#include "camera/Lensrig2D.h"
#include "camera/triggers/TriggerInfluence.h"
#include "engine/core/Transform.h"
#include "tests/camera/RigTestSupport.h"

namespace camera::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using eng::Vector3;

/// A rig following one target at (0, 0), and influence triggers of 10 × 10 (rectangles, tested every
/// frame) whose focus child, when given, sits at `focus` from the trigger.
class TriggerInfluenceTest : public RigTest {
protected:
    void SpawnFollowingRig() {
        rig = SpawnRig();
        target = SpawnTarget(Vector3::zero());
        rig->AddCameraTarget(target);
    }

    Ref<TriggerInfluence> SpawnTrigger(const Vector3& position, const Vector3* focus,
                                       const std::function<void(TriggerInfluence&)>& configure = {}) {
        Ref<TriggerInfluence> trigger;
        world.Spawn("Trigger", [&](GameObject& go) {
            go.transform()->SetPosition(position);
            go.transform()->SetLocalScale({10.0f, 10.0f, 1.0f});
            if (focus != nullptr) {
                // Parented before the component is added, so a lookup by name can find the child
                // from the component's first moment on.
                const Ref<GameObject> child = GameObject::Create(texts::kTriggerInfluenceFocusChild);
                child->transform()->SetParent(go.transform(), false);
                // The parent's scale of 10 multiplies local offsets. A focus x of 2 is stored as
                // 0.2 and lands 2 world units from the trigger.
                child->transform()->SetLocalPosition({focus->x / 10.0f, focus->y / 10.0f, 0.0f});
            }
            trigger = go.AddComponent<TriggerInfluence>();
            trigger->Shape = TriggerBase::kRectangle;
            if (configure) configure(*trigger);
        });
        trigger->CheckInterval = 0.0f;
        return trigger;
    }

    Ref<Lensrig2D> rig;
    Ref<eng::Transform> target;
};

TEST_F(TriggerInfluenceTest, TheFocusPointIsTheNamedChildElseTheTriggerItself) {
    SpawnFollowingRig();
    const Vector3 focus{2.0f, 1.0f, 0.0f};
    const Ref<TriggerInfluence> withChild = SpawnTrigger({50.0f, 0.0f, 0.0f}, &focus);
    const Ref<TriggerInfluence> without = SpawnTrigger({80.0f, 0.0f, 0.0f}, nullptr);
    world.Step();
    ASSERT_NE(withChild->focusPoint, nullptr);
    ExpectNear(withChild->focusPoint->position(), {52.0f, 1.0f, 0.0f});
    EXPECT_EQ(without->focusPoint, without->transform());
}

// The target sits on the trigger's centre, at distance 0, which is inside the exclusive part. The
// axes setting masks the influence only: the forced point still heads for the full focus (2, 1) in
// each row.
TEST_F(TriggerInfluenceTest, TheExclusivePartPullsOntoTheFocusPoint) {
    struct Row {
        const char* label;
        InfluenceAxes axes;
        Vector2 influence;
    };
    for (const Row row : {Row{"both axes", InfluenceAxes::HorizontalAndVertical, {2.0f, 1.0f}},
                          Row{"horizontal", InfluenceAxes::Horizontal, {2.0f, 0.0f}},
                          Row{"vertical", InfluenceAxes::Vertical, {0.0f, 1.0f}}}) {
        SCOPED_TRACE(row.label);
        SpawnFollowingRig();
        const Vector3 focus{2.0f, 1.0f, 0.0f};
        const Ref<TriggerInfluence> trigger =
            SpawnTrigger(Vector3::zero(), &focus, [&](TriggerInfluence& t) { t.axesToInfluence = row.axes; });
        world.Step(5);
        ASSERT_TRUE(trigger->IsInside());
        ExpectNear(trigger->influence, row.influence);
        ExpectNear(rig->InfluenceTotal(), {row.influence.x, row.influence.y, 0.0f});

        // One step of the forced point: a 0.3 s Vector3 smoothing on the frame step toward the focus.
        Vector3 velocity = trigger->exclusivePointVelocity;
        const Vector3 expected =
            Vector3::SmoothDamp(trigger->exclusivePoint, focus, velocity, 0.3f, eng::Mathf::Infinity, 0.02f);
        world.Step();
        ExpectNear(trigger->exclusivePoint, expected);
        ExpectNear(trigger->exclusivePointVelocity, velocity);
        world.StepSeconds(5.0);
        // The forced point replaces the followed one: the camera rests on the focus point.
        ExpectNear(rig->LocalPosition(), {2.0f, 1.0f, -10.0f}, 1e-3f);
        // The rows share one world, so each row removes its objects to keep them from acting on
        // the next rig.
        eng::Object::DestroyImmediate(trigger->gameObject());
        eng::Object::DestroyImmediate(rig->gameObject());
        eng::Object::DestroyImmediate(target->gameObject());
    }
}

TEST_F(TriggerInfluenceTest, DeeperInTheZoneThePullGrowsAndAfterLeavingItFadesToZero) {
    SpawnFollowingRig();
    const Vector3 focus{0.0f, 0.0f, 0.0f};
    // The target rests at fraction 0.5: (3.125 / 5 - 0.25) / 0.75.
    const Ref<TriggerInfluence> trigger = SpawnTrigger({3.125f, 0.0f, 0.0f}, &focus);
    world.StepSeconds(5.0);
    ASSERT_TRUE(trigger->IsInside());
    // Half the way from the targets' centre to the focus point.
    ExpectNear(trigger->influence, {1.5625f, 0.0f}, 1e-3f);
    ExpectNear(rig->LocalPosition(), {1.5625f, 0.0f, -10.0f}, 1e-3f);
    // At fraction 0.5 the pull is only added to the followed point; a forced point belongs to the
    // exclusive part.
    EXPECT_EQ(rig->ForcedTargetPosition(), std::nullopt);

    // The zone spans x from -1.875 to 8.125, so -40 is well outside it.
    target->SetPosition({-40.0f, 0.0f, 0.0f});
    ASSERT_TRUE(world.StepUntil([&] { return !trigger->IsInside(); }, 20));
    world.Step(2);
    EXPECT_TRUE(trigger->OutsideRoutineRunning());
    const float before = trigger->influence.x;
    world.Step(5);
    EXPECT_LT(trigger->influence.x, before);
    ASSERT_TRUE(world.StepUntil([&] { return !trigger->OutsideRoutineRunning(); }, 1000));
    EXPECT_TRUE(trigger->influence == Vector2::zero());
    // Bounds what is left to a length of 1e-5, whatever tolerance the comparison above allows.
    EXPECT_LT(trigger->influence.sqrMagnitude(), 1e-10f);
}

}  // namespace
}  // namespace camera::test
