/*
 * Checks that a box led by the mover stops 0.2 short of solid colliders on its layer mask, and
 * that the rig's view, treated as such a box, does the same. The first two tests build a mover by
 * hand and call Move, which returns the allowed delta without moving the box; Contacts then tells
 * what that latest call touched. The last test lets world steps drive the mover through the rig's
 * boundaries extension.
 */
#include <gtest/gtest.h>

#include "camera/Lensrig2D.h"
#include "camera/extensions/ColliderBoundsMover.h"
#include "camera/extensions/GeometryBoundaries.h"
#include "engine/physics3d/Colliders.h"
#include "engine/physics3d/Physics.h"
#include "tests/camera/RigTestSupport.h"

namespace camera::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector3;

constexpr int kWallLayer = 8;
// A mask has one bit a layer, so layer 8 is 1 << 8 = 256.
constexpr int kWallMask = 1 << kWallLayer;

class ColliderBoundsMoverTest : public RigTest {
protected:
    // Each test needs a rig before its body runs, as MakeMover hands it to the mover.
    void SetUp() override { SpawnViewRig(); }

    /// The rig on a 16 × 9 view; `configure` runs before it wakes.
    void SpawnViewRig(const std::function<void(GameObject&, Lensrig2D&)>& configure = {}) {
        rig = SpawnRig([&](GameObject& go, Lensrig2D& r) {
            go.GetComponent<eng::Camera>()->SetOrthographicSize(4.5f);
            if (configure) configure(go, r);
        });
    }

    /// A solid box 1 wide, 10 high and deep, whose left face is at x = faceX.
    Ref<eng::BoxCollider> SpawnWall(float faceX, bool trigger = false, int layer = kWallLayer) {
        Ref<eng::BoxCollider> wall;
        world.Spawn("Wall", [&](GameObject& go) {
            go.SetLayer(layer);
            // The collider is centred on its object, so half its width is added to put the left
            // face at faceX. Its height spans -5 to 5, enough to meet the 9-high view as well as
            // the 2-high mover.
            go.transform()->SetPosition({faceX + 0.5f, 0.0f, 0.0f});
            wall = go.AddComponent<eng::BoxCollider>();
            wall->SetSize({1.0f, 10.0f, 10.0f});
            wall->SetIsTrigger(trigger);
        });
        return wall;
    }

    /// A 2 × 2 mover box at local origin, under a parent at `parent`.
    ColliderBoundsMover MakeMover(const Vector3& parent) {
        const Ref<GameObject> holder =
            world.Spawn("Parent", [&](GameObject& go) { go.transform()->SetPosition(parent); });
        const Ref<GameObject> box = world.Spawn("Box");
        // Passing false keeps the local pose, so the box moves to the parent's place instead of
        // staying at the world origin.
        box->transform()->SetParent(holder->transform(), false);
        ColliderBoundsMover mover(rig);
        mover.movedTransform = box->transform();
        mover.boxSize = {2.0f, 2.0f};
        mover.layerMask = kWallMask;
        return mover;
    }

    // Each flag counts as 0 or 1, so the sum runs from 0 to 8; an exact count also shows that no
    // other corner touched anything.
    static int ContactCount(const CornerContacts& c) {
        return c.topLeftVertical + c.topLeftHorizontal + c.topRightVertical + c.topRightHorizontal +
               c.bottomLeftVertical + c.bottomLeftHorizontal + c.bottomRightVertical +
               c.bottomRightHorizontal;
    }

    Ref<Lensrig2D> rig;
};

TEST_F(ColliderBoundsMoverTest, StopsShortOfAWallAndBacksAwayFromOneItRestsAgainst) {
    // The probes look in world space: under a moved parent, with the wall moved alike, nothing changes.
    for (const float parentX : {0.0f, 10.0f}) {
        SCOPED_TRACE(parentX);
        ColliderBoundsMover mover = MakeMover({parentX, 0.0f, 0.0f});
        const Ref<eng::BoxCollider> far = SpawnWall(parentX + 2.0f);
        // The box's right side is 1 from its centre and the wall 2: the gap of 1 less the 0.2
        // clearance leaves 0.8 of the 2 asked for.
        ExpectNear(mover.Move({2.0f, 0.0f, 0.0f}), {0.8f, 0.0f, 0.0f});
        ExpectNear(mover.Move({-2.0f, 0.5f, 0.0f}), {-2.0f, 0.5f, 0.0f});
        EXPECT_EQ(ContactCount(mover.Contacts()), 0);
        // Removed at once: no step runs before the next Move, so a removal put off to the end of
        // the frame would leave the wall there for the probes.
        eng::Object::DestroyImmediate(far->gameObject());

        const Ref<eng::BoxCollider> near = SpawnWall(parentX + 1.1f);
        // The gap is now 0.1, less than the clearance, so even a zero move comes back as 0.1 - 0.2
        // = -0.1.
        ExpectNear(mover.Move(Vector3::zero()), {-0.1f, 0.0f, 0.0f});
        const CornerContacts contacts = mover.Contacts();
        EXPECT_TRUE(contacts.bottomRightHorizontal);
        EXPECT_TRUE(contacts.topRightHorizontal);
        EXPECT_EQ(ContactCount(contacts), 2);
        ExpectNear(mover.Origins().topRight, {parentX + 1.0f, 1.0f, 0.0f});
        ExpectNear(mover.Origins().bottomLeft, {parentX - 1.0f, -1.0f, 0.0f});
        eng::Object::DestroyImmediate(near->gameObject());
    }
}

TEST_F(ColliderBoundsMoverTest, CollidersOffTheMaskAndTriggersStopNothing) {
    // With the switch on, plain queries report triggers; only then does the trigger wall below
    // prove anything.
    eng::Physics::SetQueriesHitTriggers(true);
    ColliderBoundsMover mover = MakeMover(Vector3::zero());
    SpawnWall(1.1f);
    mover.Move(Vector3::zero());
    // The wall does count while its layer is in the mask, so the zero contacts that follow are due
    // to the mask.
    ASSERT_EQ(ContactCount(mover.Contacts()), 2);

    mover.layerMask = 1 << 9;
    ExpectNear(mover.Move({2.0f, -0.5f, 0.0f}), {2.0f, -0.5f, 0.0f});
    EXPECT_EQ(ContactCount(mover.Contacts()), 0);

    mover.layerMask = 1 << 9;
    SpawnWall(0.5f, true, 9);
    ExpectNear(mover.Move({2.0f, 0.0f, 0.0f}), {2.0f, 0.0f, 0.0f});
    EXPECT_EQ(ContactCount(mover.Contacts()), 0);
    // The query excludes triggers itself: the global switch is left as it was.
    EXPECT_TRUE(eng::Physics::queriesHitTriggers());
}

TEST_F(ColliderBoundsMoverTest, GeometryBoundariesSizesTheBoxToTheViewBeforeEachStep) {
    // The rig from SetUp has no boundaries extension, so it makes way for one that gets it while
    // being spawned.
    eng::Object::DestroyImmediate(rig->gameObject());
    Ref<GeometryBoundaries> geometry;
    SpawnViewRig([&](GameObject& go, Lensrig2D& r) {
        r.HorizontalSmoothness = 0.0f;
        geometry = go.AddComponent<GeometryBoundaries>();
        geometry->boundariesLayerMask = kWallMask;
    });
    SpawnWall(20.0f);
    // Without horizontal smoothing the rig asks for all 100 units in one step, so the wall alone
    // decides where it stops.
    rig->AddCameraTarget(SpawnTarget({100.0f, 0.0f, 0.0f}));
    world.Step();
    ExpectNear(geometry->Mover()->boxSize, {16.0f, 9.0f});
    // The view's right edge stops 0.2 before the wall.
    EXPECT_NEAR(rig->LocalPosition().x, 20.0f - 8.0f - 0.2f, kTolerance);

    // With no duration the size changes at once. Half the width is now 4, so the camera goes on to
    // 20 - 4 - 0.2 = 15.8; a box left at the old width would hold it at 11.8.
    rig->SetSize(2.25f, 0.0f, EaseType::EaseInOut);
    world.Step();
    ExpectNear(geometry->Mover()->boxSize, {8.0f, 4.5f});
    EXPECT_NEAR(rig->LocalPosition().x + 4.0f, 19.8f, kTolerance);
}

}  // namespace
}  // namespace camera::test
