/*
 * Drives a path-following enemy frame by frame and checks its velocity, its current waypoint, its
 * animator flag and the frames in which it asks for paths. Several tests step once so that the
 * enemy has started and then feed it a finished path through OnPathComplete, while the last one
 * lets a pathfinder plan the way around a wall. The fixture ties frames, physics steps and seconds
 * together, so the expected values can be worked out exactly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/services/pathfinding/Pathfinder.h"
#include "engine/services/pathfinding/Seeker.h"
#include "engine/testing/TestWorld.h"
#include "game/components/ChasingEnemy.h"
#include "game/components/ComponentTexts.h"

namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using eng::Vector3;
using game::ChasingEnemy;
using game::ComponentTexts;

constexpr int kEnemyLayer = 9;
constexpr int kPlayerLayer = 10;
constexpr int kWallLayer = 11;

/// The chasing enemy, counting its requests and the paths delivered to it.
class CountingChaser : public ChasingEnemy {
    ENG_COMPONENT(CountingChaser, ChasingEnemy)
public:
    std::vector<int> requestFrames;
    std::vector<int> deliveryFrames;
    // The frame is noted before the base class acts, so a request counts whether or not a path
    // ever comes back.
    void RequestPath() override {
        requestFrames.push_back(eng::Time::frameCount());
        ChasingEnemy::RequestPath();
    }
    // Failed paths are counted as well, because the frame is noted before the base class looks at
    // the error flag. Paths fed in by a test pass through here too.
    void OnPathComplete(std::shared_ptr<const eng::Path> p) override {
        deliveryFrames.push_back(eng::Time::frameCount());
        ChasingEnemy::OnPathComplete(std::move(p));
    }
};

// Builds a finished path by hand. It is shared as const, so a test can later compare the enemy's
// path pointer with the one it handed over.
std::shared_ptr<const eng::Path> PathOf(std::vector<Vector3> points, bool error = false) {
    auto path = std::make_shared<eng::Path>();
    path->error = error;
    path->vectorPath = std::move(points);
    return path;
}

// One physics step of 0.02 s per frame. Without a pathfinder every request comes back flagged as an
// error, so a path handed to the enemy stays its path.
class ChasingEnemyTest : public ::testing::Test {
protected:
    ChasingEnemyTest() {
        world.SetDeltaTime(0.02);
        world.LockPhysicsToFrames(true);
        // The fixed step is also a factor of the push, so changing it changes the velocities the
        // tests expect, not only the timing.
        eng::Time::SetFixedDeltaTime(0.02f);
    }

    // The two flags leave out the seeker or the body for the test of missing parts. Gravity is
    // off, so the measured velocity comes from the push alone.
    Ref<CountingChaser> SpawnEnemy(Vector3 at, bool withSeeker = true, bool withBody = true) {
        const Ref<GameObject> go = world.Spawn("Chaser", [&](GameObject& o) {
            o.SetLayer(kEnemyLayer);
            o.transform()->SetPosition(at);
            o.AddComponent<eng::BoxCollider2D>()->SetSize({0.5f, 0.5f});
            if (withBody) o.AddComponent<eng::Rigidbody2D>()->SetGravityScale(0.0f);
            if (withSeeker) o.AddComponent<eng::Seeker>();
            const auto chaser = o.AddComponent<CountingChaser>();
            chaser->useVelocity = true;
            // The wall layer belongs in the mask so that a wall can stop the sight ray. The
            // enemy's own layer is left out, which keeps the ray from hitting its own collider.
            chaser->sightMask = (1 << kPlayerLayer) | (1 << kWallLayer);
            // The animator sits on a child object, and its controller needs the chasing parameter,
            // which is what Chasing() reads back.
            const Ref<GameObject> model = GameObject::Create("Model");
            model->transform()->SetParent(o.transform(), false);
            auto controller = std::make_shared<eng::AnimatorController>("Chaser");
            controller->AddParameter(std::string(ComponentTexts::kChasingParameter),
                                     eng::AnimatorControllerParameterType::Bool);
            model->AddComponent<eng::Animator>()->SetRuntimeAnimatorController(controller);
        });
        return go->GetComponent<CountingChaser>();
    }
    // The enemy finds its target by the tag, while its sight ray needs the layer and the collider.
    Ref<GameObject> SpawnPlayer(Vector3 at) {
        return world.Spawn("Player", [&](GameObject& o) {
            o.SetTag(std::string(ComponentTexts::kTargetTag));
            o.SetLayer(kPlayerLayer);
            o.transform()->SetPosition(at);
            o.AddComponent<eng::BoxCollider2D>()->SetSize({0.5f, 0.5f});
        });
    }
    static bool Chasing(const Ref<CountingChaser>& enemy) {
        return enemy->gameObject()->GetComponentInChildren<eng::Animator>()->GetBool(
            ComponentTexts::kChasingParameter);
    }
    static Vector2 Velocity(const Ref<CountingChaser>& enemy) { return enemy->body->velocity(); }

    eng::test::TestWorld world;
};

TEST_F(ChasingEnemyTest, EachStepPushesTowardsTheCurrentPointWithSpeedTimesTheFixedStep) {
    SpawnPlayer({20.0f, 0.0f, 0.0f});
    const Ref<CountingChaser> enemy = SpawnEnemy({0.0f, 0.0f, 0.0f});
    world.Step();
    // The first point is 5 units away in the direction (0.6, 0.8). A push of length 2 therefore
    // splits into 1.2 and 1.6, and 2 over a fixed step of 0.02 s corresponds to a speed of 100.
    // The player stands 20 units off, too far to be seen and stop the push.
    enemy->OnPathComplete(PathOf({{3.0f, 4.0f, 0.0f}, {20.0f, 0.0f, 0.0f}}));
    world.Step();
    const Vector2 v = Velocity(enemy);
    EXPECT_NEAR(v.magnitude(), 2.0f, 1e-5f);
    EXPECT_NEAR(v.x, 1.2f, 1e-5f);
    EXPECT_NEAR(v.y, 1.6f, 1e-5f);
    EXPECT_TRUE(Chasing(enemy));
    EXPECT_EQ(enemy->waypointIndex, 0);

    // speedFactor scales the push; force mode adds the push as a force instead.
    enemy->speedFactor = 0.5f;
    world.Step();
    EXPECT_NEAR(Velocity(enemy).magnitude(), 1.0f, 1e-3f);
    enemy->useVelocity = false;
    // The old velocity is cleared so that only the impulse is measured. Its size is 2 * 0.5 = 1,
    // which the physics divides by the mass.
    enemy->body->SetVelocity(Vector2::zero());
    enemy->forceMode = eng::ForceMode2D::Impulse;
    world.Step();
    EXPECT_NEAR(Velocity(enemy).magnitude(), 1.0f / enemy->body->mass(), 1e-3f);
}

TEST_F(ChasingEnemyTest, APointCloserThanTheReachDistanceCountsAsPassedAndTheEndStopsTheEnemy) {
    SpawnPlayer({20.0f, 0.0f, 0.0f});
    const Ref<CountingChaser> enemy = SpawnEnemy({0.0f, 0.0f, 0.0f});
    world.Step();
    // The first point, 1 unit away, is within the reach distance and is skipped in one step. The
    // second, about 5 away, is not, so the index stays at 1 and the push goes on.
    enemy->OnPathComplete(PathOf({{1.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}}));
    world.Step();
    EXPECT_EQ(enemy->waypointIndex, 1);
    world.Step();
    EXPECT_EQ(enemy->waypointIndex, 1);
    EXPECT_GT(Velocity(enemy).x, 0.0f);

    // An empty path goes straight to the end: stopped, and the end handled once.
    enemy->OnPathComplete(PathOf({}));
    EXPECT_EQ(enemy->waypointIndex, 0);
    world.Step();
    EXPECT_EQ(Velocity(enemy), Vector2::zero());
    EXPECT_TRUE(enemy->pathEnded);
    EXPECT_FALSE(Chasing(enemy));

    // A path flagged as failed changes nothing; a new one restarts at its first point.
    const std::shared_ptr<const eng::Path> kept = PathOf({{10.0f, 0.0f, 0.0f}, {12.0f, 0.0f, 0.0f}});
    enemy->OnPathComplete(kept);
    // Moved on by hand, so that a failed path that wrongly restarted the walk would show as index
    // 0.
    enemy->waypointIndex = 1;
    enemy->OnPathComplete(PathOf({{-5.0f, 0.0f, 0.0f}}, true));
    EXPECT_EQ(enemy->path, kept);
    EXPECT_EQ(enemy->waypointIndex, 1);
    world.Step();
    // The flag set by the empty path has to be cleared again by the good path that followed it.
    EXPECT_FALSE(enemy->pathEnded);
    EXPECT_GT(Velocity(enemy).x, 0.0f);
    // The new point lies behind the enemy, so the velocity changes sign only if the new path is
    // really followed from its first point.
    enemy->OnPathComplete(PathOf({{-5.0f, 0.0f, 0.0f}}));
    EXPECT_EQ(enemy->waypointIndex, 0);
    world.Step();
    EXPECT_LT(Velocity(enemy).x, 0.0f);
}

TEST_F(ChasingEnemyTest, ATargetInCloseSightStopsThePush) {
    struct Case {
        const char* name;
        float distance;
        bool wallBetween;
        bool pushes;
    };
    const Case cases[] = {
        {"exactly the sight distance: no ray", 2.0f, false, true},
        {"closer with nothing between: seen", 1.5f, false, false},
        {"closer behind a wall: not seen", 1.5f, true, true},
    };
    // Each case is played 20 units above the last. Players and walls of earlier cases stay in the
    // world and must not come near the next sight ray.
    float y = 0.0f;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Ref<GameObject> player = SpawnPlayer({row.distance, y, 0.0f});
        if (row.wallBetween) {
            world.Spawn("Wall", [&](GameObject& o) {
                o.SetLayer(kWallLayer);
                // The wall covers x 0.65 to 0.85, which lies between the enemy at 0 and the player
                // at 1.5 without touching either collider.
                o.transform()->SetPosition({0.75f, y, 0.0f});
                o.AddComponent<eng::BoxCollider2D>()->SetSize({0.2f, 0.5f});
            });
        }
        const Ref<CountingChaser> enemy = SpawnEnemy({0.0f, y, 0.0f});
        // Set directly, because from the second case on several objects carry the target tag and a
        // search could pick the wrong one.
        enemy->target = player->transform();
        world.Step();
        // The enemy had no path in the first step and has not moved, so the distance of the case
        // is still exact. The point lies straight above, far enough away not to count as reached.
        enemy->OnPathComplete(PathOf({{0.0f, y + 10.0f, 0.0f}}));
        world.Step();
        EXPECT_EQ(enemy->targetInSight, !row.pushes);
        EXPECT_EQ(Chasing(enemy), row.pushes);
        EXPECT_NEAR(Velocity(enemy).magnitude(), row.pushes ? 2.0f : 0.0f, 1e-5f);
        y += 20.0f;
    }
}

TEST_F(ChasingEnemyTest, FacingTheTargetTurnsAboutTheViewAxis) {
    SpawnPlayer({-3.0f, 3.0f, 0.0f});
    const Ref<CountingChaser> enemy = SpawnEnemy({0.0f, 0.0f, 0.0f});
    enemy->faceTarget = true;
    world.Step(2);
    // The direction (-3, 3) points up and to the left, which is 135 degrees from the x axis.
    EXPECT_NEAR(enemy->transform()->eulerAngles().z, 135.0f, 1e-3f);
}

TEST_F(ChasingEnemyTest, StartRequestsTwiceThenTheRoutineOnceEveryRepathInterval) {
    SpawnPlayer({5.0f, 0.0f, 0.0f});
    const Ref<CountingChaser> enemy = SpawnEnemy({0.0f, 0.0f, 0.0f});
    // Set after the spawn but before the first step, which is when Start runs and launches the
    // routine.
    enemy->repathRate = 2.0f;
    world.Step();
    const int start = eng::Time::frameCount();
    ASSERT_EQ(enemy->requestFrames, (std::vector<int>{start, start}));
    world.Step();
    // The second request silenced the first.
    EXPECT_EQ(enemy->deliveryFrames, (std::vector<int>{start + 1}));
    world.Step(100);  // two more seconds: one request every 25 frames of 0.02 s
    // The first two entries are Start's own requests. The enemy has now run to frame start + 101,
    // so the next routine request, at start + 125, is not due yet.
    EXPECT_EQ(enemy->requestFrames,
              (std::vector<int>{start, start, start + 25, start + 50, start + 75, start + 100}));
}

TEST_F(ChasingEnemyTest, DeactivationStopsTheRequestsForGood) {
    SpawnPlayer({5.0f, 0.0f, 0.0f});
    const Ref<CountingChaser> enemy = SpawnEnemy({0.0f, 0.0f, 0.0f});
    // A rate below zero asks in every frame, so a routine that survived the deactivation would
    // show up at once in the 30 frames below.
    enemy->repathRate = -1.0f;
    world.Step(3);
    const std::size_t before = enemy->requestFrames.size();
    enemy->gameObject()->SetActive(false);
    world.Step(3);
    enemy->gameObject()->SetActive(true);
    world.Step(30);
    EXPECT_EQ(enemy->requestFrames.size(), before) << "only Start starts the routine";
}

TEST_F(ChasingEnemyTest, RepathRatesOfZeroAndBelowZero) {
    SpawnPlayer({5.0f, 0.0f, 0.0f});
    const Ref<CountingChaser> never = SpawnEnemy({0.0f, 0.0f, 0.0f});
    never->repathRate = 0.0f;
    const Ref<CountingChaser> always = SpawnEnemy({0.0f, 5.0f, 0.0f});
    always->repathRate = -1.0f;
    world.Step(11);
    // A rate of zero leaves only the two requests made by Start. A negative one adds a request in
    // each of the 10 frames after the first: 2 + 10 = 12.
    EXPECT_EQ(never->requestFrames.size(), 2u);
    EXPECT_EQ(always->requestFrames.size(), 12u);
}

TEST_F(ChasingEnemyTest, WithoutATaggedTargetNothingIsRequestedAndEachStepLooksAgain) {
    const Ref<CountingChaser> enemy = SpawnEnemy({0.0f, 0.0f, 0.0f});
    world.Step(3);
    EXPECT_TRUE(enemy->requestFrames.empty());
    EXPECT_EQ(enemy->target, nullptr);
    // A player who arrives late becomes the target in the next step, but no path is ever asked
    // for, so the enemy stays where it is.
    const Ref<GameObject> player = SpawnPlayer({4.0f, 0.0f, 0.0f});
    world.Step();
    EXPECT_EQ(enemy->target, player->transform());
    world.Step(60);
    // Only Start starts the requests.
    EXPECT_TRUE(enemy->requestFrames.empty());
    EXPECT_EQ(Velocity(enemy), Vector2::zero());
}

TEST_F(ChasingEnemyTest, WithoutASeekerOrABodyItLogsOnceAndStaysStill) {
    SpawnPlayer({5.0f, 0.0f, 0.0f});
    world.log().Expect(eng::LogType::Error, std::string(ComponentTexts::kChasingMissingPartsError) + "Chaser",
                       2);
    for (const bool seeker : {false, true}) {
        SCOPED_TRACE(seeker ? "no body" : "no seeker");
        // Exactly one part is missing in each pass: the seeker in the first, the body in the
        // second. The second enemy stands 10 units higher, away from the first.
        const Ref<CountingChaser> enemy = SpawnEnemy({0.0f, seeker ? 10.0f : 0.0f, 0.0f}, seeker, !seeker);
        world.Step();
        enemy->OnPathComplete(PathOf({{10.0f, 0.0f, 0.0f}}));
        world.Step(5);
        EXPECT_TRUE(enemy->requestFrames.empty());
        EXPECT_EQ(enemy->waypointIndex, 0);
        // The count runs on through the loop: 1 after the first enemy, 2 after the second. Six
        // steps each add no further errors.
        EXPECT_EQ(world.log().Count(eng::LogType::Error), seeker ? 2 : 1);
    }
}

TEST_F(ChasingEnemyTest, ItWalksAPathFromThePathfinderAroundAWall) {
    // A wall at x 0 from below the graph (which covers -5..5) up to y 1, between the enemy and the player.
    world.Spawn("Wall", [](GameObject& o) {
        o.SetLayer(kWallLayer);
        // Centre -2.25 and height 6.5 give a wall from y -5.5 to 1, which leaves only the way over
        // the top.
        o.transform()->SetPosition({0.0f, -2.25f, 0.0f});
        o.AddComponent<eng::BoxCollider2D>()->SetSize({0.5f, 6.5f});
    });
    world.Spawn("A*", [](GameObject& o) {
        eng::GridGraph graph;
        graph.width = 11;
        graph.depth = 11;
        graph.obstacleMask = 1 << kWallLayer;
        o.AddComponent<eng::Pathfinder>()->graphs.push_back(graph);
    });
    SpawnPlayer({4.0f, -2.0f, 0.0f});
    const Ref<CountingChaser> enemy = SpawnEnemy({-4.0f, -2.0f, 0.0f});
    // A small reach distance keeps the enemy from cutting the corner at the wall. At speed 200 it
    // covers 200 * 0.02 * 0.02 = 0.08 units a frame, too little to jump across that radius.
    enemy->waypointReachDistance = 0.3f;
    enemy->speed = 200.0f;
    // One step to start and send the requests, one more for the path to be delivered.
    world.Step(2);
    ASSERT_NE(enemy->path, nullptr);
    EXPECT_FALSE(enemy->path->error);
    float highest = -10.0f;
    // Sight ends the walk, because it also stops the push. The limit of 400 frames keeps a stuck
    // enemy from looping forever.
    for (int i = 0; i < 400 && !enemy->targetInSight; ++i) {
        world.Step();
        highest = std::max(highest, enemy->transform()->position().y);
    }
    EXPECT_TRUE(enemy->targetInSight);
    EXPECT_GT(highest, 1.0f) << "went over the wall's top";
    EXPECT_GT(enemy->transform()->position().x, 1.0f);
}

}  // namespace
