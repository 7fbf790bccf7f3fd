/*
 * Checks the level objects that act on a character inside or near them: gravity zones, gravity
 * points, grips and volumes that lend a controller other parameters. Characters start high in the
 * air with no floor, and each object is placed around or beside them through the shared fixture
 * helpers. After a few frames the tests read the gravity angle, movement state, position, speed or
 * active parameters. The zone and volume tests then switch the object off and check that the
 * character gets its own values back.
 */
#include <gtest/gtest.h>

#include "character/abilities/CharacterGravity.h"
#include "character/abilities/CharacterGrip.h"
#include "combat/environment/ControllerPhysicsVolume2D.h"
#include "combat/environment/GravityPoint.h"
#include "combat/environment/GravityZone.h"
#include "combat/environment/Grip.h"
#include "tests/combat/environment/EnvironmentFixture.h"

namespace combat::test {
namespace {

using character::CharacterGravity;
using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using eng::Vector3;
using Movements = character::CharacterStates::MovementStates;

// The centre of the zone and volume boxes, which reach 20 units to each side, so a character that
// falls for a few frames is still well inside.
constexpr Vector2 kHigh{0.0f, 50.0f};
/// Off the platform layers, so that nobody stands on the grip.
constexpr int kDefaultLayer = 0;

class GravityObjectsTest : public EnvironmentFixture {
protected:
    Ref<GameObject> SpawnTurner(Vector2 position = kHigh) {
        return SpawnHero(position, [](GameObject& go) { go.AddComponent<CharacterGravity>(); });
    }
    /// A large trigger around the high heroes.
    Ref<GameObject> SpawnZone(float angle, character::ControllerParameters parameters = {}) {
        return Box("Zone", {-20.0f, 30.0f}, {20.0f, 70.0f}, true, [&](GameObject& go) {
            const auto zone = go.AddComponent<GravityZone>();
            // Both values are set while the zone is being spawned, so they are in place before the
            // hero can enter it.
            zone->GravityDirectionAngle = angle;
            zone->ControllerParameters = parameters;
        });
    }
    static float Angle(const Ref<GameObject>& hero) {
        return hero->GetComponent<CharacterGravity>()->GravityAngle();
    }
};

TEST_F(GravityObjectsTest, AZoneDirectionIsDownTurnedCounterClockwiseByItsAngle) {
    const struct {
        float angle;
        Vector2 direction;
    } rows[] = {{90.0f, {1.0f, 0.0f}}, {0.0f, {0.0f, -1.0f}}, {180.0f, {0.0f, 1.0f}}};
    for (const auto& row : rows) {
        // A bare zone outside any scene is enough here, since the direction is worked out from the
        // angle alone. Turning down, (0, -1), by 90 degrees counter-clockwise gives (1, 0), and by
        // 180 gives (0, 1).
        GravityZone zone;
        zone.GravityDirectionAngle = row.angle;
        const Vector2 direction = zone.GetGravityDirection();
        EXPECT_NEAR(direction.x, row.direction.x, 1e-5f) << row.angle;
        EXPECT_NEAR(direction.y, row.direction.y, 1e-5f) << row.angle;
    }
    // A zone whose angle is left alone therefore pulls upwards.
    EXPECT_EQ(GravityZone().GravityDirectionAngle, 180.0f);
}

TEST_F(GravityObjectsTest, AZoneTurnsTheCharacterAndLendsItsParametersUntilItLeaves) {
    const Ref<GameObject> hero = SpawnTurner();
    world.Step(13);  // past the gravity ability's start buffer
    ASSERT_EQ(Angle(hero), 0.0f);
    character::ControllerParameters parameters;
    parameters.Gravity = -12.0f;
    parameters.MaximumSlopeAngle = 45.0f;
    const Ref<GameObject> zone = SpawnZone(90.0f, parameters);
    world.Step(3);
    EXPECT_EQ(Angle(hero), 90.0f);
    EXPECT_EQ(Controller(hero)->Parameters().Gravity, -12.0f);
    EXPECT_EQ(Controller(hero)->Parameters().MaximumSlopeAngle, 45.0f);
    world.Step(13);
    // The hero leaves by the zone being switched off around it, not by moving out, so this also
    // covers a zone that disappears while occupied.
    zone->SetActive(false);
    world.Step(3);
    EXPECT_EQ(Angle(hero), 0.0f);
    // The override must be gone altogether, not just hold equal values, so that the controller
    // reads its own gravity of -30 again.
    EXPECT_EQ(Controller(hero)->OverrideParameters(), nullptr);
    EXPECT_EQ(Controller(hero)->Parameters().Gravity, -30.0f);
}

TEST_F(GravityObjectsTest, APointAttractsOnlyWithinItsRange) {
    const struct {
        float range;
        float distance;
        bool attracts;
    } rows[] = {{0.0f, 0.0f, false}, {0.0f, 2.0f, false}, {3.0f, 2.0f, true}, {3.0f, 4.0f, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << "range " << row.range << ", distance " << row.distance);
        const Ref<GameObject> point = world.Spawn("Point", [&](GameObject& go) {
            go.transform()->SetPosition({kHigh.x + row.distance, kHigh.y, 0.0f});
            go.AddComponent<GravityPoint>()->DistanceOfEffect = row.range;
        });
        const Ref<GameObject> hero = SpawnTurner();
        world.Step(3);
        // A point to the right pulls the character's gravity to the right.
        EXPECT_NEAR(Angle(hero), row.attracts ? 90.0f : 0.0f, 0.5f);
        eng::Object::Destroy(hero);
        eng::Object::Destroy(point);
        world.Step();
    }
}

TEST_F(GravityObjectsTest, AGripHoldsACharacterWithTheGripAbilityAtItsPositionPlusTheOffset) {
    for (const bool ability : {true, false}) {
        SCOPED_TRACE(ability ? "with the grip ability" : "without it");
        const Ref<GameObject> hero = SpawnHero(kHigh, [&](GameObject& go) {
            if (ability) go.AddComponent<character::CharacterGrip>();
        });
        world.Step(24);  // past the grip's buffer, which counts from time 0
        // The hero has been falling during the wait, so the grip is placed around its present
        // height and not around the height where it was spawned.
        const float y = hero->transform()->position().y;
        const Ref<GameObject> grip = Box(
            "Grip", Vector2(-0.1f, y - 0.1f), Vector2(0.1f, y + 0.1f), true,
            [](GameObject& go) { go.AddComponent<Grip>()->GripOffset = Vector3(0.0f, -0.5f, 0.0f); },
            kDefaultLayer);
        world.Step(3);
        if (ability) {
            EXPECT_EQ(State(hero), Movements::Gripping);
            const Vector3 position = hero->transform()->position();
            EXPECT_NEAR(position.x, kHigh.x, 1e-4f);
            // The grip's centre is at y, so its offset of -0.5 holds the hero at y - 0.5. The
            // height alone would not prove a grip, since a falling hero passes it too, hence the
            // state check above.
            EXPECT_NEAR(position.y, y - 0.5f, 1e-4f);
        } else {
            EXPECT_NE(State(hero), Movements::Gripping);
            // After 24 frames, or 0.375 seconds, under a gravity of -30 the hero falls at roughly
            // 11 units per second, so three more frames take it about half a unit down, clearly
            // past the 0.1 asked for.
            EXPECT_LT(hero->transform()->position().y, y - 0.1f);  // it kept falling
        }
        eng::Object::Destroy(hero);
        eng::Object::Destroy(grip);
        world.Step();
    }
}

// A body high in the air with a controller switched off and no abilities, so its speed is exactly what
// the volume leaves it.
class VolumeTest : public EnvironmentFixture {
protected:
    // The configuration runs during the spawn because the volume changes forces on entry; flags
    // set after the body is inside would come too late.
    Ref<ControllerPhysicsVolume2D> SpawnVolume(
        const std::function<void(ControllerPhysicsVolume2D&)>& configure) {
        return Box("Volume", {-20.0f, 30.0f}, {20.0f, 70.0f}, true,
                   [&](GameObject& go) { configure(*go.AddComponent<ControllerPhysicsVolume2D>()); })
            ->GetComponent<ControllerPhysicsVolume2D>();
    }
};

TEST_F(VolumeTest, InsideAVolumeTheControllerUsesItsRecordAndItsForcesChangeOnEntry) {
    const struct {
        const char* name;
        bool reset;
        bool multiply;
        Vector2 expected;
    } rows[] = {{"untouched", false, false, {4.0f, -2.0f}},
                {"multiplied", false, true, {2.0f, -4.0f}},
                {"reset", true, false, {0.0f, 0.0f}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Ref<GameObject> hero = SpawnBody(kHigh);
        world.Step(2);
        // The force must be set before the volume exists, as it is the speed at entry that gets
        // changed.
        Controller(hero)->SetForce({4.0f, -2.0f});
        const Ref<ControllerPhysicsVolume2D> volume = SpawnVolume([&](ControllerPhysicsVolume2D& v) {
            v.ControllerParameters.MaximumSlopeAngle = 45.0f;
            v.ResetsForcesOnEntry = row.reset;
            v.MultipliesForcesOnEntry = row.multiply;
            // Every row sets this multiplier, so the untouched row also shows that it has no
            // effect without its flag. When applied, it turns (4, -2) into (4 * 0.5, -2 * 2) = (2,
            // -4).
            v.ForceMultiplierOnEntry = {0.5f, 2.0f};
        });
        world.Step(2);
        EXPECT_EQ(Controller(hero)->Parameters().MaximumSlopeAngle, 45.0f);
        // Two frames have passed inside the volume, so the exact value also shows that the change
        // is made once: multiplying in both frames would give (1, -8).
        EXPECT_NEAR(Controller(hero)->Speed().x, row.expected.x, 1e-5f);
        EXPECT_NEAR(Controller(hero)->Speed().y, row.expected.y, 1e-5f);
        volume->gameObject()->SetActive(false);
        // No step comes before this check, so the controller must be back on its own slope angle
        // of 30 as soon as the volume is switched off.
        EXPECT_EQ(Controller(hero)->Parameters().MaximumSlopeAngle, 30.0f);
        eng::Object::Destroy(hero);
        eng::Object::Destroy(volume->gameObject());
        world.Step();
    }
}

}  // namespace
}  // namespace combat::test
