/*
 * Tests three things that hang on a weapon: the hands' inverse kinematics, the laser sight and the
 * ammunition display. Each test builds its own small scene, steps the world so the components
 * start, and reads the result from the engine component they drive: the animator's goals, the line
 * renderer's points or the text. No player character or input is involved. The displays are
 * reached through the interface manager, which passes each update on by player name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/weapons/AmmoDisplay.h"
#include "combat/weapons/Weapon.h"
#include "combat/weapons/WeaponIK.h"
#include "combat/weapons/WeaponLaserSight.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Text.h"
#include "flow/gui/GUIManager.h"

namespace combat::test {
namespace {

using eng::AvatarIKGoal;
using eng::GameObject;
using eng::Ref;
using eng::Vector3;

// The same layer number is given to the wall and set as a bit in the laser's mask, so the two must
// change together.
constexpr int kWallLayer = 8;

// Positions that went through rotations or ray casts carry rounding errors, so each axis is
// compared within 0.0001.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class WeaponAttachments : public ::testing::Test {
protected:
    // Ties physics steps to frames, so stepping the world also advances physics predictably for
    // the ray casts.
    WeaponAttachments() { world.LockPhysicsToFrames(true); }

    Ref<eng::Transform> Handle(const char* name, Vector3 at) {
        return world.Spawn(name, [&](GameObject& go) { go.transform()->SetPosition(at); })->transform();
    }

    eng::test::TestWorld world;
};

TEST_F(WeaponAttachments, HandsGoToTheHandlesAndTheLookAtFollowsTheLeftOne) {
    const Ref<WeaponIK> ik = world
                                 .Spawn("Model",
                                        [](GameObject& go) {
                                            go.AddComponent<eng::Animator>();
                                            go.AddComponent<WeaponIK>();
                                        })
                                 ->GetComponent<WeaponIK>();
    // The component gets a frame to start before the test calls its animation callback by hand.
    world.Step();
    const Ref<eng::Animator> animator = ik->GetComponent<eng::Animator>();
    const Ref<eng::Transform> left = Handle("Left", {1.0f, 2.0f, 0.0f});
    const Ref<eng::Transform> right = Handle("Right", {3.0f, 2.0f, 0.0f});
    // The turn gives the right handle a rotation other than the default, so the comparison below
    // shows that it is really copied to the hand.
    right->SetRotation(eng::Quaternion::Euler(0.0f, 0.0f, 30.0f));

    ik->SetHandles(left, right);
    // The pass is called directly, so the goals can be read at once without waiting for the
    // animator to evaluate.
    ik->OnAnimatorIK(0);
    for (const AvatarIKGoal hand : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
        EXPECT_EQ(animator->GetIKPositionWeight(hand), 1.0f);
        EXPECT_EQ(animator->GetIKRotationWeight(hand), 1.0f);
    }
    ExpectNear(animator->GetIKPosition(AvatarIKGoal::LeftHand), {1.0f, 2.0f, 0.0f});
    ExpectNear(animator->GetIKPosition(AvatarIKGoal::RightHand), {3.0f, 2.0f, 0.0f});
    EXPECT_TRUE(animator->GetIKRotation(AvatarIKGoal::RightHand) == right->rotation());
    EXPECT_EQ(animator->lookAtWeight(), 1.0f);
    // With both handles set, the look-at takes the left handle's position, not the right one's or
    // a point between them.
    ExpectNear(animator->lookAtPosition(), {1.0f, 2.0f, 0.0f});

    // The right hand's detach comes last and clears the look-at.
    ik->SetHandles(left, nullptr);
    ik->OnAnimatorIK(0);
    EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 1.0f);
    EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 0.0f);
    EXPECT_EQ(animator->GetIKRotationWeight(AvatarIKGoal::RightHand), 0.0f);
    // The look-at weight drops to zero even though the left hand is still attached and keeps its
    // full weight.
    EXPECT_EQ(animator->lookAtWeight(), 0.0f);

    // Weights stay on the animator between passes, so the left hand's earlier 1 has to be actively
    // reset when its handle goes.
    ik->SetHandles(nullptr, nullptr);
    ik->OnAnimatorIK(0);
    for (const AvatarIKGoal hand : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
        EXPECT_EQ(animator->GetIKPositionWeight(hand), 0.0f);
        EXPECT_EQ(animator->GetIKRotationWeight(hand), 0.0f);
    }
}

// One laser set-up with the expected ends of the line in world space; the name appears in the
// failure trace.
struct LaserCase {
    const char* name;
    bool wall;
    bool flipped;
    float rotation;
    Vector3 origin;
    Vector3 destination;
};

TEST_F(WeaponAttachments, TheLaserRunsFromTheOffsetAlongTheWeaponToTheFirstObstacle) {
    // The offset is (0.5, 0.1) and the free length is 50, so an unobstructed line ends at x = 0.5
    // + 50 = 50.5. Flipping mirrors x, giving -0.5 to -50.5. A 90 degree turn maps (x, y) to (-y,
    // x), so the line starts at (-0.1, 0.5) and rises to y = 50.5.
    const std::vector<LaserCase> cases = {
        {"to the wall", true, false, 0.0f, {0.5f, 0.1f, 0.0f}, {5.0f, 0.1f, 0.0f}},
        {"nothing in the way", false, false, 0.0f, {0.5f, 0.1f, 0.0f}, {50.5f, 0.1f, 0.0f}},
        {"flipped", false, true, 0.0f, {-0.5f, 0.1f, 0.0f}, {-50.5f, 0.1f, 0.0f}},
        {"turned up", false, false, 90.0f, {-0.1f, 0.5f, 0.0f}, {-0.1f, 50.5f, 0.0f}},
    };
    for (const LaserCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Ref<GameObject> wall = world.Spawn("Wall", [&](GameObject& go) {
            go.SetLayer(kWallLayer);
            // The box is 1 wide and centred on 5.5, so its near face is at x = 5. Its height of 4
            // spans y from -2 to 2 and covers the ray at y = 0.1.
            go.transform()->SetPosition({5.5f, 0.0f, 0.0f});
            go.AddComponent<eng::BoxCollider2D>()->SetSize({1.0f, 4.0f});
        });
        const Ref<WeaponLaserSight> laser =
            world
                .Spawn("Gun",
                       [&](GameObject& go) {
                           go.transform()->SetRotation(eng::Quaternion::Euler(0.0f, 0.0f, c.rotation));
                           go.AddComponent<Weapon>()->SetFlipped(c.flipped);
                           const auto sight = go.AddComponent<WeaponLaserSight>();
                           sight->RaycastOriginOffset = {0.5f, 0.1f, 0.0f};
                           // The mask is a set of layer bits, not a layer number: layer 8 is bit
                           // 8, the value 256.
                           sight->LaserCollisionMask = 1 << kWallLayer;
                       })
                ->GetComponent<WeaponLaserSight>();
        // The wall is spawned in every case and switched off before the first step where it should
        // not count, so the ray has nothing to meet.
        if (!c.wall) wall->SetActive(false);
        world.Step(2);
        const Ref<eng::LineRenderer> line = laser->Line();
        ASSERT_EQ(line->positionCount(), 2);
        ExpectNear(line->GetPosition(0), c.origin);
        ExpectNear(line->GetPosition(1), c.destination);
        EXPECT_EQ(line->startWidth(), 0.05f);
        // Switching the laser off has to disable the line renderer as well, or the last line would
        // stay on screen.
        laser->LaserActive(false);
        EXPECT_FALSE(line->enabled());
        eng::Object::Destroy(laser->gameObject());
        eng::Object::Destroy(wall);
        // The wall and the gun must be gone before the next case, since a leftover wall would
        // shorten its ray.
        world.Step();
    }
}

TEST_F(WeaponAttachments, TheAmmoDisplayShowsTheMagazineOrTheTotalForItsPlayerOnly) {
    // Index 0 belongs to Player1 and index 1 to Player2, the order the checks below depend on.
    std::vector<Ref<AmmoDisplay>> displays;
    for (const char* player : {"Player1", "Player2"}) {
        displays.push_back(world
                               .Spawn(std::string("Ammo ") + player,
                                      [&](GameObject& go) {
                                          const auto display = go.AddComponent<AmmoDisplay>();
                                          display->PlayerID = player;
                                          display->TextDisplay = go.AddComponent<eng::Text>();
                                      })
                               ->GetComponent<AmmoDisplay>());
    }
    const Ref<flow::GUIManager> gui =
        world.Spawn("GUI", [](GameObject& go) { go.AddComponent<flow::GUIManager>(); })
            ->GetComponent<flow::GUIManager>();
    // The manager updates only the displays in its list, so both are registered here before the
    // first frame.
    for (const Ref<AmmoDisplay>& display : displays) gui->AmmoDisplays.push_back(display);
    world.Step();

    gui->UpdateAmmoDisplays(true, 100, 100, 30, 30, "Player1", true);
    // The total includes the loaded rounds: 100 in all less 30 in the magazine leaves 70 in
    // reserve.
    EXPECT_EQ(displays[0]->TextDisplay->text(), "30/30 - 70");
    EXPECT_FLOAT_EQ(displays[0]->BarProgress(), 1.0f);
    // An update for one player must leave the other player's text unwritten.
    EXPECT_EQ(displays[1]->TextDisplay->text(), "");

    gui->UpdateAmmoDisplays(true, 0, 0, 12, 30, "Player2", false);
    // With the total hidden, the text stops after the magazine and the reserve is left out.
    EXPECT_EQ(displays[1]->TextDisplay->text(), "12/30");
    gui->UpdateAmmoDisplays(false, 40, 100, 0, 30, "Player2", true);
    // Without a magazine the text and the bar use the total and its maximum, 40 of 100 giving 0.4,
    // and the magazine values passed along are ignored.
    EXPECT_EQ(displays[1]->TextDisplay->text(), "40/100");
    EXPECT_FLOAT_EQ(displays[1]->BarProgress(), 0.4f);
}

}  // namespace
}  // namespace combat::test
