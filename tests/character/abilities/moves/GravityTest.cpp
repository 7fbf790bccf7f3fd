/*
 * Hangs heroes that carry the gravity ability in open air and checks how angled zones and
 * attracting points change their gravity angle, rotation, input and forces. Zone boxes are built
 * inactive around the hero, and switching one on at a chosen frame makes the hero enter it; some
 * tests call EnterGravityZone directly to see the effect with no frame in between. GravityAngle()
 * gives the angle in force, while the transform's z angle may still be turning towards it. Loops
 * that spawn one hero per case destroy it and step once before the next case.
 */
#include <gtest/gtest.h>

#include <vector>

#include "character/IGravityPoint.h"
#include "character/IGravityZone.h"
#include "character/abilities/CharacterDash.h"
#include "character/abilities/CharacterGravity.h"
#include "engine/math/Mathf.h"
#include "foundation/MathHelpers.h"
#include "tests/character/abilities/moves/MovesFixture.h"

namespace character::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using Modes = CharacterGravity::TransitionForcesModes;

/// A gravity zone as the level's zone object behaves: a fixed angle, its direction down rotated by it.
class ZoneStandIn : public eng::MonoBehaviour, public IGravityZone {
    ENG_COMPONENT(ZoneStandIn, eng::MonoBehaviour)
public:
    float angle = 0.0f;
    float ZoneGravityAngle() const override { return angle; }
    // At an angle of 90 the vector (0, -1) turns counter-clockwise into (1, 0), so gravity pulls
    // to the right.
    Vector2 GetGravityDirection() const override {
        return foundation::MathHelpers::RotateVector2({0.0f, -1.0f}, angle);
    }
};

class PointStandIn : public eng::MonoBehaviour, public IGravityPoint {
    ENG_COMPONENT(PointStandIn, eng::MonoBehaviour)
public:
    float range = 0.0f;
    // Read from the transform on each call, so the point is wherever its object is now.
    eng::Vector3 GravityPointPosition() const override { return transform()->position(); }
    float RangeOfEffect() const override { return range; }
};

/// The gravity ability with its zone membership readable.
class ProbedGravity : public CharacterGravity {
    ENG_COMPONENT(ProbedGravity, CharacterGravity)
public:
    bool InAGravityZone() const { return _inAGravityZone; }
};

/// Records the input the ability base hands to abilities.
class InputProbe : public CharacterAbility {
    ENG_COMPONENT(InputProbe, CharacterAbility)
public:
    Vector2 read = Vector2::zero();
    // Copies the two axis fields of the ability base, so `read` shows the values after any
    // reversal by the gravity ability, not the raw input.
    void HandleInput() override { read = {_horizontalInput, _verticalInput}; }
};

// Heroes float high above the floor, so nothing but the gravity ability turns them.
class GravityTest : public MovesTest {
protected:
    // The zone box spans x -60 to 60 and y 0 to 120, so a hero here is well inside it; the point
    // tests place their points relative to this position.
    static constexpr Vector2 kHigh{0.0f, 50.0f};

    Ref<GameObject> SpawnTurner(const std::function<void(ProbedGravity&)>& configure = {},
                                std::vector<Adder> extra = {}) {
        // Gravity is added before the extra abilities, which keep their given order. `extra` is a
        // copy of its own, so moving its elements out does not touch the caller's list.
        std::vector<Adder> abilities{With<ProbedGravity>("Gravity", configure)};
        for (Adder& add : extra) abilities.push_back(std::move(add));
        return SpawnMover(kHigh, abilities);
    }
    /// A large trigger around the heroes carrying a zone of that angle, active unless said otherwise.
    Ref<GameObject> SpawnZone(float angle, bool active = true) {
        const Ref<GameObject> zone =
            Box("Zone", {-60.0f, 0.0f}, {60.0f, 120.0f}, PlatformLayers::Platforms, [&](GameObject& go) {
                // As a trigger the box reports the hero inside it; without this it would be an
                // ordinary collider on the Platforms layer.
                go.GetComponent<eng::BoxCollider2D>()->SetIsTrigger(true);
                go.AddComponent<ZoneStandIn>()->angle = angle;
            });
        zone->SetActive(active);
        return zone;
    }
    Ref<GameObject> SpawnPoint(Vector2 position, float range) {
        return world.Spawn("Point", [&](GameObject& go) {
            go.transform()->SetPosition({position.x, position.y, 0.0f});
            go.AddComponent<PointStandIn>()->range = range;
        });
    }
    static float Angle(const Ref<GameObject>& hero) { return Get<ProbedGravity>(hero)->GravityAngle(); }
    // A turn of -90 may be read back as 270, so callers compare through DeltaAngle, which folds
    // full turns away.
    static float ZAngle(const Ref<GameObject>& hero) { return hero->transform()->localEulerAngles().z; }
    /// Past the buffers that count from time 0.
    void PastStartBuffer() { world.Step(13); }
};

TEST_F(GravityTest, AGradualTurnMovesBy1600DegreesPerSecondAndSnapsOnTheLastStep) {
    world.SetDeltaTime(0.01);
    // 1.6 degrees per millisecond make 16 degrees in a frame of 0.01 s. A speed of 0 is the
    // special case of an instant turn.
    for (const float speed : {1.6f, 0.0f}) {
        SCOPED_TRACE(speed);
        const Ref<GameObject> zone = SpawnZone(90.0f, false);
        const Ref<GameObject> hero =
            SpawnTurner([speed](ProbedGravity& gravity) { gravity.RotationSpeed = speed; });
        world.Step(25);
        zone->SetActive(true);
        // Stops right after the frame in which the angle changed, so the first expected value
        // below belongs to that same frame: the turn starts without a frame of delay.
        ASSERT_TRUE(StepUntil([&] { return Angle(hero) == 90.0f; }, 5));
        EXPECT_VEC2_NEAR(Get<ProbedGravity>(hero)->GravityDirection(), Vector2(1.0f, 0.0f), 1e-5f);
        // Five steps of 16 reach 80; a sixth would give 96, so the last one lands on 90 instead.
        const std::vector<float> expected = speed > 0.0f
                                                ? std::vector<float>{16.0f, 32.0f, 48.0f, 64.0f, 80.0f, 90.0f}
                                                : std::vector<float>{90.0f};
        for (size_t frame = 0; frame < expected.size(); ++frame) {
            if (frame > 0) world.Step();
            EXPECT_NEAR(eng::Mathf::DeltaAngle(expected[frame], ZAngle(hero)), 0.0f, 1e-3f) << frame;
        }
        // One more frame shows that the finished turn stays at 90 and does not overshoot.
        world.Step();
        EXPECT_NEAR(eng::Mathf::DeltaAngle(90.0f, ZAngle(hero)), 0.0f, 1e-3f);
        eng::Object::Destroy(hero);
        eng::Object::Destroy(zone);
        world.Step();
    }
}

TEST_F(GravityTest, AHalfTurnGoesThroughTheSideTheCharacterFaces) {
    world.SetDeltaTime(0.01);
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "facing right" : "facing left");
        // At exactly 180 degrees both ways round are equally long, so the facing has to decide the
        // direction.
        const Ref<GameObject> zone = SpawnZone(180.0f, false);
        const Ref<GameObject> hero =
            SpawnTurner([](ProbedGravity& gravity) { gravity.RotationSpeed = 1.6f; });
        if (!right) {
            // Three frames of left input turn the hero round; the input is cleared before the wait
            // so that it stands still when the zone is switched on.
            input->movement = {-1.0f, 0.0f};
            world.Step(3);
            input->movement = Vector2::zero();
        }
        world.Step(25);
        ASSERT_EQ(hero->GetComponent<Character>()->IsFacingRight(), right);
        zone->SetActive(true);
        ASSERT_TRUE(StepUntil([&] { return Angle(hero) == 180.0f; }, 5));
        const float sign = right ? 1.0f : -1.0f;
        for (int frame = 0; frame < 4; ++frame) {
            if (frame > 0) world.Step();
            // The turn begins with an extra 0.1 degrees towards the chosen side, then adds 16 per
            // frame: 16.1, 32.1, 48.1, 64.1 when facing right, and the same values negated when
            // facing left.
            const float expected = sign * (16.1f + 16.0f * static_cast<float>(frame));
            EXPECT_NEAR(eng::Mathf::DeltaAngle(expected, ZAngle(hero)), 0.0f, 1e-3f) << frame;
        }
        eng::Object::Destroy(hero);
        eng::Object::Destroy(zone);
        world.Step();
    }
}

TEST_F(GravityTest, UpsideDownInputIsReversedOnlyWithTheHorizontalSwitch) {
    struct Row {
        bool horizontal, vertical;
        Vector2 read;
    };
    // With input (0.5, -1) the first row flips x only and the second flips both axes. In the last
    // row the vertical switch is on alone and nothing changes, so it counts only together with the
    // horizontal one.
    const Row rows[] = {
        {true, false, {-0.5f, -1.0f}},
        {true, true, {-0.5f, 1.0f}},
        {false, true, {0.5f, -1.0f}},
    };
    input->movement = {0.5f, -1.0f};
    for (const Row& row : rows) {
        const Ref<GameObject> hero = SpawnTurner(
            [&](ProbedGravity& gravity) {
                gravity.InitialGravityAngle = 180.0f;
                gravity.ReverseHorizontalInputWhenUpsideDown = row.horizontal;
                gravity.ReverseVerticalInputWhenUpsideDown = row.vertical;
            },
            {[](GameObject& go) { go.AddComponent<InputProbe>(); }});
        world.Step(2);
        SCOPED_TRACE(row.horizontal ? (row.vertical ? "both" : "horizontal") : "vertical");
        EXPECT_VEC2_NEAR(Get<InputProbe>(hero)->read, row.read, 1e-6f);
        eng::Object::Destroy(hero);
        world.Step();
    }
}

TEST_F(GravityTest, TheTransitionModeDecidesWhatHappensToForcesAndState) {
    struct Row {
        Modes mode;
        Vector2 speedAfter;
        Movements stateAfter;
    };
    // Each row starts with speed (0, -5). Adapt turns that vector by -90 degrees, against the
    // zone's angle, which gives (-5, 0); Reset drops it and Nothing leaves it as it is. Only
    // Nothing also keeps the movement state.
    const Row rows[] = {
        {Modes::Reset, {0.0f, 0.0f}, Movements::Idle},
        {Modes::Adapt, {-5.0f, 0.0f}, Movements::Idle},
        {Modes::Nothing, {0.0f, -5.0f}, Movements::Jetpacking},
    };
    const Ref<GameObject> zoneObject = SpawnZone(90.0f, false);
    // The zone object stays inactive throughout, so the hero gets into the zone only through the
    // call below.
    const Ref<IGravityZone> zone(zoneObject->GetComponent<ZoneStandIn>().Get());
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.mode));
        const Ref<GameObject> hero =
            SpawnTurner([&](ProbedGravity& gravity) { gravity.TransitionForcesMode = row.mode; });
        world.Step(2);
        hero->GetComponent<Character>()->MovementState->ChangeState(Movements::Jetpacking);
        Controller(hero)->SetForce({0.0f, -5.0f});
        // Speed and state are read straight after this call, before a step could let gravity or
        // another ability change them.
        Get<ProbedGravity>(hero)->EnterGravityZone(zone);
        EXPECT_VEC2_NEAR(Controller(hero)->Speed(), row.speedAfter, 1e-4f);
        EXPECT_EQ(State(hero), row.stateAfter);
        eng::Object::Destroy(hero);
        world.Step();
    }
}

TEST_F(GravityTest, AGravityChangeDuringADashEndsTheDash) {
    const Ref<GameObject> zoneObject = SpawnZone(90.0f, false);
    const Ref<GameObject> hero =
        SpawnTurner([](ProbedGravity& gravity) { gravity.TransitionForcesMode = Modes::Adapt; },
                    {With<CharacterDash>("Dash")});
    world.Step(2);
    input->dash = ButtonStates::ButtonDown;
    world.Step();
    ASSERT_EQ(State(hero), Movements::Dashing);
    Get<ProbedGravity>(hero)->EnterGravityZone(
        Ref<IGravityZone>(zoneObject->GetComponent<ZoneStandIn>().Get()));
    // The dash has to end inside the call itself: state, gravity and slope limit are all checked
    // before the next frame, and the later steps only make sure that it does not resume.
    EXPECT_EQ(State(hero), Movements::Idle);
    EXPECT_TRUE(Controller(hero)->GravityIsActive());
    EXPECT_FLOAT_EQ(Controller(hero)->Parameters().MaximumSlopeAngle, 30.0f);
    world.Step(3);
    EXPECT_NE(State(hero), Movements::Dashing);
}

TEST_F(GravityTest, ZoneChangesWithinTheBufferAreAppliedOnceItHasPassed) {
    const Ref<GameObject> first = SpawnZone(90.0f, false);
    const Ref<GameObject> second = SpawnZone(180.0f, false);
    const Ref<GameObject> hero = SpawnTurner();
    PastStartBuffer();
    first->SetActive(true);
    ASSERT_TRUE(StepUntil([&] { return Angle(hero) == 90.0f; }, 3));
    // 8 frames, 0.125 s, after entering, a further change is no longer held back, so switching the
    // zone off brings the angle to 0 without a step.
    world.Step(8);
    first->SetActive(false);
    EXPECT_EQ(Angle(hero), 0.0f);
    world.Step(2);
    second->SetActive(true);
    // Only 4 frames, about 0.06 s, have passed since the exit, so the second zone is still held
    // back. It must not be forgotten: the hero stays inside, and the turn to 180 follows later.
    world.Step(2);
    EXPECT_EQ(Angle(hero), 0.0f);
    EXPECT_TRUE(StepUntil([&] { return Angle(hero) == 180.0f; }, 20));
}

TEST_F(GravityTest, LeavingTheNewerOfTwoZonesReturnsToTheOlder) {
    // Both zones use the same box, so the hero is still inside the older one when the newer is
    // switched off, and its 90 degrees return at once.
    const Ref<GameObject> older = SpawnZone(90.0f, false);
    const Ref<GameObject> newer = SpawnZone(180.0f, false);
    const Ref<GameObject> hero = SpawnTurner();
    PastStartBuffer();
    older->SetActive(true);
    ASSERT_TRUE(StepUntil([&] { return Angle(hero) == 90.0f; }, 3));
    world.Step(8);
    newer->SetActive(true);
    ASSERT_TRUE(StepUntil([&] { return Angle(hero) == 180.0f; }, 3));
    world.Step(8);
    newer->SetActive(false);
    EXPECT_EQ(Angle(hero), 90.0f);
    EXPECT_TRUE(Get<ProbedGravity>(hero)->InAGravityZone());
}

TEST_F(GravityTest, AZoneDestroyedUnderTheCharacterIsLeft) {
    const Ref<GameObject> zone = SpawnZone(90.0f, false);
    const Ref<GameObject> hero = SpawnTurner();
    PastStartBuffer();
    zone->SetActive(true);
    ASSERT_TRUE(StepUntil([&] { return Angle(hero) == 90.0f; }, 3));
    world.Step(8);
    eng::Object::Destroy(zone);
    // Membership is polled for up to 20 frames after the destruction, and the angle must be back
    // at 0 once it has ended.
    EXPECT_TRUE(StepUntil([&] { return !Get<ProbedGravity>(hero)->InAGravityZone(); }, 20));
    EXPECT_EQ(Angle(hero), 0.0f);
}

TEST_F(GravityTest, TheNearestPointInRangeTurnsTheCharacterTowardsIt) {
    struct Row {
        const char* name;
        Vector2 offset;
        float range;
        float angle;
    };
    // The angle is the one that makes down point at the attracting point: 90 for the right, 180
    // for above, -90 for the left. In the last two rows the distance exceeds the range, 5 against
    // 4 and 0.5 against 0, so gravity stays at 0.
    const Row rows[] = {
        {"right", {5.0f, 0.0f}, 10.0f, 90.0f},  {"above", {0.0f, 5.0f}, 10.0f, 180.0f},
        {"left", {-5.0f, 0.0f}, 10.0f, -90.0f}, {"out of range", {5.0f, 0.0f}, 4.0f, 0.0f},
        {"range 0", {0.5f, 0.0f}, 0.0f, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Ref<GameObject> point = SpawnPoint(kHigh + row.offset, row.range);
        const Ref<GameObject> hero = SpawnTurner();
        world.Step(3);
        // The half degree of tolerance leaves room for the hero to move a little during the three
        // frames.
        EXPECT_NEAR(Angle(hero), row.angle, 0.5f);
        eng::Object::Destroy(hero);
        eng::Object::Destroy(point);
        world.Step();
    }
}

TEST_F(GravityTest, ZonesWinOverPointsAndTheClosestPointWins) {
    // Both points are in range, at distances 6 and 3. The farther one is spawned first, so simply
    // taking the first point found would give -90 instead of 180.
    SpawnPoint(kHigh + Vector2(-6.0f, 0.0f), 10.0f);
    SpawnPoint(kHigh + Vector2(0.0f, 3.0f), 10.0f);
    const Ref<GameObject> zone = SpawnZone(90.0f, false);
    const Ref<GameObject> hero = SpawnTurner();
    PastStartBuffer();
    EXPECT_NEAR(Angle(hero), 180.0f, 0.5f);
    zone->SetActive(true);
    ASSERT_TRUE(StepUntil([&] { return Angle(hero) == 90.0f; }, 3));
    // Ten more frames with both points still in range show that they do not take the angle back
    // from the zone.
    world.Step(10);
    EXPECT_EQ(Angle(hero), 90.0f);
}

}  // namespace
}  // namespace character::test
