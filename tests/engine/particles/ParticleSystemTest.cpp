/*
 * Runs particle systems in a test world and checks their play state, emission, motion, collisions
 * with 2D colliders and drawing. The fixture spawns a system with its settings applied during the
 * spawn, then the tests advance fixed frames and read the particles back. Collision messages from
 * both objects go into one shared list, which has to be emptied before each use. The drawing test
 * builds its own world with rasterisation on and reads pixels from the back buffer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/testing/TestWorld.h"
#include "tests/engine/render/RenderPipelineFixture.h"

namespace eng::test {
namespace {

// Records OnParticleCollision as "<receiver>(<other>)".
std::vector<std::string>& Heard() {
    // Lives for the whole process, so entries would carry over between tests if the fixture and
    // the collision loop did not clear it.
    static std::vector<std::string> heard;
    return heard;
}
// Put on both the collider's object and the particle system's object, so the list shows who was
// told and in which order.
class ParticleHitRecorder : public MonoBehaviour {
    ENG_COMPONENT(ParticleHitRecorder, MonoBehaviour)
public:
    void OnParticleCollision(Ref<GameObject> other) override {
        Heard().push_back(name() + "(" + (other != nullptr ? other->name() : std::string("?")) + ")");
    }
};

class ParticleTest : public ::testing::Test {
protected:
    ParticleTest() { Heard().clear(); }
    // Spawns an object with a particle system and runs setup inside the spawn callback, so that
    // settings such as playOnAwake and startDelay are in place before the system starts to play. A
    // given parent is attached before the component is added.
    Ref<ParticleSystem> System(const std::string& name, const std::function<void(ParticleSystem&)>& setup,
                               Ref<Transform> parent = {}) {
        return world
            .Spawn(name,
                   [&](GameObject& go) {
                       if (parent != nullptr) go.transform()->SetParent(parent, false);
                       Ref<ParticleSystem> ps = go.AddComponent<ParticleSystem>();
                       setup(*ps);
                   })
            ->GetComponent<ParticleSystem>();
    }
    // Emits 20 particles a second from 0.5 s to 1.5 s. A particle born at the very end with a
    // lifetime of 3 s is gone by 4.5 s, which is the end of the whole play.
    static void OneShot(ParticleSystem& ps, MinMaxCurve lifetime) {
        ps.main().loop = false;
        ps.main().duration = 1.0f;
        ps.main().startDelay = 0.5f;
        ps.main().startLifetime = lifetime;
        ps.emission().rateOverTime = 20.0f;
    }
    // 1/64 has an exact binary form, so frame counts turn into times without rounding: 32 frames
    // are exactly 0.5 s.
    TestWorld world;  // 1/64 s frames
};

TEST_F(ParticleTest, ANonLoopingPlayEndsWhenItsLastParticleDies) {
    // Both curves have the same longest lifetime of 3 s, so one timeline fits the fixed and the
    // random case.
    for (const MinMaxCurve& lifetime : {MinMaxCurve(3.0f), MinMaxCurve(2.0f, 3.0f)}) {
        SCOPED_TRACE(lifetime.constantMin);
        Ref<ParticleSystem> ps = System("fx", [&](ParticleSystem& p) { OneShot(p, lifetime); });
        world.Step(32);  // 0.5 s
        EXPECT_EQ(ps->particleCount(), 0) << "nothing during the start delay";
        EXPECT_TRUE(ps->isPlaying());
        world.Step(8);  // 0.625 s: the first particles at 20 a second
        EXPECT_GT(ps->particleCount(), 0);
        // Delay plus duration are over, so emission has ended, but the system counts as playing
        // until its last particle is gone.
        world.Step(56);  // 1.5 s
        EXPECT_FALSE(ps->isEmitting());
        EXPECT_TRUE(ps->isPlaying());
        world.Step(160);  // 4.0 s
        EXPECT_TRUE(ps->IsAlive());
        // 0.5 s delay + 1 s duration + 3 s longest lifetime = 4.5 s. From here on the system has
        // to stay stopped by itself.
        world.Step(32);  // 4.5 s
        EXPECT_FALSE(ps->IsAlive());
        EXPECT_FALSE(ps->isPlaying());
        EXPECT_TRUE(ps->isStopped());
        world.Step(10);
        EXPECT_FALSE(ps->IsAlive());
        Object::Destroy(ps->gameObject());
    }
}

TEST_F(ParticleTest, ALoopingPlayIsAliveForEverAndTheDelayComesOnce) {
    // The loop setting is left alone, so this test relies on looping being the default.
    Ref<ParticleSystem> ps = System("fx", [](ParticleSystem& p) {
        p.main().duration = 1.0f;
        p.main().startDelay = 0.5f;
        p.main().startLifetime = 0.25f;
        p.emission().enabled = true;
    });
    world.StepSeconds(100.0);
    EXPECT_TRUE(ps->IsAlive());
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_GT(ps->particleCount(), 0) << "no delay between cycles";
}

TEST_F(ParticleTest, StopClearPauseAndPlay) {
    Ref<ParticleSystem> ps = System("fx", [](ParticleSystem& p) { p.main().startLifetime = 1.0f; });
    world.Step(16);
    const int live = ps->particleCount();
    ASSERT_GT(live, 0);
    // A plain Stop ends emission only. Playing and alive part ways here: the first turns false at
    // once, the second when the last particle dies.
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->IsAlive()) << "live particles finish their lives";
    world.Step(8);
    EXPECT_LE(ps->particleCount(), live) << "no new particles";
    // Together with the 8 frames above this is 68 frames, or 1.0625 s after Stop, longer than the
    // 1 s lifetime of the youngest particle.
    world.Step(60);
    EXPECT_FALSE(ps->IsAlive());

    ps->Play();
    world.Step(16);
    ASSERT_GT(ps->particleCount(), 0);
    ps->Pause();
    const float paused = ps->time();
    world.Step(8);
    EXPECT_TRUE(ps->isPaused());
    EXPECT_EQ(ps->time(), paused);
    ps->Play();
    EXPECT_FALSE(ps->isPaused());
    // A restart would put time() at about one frame, well below the paused value, so a larger
    // value shows that Play continued from where it stopped.
    world.Step();
    EXPECT_GT(ps->time(), paused) << "Play resumes a paused system";
    ps->Play();
    EXPECT_GT(ps->time(), paused) << "and leaves a playing one alone";

    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying()) << "Clear removes particles only";
    world.Step(16);
    // With this behaviour the particles go at once, so the system is dead without another step.
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleTest, AFinishedParentWithALiveChildIsAliveWithChildrenOnly) {
    Ref<ParticleSystem> parent = System("parent", [](ParticleSystem& p) {
        p.main().playOnAwake = false;
        p.main().loop = false;
    });
    Ref<ParticleSystem> child = System(
        "child", [](ParticleSystem& p) { p.main().playOnAwake = false; }, parent->transform());
    // Both systems have playOnAwake off, so the child can only be playing because the call on its
    // parent passed it on.
    parent->Play();
    EXPECT_TRUE(child->isPlaying()) << "Play reaches the children";
    // The false limits Stop to the parent. The child keeps looping, so IsAlive() with its default
    // of including children stays true while IsAlive(false) looks at the parent alone.
    parent->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(parent->IsAlive());
    EXPECT_FALSE(parent->IsAlive(false));
    parent->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(parent->IsAlive());
}

TEST_F(ParticleTest, EmissionOffAndTimeScaleZeroEmitNothing) {
    // A system without emission still plays; it just never gets a particle.
    Ref<ParticleSystem> off = System("off", [](ParticleSystem& p) { p.emission().enabled = false; });
    world.Step(64);
    EXPECT_EQ(off->particleCount(), 0);
    EXPECT_TRUE(off->isPlaying());

    Ref<ParticleSystem> ps = System("fx", [](ParticleSystem&) {});
    world.Step(16);
    // Count and position are taken after 16 frames at normal speed. Reading particle(0) needs at
    // least one live particle by then.
    const int count = ps->particleCount();
    const Vector3 first = ps->particle(0).position;
    world.SetTimeScale(0.0f);
    world.Step(32);
    EXPECT_EQ(ps->particleCount(), count);
    EXPECT_EQ(ps->particle(0).position, first) << "nothing moves at time scale 0";
    // The setting is changed on a running system and must take effect without a new Play.
    ps->main().useUnscaledTime = true;
    world.Step(16);
    EXPECT_GT(ps->particleCount(), count) << "unscaled time runs on";
}

TEST_F(ParticleTest, CurvesAndTheSystemsOwnGenerator) {
    Ref<ParticleSystem> ps = System("fx", [](ParticleSystem& p) { p.main().playOnAwake = false; });
    // A pair of constants selects the random mode, and the larger one is the upper bound.
    // Assigning a single float further down switches the mode back to Constant.
    ps->main().startDelay = MinMaxCurve(0.2f, 0.7f);
    EXPECT_EQ(ps->main().startDelay.mode, ParticleSystemCurveMode::TwoConstants);
    EXPECT_FLOAT_EQ(ps->main().startDelay.LargestValue(), 0.7f);
    ps->main().startDelay = 1.2f;
    EXPECT_EQ(ps->main().startDelay.mode, ParticleSystemCurveMode::Constant);
    EXPECT_FLOAT_EQ(ps->main().startDelay.constantMax, 1.2f);
    EXPECT_FLOAT_EQ(ps->main().startDelay.constant(), 1.2f);
    MinMaxCurve curve;
    curve.mode = ParticleSystemCurveMode::Curve;
    // The curve rises from 1 to 4 and the multiplier halves it: the largest value is 4 * 0.5 = 2,
    // and at the middle 2.5 * 0.5 = 1.25.
    curve.curve = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 4.0f);
    curve.curveMultiplier = 0.5f;
    EXPECT_FLOAT_EQ(curve.LargestValue(), 2.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 1.25f);

    // Random start values never move the game's sequence.
    ps->main().startDelay = 0.0f;
    ps->main().startSpeed = MinMaxCurve(1.0f, 9.0f);
    // Seeds the game's global generator and keeps its state. Random start speeds must come from
    // the system's own generator, so this state has to be the same after the run.
    Random::InitState(7);
    const Random::State before = Random::state();
    ps->Play();
    // Half a second is enough only because the start delay went back from 1.2 s to 0.
    world.Step(32);
    ASSERT_GT(ps->particleCount(), 1);
    EXPECT_TRUE(Random::state() == before);
    // Shows that random speeds really were drawn; without that, the unchanged state above would
    // prove nothing.
    EXPECT_NE(ps->particle(0).velocity.x, ps->particle(1).velocity.x);
}

TEST_F(ParticleTest, DeathsKeepTheSurvivorsInOrderWithTheirOwnValues) {
    Ref<ParticleSystem> ps = System("fx", [](ParticleSystem& p) {
        p.main().playOnAwake = false;
        p.main().startLifetime = MinMaxCurve(0.1f, 1.0f);
        p.main().startSpeed = MinMaxCurve(1.0f, 5.0f);
        p.main().startSize = MinMaxCurve(0.5f, 2.0f);
        p.shape().enabled = false;
    });
    // Emit creates particles directly, without Play, so no later births disturb the comparison.
    ps->Emit(40);
    // Copies of the newborn particles, kept to compare with the survivors after the step.
    std::vector<ParticleSystem::Particle> born;
    for (int i = 0; i < ps->particleCount(); ++i) born.push_back(ps->particle(i));
    world.Step(32);  // 0.5 s: about half die, here and there in the list
    const float t = 0.5f;
    std::vector<ParticleSystem::Particle> expected;
    for (const ParticleSystem::Particle& p : born) {
        // Filtering in list order gives the order the system must keep. The margin keeps a
        // lifetime that ends right at t from counting as a survivor.
        if (p.startLifetime > t + 1e-3f) expected.push_back(p);
    }
    // Guards the test itself: more than 5 particles must survive and more than 5 must die,
    // otherwise the removal would hardly be exercised.
    ASSERT_GT(expected.size(), 5u);
    ASSERT_LT(expected.size(), born.size() - 5);
    ASSERT_EQ(ps->particleCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < ps->particleCount(); ++i) {
        SCOPED_TRACE(i);
        const ParticleSystem::Particle now = ps->particle(i);
        // Matching by index demands a stable removal; filling a gap with the last particle would
        // put wrong values here. It also catches per-particle data that is not moved along with
        // its particle.
        const ParticleSystem::Particle& was = expected[static_cast<std::size_t>(i)];
        EXPECT_EQ(now.startLifetime, was.startLifetime);
        EXPECT_NEAR(now.remainingLifetime, was.startLifetime - t, 1e-4f);
        EXPECT_EQ(now.size, was.size);
        EXPECT_EQ(now.velocity, was.velocity);
        // Without a shape the particles start at the origin and keep their velocity, so the
        // position is simply velocity times age.
        EXPECT_NEAR(now.position.x, was.velocity.x * t, 1e-4f);
    }
}

TEST_F(ParticleTest, ParticlesTurnedOutOfThePlaneMoveInDepth) {
    // World space on an object turned about y: +x emission runs along -z, with gravity falling in y.
    Ref<ParticleSystem> ps = System("fx", [](ParticleSystem& p) {
        p.main().playOnAwake = false;
        p.main().simulationSpace = ParticleSystemSimulationSpace::World;
        p.main().startSpeed = 2.0f;
        p.main().gravityModifier = 1.0f;
        p.shape().enabled = false;
    });
    // The turn is made before Emit, since it decides the direction in which the particle is born.
    ps->transform()->SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    ps->Emit(1);
    world.Step(64);
    const ParticleSystem::Particle p = ps->particle(0);
    // Speed 2 for 64 frames, or 1 s, gives 2 units along -z. The bound on y is loose because the
    // drop depends on gravity and on how the motion is integrated.
    EXPECT_NEAR(p.position.z, -2.0f, 1e-3f);
    EXPECT_NEAR(p.position.x, 0.0f, 1e-4f);
    EXPECT_LT(p.position.y, -4.0f) << "gravity still pulls";
}

// ---- collisions against the 2D world ----

struct CollisionCase {
    const char* name;
    bool trigger;
    // Puts the box on layer 9, which the system's collision mask leaves out.
    bool otherLayer;
    bool messages;
    // Expected outcome: only a solid collider on an accepted layer, with messages switched on, is
    // reported.
    bool heard;
};

TEST_F(ParticleTest, AParticleMeetingA2DColliderTellsBothObjectsOnce) {
    for (const CollisionCase& c : {CollisionCase{"solid", false, false, true, true},
                                   CollisionCase{"trigger", true, false, true, false},
                                   CollisionCase{"masked", false, true, true, false},
                                   CollisionCase{"quiet", false, false, false, false}}) {
        SCOPED_TRACE(c.name);
        Heard().clear();
        Ref<GameObject> box = world.Spawn("box", [&](GameObject& go) {
            go.transform()->SetPosition({3.5f, 0, 0});
            go.AddComponent<BoxCollider2D>()->SetIsTrigger(c.trigger);
            if (c.otherLayer) go.SetLayer(9);
            go.AddComponent<ParticleHitRecorder>();
        });
        Ref<ParticleSystem> ps = System("fx", [&](ParticleSystem& p) {
            // At speed 10 the particle would travel 6.25 units in the 40 frames, so it reaches the
            // box at x = 3.5 well before the end.
            p.main().startSpeed = 10.0f;
            p.main().loop = false;
            p.emission().rateOverTime = 0.0f;
            // A single burst of one particle at time 0 with the steady rate at 0, so the list can
            // be compared as a whole.
            p.emission().bursts = {{0.0f, 1}};
            p.shape().enabled = false;
            p.collision().enabled = true;
            // Accepts all layers except 9.
            p.collision().collidesWith = ~(1 << 9);
            p.collision().sendCollisionMessages = c.messages;
        });
        ps->gameObject()->AddComponent<ParticleHitRecorder>();
        world.Step(40);
        if (c.heard) {
            // The collider's object is told first, then the system's, and each exactly once
            // although the particle lives on after the bounce.
            EXPECT_EQ(Heard(), (std::vector<std::string>{"box(fx)", "fx(box)"}));
            ASSERT_EQ(ps->particleCount(), 1);
            EXPECT_LT(ps->particle(0).velocity.x, 0.0f) << "it bounced";
        } else {
            EXPECT_TRUE(Heard().empty());
        }
        // Removed at once, because the next case spawns its own box and system at the same places
        // in the same world.
        Object::DestroyImmediate(box);
        Object::DestroyImmediate(ps->gameObject());
    }
}

// ---- drawing ----

TEST(ParticleDrawing, ParticlesDrawAsQuadsSortedLikeAnyRenderer) {
    // The two orders lie on either side of the sprite's default order, so the quad must be drawn
    // once in front of the sprite and once behind it.
    for (const int order : {5, -5}) {
        SCOPED_TRACE(order);
        TestWorld local;
        // Needed because the test reads real pixels.
        local.EnableRasterisation();
        Ref<GameObject> eye = local.Spawn("Camera");
        eye->transform()->SetPosition(Vector3(0.0f, 0.0f, -10.0f));
        eye->AddComponent<Camera>()->SetBackgroundColor(Color::black());
        local.Spawn("Back")->AddComponent<SpriteRenderer>()->SetSprite(
            SolidSprite(Color32(0, 0, 255, 255), 2, 2, Vector2(0.5f, 0.5f), 2.0f));
        Ref<GameObject> fx = local.Spawn("fx", [](GameObject& go) {
            Ref<ParticleSystem> ps = go.AddComponent<ParticleSystem>();
            ps->main().startSpeed = 0.0f;
            ps->main().startColor = Color::red();
            ps->main().startSize = 0.25f;
            ps->emission().rateOverTime = 0.0f;
            ps->emission().bursts = {{0.0f, 1}};
            ps->shape().enabled = false;
        });
        Ref<ParticleSystemRenderer> renderer = fx->AddComponent<ParticleSystemRenderer>();
        renderer->SetSortingOrder(order);
        // Visibility is known only after a frame has been drawn, so it starts out false.
        EXPECT_FALSE(renderer->isVisible());
        local.Step(3);
        EXPECT_TRUE(renderer->isVisible());
        EXPECT_NEAR(renderer->bounds().size().x, 0.25f, 1e-5f);
        // The quad and the sprite both sit at the origin, straight ahead of the camera, and
        // overlap at this pixel, so its colour tells which one was drawn last.
        const Color32 pixel = RenderSystem::backBuffer()->GetPixel(320, 180);
        EXPECT_EQ(pixel, order > 0 ? Color32(255, 0, 0, 255) : Color32(0, 0, 255, 255));
        // Eight pixels to the side the small quad has ended but the sprite has not, so this pixel
        // is blue for both orders and bounds the drawn size of the particle.
        EXPECT_EQ(RenderSystem::backBuffer()->GetPixel(320 + 8, 180), Color32(0, 0, 255, 255));
    }
}

}  // namespace
}  // namespace eng::test
