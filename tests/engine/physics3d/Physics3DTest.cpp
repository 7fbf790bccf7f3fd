/*
 * Runs 3D physics in a test world: trigger pairs, ray and overlap queries, bodies and the
 * character controller. Recorders on the spawned objects append to one shared list, and Take
 * empties it, so an expectation covers only what arrived since the last Take. New overlaps and
 * contacts are reported by a Step, while switch-offs, injected messages and controller moves
 * report inside the call. Queries need no Step and see a transform that was just written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics3d/CharacterController.h"
#include "engine/physics3d/Colliders.h"
#include "engine/physics3d/MeshCollider.h"
#include "engine/physics3d/Physics.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/testing/PhysicsRecorder3D.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

using Events = std::vector<PhysicsEvent>;

// Spawns named shapes with recorders and collects what these hear. The shapes have no body until a
// test adds one.
class Physics3DTest : public ::testing::Test {
protected:
    Physics3DTest() {
        // The list lives outside the fixture, so entries left by an earlier test must go first.
        PhysicsEvents().clear();
        // Ties physics to the frames, which lets the tests count on one round of stays for each
        // step.
        world.LockPhysicsToFrames(true);
    }
    // Swaps the shared list with an empty one, so a second call in a row returns nothing.
    static Events Take() {
        Events out;
        out.swap(PhysicsEvents());
        return out;
    }
    Ref<SphereCollider> Sphere(const std::string& name, const Vector3& at, float radius, bool trigger) {
        Ref<GameObject> go = world.Spawn(name, [&](GameObject& g) {
            g.transform()->SetPosition(at);
            Ref<SphereCollider> s = g.AddComponent<SphereCollider>();
            s->SetRadius(radius);
            s->SetIsTrigger(trigger);
            g.AddComponent<PhysicsRecorder3D>();
        });
        return go->GetComponent<SphereCollider>();
    }
    // Takes the centre and the full edge lengths: a box of size 1 at z = 5 has its near face at
    // 4.5.
    Ref<BoxCollider> Box(const std::string& name, const Vector3& at, const Vector3& size,
                         bool trigger = false) {
        Ref<GameObject> go = world.Spawn(name, [&](GameObject& g) {
            g.transform()->SetPosition(at);
            Ref<BoxCollider> b = g.AddComponent<BoxCollider>();
            b->SetSize(size);
            b->SetIsTrigger(trigger);
            g.AddComponent<PhysicsRecorder3D>();
        });
        return go->GetComponent<BoxCollider>();
    }
    TestWorld world;
};

// Compares each component by itself; a tolerance of 0 asks for equality.
void ExpectNear(const Vector3& got, const Vector3& want, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// ---- triggers ----

TEST_F(Physics3DTest, TriggerPairsNeedABodyAndReportEnterStayExit) {
    // The radii add up to 2 and the centres are 1.5 apart, so the two overlap from the start.
    Ref<SphereCollider> a = Sphere("a", {0, 0, 0}, 1.0f, true);
    Ref<SphereCollider> b = Sphere("b", {1.5f, 0, 0}, 1.0f, true);
    world.Step();
    EXPECT_TRUE(Take().empty()) << "no body on either side";

    Ref<Rigidbody> body = b->gameObject()->AddComponent<Rigidbody>();
    // Without this the body would fall and the overlap would change between steps.
    body->useGravity = false;
    EXPECT_TRUE(Take().empty()) << "not before the next step";
    world.Step();
    EXPECT_EQ(Take(), (Events{{"a", "TriggerEnter", "b"}, {"b", "TriggerEnter", "a"}}));
    world.Step(3);
    EXPECT_EQ(Take(), (Events{{"a", "TriggerStay", "b"},
                              {"b", "TriggerStay", "a"},
                              {"a", "TriggerStay", "b"},
                              {"b", "TriggerStay", "a"},
                              {"a", "TriggerStay", "b"},
                              {"b", "TriggerStay", "a"}}));
    // Three units apart is more than the radii's sum of 2, so the pair ends.
    b->transform()->SetPosition({3, 0, 0});
    world.Step();
    EXPECT_EQ(Take(), (Events{{"a", "TriggerExit", "b"}, {"b", "TriggerExit", "a"}}));

    b->transform()->SetPosition({1.5f, 0, 0});
    world.Step();
    EXPECT_EQ(Take().size(), 2u) << "teleporting into overlap enters again";
    a->SetEnabled(false);
    EXPECT_EQ(Take(), (Events{{"a", "TriggerExit", "b"}, {"b", "TriggerExit", "a"}})) << "inside the call";
    world.Step();
    EXPECT_TRUE(Take().empty());
    a->SetEnabled(true);
    world.Step();
    EXPECT_EQ(Take().size(), 2u) << "enabling into overlap enters at the next step";
    b->gameObject()->SetActive(false);
    EXPECT_EQ(Take(), (Events{{"a", "TriggerExit", "b"}})) << "an inactive object hears nothing";
}

TEST_F(Physics3DTest, ATriggerPairReportsOnceWhicheverSideHasTheBody) {
    struct Case {
        const char* name;
        bool bodyOnFirst, bodyOnSecond;
    };
    for (const Case& c :
         {Case{"first", true, false}, Case{"second", false, true}, Case{"both", true, true}}) {
        SCOPED_TRACE(c.name);
        // Only this one is a trigger; the other is solid, and one trigger is enough for the pair.
        Ref<SphereCollider> a = Sphere("a", {0, 0, 0}, 1.0f, true);
        Ref<SphereCollider> b = Sphere("b", {1.5f, 0, 0}, 1.0f, false);
        // Walks over both spheres with their flags and gives a body to those that want one.
        for (const auto& [collider, wanted] : {std::pair{a, c.bodyOnFirst}, std::pair{b, c.bodyOnSecond}}) {
            if (wanted) collider->gameObject()->AddComponent<Rigidbody>()->useGravity = false;
        }
        world.Step();
        EXPECT_EQ(Take(), (Events{{"a", "TriggerEnter", "b"}, {"b", "TriggerEnter", "a"}}));
        // Removed at once, because the next case puts new spheres in the same places; the Take
        // below drops whatever this sends.
        Object::DestroyImmediate(a->gameObject());
        Object::DestroyImmediate(b->gameObject());
        Take();
    }
}

TEST_F(Physics3DTest, StaticTriggersNeverReportAndTheBodyObjectHears) {
    // Overlaps the next sphere, but neither has a body, so two steps report nothing.
    Sphere("s1", {0, 0, 0}, 1.0f, true);
    Sphere("s2", {0.5f, 0, 0}, 1.0f, false);
    // A kinematic body whose collider sits on a child: the body's object hears too.
    Ref<GameObject> mover = world.Spawn("moverBody", [](GameObject& g) {
        g.transform()->SetPosition({10, 0, 0});
        g.AddComponent<Rigidbody>()->isKinematic = true;
        g.AddComponent<PhysicsRecorder3D>();
    });
    world.Spawn("mover", [&](GameObject& g) {
        // Puts the child at the body's place, so that it follows the body to each new position.
        g.transform()->SetParent(mover->transform(), false);
        g.AddComponent<BoxCollider>();
        g.AddComponent<PhysicsRecorder3D>();
    });
    world.Step(2);
    EXPECT_TRUE(Take().empty());
    mover->transform()->SetPosition({-1.2f, 0, 0});
    world.Step();
    EXPECT_EQ(Take(), (Events{{"s1", "TriggerEnter", "mover"},
                              {"mover", "TriggerEnter", "s1"},
                              {"moverBody", "TriggerEnter", "s1"}}))
        << "kinematic-static solid pairs never collide; the solid sphere s2 gives nothing";
    Object::Destroy(mover);
    world.Step();
    // The mover and its body's object are already missing from the Stay, not only from the Exit.
    EXPECT_EQ(Take(), (Events{{"s1", "TriggerStay", "mover"}, {"s1", "TriggerExit", "mover"}}))
        << "a pending destruction still stays, then exits as it goes";
}

TEST_F(Physics3DTest, InjectedMessagesReachTheReceivers) {
    Ref<SphereCollider> a = Sphere("a", {0, 0, 0}, 1.0f, true);
    // Nine units away and no step is run, so the messages below owe nothing to geometry.
    Ref<SphereCollider> b = Sphere("b", {9, 0, 0}, 1.0f, false);
    InjectTriggerMessage3D(PhysicsMessage3D::TriggerEnter, a, b);
    Collision c;
    // The collision is described from b's side, so its collider is the other party, a.
    c.collider = a;
    c.relativeVelocity = {0, 3, 0};
    InjectCollisionMessage3D(PhysicsMessage3D::CollisionEnter, b, c);
    EXPECT_EQ(Take(), (Events{{"a", "TriggerEnter", "b"}, {"b", "CollisionEnter", "a"}}));
    EXPECT_FLOAT_EQ(b->GetComponent<PhysicsRecorder3D>()->lastRelativeVelocity.y, 3.0f);
}

// ---- queries ----

class Raycast3DTest : public Physics3DTest {
protected:
    // Two unit boxes in line along z, with near faces at 4.5 and 9.5.
    Raycast3DTest() {
        nearBox = Box("near", {0, 0, 5}, Vector3::one());
        farBox = Box("far", {0, 0, 10}, Vector3::one());
    }
    Ref<BoxCollider> nearBox, farBox;
};

TEST_F(Raycast3DTest, TheNearestColliderAnswers) {
    RaycastHit hit;
    // The direction has length 2, yet the distance comes back in world units: 4.5, not 2.25.
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), {0, 0, 2}, hit));
    EXPECT_TRUE(hit.collider == nearBox);
    ExpectNear(hit.point, {0, 0, 4.5f});
    ExpectNear(hit.normal, {0, 0, -1});
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_TRUE(hit.transform() == nearBox->transform());

    const std::vector<RaycastHit> all = Physics::RaycastAll(Vector3::zero(), Vector3::forward());
    ASSERT_EQ(all.size(), 2u);
    // The hits are expected from near to far.
    EXPECT_TRUE(all[0].collider == nearBox);
    EXPECT_TRUE(all[1].collider == farBox);
    // The sphere covers z from 5.4 to 6.4: it reaches the near box, which ends at 5.5, but not the
    // far one.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 5.9f}, 0.5f).size(), 1u);
}

TEST_F(Raycast3DTest, TriggersStartsInsideMasksAndShortRays) {
    nearBox->SetIsTrigger(true);
    RaycastHit hit;
    {
        // Puts the changed switch back when the block ends, so the casts after it hit triggers
        // again.
        ScopedQuerySettings3D scope;
        Physics::SetQueriesHitTriggers(false);
        ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit));
        EXPECT_TRUE(hit.collider == farBox);
        // The ray passes through the near box, now a trigger, to the far one's face.
        EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    }
    EXPECT_TRUE(Physics::queriesHitTriggers()) << "the scope restores the switch";
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit));
    EXPECT_TRUE(hit.collider == nearBox) << "the switch is read at query time";
    // The argument of a single call overrides the switch, which is on here. The condition accepts
    // a miss or a hit on the far box and fails only for the near one.
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100.0f,
                                  Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore) &&
                 hit.collider == nearBox);
    nearBox->SetIsTrigger(false);

    ASSERT_TRUE(Physics::Raycast({0, 0, 5}, Vector3::forward(), hit));
    EXPECT_TRUE(hit.collider == farBox) << "a ray starting inside does not report that collider";
    nearBox->gameObject()->SetLayer(8);
    // The mask has every bit but the eighth layer's, which hides the near box.
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100.0f, ~(1 << 8)));
    EXPECT_TRUE(hit.collider == farBox);
    nearBox->gameObject()->SetLayer(0);

    // The line ends at z = 4, half a unit before the first face.
    EXPECT_FALSE(Physics::Linecast(Vector3::zero(), {0, 0, 4}, hit));
    // A miss clears what the previous cast left in hit.
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_EQ(hit.distance, 0.0f);
    ExpectNear(hit.point, Vector3::zero(), 0.0f);
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::zero(), hit)) << "zero direction";
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, -1.0f)) << "negative distance";

    nearBox->transform()->SetPosition({0, 0, 2});
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit)) << "a transform just written";
    // The box now begins at 2 - 0.5 = 1.5, and no Step was needed for the query to see it.
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
}

TEST_F(Physics3DTest, ClosestPointAndBoundsFollowThePose) {
    Ref<SphereCollider> sphere = Sphere("s", Vector3::zero(), 2.0f, false);
    ExpectNear(sphere->ClosestPoint({10, 0, 0}), {2, 0, 0});
    ExpectNear(sphere->ClosestPoint({0.5f, 0.5f, 0}), {0.5f, 0.5f, 0});  // a point inside is itself
    // The largest absolute factor is 3, so the radius of 2 becomes 6 in all directions.
    sphere->transform()->SetLocalScale({1, -3, 2});
    EXPECT_NEAR(sphere->bounds().extents().x, 6.0f, 1e-4f) << "radius × the largest absolute scale";

    Ref<BoxCollider> box = Box("b", {20, 0, 0}, {2, 2, 2});
    box->transform()->SetRotation(Quaternion::Euler(0, 45, 0));
    // Turned by 45 degrees, the box points an edge along x, at the square root of 2 from its
    // centre.
    ExpectNear(box->ClosestPoint({25, 0, 0}), {20 + 1.41421f, 0, 0});
    ExpectNear(box->bounds().extents(), {1.41421f, 1, 1.41421f});

    Ref<GameObject> cap = world.Spawn("cap", [](GameObject& g) {
        g.transform()->SetPosition({-10, 0, 0});
        // Direction 0 lays the capsule along x, as the bounds below show: 1 in x, 0.5 in y and z.
        g.AddComponent<CapsuleCollider>()->SetDirection(0);
    });
    const Ref<CapsuleCollider> capsule = cap->GetComponent<CapsuleCollider>();
    ExpectNear(capsule->bounds().extents(), {1, 0.5f, 0.5f});
    ExpectNear(capsule->ClosestPoint({-10, 5, 0}), {-10, 0.5f, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-20, 0, 0}, Vector3::right(), hit));
    // The left end is at -10 - 1 = -11, nine units from the ray's start at -20.
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f) << "the capsule's end cap";
    ExpectNear(hit.normal, {-1, 0, 0});
}

TEST_F(Physics3DTest, MeshCollidersReadTheTriangles) {
    // A unit cube of 12 triangles around (0, 0, 5).
    const Ref<Mesh> mesh = Mesh::Create();
    std::vector<Vector3> v;
    // The three low bits of i choose the signs of x, y and z: corner 5, binary 101, is (0.5, -0.5,
    // 0.5).
    for (int i = 0; i < 8; ++i)
        v.emplace_back((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    mesh->SetVertices(v);
    // Each six numbers make two triangles and one face; the first six use corners 0 to 3, the side
    // at z = -0.5.
    mesh->SetTriangles({0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                        2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 3, 7, 1, 7, 5});
    Ref<GameObject> go = world.Spawn("m", [](GameObject& g) { g.transform()->SetPosition({0, 0, 5}); });
    Ref<MeshCollider> collider = go->AddComponent<MeshCollider>();
    // Assigned only after the vertices and triangles are set, since assigning is what reads the
    // mesh.
    collider->SetSharedMesh(mesh);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    ExpectNear(hit.normal, {0, 0, -1});
    ExpectNear(collider->bounds().extents(), {0.5f, 0.5f, 0.5f});

    // From here the mesh counts as a solid, so a point inside it is its own closest point.
    collider->SetConvex(true);
    ExpectNear(collider->ClosestPoint({0, 0, 5.2f}), {0, 0, 5.2f});  // inside the convex solid
    ExpectNear(collider->ClosestPoint({0, 3, 5}), {0, 0.5f, 5});
    ASSERT_TRUE(Physics::Raycast({0, 0, 5}, Vector3::forward(), hit, 10.0f) == false)
        << "a ray starting inside the convex solid does not report it";
}

// ---- bodies ----

TEST_F(Physics3DTest, ADroppedSphereFallsAndRestsOnABox) {
    world.SetDeltaTime(0.02);
    // The top is at y = 0, so a ball of radius 0.5 rests with its centre at 0.5.
    Ref<BoxCollider> ground = Box("ground", {0, -0.5f, 0}, {10, 1, 10});
    Ref<SphereCollider> ball = Sphere("ball", {0, 3, 0}, 0.5f, false);
    Ref<Rigidbody> body = ball->gameObject()->AddComponent<Rigidbody>();
    world.Step(10);
    // Ten steps of 0.02 make 0.2 seconds of fall, and the ball is still in the air.
    EXPECT_NEAR(body->velocity().y, -9.81f * 0.2f, 1e-3f);
    EXPECT_TRUE(Take().empty());
    // Falling 2.5 units takes about 0.71 seconds; the 70 steps so far make 1.4, which leaves time
    // to settle.
    world.Step(60);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.01f);
    EXPECT_EQ(body->velocity().y, 0.0f);
    Events events = Take();
    Events enters;
    for (const PhysicsEvent& e : events) {
        if (e.kind == "CollisionEnter") enters.push_back(e);
    }
    // Exactly one Enter for each side, so the ball neither bounced off nor lost contact while
    // settling.
    EXPECT_EQ(enters, (Events{{"ground", "CollisionEnter", "ball"}, {"ball", "CollisionEnter", "ground"}}));
    const auto* groundRecorder = ground->GetComponent<PhysicsRecorder3D>().Get();
    const auto* ballRecorder = ball->GetComponent<PhysicsRecorder3D>().Get();
    EXPECT_TRUE(groundRecorder->lastCollisionObject == ball->gameObject());
    EXPECT_TRUE(ballRecorder->lastCollisionObject == ground->gameObject());
    // The impact speed after falling 2.5 units: about sqrt(2 g h), within a step's gain.
    const float impact = ballRecorder->enterRelativeVelocity.magnitude();
    // The square root of 2 × 9.81 × 2.5 is about 7.0, and one step adds about 0.2, hence these
    // bounds.
    EXPECT_GT(impact, 6.8f);
    EXPECT_LT(impact, 7.2f);
    // Both sides are told the same speed; only the lengths are compared, not the directions.
    EXPECT_FLOAT_EQ(impact, groundRecorder->enterRelativeVelocity.magnitude());
    EXPECT_EQ(events.back().kind, "CollisionStay") << "a resting contact stays";
}

TEST_F(Physics3DTest, ForceModesAndKinematicBodies) {
    world.SetDeltaTime(0.02);
    Ref<GameObject> go = world.Spawn("b", [](GameObject& g) { g.AddComponent<SphereCollider>(); });
    Ref<Rigidbody> body = go->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->mass = 2.0f;
    // The mass of 2 plays no part in this mode: the velocity grows by the full 1.
    body->AddForce({1, 0, 0}, ForceMode::VelocityChange);
    EXPECT_FLOAT_EQ(body->velocity().x, 1.0f) << "at once";
    // Divided by the mass: 2 / 2 adds 1.
    body->AddForce({2, 0, 0}, ForceMode::Impulse);
    EXPECT_FLOAT_EQ(body->velocity().x, 2.0f) << "f / m at once";
    body->AddForce({10, 0, 0});
    EXPECT_FLOAT_EQ(body->velocity().x, 2.0f) << "a force waits for the step";
    world.Step();
    // Force over mass times the step: 10 / 2 × 0.02 = 0.1.
    EXPECT_NEAR(body->velocity().x, 2.1f, 1e-5f);
    body->AddForce({10, 0, 0}, ForceMode::Acceleration);
    world.Step();
    // An acceleration leaves the mass out: 10 × 0.02 = 0.2. The earlier force is spent, or this
    // would be 2.4.
    EXPECT_NEAR(body->velocity().x, 2.3f, 1e-5f);

    body->SetVelocity(Vector3::zero());
    body->isKinematic = true;
    // Gravity is on and a force is added below, to show that a kinematic body yields to neither.
    body->useGravity = true;
    const Vector3 before = go->transform()->position();
    body->AddForce({100, 0, 0});
    world.Step(5);
    ExpectNear(go->transform()->position(), before, 0.0f);
    body->MovePosition({3, 0, 0});
    // The requested position is reached in one step, and exactly.
    world.Step();
    ExpectNear(go->transform()->position(), {3, 0, 0}, 0.0f);
}

TEST_F(Physics3DTest, ATransformWrittenBetweenStepsIsTheBodysPose) {
    world.SetDeltaTime(0.02);
    Ref<GameObject> go = world.Spawn("b", [](GameObject& g) { g.AddComponent<SphereCollider>(); });
    go->AddComponent<Rigidbody>();
    for (int i = 0; i < 5; ++i) {
        // Lifts the falling body back to y = 50 in a new column each time; the step then has to
        // start from there, not from where it left the body.
        go->transform()->SetPosition({static_cast<float>(i), 50, 0});
        world.Step();
        EXPECT_NEAR(go->transform()->position().x, static_cast<float>(i), 1e-5f);
        EXPECT_LT(go->transform()->position().y, 50.0f);
        EXPECT_GT(go->transform()->position().y, 49.0f);
    }
}

TEST_F(Physics3DTest, TwoDynamicBodiesSeparateHalfEach) {
    world.SetDeltaTime(0.02);
    Ref<SphereCollider> a = Sphere("a", {0, 0, 0}, 0.5f, false);
    Ref<SphereCollider> b = Sphere("b", {0.8f, 0, 0}, 0.5f, false);
    for (auto& s : {a, b}) s->gameObject()->AddComponent<Rigidbody>()->useGravity = false;
    world.Step();
    // The radii add up to 1 and the centres are 0.8 apart; the overlap of 0.2 is shared, 0.1 each,
    // within one step.
    EXPECT_NEAR(a->transform()->position().x, -0.1f, 1e-4f);
    EXPECT_NEAR(b->transform()->position().x, 0.9f, 1e-4f);
}

// ---- the character controller ----

TEST_F(Physics3DTest, AControllerStopsAtAWallAndHearsItAlone) {
    // The face is at x = 2 and the controller is to stop near 1.5, half a unit short of it.
    Ref<BoxCollider> wall = Box("wall", {2.5f, 0, 0}, {1, 4, 4});
    Box("ground", {0, -2.5f, 0}, {20, 1, 20});
    Ref<GameObject> go = world.Spawn("player", [](GameObject& g) {
        g.AddComponent<CharacterController>();
        g.AddComponent<PhysicsRecorder3D>();
    });
    Ref<CharacterController> controller = go->GetComponent<CharacterController>();
    EXPECT_EQ(controller->Move({3, 0, 0}), CollisionFlags::Sides);
    const float x = go->transform()->position().x;
    EXPECT_GE(x, 1.49f);
    EXPECT_LE(x, 1.5f);
    EXPECT_FALSE(controller->isGrounded());
    // No step has run: Move itself delivers the hit. The wall has a recorder too, and it hears
    // nothing.
    EXPECT_EQ(Take(), (Events{{"player", "ControllerHit", "wall"}})) << "only the controller's object";
    const ControllerColliderHit& hit = go->GetComponent<PhysicsRecorder3D>()->lastControllerHit;
    EXPECT_TRUE(hit.gameObject() == wall->gameObject());
    ExpectNear(hit.normal, {-1, 0, 0}, 1e-3f);
    // The length that was asked for, not the part of about 1.5 that was travelled.
    EXPECT_NEAR(hit.moveLength, 3.0f, 1e-5f);

    EXPECT_EQ(controller->Move({0, -5, 0}), CollisionFlags::Below);
    EXPECT_TRUE(controller->isGrounded());
    // The ground's top is at -2 and the controller's centre ends one unit above it, so most of the
    // 5 is cut off.
    EXPECT_NEAR(go->transform()->position().y, -1.0f, 0.01f);
    EXPECT_EQ(Take(), (Events{{"player", "ControllerHit", "ground"}}));

    // Pressing into the wall along the ground slides nowhere and ends outside both.
    EXPECT_EQ(controller->Move({1, -0.2f, 1}), CollisionFlags::Sides | CollisionFlags::Below);
    EXPECT_LE(go->transform()->position().x, 1.5f);
    // Only the parts of the move that point into the wall and the ground are lost; nearly all of
    // the 1 in z remains.
    EXPECT_GT(go->transform()->position().z, 0.9f) << "slides along the wall";
}

}  // namespace
}  // namespace eng::test
