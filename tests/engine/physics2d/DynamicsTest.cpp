/*
 * Runs rigidbodies through the solver at 0.02 s a step and checks where they end up, how fast they
 * move and which collision messages they send. Each test builds its scene with the fixture's Box
 * and Add, advances it with world.Step or StepUntil, then reads the transform, the rigidbody or
 * the recorded events. A plain Box has no rigidbody and serves as still ground. The expected
 * numbers are worked out by hand from the step length and a gravity of 9.81, so changing either in
 * the fixture breaks them.
 */
#include "tests/engine/physics2d/Physics2DFixture.h"

namespace eng::test {
namespace {

using Events = std::vector<PhysicsEvent>;

Ref<Rigidbody2D> Dynamic(Physics2DTest&, GameObject& go) { return go.AddComponent<Rigidbody2D>(); }

TEST_F(Physics2DTest, BodiesIntegrateGravityForcesAndImpulses) {
    Ref<BoxCollider2D> box =
        Add<BoxCollider2D>("falling", {0, 0}, [this](GameObject& go, BoxCollider2D&) { Dynamic(*this, go); });
    Ref<Rigidbody2D> body = box->attachedRigidbody();
    ASSERT_TRUE(body);
    EXPECT_FLOAT_EQ(body->mass(), 1.0f);
    world.Step();
    // Velocity is updated before position: 9.81 * 0.02 = 0.1962, and that new velocity then moves
    // the body 0.1962 * 0.02 = 0.003924 in the same step.
    EXPECT_NEAR(body->velocity().y, -0.1962f, 1e-5f);
    EXPECT_NEAR(body->position().y, -0.003924f, 1e-6f);
    EXPECT_NEAR(box->transform()->position().y, -0.003924f, 1e-6f);

    // With gravity and velocity cleared, the force is the only thing that can change the speed
    // below.
    body->SetGravityScale(0.0f);
    body->SetVelocity(Vector2::zero());
    body->SetMass(2.0f);
    body->AddForce({10, 0});
    // A force waits for the step, so the velocity still reads 0 here. The step then adds 10 / 2 *
    // 0.02 = 0.1.
    EXPECT_FLOAT_EQ(body->velocity().x, 0.0f);
    world.Step();
    EXPECT_NEAR(body->velocity().x, 0.1f, 1e-5f);
    // An impulse acts at once, with no step in between: 4 / 2 = 2 on top of the 0.1 already there.
    body->AddForce({4, 0}, ForceMode2D::Impulse);
    EXPECT_NEAR(body->velocity().x, 2.1f, 1e-5f);

    body->SetVelocity(Vector2::zero());
    // The move is carried out by the next step, which must cover the whole way at once.
    body->MovePosition({3, 4});
    world.Step();
    EXPECT_NEAR(body->position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(body->position().y, 4.0f, 1e-5f);
    EXPECT_NEAR(box->transform()->position().x, 3.0f, 1e-5f);

    body->SetDrag(1.0f);
    body->SetVelocity({2, 0});
    world.Step();
    // Drag divides the speed by 1 + 0.02 * 1 each step. Gravity is still off, so x is the only
    // motion.
    EXPECT_NEAR(body->velocity().x, 2.0f / 1.02f, 1e-5f);
}

TEST_F(Physics2DTest, KinematicBodiesIgnoreGravityAndStaticContacts) {
    Box("floor", {-5, -1}, {5, 0});
    Ref<BoxCollider2D> box = Add<BoxCollider2D>("kinematic", {0, 0.5f}, [](GameObject& go, BoxCollider2D&) {
        go.AddComponent<Rigidbody2D>()->SetIsKinematic(true);
        go.AddComponent<PhysicsRecorder>();
    });
    world.Step(10);
    // The box starts with its underside exactly on the floor, so a pull of gravity or a push out
    // of the contact would show as a change in y.
    EXPECT_FLOAT_EQ(box->transform()->position().y, 0.5f);
    EXPECT_TRUE(Take().empty());
    Ref<Rigidbody2D> body = box->attachedRigidbody();
    body->SetVelocity({1, 0});
    world.Step(10);
    // Ten steps of 0.02 s at speed 1.
    EXPECT_NEAR(box->transform()->position().x, 0.2f, 1e-4f);
    body->SetPosition({-3, 2});
    // No step runs between the two lines: the query has to see the new position by itself.
    EXPECT_EQ(Physics2D::OverlapPoint({-3, 2}), Ref<Collider2D>(box));
}

TEST_F(Physics2DTest, LandingGivesOneEnterThenStaysWithTheFloorObject) {
    Ref<BoxCollider2D> floor = Box("floor", {-5, -1}, {5, 0});
    Ref<BoxCollider2D> crate = Add<BoxCollider2D>("crate", {0, 0.7f}, [](GameObject& go, BoxCollider2D&) {
        go.AddComponent<Rigidbody2D>();
        go.AddComponent<PhysicsRecorder>();
    });
    Ref<PhysicsRecorder> recorder = crate->GetComponent<PhysicsRecorder>();
    // The crate starts 0.2 above its resting height and needs about ten steps to land. Stopping at
    // the first event leaves only the messages of the landing step in the list.
    ASSERT_TRUE(world.StepUntil([] { return !PhysicsEvents().empty(); }, 50));
    EXPECT_EQ(Take(), (Events{{"crate", "CollisionEnter", "floor"}}));
    EXPECT_EQ(recorder->lastCollisionObject, floor->gameObject());
    EXPECT_GT(recorder->lastContactCount, 0);
    EXPECT_LT(recorder->lastRelativeVelocity.y, 0.0f);
    world.Step(3);
    // One stay for each step; the floor has no recorder, so only the crate's side is listed.
    EXPECT_EQ(Take(), (Events{{"crate", "CollisionStay", "floor"},
                              {"crate", "CollisionStay", "floor"},
                              {"crate", "CollisionStay", "floor"}}));
    // Disabling the collider sends the exit straight away, without waiting for a step.
    floor->SetEnabled(false);
    EXPECT_EQ(Take(), (Events{{"crate", "CollisionExit", "floor"}}));
}

TEST_F(Physics2DTest, CrateFallsWhenItsSupportMovesAway) {
    Ref<BoxCollider2D> platform = Box("platform", {-1, -1}, {1, 0});
    Ref<BoxCollider2D> crate = Add<BoxCollider2D>(
        "crate", {0, 0.5f}, [](GameObject& go, BoxCollider2D&) { go.AddComponent<Rigidbody2D>(); });
    world.Step(100);  // long enough to fall asleep where sleeping exists
    const float rest = crate->transform()->position().y;
    EXPECT_NEAR(rest, 0.5f, 0.02f);
    // Only x changes, so the crate loses its support without being pushed. Two steps of free fall
    // are about 0.012, well beyond the 0.001 asked for.
    platform->transform()->SetPosition(Vector3(10, -0.5f, 0));
    world.Step(2);
    EXPECT_LT(crate->transform()->position().y, rest - 0.001f);
}

TEST_F(Physics2DTest, SlidingBoxLeavesTheLedgeAndRestsBelow) {
    Box("ledge", {-3, -1}, {0, 0});
    Box("floor", {-3, -6}, {10, -5});
    Ref<BoxCollider2D> box = Add<BoxCollider2D>(
        "box", {-0.2f, 0.5f}, [](GameObject& go, BoxCollider2D&) { go.AddComponent<Rigidbody2D>(); });
    box->attachedRigidbody()->SetVelocity({2, 0});
    world.Step(300);
    EXPECT_GT(box->transform()->position().x, 0.0f);
    // The floor's top is at -5 and the box is half a unit from centre to underside.
    EXPECT_NEAR(box->transform()->position().y, -4.5f, 0.05f);
    EXPECT_NEAR(box->attachedRigidbody()->velocity().magnitude(), 0.0f, 0.05f);
}

TEST_F(Physics2DTest, LayerMatrixAndGravityApplyToTheSolver) {
    Box("floor", {-5, -1}, {5, 0});
    Ref<BoxCollider2D> ghost = Add<BoxCollider2D>("ghost", {0, 0.6f}, [](GameObject& go, BoxCollider2D&) {
        go.AddComponent<Rigidbody2D>();
        go.SetLayer(9);
    });
    Ref<BoxCollider2D> crate = Add<BoxCollider2D>("crate", {3, 0.6f}, [](GameObject& go, BoxCollider2D&) {
        go.AddComponent<Rigidbody2D>();
        go.SetLayer(10);
    });
    // Only the pair of layers 0 and 9 is switched off. The floor is on layer 0, so the ghost on 9
    // falls through it while the crate on 10 lands.
    Physics2D::IgnoreLayerCollision(0, 9);
    world.Step(50);
    EXPECT_LT(ghost->transform()->position().y, -1.0f);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f);
    // A layer change is picked up by the next step.
    crate->gameObject()->SetLayer(9);
    world.Step(50);
    EXPECT_LT(crate->transform()->position().y, -1.0f);

    Physics2D::SetGravity(Vector2::zero());
    const float y = crate->transform()->position().y;
    // The crate is still falling at this point; without the reset it would drift on even with no
    // gravity.
    crate->attachedRigidbody()->SetVelocity(Vector2::zero());
    world.Step(5);
    EXPECT_FLOAT_EQ(crate->transform()->position().y, y);
}

}  // namespace
}  // namespace eng::test
