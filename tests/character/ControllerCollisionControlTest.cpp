/*
 * Covers the ways a controller's collisions and parameters are changed from outside: resizing its
 * box, entering parameter volumes, switching platform layers off and on, and casting a row of rays
 * into storage owned by the caller. The fixture supplies a small level with frames of 0.02 s and
 * one physics step each. Most controllers here have gravity off, so positions stay exact and what
 * changes comes from the call under test. The timed switches are coroutines that need a separate
 * host to run them, and a switch is undone only if its host lives through the wait.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/core/Errors.h"
#include "engine/physics2d/Collider2D.h"
#include "tests/character/ControllerLevel.h"

namespace character::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;

class ControllerCollisionControlTest : public ControllerLevel {
protected:
    // Moving one-way platforms count as one-way here and as moving in the moving-platform
    // switches, so both kinds of switch clear that layer.
    static constexpr int kOneWayLayers = (1 << PlatformLayers::OneWayPlatforms) |
                                         (1 << PlatformLayers::MovingOneWayPlatforms) |
                                         (1 << PlatformLayers::MidHeightOneWayPlatforms);
    // These are the five layers that SpawnController gives a controller, and so the full mask when
    // a test adds nothing.
    static constexpr int kAllPlatformLayers =
        kOneWayLayers | (1 << PlatformLayers::Platforms) | (1 << PlatformLayers::MovingPlatforms);

    // Each call spawns a new object, so a test can deactivate one host and stop its routine
    // without touching the controller or another host.
    Ref<RoutineHost> Host() {
        return world.Spawn("Host", [](GameObject& go) { go.AddComponent<RoutineHost>(); })
            ->GetComponent<RoutineHost>();
    }
};

TEST_F(ControllerCollisionControlTest, ResizingKeepsTheBottomEdgeAndResettingRestoresTheBox) {
    // A box of height 2 centred on the origin spans -1 to 1. Without gravity it stays there, so
    // the edges below can be given as plain numbers.
    const Ref<StepProbe> controller = SpawnController(
        {0.0f, 0.0f}, [](GameObject&, StepProbe& c) { c.GravityActive(false); }, {1.0f, 2.0f});
    const auto box = controller->GetComponent<eng::BoxCollider2D>();

    controller->ResizeCollider({1.0f, 1.0f});
    // Losing 1 of height moves the centre down by half of that, (1 - 2) / 2 = -0.5. The bottom
    // stays at -0.5 - 0.5 = -1, so the feet do not leave the ground, and the top drops to 0.
    EXPECT_EQ(box->offset(), Vector2(0.0f, -0.5f));
    EXPECT_EQ(box->size(), Vector2(1.0f, 1.0f));
    EXPECT_NEAR(controller->BoundsBottom().y, -1.0f, kTolerance);
    EXPECT_NEAR(controller->ColliderBottomPosition().y, -1.0f, kTolerance);
    EXPECT_NEAR(controller->BoundsTop().y, 0.0f, kTolerance);
    EXPECT_TRUE(controller->State().ColliderResized);

    controller->ResetColliderSize();
    EXPECT_EQ(box->offset(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(box->size(), Vector2(1.0f, 2.0f));
    EXPECT_NEAR(controller->BoundsTop().y, 1.0f, kTolerance);
    EXPECT_FALSE(controller->State().ColliderResized);
}

TEST_F(ControllerCollisionControlTest, TheHeadCheckIsBlockedBySolidAndMidHeightCeilingsOnly) {
    const Ref<StepProbe> controller = SpawnController(
        {0.0f, 0.0f}, [](GameObject&, StepProbe& c) { c.GravityActive(false); }, {1.0f, 2.0f});
    // The shrunken box spans -1 to 0, and the full one would reach up to 1.
    controller->ResizeCollider({1.0f, 1.0f});
    struct Row {
        const char* label;
        int layer;
        float bottom;
        bool canStand;
    };
    // A solid ceiling at 1.5 blocks although the full box would end at 1, so the check looks
    // beyond the original height; 2.5 is out of its reach. The plain one-way platform lets the
    // character stand up, unlike the mid-height one.
    const Row rows[] = {
        {"solid ceiling at 1.5", PlatformLayers::Platforms, 1.5f, false},
        {"one-way platform at 1.5", PlatformLayers::OneWayPlatforms, 1.5f, true},
        {"mid-height one-way platform at 1.5", PlatformLayers::MidHeightOneWayPlatforms, 1.5f, false},
        {"solid ceiling at 2.5", PlatformLayers::Platforms, 2.5f, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const Ref<GameObject> ceiling =
            Box("Ceiling", {-2.0f, row.bottom}, {2.0f, row.bottom + 1.0f}, row.layer);
        EXPECT_EQ(controller->CanGoBackToOriginalSize(), row.canStand);
        // A ceiling left active would block the following rows as well.
        ceiling->SetActive(false);
    }

    // At full size nothing is cast.
    Box("Low Ceiling", {-2.0f, 1.2f}, {2.0f, 2.0f});
    controller->ResetColliderSize();
    // Casts leave debug lines, so an unchanged count stands for no cast. The ceiling at 1.2 is
    // close enough to block a check that did run.
    const std::size_t drawn = eng::DebugDraw::Lines().size();
    EXPECT_TRUE(controller->CanGoBackToOriginalSize());
    EXPECT_EQ(eng::DebugDraw::Lines().size(), drawn);
}

TEST_F(ControllerCollisionControlTest, ParameterVolumesOverrideUntilAnyOfThemIsLeft) {
    const Ref<StepProbe> controller =
        SpawnController({10.0f, 0.0f}, [](GameObject&, StepProbe& c) { c.GravityActive(false); });
    // Builds a 2 by 2 trigger. With the centres used below, A spans -1 to 1 and B spans 0.5 to
    // 2.5, so they overlap. The different slopes tell their parameter records apart.
    auto volume = [this](const char* name, Vector2 center, float slope) {
        return world
            .Spawn(name,
                   [&](GameObject& go) {
                       go.transform()->SetPosition({center.x, center.y, 0.0f});
                       const auto box = go.AddComponent<eng::BoxCollider2D>();
                       box->SetSize({2.0f, 2.0f});
                       box->SetIsTrigger(true);
                       go.AddComponent<FakeVolume>()->record->MaximumSlopeAngle = slope;
                   })
            ->GetComponent<FakeVolume>();
    };
    const Ref<FakeVolume> a = volume("A", {0.0f, 0.0f}, 45.0f);
    const Ref<FakeVolume> b = volume("B", {1.5f, 0.0f}, 20.0f);
    // The trigger callbacks come from the physics step, so a move takes effect on the parameters
    // only after the world has stepped.
    auto moveTo = [&](float x) {
        controller->transform()->SetPosition({x, 0.0f, 0.0f});
        world.Step();
    };

    moveTo(-0.8f);  // inside A only
    // Comparing addresses shows that the controller uses the volume's own record and not a copy,
    // so later edits to the record reach it.
    EXPECT_EQ(&controller->Parameters(), a->record.get());
    EXPECT_EQ(controller->Parameters().MaximumSlopeAngle, 45.0f);
    moveTo(10.0f);
    EXPECT_EQ(&controller->Parameters(), &controller->DefaultParameters);

    moveTo(-0.8f);
    // The controller is 1 wide and spans 0.25 to 1.25 here, which touches both triggers. B was
    // entered last, and its record wins.
    moveTo(0.75f);  // inside both
    EXPECT_EQ(&controller->Parameters(), b->record.get());
    moveTo(-0.8f);  // left B, still inside A: the override is cleared all the same
    EXPECT_EQ(&controller->Parameters(), &controller->DefaultParameters);
}

TEST_F(ControllerCollisionControlTest, AVolumeCanResetOrScaleTheForcesOnEntry) {
    // The controller stands away from the volume at the origin and the world is not stepped. The
    // callbacks are called by hand, so physics adds no entries or exits of its own.
    const Ref<StepProbe> controller =
        SpawnController({10.0f, 0.0f}, [](GameObject&, StepProbe& c) { c.GravityActive(false); });
    const Ref<GameObject> go = world.Spawn("Volume", [](GameObject& object) {
        object.AddComponent<eng::BoxCollider2D>()->SetIsTrigger(true);
        object.AddComponent<FakeVolume>();
    });
    const auto volume = go->GetComponent<FakeVolume>();
    const auto trigger = go->GetComponent<eng::Collider2D>();

    volume->multiplyForces = true;
    volume->multiplier = {0.5f, 2.0f};
    controller->SetForce({4.0f, -2.0f});
    controller->OnTriggerEnter2D(trigger);
    // Multiplied per axis: 4 * 0.5 = 2 and -2 * 2 = -4. Speed and external force are both scaled,
    // since changing one alone would leave them out of step.
    EXPECT_EQ(controller->Speed(), Vector2(2.0f, -4.0f));
    EXPECT_EQ(controller->ExternalForce(), Vector2(2.0f, -4.0f));

    volume->multiplyForces = false;
    volume->resetForces = true;
    controller->OnTriggerEnter2D(trigger);
    EXPECT_EQ(controller->Speed(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(controller->ExternalForce(), Vector2(0.0f, 0.0f));

    // A trigger without a volume changes nothing.
    const Ref<GameObject> plain = world.Spawn(
        "Plain", [](GameObject& object) { object.AddComponent<eng::BoxCollider2D>()->SetIsTrigger(true); });
    // The volume has not been left, so its record must still be in force after an exit from an
    // unrelated trigger.
    controller->OnTriggerExit2D(plain->GetComponent<eng::Collider2D>());
    EXPECT_EQ(&controller->Parameters(), volume->record.get());
}

TEST_F(ControllerCollisionControlTest, MaskSwitchesClearOnlyTheirLayersAndCollisionsOnRestoresThem) {
    const Ref<StepProbe> controller = SpawnController({0.0f, 0.0f}, [](GameObject&, StepProbe& c) {
        c.PlatformMask = c.PlatformMask | (1 << 31);  // an extra layer the switches must leave alone
    });
    const int full = kAllPlatformLayers | (1 << 31);
    // Before waking, the mask held just Platforms and layer 31. The controller adds its other
    // platform masks as it wakes, and the rest of the test needs that full value.
    ASSERT_EQ(controller->PlatformMask, full);

    // Called twice on purpose: clearing bits that are already clear must change nothing, whereas
    // subtracting or toggling them would damage the mask.
    controller->CollisionsOffWithOneWayPlatforms();
    controller->CollisionsOffWithOneWayPlatforms();
    EXPECT_EQ(controller->PlatformMask, full & ~kOneWayLayers);
    controller->CollisionsOn();
    EXPECT_EQ(controller->PlatformMask, full);

    controller->CollisionsOffWithMovingPlatforms();
    EXPECT_EQ(controller->PlatformMask, full & ~((1 << PlatformLayers::MovingPlatforms) |
                                                 (1 << PlatformLayers::MovingOneWayPlatforms)));
    // Everything goes, layer 31 included, and this on top of the moving-platform switch.
    // CollisionsOn still brings back the full mask, so it restores a saved value and not the one
    // in force before the last switch.
    controller->CollisionsOff();
    EXPECT_EQ(controller->PlatformMask, 0);
    controller->CollisionsOn();
    EXPECT_EQ(controller->PlatformMask, full);
}

TEST_F(ControllerCollisionControlTest, TimedLayerDetachmentLastsItsScaledSeconds) {
    // 1/64 s has an exact binary form, so frame times add up without rounding and the frame counts
    // below are certain.
    world.SetDeltaTime(1.0 / 64.0);
    const Ref<StepProbe> controller =
        SpawnController({0.0f, 0.0f}, [](GameObject&, StepProbe& c) { c.GravityActive(false); });
    const int full = kAllPlatformLayers;
    const Ref<RoutineHost> host = Host();

    host->StartCoroutine(controller->DisableCollisionsWithOneWayPlatforms(0.3f));
    // The mask is already switched before any step, because StartCoroutine runs the routine up to
    // its first wait.
    EXPECT_EQ(controller->PlatformMask, full & ~kOneWayLayers);
    // 19 frames make 19 / 64 = 0.297 s, just short of 0.3.
    world.Step(19);
    EXPECT_EQ(controller->PlatformMask, full & ~kOneWayLayers);
    world.Step();  // frame 20: 0.3125 s
    EXPECT_EQ(controller->PlatformMask, full);

    host->StartCoroutine(controller->DisableCollisionsWithMovingPlatforms(0.3f));
    // At time scale 0, 40 frames add no scaled time, though they would be 0.625 s of real time.
    // The layers stay off until the scale is restored and 21 more frames, 0.328 s, have passed.
    world.SetTimeScale(0.0f);
    world.Step(40);
    EXPECT_EQ(controller->PlatformMask, full & ~((1 << PlatformLayers::MovingPlatforms) |
                                                 (1 << PlatformLayers::MovingOneWayPlatforms)));
    world.SetTimeScale(1.0f);
    world.Step(21);
    EXPECT_EQ(controller->PlatformMask, full);

    host->StartCoroutine(controller->DisableCollisions(0.1f));
    EXPECT_EQ(controller->PlatformMask, 0);
    // 7 / 64 = 0.109 s, the first frame past 0.1.
    world.Step(7);
    EXPECT_EQ(controller->PlatformMask, full);

    // A host stopped during the wait leaves the mask switched; respawn's CollisionsOn restores it.
    const Ref<RoutineHost> stopped = Host();
    stopped->StartCoroutine(controller->DisableCollisionsWithOneWayPlatforms(0.3f));
    stopped->gameObject()->SetActive(false);
    // 30 frames are 0.469 s, well past the 0.3 s wait, so a routine still running would have
    // restored the mask by now.
    world.Step(30);
    EXPECT_EQ(controller->PlatformMask, full & ~kOneWayLayers);
}

TEST_F(ControllerCollisionControlTest, ObjectDetachmentIgnoresOnlyThePlatformStoodOn) {
    const Ref<GameObject> upper = Box("Upper", {-3.0f, -0.1f}, {3.0f, 0.0f}, PlatformLayers::OneWayPlatforms);
    const Ref<GameObject> lower =
        Box("Lower", {-3.0f, -2.1f}, {3.0f, -2.0f}, PlatformLayers::OneWayPlatforms);
    // The controller's bottom starts at 0.5 - 0.5 = 0, level with the top of the upper platform.
    const Ref<StepProbe> controller = SpawnController(
        {0.0f, 0.5f}, [](GameObject&, StepProbe& c) { c.DetachmentMethod = DetachmentMethods::Object; });
    world.Step();
    ASSERT_EQ(controller->StandingOn, upper);

    const Ref<RoutineHost> host = Host();
    host->StartCoroutine(controller->DisableCollisionsWithOneWayPlatforms(1.0f));
    EXPECT_EQ(controller->IgnoredCollider(), upper->GetComponent<eng::Collider2D>());
    // Unlike layer detachment, this method leaves the mask whole. The lower platform is on the
    // same one-way layer and must still catch the fall.
    EXPECT_EQ(controller->PlatformMask, kAllPlatformLayers);

    // 40 frames are 0.8 s, less than the 1 s detachment, so the landing happens while the upper
    // platform is still ignored. Resting on a top at -2 puts the centre at -1.5.
    ASSERT_TRUE(world.StepUntil(
        [&] { return controller->StandingOn == lower && controller->State().IsGrounded(); }, 40));
    EXPECT_NEAR(Position(controller).y, -1.5f, kTolerance);
    // Another 60 frames are 1.2 s, enough to end the detachment whatever time the fall took. The
    // controller must stay on the lower platform once the upper one counts again.
    world.Step(60);
    EXPECT_EQ(controller->IgnoredCollider(), nullptr);
    EXPECT_NEAR(Position(controller).y, -1.5f, kTolerance);
}

TEST_F(ControllerCollisionControlTest, RowCastsFillTheCallersStorage) {
    Box("Ground", {-5.0f, -1.0f}, {5.0f, 0.0f});
    Box("Wall", {0.75f, 0.0f}, {1.75f, 3.0f});
    const Ref<StepProbe> controller = SpawnController({0.0f, 0.5f});
    world.Step(2);
    ASSERT_TRUE(controller->State().IsGrounded());

    std::array<eng::RaycastHit2D, 8> storage{};
    // 42 is a marker that no cast here would produce, so an entry that was written to can be told
    // from one left alone.
    for (eng::RaycastHit2D& hit : storage) hit.distance = 42.0f;
    const std::size_t drawn = eng::DebugDraw::Lines().size();
    // The controller is standing on the ground, yet a downward request reports no hit, leaves the
    // storage alone and draws nothing: CastRays does not serve that direction.
    EXPECT_FALSE(controller->CastRays(RaycastDirections::Down, 2.0f, eng::Color::white(), storage));
    for (const eng::RaycastHit2D& hit : storage) EXPECT_EQ(hit.distance, 42.0f);
    EXPECT_EQ(eng::DebugDraw::Lines().size(), drawn);

    EXPECT_TRUE(controller->CastRays(RaycastDirections::Right, 2.0f, eng::Color::white(), storage));
    for (const eng::RaycastHit2D& hit : storage) {
        ASSERT_TRUE(hit);
        // The wall's near face is at x = 0.75 and the controller's centre at 0, so the distance is
        // measured from the centre line and not from the box edge at 0.5.
        EXPECT_NEAR(hit.distance, 0.75f, kTolerance);
    }
    EXPECT_FALSE(controller->CastRays(RaycastDirections::Left, 2.0f, eng::Color::white(), storage));

    // Four entries cannot hold the row, which filled all eight above. Storage that is too short
    // raises an error even though no wall stands on this side, so callers must size it for the
    // whole row and not for the hits they expect.
    std::array<eng::RaycastHit2D, 4> tooShort{};
    EXPECT_THROW(controller->CastRays(RaycastDirections::Left, 2.0f, eng::Color::white(), tooShort),
                 eng::IndexOutOfRangeError);
}

}  // namespace
}  // namespace character::test
