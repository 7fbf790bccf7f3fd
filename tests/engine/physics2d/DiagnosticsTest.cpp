// The public path benchmarks take to the solver under the engine's 2D physics.
#include <box2d/box2d.h>

#include "engine/physics2d/Physics2DDiagnostics.h"
#include "tests/engine/physics2d/Physics2DFixture.h"

namespace eng::test {
namespace {

class FirstFixture : public b2RayCastCallback {
public:
    float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float fraction) override {
        fixture = f;
        return fraction;
    }
    b2Fixture* fixture = nullptr;
};

TEST_F(Physics2DTest, DiagnosticsReachTheSolverUnderTheQueries) {
    Box("wall", {4.0f, -1.0f}, {5.0f, 1.0f}, 5);
    Ref<BoxCollider2D> crate = Box("crate", {-0.5f, 10.0f}, {0.5f, 11.0f});
    crate->gameObject()->AddComponent<Rigidbody2D>();
    Physics2D::SyncTransforms();
    b2World* solver = Physics2DDiagnostics::Solver();
    ASSERT_NE(solver, nullptr);

    FirstFixture ray;
    solver->RayCast(&ray, b2Vec2(0, 0), b2Vec2(10, 0));
    ASSERT_NE(ray.fixture, nullptr);
    EXPECT_EQ(Physics2DDiagnostics::LayerOf(*ray.fixture), 5);
    b2BodyDef def;
    b2PolygonShape shape;
    shape.SetAsBox(1, 1);
    b2Fixture* foreign = solver->CreateBody(&def)->CreateFixture(&shape, 1.0f);
    EXPECT_EQ(Physics2DDiagnostics::LayerOf(*foreign), -1);
    solver->DestroyBody(foreign->GetBody());

    // A step outside the frame loop moves the falling crate's transform.
    Physics2DDiagnostics::Step(0.02f);
    EXPECT_LT(crate->transform()->position().y, 10.5f);
}

}  // namespace
}  // namespace eng::test
