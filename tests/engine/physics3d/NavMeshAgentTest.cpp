/*
 * Checks an agent that walks in straight lines over box-shaped areas: its pace, its turning, what
 * makes it stand still and how its paths are rated. The tests set a destination or ask for a path,
 * step the world and read the transform. Their numbers take 64 steps as one second.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/physics3d/NavMeshAgent.h"
#include "engine/physics3d/NavMeshArea.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

// An agent at the origin of a 20 × 20 area.
class AgentWorld : public ::testing::Test {
protected:
    AgentWorld() {
        // Centre and size, so the area reaches from -10 to 10 in x and z.
        NavMeshArea::Add(Bounds(Vector3::zero(), Vector3(20, 1, 20)));
        agent = world.Spawn("agent", [](GameObject& go) { go.AddComponent<NavMeshAgent>(); })
                    ->GetComponent<NavMeshAgent>();
    }
    TestWorld world;
    Ref<NavMeshAgent> agent;
};

TEST_F(AgentWorld, WalksStraightAtItsSpeedAndArrivesWithoutOvershoot) {
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FLOAT_EQ(agent->remainingDistance(), 5.0f);
    world.Step(64);
    // One second at 3.5 units a second, which leaves 1.5 of the 5.
    EXPECT_NEAR(agent->transform()->position().x, 3.5f, 0.01f);
    EXPECT_NEAR(agent->remainingDistance(), 1.5f, 0.01f);
    float furthest = 0.0f;
    // Looks after every step, since an overshoot that was corrected later would not show at the
    // end.
    for (int i = 0; i < 64; ++i) {
        world.Step();
        furthest = std::max(furthest, agent->transform()->position().x);
    }
    EXPECT_FLOAT_EQ(furthest, 5.0f) << "never past the destination";
    EXPECT_EQ(agent->transform()->position(), Vector3(5, 0, 0));
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
}

TEST_F(AgentWorld, TurnsTowardItsMotionAtItsAngularSpeed) {
    agent->SetDestination({0, 0, -8});  // straight behind: a half turn
    world.Step();
    const float turned = Quaternion::Angle(Quaternion::identity(), agent->transform()->rotation());
    EXPECT_NEAR(turned, 120.0f / 64.0f, 0.01f);
    // A half turn at 120 degrees a second takes 96 steps, so 128 leave some to spare.
    world.Step(64 * 2);
    EXPECT_NEAR(Quaternion::Angle(agent->transform()->rotation(), Quaternion::LookRotation({0, 0, -1})), 0.0f,
                0.05f);
}

TEST_F(AgentWorld, StopsWithinTheStoppingDistanceAndHoldsWhenStopped) {
    agent->stoppingDistance = 1.0f;
    agent->SetDestination({3, 0, 0});
    world.Step(128);
    // Three units less the stopping distance of one.
    EXPECT_NEAR(agent->transform()->position().x, 2.0f, 1e-4f);

    // Takes away that reason for standing at 2, so that the stopped flag has to hold the agent.
    agent->stoppingDistance = 0.0f;
    agent->SetIsStopped(true);
    world.Step(16);
    EXPECT_NEAR(agent->transform()->position().x, 2.0f, 1e-4f) << "held still";
    agent->SetIsStopped(false);
    // Disabled before another step runs, so the lifted stop gets no chance to move it.
    agent->SetEnabled(false);
    world.Step(16);
    EXPECT_NEAR(agent->transform()->position().x, 2.0f, 1e-4f) << "a disabled agent does not move";
}

TEST_F(AgentWorld, PathsAreCompletePartialOrInvalid) {
    // Covers 35 to 45 in x, with a gap between it and the first area.
    NavMeshArea::Add(Bounds(Vector3(40, 0, 0), Vector3(10, 1, 10)));
    NavMeshPath path;
    EXPECT_TRUE(agent->CalculatePath({40, 0, 2}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete) << "a target on another area";
    EXPECT_EQ(path.corners, (std::vector<Vector3>{{0, 0, 0}, {40, 0, 2}}));

    // Lies on neither area. The other area's edge at 45 is closer, yet the path ends on the
    // agent's own.
    EXPECT_TRUE(agent->CalculatePath({50, 0, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    EXPECT_EQ(path.corners.back(), Vector3(10, 0, 0)) << "the nearest point of the agent's area";

    agent->transform()->SetPosition({100, 0, 100});
    EXPECT_FALSE(agent->CalculatePath({0, 0, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    // The corners of the previous answer are cleared, not left in the path.
    EXPECT_TRUE(path.corners.empty());
    EXPECT_FALSE(agent->SetDestination({0, 0, 0}));
    EXPECT_FALSE(agent->hasPath());
}

}  // namespace
}  // namespace eng::test
