/*
 * Checks how a held weapon turns to its aim, whether that comes from the sticks, the mouse or a
 * script. ArmAim puts a WeaponAim on the shared weapon prefab, configures it there and arms the
 * player, so settings carry over to later calls in the same test. A test then writes the input,
 * steps the world so the aim can read it, and compares the angle, the weapon's rotation, the
 * cursor or the reticle. Tests that run several cases destroy the player after each one and let
 * ArmAim provide the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "character/CharacterEnums.h"
#include "character/abilities/CharacterGravity.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "combat/weapons/CharacterHandleWeapon.h"
#include "combat/weapons/Weapon.h"
#include "combat/weapons/WeaponAim.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/testing/InputDriver.h"
#include "flow/GameManager.h"
#include "tests/combat/weapons/WeaponFixture.h"

namespace combat::test {
namespace {

using eng::Ref;
using eng::Vector2;
using Aim = WeaponAim::AimControls;
using Rotation = WeaponAim::RotationModes;

// The z angle of a rotation in (-180, 180].
float ZAngle(const eng::Quaternion& rotation) {
    float z = rotation.eulerAngles().z;
    // An angle of 270 becomes -90, while exactly 180 stays 180 because the comparison is strict.
    return z > 180.0f ? z - 360.0f : z;
}

// Extends the weapon fixture with an aim on the prefab. The aim handed to a test belongs to the
// held weapon, so changes made to it afterwards don't reach the prefab.
class WeaponAiming : public WeaponFixture {
protected:
    // The player holding the test weapon with an aim set up by `configure`, started.
    Ref<WeaponAim> ArmAim(const std::function<void(WeaponAim&)>& configure) {
        // The component is added on the first call only; a loop that arms again reuses it and
        // doesn't stack a second aim on the prefab.
        if (prefab->GetComponent<WeaponAim>() == nullptr) prefab->gameObject()->AddComponent<WeaponAim>();
        const Ref<WeaponAim> prefabAim = prefab->GetComponent<WeaponAim>();
        // A speed of 0 turns the weapon to its aim at once, so one frame is enough to check an
        // angle. It is set before configure, which may override it.
        prefabAim->WeaponRotationSpeed = 0.0f;
        configure(*prefabAim);
        const Ref<RecordingWeapon> weapon = Arm();
        // One frame lets the new weapon's aim start before the test uses it.
        world.Step();
        return weapon->GetComponent<WeaponAim>();
    }
};

// One row of the angle table: the aim's settings, the input and facing, and the two angles
// expected after one frame.
struct AimCase {
    const char* name;
    Aim control;
    Rotation rotation;
    // Goes to the stick named by control; the other stick is held at zero so that it can't be the
    // source of the angle.
    Vector2 input;
    bool facingLeft;
    // The limits are written for a character facing right. Facing left they are mirrored, so 0..90
    // becomes -90..0.
    float minimum;
    float maximum;
    // The weapon's actual z angle. Facing left, the aim is negated first: up, (0, 1), becomes (0,
    // -1) and gives -90.
    float angle;
    // The angle with the mirroring taken out: facing left its sign is turned round, so -90 reads
    // as 90 and up is 90 on both sides.
    float relative;
};

TEST_F(WeaponAiming, TheAngleFollowsTheInputSnapsAndStaysWithinTheMirroredLimits) {
    // The input (1, 0.9) lies at about 42 degrees, under the 45 where four directions switch, so
    // it snaps to 0; (0.9, 1) at 48 snaps to 90. With eight directions 42 is nearest to 45. Facing
    // left, (1, 1) is negated to -135 and clamped to -90 by both pairs of limits, while (-1, 1)
    // becomes -45, which is inside -90..0 and kept.
    const std::vector<AimCase> cases = {
        {"secondary up, facing right",
         Aim::SecondaryMovement,
         Rotation::Free,
         {0, 1},
         false,
         -180,
         180,
         90,
         90},
        {"secondary up, facing left",
         Aim::SecondaryMovement,
         Rotation::Free,
         {0, 1},
         true,
         -180,
         180,
         -90,
         90},
        {"4 directions, 42 degrees",
         Aim::SecondaryMovement,
         Rotation::Strict4Directions,
         {1, 0.9f},
         false,
         -180,
         180,
         0,
         0},
        {"4 directions, 48 degrees",
         Aim::SecondaryMovement,
         Rotation::Strict4Directions,
         {0.9f, 1},
         false,
         -180,
         180,
         90,
         90},
        {"8 directions",
         Aim::SecondaryMovement,
         Rotation::Strict8Directions,
         {1, 0.9f},
         false,
         -180,
         180,
         45,
         45},
        {"facing left, -90..90", Aim::PrimaryMovement, Rotation::Free, {1, 1}, true, -90, 90, -90, 90},
        {"facing right, 0..90", Aim::PrimaryMovement, Rotation::Free, {1, -1}, false, 0, 90, 0, 0},
        {"facing left, 0..90, clamped", Aim::PrimaryMovement, Rotation::Free, {1, 1}, true, 0, 90, -90, 90},
        {"facing left, 0..90, kept", Aim::PrimaryMovement, Rotation::Free, {-1, 1}, true, 0, 90, -45, 45},
        {"no aim", Aim::SecondaryMovement, Rotation::Free, {0, 0}, false, -180, 180, 0, 0},
    };
    for (const AimCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Ref<WeaponAim> aim = ArmAim([&](WeaponAim& a) {
            a.AimControl = c.control;
            a.RotationMode = c.rotation;
            a.MinimumAngle = c.minimum;
            a.MaximumAngle = c.maximum;
        });
        // Held still: the walk would turn the character after the primary axes.
        player->GetComponent<character::CharacterHorizontalMovement>()->SetEnabled(false);
        // Facing is set after arming and before the frame below, which is the one that works out
        // the angle under test.
        player->Face(c.facingLeft ? character::FacingDirections::Left : character::FacingDirections::Right);
        input->primaryMovement = c.control == Aim::PrimaryMovement ? c.input : Vector2::zero();
        input->secondaryMovement = c.control == Aim::SecondaryMovement ? c.input : Vector2::zero();
        world.Step();
        EXPECT_NEAR(aim->CurrentAngle(), c.angle, 1e-3f);
        EXPECT_NEAR(aim->CurrentAngleRelative(), c.relative, 1e-3f);
        // The looser tolerance leaves room for the trip from angle to quaternion and back.
        EXPECT_NEAR(ZAngle(aim->transform()->rotation()), c.angle, 1e-2f);
        player->Face(character::FacingDirections::Right);
        // Clearing the pointer makes the next ArmAim work with a fresh player, and the extra frame
        // runs before that, so no facing or angle carries over.
        eng::Object::Destroy(player->gameObject());
        player = nullptr;
        world.Step();
    }
}

TEST_F(WeaponAiming, TheWeaponEasesAtItsSpeedHoldsStillWhilePausedAndAddsTheExtraAngleForOneFrame) {
    const Ref<WeaponAim> aim = ArmAim([](WeaponAim& a) { a.AimControl = Aim::SecondaryMovement; });
    // Set on the held weapon after it has started at speed 0, so the easing begins from a weapon
    // at rest at angle 0.
    aim->WeaponRotationSpeed = 1.0f;
    input->secondaryMovement = {0, 1};
    world.Step();
    const float eased = ZAngle(aim->transform()->rotation());
    EXPECT_GT(eased, 0.0f);
    // The aim is 90 degrees away, so an angle between 0 and 10 after one frame shows the weapon
    // easing and not jumping.
    EXPECT_LT(eased, 10.0f);

    const Ref<flow::GameManager> manager =
        world.Spawn("GameManager", [](eng::GameObject& go) { go.AddComponent<flow::GameManager>(); })
            ->GetComponent<flow::GameManager>();
    manager->SetEnabled(false);            // only its pause flag is read here
    EXPECT_FALSE(eng::Cursor::visible());  // the aim replaces the pointer while playing
    manager->Paused = true;
    // The input still points up during these frames; without the pause the weapon would have gone
    // on turning past the eased angle.
    world.Step(5);
    EXPECT_TRUE(eng::Cursor::visible());
    EXPECT_NEAR(ZAngle(aim->transform()->rotation()), eased, 1e-4f);
    manager->Paused = false;
    // The pause is lifted in the same step, so a visible cursor now can only come from this
    // switch.
    aim->ReplaceMousePointer = false;
    world.Step();
    EXPECT_TRUE(eng::Cursor::visible());

    aim->WeaponRotationSpeed = 0.0f;
    input->secondaryMovement = {1, 0};
    world.Step();
    // The aim along (1, 0) is 0 degrees, so the extra 10 is the whole of the angle read after the
    // next frame.
    aim->AddAdditionalAngle(10.0f);
    world.Step();
    EXPECT_NEAR(aim->CurrentAngle(), 10.0f, 1e-4f);
    world.Step();
    EXPECT_NEAR(aim->CurrentAngle(), 0.0f, 1e-4f);  // reset after its frame
}

// A weapon eased all the way to its aim stops writing its rotation, and turns again for a new aim; a
// held weapon writes only when its aim changes.
TEST_F(WeaponAiming, AWeaponAtItsAimStopsRewritingItsRotationAndTurnsAgainForANewAim) {
    const Ref<WeaponAim> aim = ArmAim([](WeaponAim& a) { a.AimControl = Aim::SecondaryMovement; });
    const Ref<eng::Transform> pose = aim->transform();
    handle->WeaponAttachment = nullptr;  // the weapon stays where it is, so only the aim writes its pose
    // The weapon's own writes.
    const auto ownChanges = [&] {
        // The weapon's count also rises when its parent changes. Taking the parent's count away
        // leaves the weapon's own writes: 12 with a parent at 5 counts as 7.
        const eng::Transform* parent = pose->parentUnchecked();
        return pose->changeCount() - (parent != nullptr ? parent->changeCount() : 0);
    };
    // The same steps run once with easing and once with the immediate turn. Each pass ends at 0
    // degrees, so the aim at 90 is a new one for the second pass too.
    for (const float speed : {20.0f, 0.0f}) {
        SCOPED_TRACE(speed);
        aim->WeaponRotationSpeed = speed;
        input->secondaryMovement = {0, 1};
        std::uint64_t changes = ownChanges();
        world.Step();
        EXPECT_GT(ownChanges(), changes);
        // 300 frames are over four seconds, enough for the easing to come within the tolerance and
        // stop.
        world.Step(300);
        EXPECT_NEAR(ZAngle(pose->rotation()), 90.0f, 1e-3f);
        changes = ownChanges();
        const eng::Quaternion settled = pose->rotation();
        world.Step(5);
        // Both comparisons are exact: a rewrite of the same rotation would raise the count, and a
        // tiny remaining ease would change the rotation.
        EXPECT_EQ(ownChanges(), changes);
        EXPECT_EQ(pose->rotation(), settled);

        // Its holder turning turns it, and it turns back toward the aim.
        ASSERT_EQ(pose->parentUnchecked(), player->transform().Get());
        // The holder's turn carries the weapon along from 90 to 120 degrees, although its aim
        // hasn't changed.
        player->transform()->SetRotation(eng::Quaternion::Euler(0.0f, 0.0f, 30.0f));
        world.Step();
        const float back = ZAngle(pose->rotation());
        // After one frame the weapon must be at least partly on its way back from 120; only at
        // speed 0 must it have reached 90 again.
        EXPECT_LT(back, 120.0f - 1e-3f);
        if (speed == 0.0f) {
            EXPECT_NEAR(back, 90.0f, 1e-3f);
        }
        // The holder is set upright and the weapon left to settle before the count is taken, so
        // that this turn isn't mistaken for a reaction to the new aim.
        player->transform()->SetRotation(eng::Quaternion::identity());
        world.Step(300);
        EXPECT_NEAR(ZAngle(pose->rotation()), 90.0f, 1e-3f);
        changes = ownChanges();

        input->secondaryMovement = {1, 0};
        world.Step();
        EXPECT_GT(ownChanges(), changes);
        EXPECT_LT(ZAngle(pose->rotation()), 90.0f - 1e-3f);
        world.Step(300);
        EXPECT_NEAR(ZAngle(pose->rotation()), 0.0f, 1e-3f);
    }
}

TEST_F(WeaponAiming, AScriptAimSetOnceKeepsItsDirectionFacingLeft) {
    const Ref<WeaponAim> aim = ArmAim([](WeaponAim& a) { a.AimControl = Aim::Script; });
    player->Face(character::FacingDirections::Left);
    // Set once and never repeated, so the ten frames below all work from the stored aim.
    aim->SetCurrentAim({1.0f, 0.0f, 0.0f});
    std::vector<float> angles;
    for (int frame = 0; frame < 10; ++frame) {
        world.Step();
        angles.push_back(aim->CurrentAngle());
    }
    // Facing left negates (1, 0) to (-1, 0), which is 180 or -180 depending on the sign of the
    // zero, hence the absolute value.
    for (const float angle : angles) EXPECT_NEAR(std::abs(angle), 180.0f, 1e-3f);
    // If the negation were written back to the stored aim, the angle would swing between 180 and 0
    // from frame to frame; the aim read below must still be the one that was set.
    for (const float angle : angles) EXPECT_EQ(angle, angles.front());
    EXPECT_EQ(aim->CurrentAim(), (eng::Vector3{1.0f, 0.0f, 0.0f}));
}

TEST_F(WeaponAiming, TheMouseModeAimsAtThePointersWorldPointAtTheFixedDepth) {
    const Ref<WeaponAim> aim = ArmAim([](WeaponAim& a) { a.AimControl = Aim::Mouse; });
    player->GetComponent<character::CharacterHorizontalMovement>()->SetEnabled(false);
    world.input().MoveMouse(static_cast<float>(eng::Screen::width()) * 0.8f,
                            static_cast<float>(eng::Screen::height()) * 0.9f);
    world.Step();
    eng::Vector3 pointer = eng::Input::mousePosition();
    // ScreenToWorldPoint takes the distance from the camera in z, so the test has to use the same
    // depth as the aim to arrive at the same world point.
    pointer.z = WeaponAim::kPointerDepth;
    const eng::Vector3 target = eng::Camera::main()->ScreenToWorldPoint(pointer);
    const eng::Vector3 at = aim->transform()->position();
    // 57.29578 is 180 / pi, turning the radians of atan2 into degrees.
    const float expected = std::atan2(target.y - at.y, target.x - at.x) * 57.29578f;
    // Makes sure the pointer lies above the weapon; with an expected angle of 0 a weapon that
    // never turned would pass.
    EXPECT_GT(expected, 0.0f);
    EXPECT_NEAR(aim->CurrentAngle(), expected, 1e-2f);
}

TEST_F(WeaponAiming, ThePrimaryAimTurnsWithTheGravityAndReversesWhenAsked) {
    // One gravity setting with the facing and angle it should lead to. The barrel is the direction
    // in which the weapon points on the screen, which differs from the angle once the weapon is
    // flipped.
    struct GravityCase {
        float gravityAngle;
        bool reverse;
        bool facingRight;
        float angle;
        Vector2 barrel;
    };
    // (1, 0) turned by the gravity angle; the reversal switch acts only past 90 degrees. Upside down
    // with the reversal on, the owner turns to face left: its aim is negated, turned and reversed to
    // (-1, 0), 180 degrees, which the flipped weapon points toward the pressed side. Without the
    // reversal the aim follows the owner's own right, the left of the screen.
    const std::vector<GravityCase> cases = {
        {90, false, true, 90, {0, 1}},    {-90, false, true, -90, {0, -1}}, {90, true, true, 90, {0, 1}},
        {0, true, true, 0, {1, 0}},       {180, true, false, 180, {1, 0}},  {-180, true, false, 180, {1, 0}},
        {180, false, true, 180, {-1, 0}},
    };
    for (const GravityCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gravityAngle << (c.reverse ? " reversed" : ""));
        // The player is spawned here, ahead of ArmAim, because it needs the gravity ability as
        // well as the weapon handling.
        player = SpawnPlayer([&](eng::GameObject& go) {
            go.AddComponent<CharacterHandleWeapon>();
            const auto gravity = go.AddComponent<character::CharacterGravity>();
            gravity->InitialGravityAngle = c.gravityAngle;
            gravity->ReverseHorizontalInputWhenUpsideDown = c.reverse;
        });
        player->GetComponent<character::CharacterHorizontalMovement>()->SetEnabled(false);
        player->GetComponent<character::CharacterGravity>()->SetGravityAngle(c.gravityAngle);
        const Ref<WeaponAim> aim = ArmAim([](WeaponAim& a) { a.AimControl = Aim::PrimaryMovement; });
        input->primaryMovement = {1, 0};
        world.Step();
        EXPECT_EQ(player->IsFacingRight(), c.facingRight);
        // 180 and -180 are one direction; which one comes out rests on the rounding of the turn.
        if (c.angle == 180.0f) {
            EXPECT_NEAR(std::abs(aim->CurrentAngle()), c.angle, 1e-3f);
        } else {
            EXPECT_NEAR(aim->CurrentAngle(), c.angle, 1e-3f);
        }
        const bool flipped = aim->GetComponent<Weapon>()->Flipped();
        EXPECT_EQ(flipped, !c.facingRight);
        // A flipped weapon points along its own left. At 180 degrees flipped, left turns to (1,
        // 0), the pressed side; unflipped, right turns to (-1, 0).
        const eng::Vector3 barrel =
            aim->transform()->rotation() * (flipped ? eng::Vector3::left() : eng::Vector3::right());
        EXPECT_NEAR(barrel.x, c.barrel.x, 1e-4f);
        EXPECT_NEAR(barrel.y, c.barrel.y, 1e-4f);
        eng::Object::Destroy(player->gameObject());
        player = nullptr;
        world.Step();
    }
}

TEST_F(WeaponAiming, TheAimFollowsANewlyLinkedInputManagerAndStopsWithoutOne) {
    const Ref<WeaponAim> aim = ArmAim([](WeaponAim& a) { a.AimControl = Aim::SecondaryMovement; });
    input->secondaryMovement = {0, 1};
    world.Step();
    EXPECT_NEAR(aim->CurrentAngle(), 90.0f, 1e-3f);
    const Ref<WeaponInput> other =
        world.Spawn("Other input", [](eng::GameObject& go) { go.AddComponent<WeaponInput>(); })
            ->GetComponent<WeaponInput>();
    // Equal axes give 45 degrees, which neither the old manager's 90 nor an aim at rest could
    // produce.
    other->secondaryMovement = {1, 1};
    player->SetLinkedInputManager(other);
    world.Step();
    EXPECT_NEAR(aim->CurrentAngle(), 45.0f, 1e-3f);
    // Its manager gone, a player's aim holds its last angle.
    eng::Object::Destroy(other->gameObject());
    world.Step();
    // The first manager now asks for 0 degrees, so an aim that fell back to it would show here;
    // the angle has to stay at 45.
    input->secondaryMovement = {1, 0};
    world.Step();
    EXPECT_NEAR(aim->CurrentAngle(), 45.0f, 1e-3f);
}

TEST_F(WeaponAiming, TheReticleSitsAheadOfTheWeaponOrAtThePointer) {
    const Ref<eng::GameObject> reticle = world.Spawn("Reticle");
    const Ref<WeaponAim> aim = ArmAim([&](WeaponAim& a) {
        a.AimControl = Aim::SecondaryMovement;
        a.Reticle = reticle;
        a.ReticleDistance = 2.0f;
    });
    const Ref<eng::GameObject> shown = aim->ReticleInstance();
    ASSERT_NE(shown, nullptr);
    // The aim shows a copy, so the object given as the reticle stays a template.
    EXPECT_NE(shown, reticle);
    EXPECT_EQ(shown->transform()->parent(), aim->transform());
    input->secondaryMovement = {0, 1};
    world.Step();
    // It turns with the weapon to stay ahead of it, but keeps itself upright.
    const eng::Vector3 ahead = aim->transform()->position() + eng::Vector3{0.0f, 2.0f, 0.0f};
    // With the weapon turned to 90 degrees, a distance of 2 along its barrel lies at (0, 2) from
    // it.
    EXPECT_NEAR(eng::Vector3::Distance(shown->transform()->position(), ahead), 0.0f, 1e-3f);
    // The reticle is a child of a weapon at 90 degrees, so a world angle of 0 means that it has to
    // undo its parent's turn.
    EXPECT_NEAR(ZAngle(shown->transform()->rotation()), 0.0f, 1e-3f);

    // At the pointer, turned with the aim.
    aim->AimControl = Aim::Mouse;
    aim->ReticleAtPointer = true;
    aim->RotateReticle = true;
    player->GetComponent<character::CharacterHorizontalMovement>()->SetEnabled(false);
    world.input().MoveMouse(static_cast<float>(eng::Screen::width()) * 0.8f,
                            static_cast<float>(eng::Screen::height()) * 0.9f);
    world.Step();
    eng::Vector3 pointer = eng::Input::mousePosition();
    pointer.z = WeaponAim::kPointerDepth;
    eng::Vector3 expected = eng::Camera::main()->ScreenToWorldPoint(pointer);
    // The pointer's world point lies at the fixed depth from the camera; the reticle takes its x
    // and y but stays on the weapon's own z.
    expected.z = aim->transform()->position().z;
    EXPECT_NEAR(eng::Vector3::Distance(shown->transform()->position(), expected), 0.0f, 1e-3f);
    EXPECT_NEAR(ZAngle(shown->transform()->rotation()), aim->CurrentAngle(), 1e-2f);

    // Without DisplayReticle nothing is made.
    eng::Object::Destroy(player->gameObject());
    player = nullptr;
    world.Step();
    // The prefab still has the reticle and distance set by the first ArmAim, so the missing
    // instance is due to DisplayReticle alone.
    const Ref<WeaponAim> hidden = ArmAim([&](WeaponAim& a) { a.DisplayReticle = false; });
    EXPECT_EQ(hidden->ReticleInstance(), nullptr);
}

}  // namespace
}  // namespace combat::test
