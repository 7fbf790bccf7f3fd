/*
 * Checks a character controller by spawning it on an object with a box collider and comparing the
 * values its probe type reports. Settings that initialisation must see go into the callback run
 * during the spawn, while later changes are made on the returned reference. No test here steps the
 * world, so a result comes either from initialisation or from a direct call. The reset test for
 * the state needs neither world nor controller and works on a bare ControllerState.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/math/Quaternion.h"
#include "tests/character/CharacterFixture.h"

namespace character::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using eng::Vector3;

class TalonfieldControllerTest : public CharacterFixture {
protected:
    // The optional callback runs after both components exist but before Spawn returns, so a test
    // can set fields, move the object or add components that initialisation then reads. Without a
    // callback the controller keeps its default settings.
    Ref<ControllerProbe> SpawnController(
        const std::function<void(GameObject&, ControllerProbe&)>& build = {}) {
        const Ref<GameObject> go = world.Spawn("Mover", [&build](GameObject& object) {
            object.AddComponent<eng::BoxCollider2D>();
            const auto controller = object.AddComponent<ControllerProbe>();
            // An empty std::function converts to false, and calling it would throw, so the default
            // argument has to be skipped here.
            if (build) build(object, *controller);
        });
        return go->GetComponent<ControllerProbe>();
    }
};

TEST_F(TalonfieldControllerTest, ForcesWriteBothTheSpeedAndTheExternalForce) {
    const Ref<ControllerProbe> controller = SpawnController();
    // Zeroes both the speed and the external force, so that the 5 added next is the whole expected
    // value.
    controller->SetForce({0.0f, 0.0f});
    controller->AddVerticalForce(5.0f);
    EXPECT_EQ(controller->Speed(), Vector2(0.0f, 5.0f));
    EXPECT_EQ(controller->ExternalForce(), Vector2(0.0f, 5.0f));

    // One force call and the value that both the speed and the external force must show
    // afterwards.
    struct Row {
        const char* label;
        std::function<void(TalonfieldController&)> apply;
        Vector2 expected;
    };
    // Every row starts from (1, 2). Adding (3, 4) gives (4, 6), while setting only the horizontal
    // part to 3 gives (3, 2), because the other axis keeps its value.
    const Row rows[] = {
        {"AddForce",
         [](TalonfieldController& c) {
             c.AddForce({3.0f, 4.0f});
         },
         {4.0f, 6.0f}},
        {"AddHorizontalForce", [](TalonfieldController& c) { c.AddHorizontalForce(3.0f); }, {4.0f, 2.0f}},
        {"AddVerticalForce", [](TalonfieldController& c) { c.AddVerticalForce(4.0f); }, {1.0f, 6.0f}},
        {"SetForce",
         [](TalonfieldController& c) {
             c.SetForce({3.0f, 4.0f});
         },
         {3.0f, 4.0f}},
        {"SetHorizontalForce", [](TalonfieldController& c) { c.SetHorizontalForce(3.0f); }, {3.0f, 2.0f}},
        {"SetVerticalForce", [](TalonfieldController& c) { c.SetVerticalForce(4.0f); }, {1.0f, 4.0f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // All rows share one controller, so without this restart each row would build on the
        // result of the row before.
        controller->SetForce({1.0f, 2.0f});
        row.apply(*controller);
        EXPECT_EQ(controller->Speed(), row.expected);
        EXPECT_EQ(controller->ExternalForce(), row.expected);
    }
}

TEST_F(TalonfieldControllerTest, ParametersReadTheOverrideWhenSetAndResetMakesTheDefaultTheOverride) {
    const Ref<ControllerProbe> controller = SpawnController();
    // Comparing addresses shows that Parameters() hands out the default object itself and not an
    // equal copy.
    EXPECT_EQ(&controller->Parameters(), &controller->DefaultParameters);

    auto volume = std::make_shared<ControllerParameters>();
    volume->Gravity = -10.0f;
    controller->SetOverrideParameters(volume);
    EXPECT_EQ(controller->Parameters().Gravity, -10.0f);

    controller->ResetParameters();
    ASSERT_NE(controller->OverrideParameters(), nullptr);
    // After a reset the override is not null: it points at the controller's own defaults, and the
    // volume's -10 no longer applies.
    EXPECT_EQ(controller->OverrideParameters().get(), &controller->DefaultParameters);
    // Changing the defaults after the reset must show through Parameters(). A copy taken during
    // the reset would not follow the new -12.
    controller->DefaultParameters.Gravity = -12.0f;
    EXPECT_EQ(controller->Parameters().Gravity, -12.0f);
}

// Only the stored factor and the gravity flag are read back. No frame runs, so no actual falling
// speed is measured.
TEST_F(TalonfieldControllerTest, SlowFallStoresItsFactorAndZeroSwitchesItOff) {
    const Ref<ControllerProbe> controller = SpawnController();
    controller->SlowFall(0.5f);
    EXPECT_EQ(controller->FallSlowFactor(), 0.5f);
    controller->SlowFall(0.0f);
    EXPECT_EQ(controller->FallSlowFactor(), 0.0f);
    controller->GravityActive(false);
    EXPECT_FALSE(controller->GravityIsActive());
}

// Each field first gets a value that tells a cleared field from a kept one. The distances, for
// example, start at 2 and must come back as -1, while the slope below starts at -10 and must stay
// there.
TEST(ControllerStateTest, ResetClearsThePerFrameValuesAndKeepsTheLastingOnes) {
    ControllerState state;
    state.IsCollidingRight = state.IsCollidingLeft = state.IsCollidingAbove = state.IsCollidingBelow = true;
    state.DistanceToLeftCollider = state.DistanceToRightCollider = 2.0f;
    state.LateralSlopeAngle = 25.0f;
    state.BelowSlopeAngle = -10.0f;
    state.OnAMovingPlatform = true;
    // Starts false because Reset turns this flag on, whereas it turns the other flags it touches
    // off.
    state.IsFalling = false;
    state.IsJumping = state.JustGotGrounded = state.ColliderResized = true;

    state.Reset();

    EXPECT_FALSE(state.IsCollidingRight);
    EXPECT_FALSE(state.IsCollidingLeft);
    EXPECT_FALSE(state.IsCollidingAbove);
    EXPECT_EQ(state.DistanceToLeftCollider, -1.0f);
    EXPECT_EQ(state.DistanceToRightCollider, -1.0f);
    EXPECT_EQ(state.LateralSlopeAngle, 0.0f);
    EXPECT_TRUE(state.IsFalling);
    EXPECT_FALSE(state.IsJumping);
    EXPECT_FALSE(state.JustGotGrounded);
    // The contact below outlives the reset, so the state still counts as grounded. It also keeps
    // HasCollisions true although the right, left and above flags have just been cleared.
    EXPECT_TRUE(state.IsCollidingBelow);
    EXPECT_TRUE(state.IsGrounded());
    EXPECT_EQ(state.BelowSlopeAngle, -10.0f);
    EXPECT_TRUE(state.OnAMovingPlatform);
    EXPECT_TRUE(state.ColliderResized);
    EXPECT_TRUE(state.HasCollisions());
}

// The five masks use bits 8 to 12, one each, so the merged value is 0x100 + 0x200 + 0x400 + 0x800
// + 0x1000 = 0x1F00. A mask left out of the merge would show as a missing bit.
TEST_F(TalonfieldControllerTest, InitialisationMergesTheMasksAndKeepsTheEditorMask) {
    const Ref<ControllerProbe> controller = SpawnController([](GameObject&, ControllerProbe& c) {
        c.PlatformMask = 1 << 8;
        c.OneWayPlatformMask = 1 << 9;
        c.MovingPlatformMask = 1 << 10;
        c.MovingOneWayPlatformMask = 1 << 11;
        c.MidHeightOneWayPlatformMask = 1 << 12;
    });
    EXPECT_EQ(controller->PlatformMask, 0x1F00);
    // The saved mask holds the platform mask as it was before the merge, which is bit 8 alone.
    EXPECT_EQ(controller->PlatformMaskSave(), 1 << 8);

    // Wipes the mask by hand to show that CollisionsOn brings back the merged value and not the
    // saved single bit.
    controller->PlatformMask = 0;
    controller->CollisionsOn();
    EXPECT_EQ(controller->PlatformMask, 0x1F00);
}

// The rotation goes back to identity only when automatic gravity settings are on and the object
// has no gravity ability. Each of the last two rows breaks one of these conditions.
TEST_F(TalonfieldControllerTest, InitialisationResetsTheRotationOnlyWithoutAGravityAbility) {
    struct Row {
        const char* label;
        bool gravityAbility;
        bool automatic;
        bool reset;
    };
    const Row rows[] = {
        {"no gravity ability", false, true, true},
        {"with a gravity ability", true, true, false},
        {"automatic settings off", false, false, false},
    };
    const eng::Quaternion tilted = eng::Quaternion::Euler(0.0f, 0.0f, 90.0f);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const Ref<ControllerProbe> controller = SpawnController([&](GameObject& go, ControllerProbe& c) {
            go.transform()->SetRotation(tilted);
            c.AutomaticGravitySettings = row.automatic;
            // The ability is added after the controller and still counts, because initialisation
            // looks at the object once the callback has finished.
            if (row.gravityAbility) go.AddComponent<CharacterGravity>();
        });
        const eng::Quaternion rotation = controller->transform()->rotation();
        // The object starts tilted by 90 degrees, so being equal to identity can only come from a
        // reset. A false row passes as long as the rotation is anything but identity.
        EXPECT_EQ(rotation == eng::Quaternion::identity(), row.reset);
    }
}

// A warning needs both a sideways offset and DisplayWarnings. The vertical offset is 0.3 in every
// row, so the last row also shows that a vertical offset alone does not warn.
TEST_F(TalonfieldControllerTest, WarnsOnceNamingTheObjectWhenTheBoxIsOffsetSideways) {
    struct Row {
        float offsetX;
        bool displayWarnings;
        int warnings;
    };
    for (const Row& row : {Row{0.2f, true, 1}, Row{0.2f, false, 0}, Row{0.0f, true, 0}}) {
        SCOPED_TRACE(row.offsetX);
        // The log belongs to the world that all rows share, so it is emptied to keep an earlier
        // row's warning out of this count.
        world.log().Clear();
        world.Spawn("Offset Mover", [&row](GameObject& object) {
            object.AddComponent<eng::BoxCollider2D>()->SetOffset({row.offsetX, 0.3f});
            object.AddComponent<ControllerProbe>()->DefaultParameters.DisplayWarnings = row.displayWarnings;
        });
        EXPECT_EQ(world.log().Count(eng::LogType::Warning), row.warnings);
        // The total and the count filtered by the object's name must agree, so a warning that does
        // not name the object fails the row.
        EXPECT_EQ(world.log().Count(eng::LogType::Warning, "Offset Mover"), row.warnings);
    }
}

// A 1 x 2 box centred on (3, 4) has half extents of 0.5 and 1, so it spans x 2.5 to 3.5 and y 3 to
// 5. All the expected corners and side centres follow from these four numbers.
TEST_F(TalonfieldControllerTest, ReadsOutTheCornersSidesAndSizeOfItsBox) {
    const Ref<ControllerProbe> controller = SpawnController([](GameObject& go, ControllerProbe&) {
        go.GetComponent<eng::BoxCollider2D>()->SetSize({1.0f, 2.0f});
        go.transform()->SetPosition({3.0f, 4.0f, 0.0f});
    });
    EXPECT_EQ(controller->BoundsTopLeftCorner(), Vector3(2.5f, 5.0f, 0.0f));
    EXPECT_EQ(controller->BoundsTopRightCorner(), Vector3(3.5f, 5.0f, 0.0f));
    EXPECT_EQ(controller->BoundsBottomLeftCorner(), Vector3(2.5f, 3.0f, 0.0f));
    EXPECT_EQ(controller->BoundsBottomRightCorner(), Vector3(3.5f, 3.0f, 0.0f));
    EXPECT_EQ(controller->BoundsWidth(), 1.0f);
    EXPECT_EQ(controller->BoundsHeight(), 2.0f);
    EXPECT_EQ(controller->BoundsCenter(), Vector3(3.0f, 4.0f, 0.0f));
    EXPECT_EQ(controller->BoundsTop(), Vector3(3.0f, 5.0f, 0.0f));
    EXPECT_EQ(controller->BoundsBottom(), Vector3(3.0f, 3.0f, 0.0f));
    EXPECT_EQ(controller->BoundsLeft(), Vector3(2.5f, 4.0f, 0.0f));
    EXPECT_EQ(controller->BoundsRight(), Vector3(3.5f, 4.0f, 0.0f));
    EXPECT_EQ(controller->ColliderCenterPosition(), Vector3(3.0f, 4.0f, 0.0f));
    EXPECT_EQ(controller->ColliderBottomPosition(), Vector3(3.0f, 3.0f, 0.0f));
    EXPECT_EQ(controller->ColliderTopPosition(), Vector3(3.0f, 5.0f, 0.0f));
    EXPECT_EQ(controller->ColliderLeftPosition(), Vector3(2.5f, 4.0f, 0.0f));
    EXPECT_EQ(controller->ColliderRightPosition(), Vector3(3.5f, 4.0f, 0.0f));
    EXPECT_EQ(controller->ColliderSize(), Vector3(1.0f, 2.0f, 0.0f));

    // Scale widens the box: the corners and the size follow.
    controller->transform()->SetLocalScale({2.0f, 1.0f, 1.0f});
    // No frame runs here, so the ray parameters are refreshed by hand after the scale change. The
    // width becomes 1 * 2 = 2, which moves the left edge to 3 - 1 = 2, while the height stays 2.
    controller->SetRaysParameters();
    EXPECT_EQ(controller->ColliderSize(), Vector3(2.0f, 2.0f, 0.0f));
    EXPECT_EQ(controller->BoundsWidth(), 2.0f);
    EXPECT_EQ(controller->BoundsBottomLeftCorner(), Vector3(2.0f, 3.0f, 0.0f));
    EXPECT_EQ(controller->ColliderLeftPosition(), Vector3(2.0f, 4.0f, 0.0f));
}

// The counts of -1 and 0 are in place before initialisation. The test passes when the spawn
// completes and the component is still enabled afterwards.
TEST_F(TalonfieldControllerTest, NegativeRayCountsGiveEmptyBuffersInsteadOfFailing) {
    const Ref<ControllerProbe> controller = SpawnController([](GameObject&, ControllerProbe& c) {
        c.NumberOfHorizontalRays = -1;
        c.NumberOfVerticalRays = 0;
    });
    EXPECT_TRUE(controller->enabled());
}

}  // namespace
}  // namespace character::test
