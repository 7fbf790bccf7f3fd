/*
 * Tests objects that switch themselves off after a set life time so a pool can reuse them, and the
 * bounds component that measures an object through a chosen collider or renderer. The timing tests
 * count frames of a fixed length and check the active flag around the moment the time runs out.
 * The bounds tests build objects with different components, let Reset choose a source or set one
 * by hand, then read the bounds or the error.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics3d/Colliders.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/TestWorld.h"
#include "foundation/debug/Physics3DQueries.h"
#include "foundation/pools/PoolableObject.h"

namespace {

using eng::Bounds;
using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using eng::Vector3;
using eng::test::TestWorld;
using foundation::PoolableObject;
using foundation::WaysToDetermineBounds;

// Four frames a second, so 2 s is 8 frames.
class PoolableObjectTest : public ::testing::Test {
protected:
    // A quarter second is exact in binary, so eight frames add up to 2 s with no rounding that
    // could shift the last frame.
    PoolableObjectTest() { world.SetDeltaTime(0.25); }

    Ref<PoolableObject> SpawnProjectile(float lifeTime) {
        return world
            .Spawn("Projectile",
                   [lifeTime](GameObject& go) {
                       // The collider must be added before Reset, which picks the source of the
                       // bounds from the components already present.
                       go.AddComponent<eng::BoxCollider2D>()->SetSize(Vector2(1.0f, 0.5f));
                       const Ref<PoolableObject> poolable = go.AddComponent<PoolableObject>();
                       poolable->Reset();
                       poolable->LifeTime = lifeTime;
                   })
            ->GetComponent<PoolableObject>();
    }

    TestWorld world;
};

TEST_F(PoolableObjectTest, DeactivatesItselfLifeTimeAfterEachActivation) {
    const Ref<PoolableObject> projectile = SpawnProjectile(2.0f);
    for (int activation = 0; activation < 2; ++activation) {
        SCOPED_TRACE(activation);
        // Seven frames make 1.75 s, so the object is still active; the eighth reaches 2 s and
        // switches it off. The second pass shows that reactivating starts a full new life time.
        world.Step(7);
        EXPECT_TRUE(projectile->gameObject()->activeSelf());
        world.Step();
        EXPECT_FALSE(projectile->gameObject()->activeSelf());
        world.Step(3);
        projectile->gameObject()->SetActive(true);
    }
}

TEST_F(PoolableObjectTest, DeactivatingEarlyCancelsThePendingReturn) {
    const Ref<PoolableObject> projectile = SpawnProjectile(2.0f);
    world.Step(4);  // 1 s
    projectile->gameObject()->SetActive(false);
    world.Step(2);
    projectile->gameObject()->SetActive(true);  // at 1.5 s: the 2 s mark must not deactivate it
    // These three frames go from 1.5 s to 2.25 s, past the 2 s mark of the first activation. The
    // second activation is due at 3.5 s, which the five frames further down reach.
    world.Step(3);
    EXPECT_TRUE(projectile->gameObject()->activeSelf());
    // The pending return is a delayed call looked up by method name, so renaming Destroy on the
    // component would break this check.
    EXPECT_TRUE(projectile->IsInvoking("Destroy"));  // only the new activation's return
    world.Step(5);                                   // 2 s after the new activation
    EXPECT_FALSE(projectile->gameObject()->activeSelf());
}

TEST_F(PoolableObjectTest, NoLifeTimeNeverDeactivatesAndSizeIsTwiceTheExtents) {
    // A life time of zero means no return is scheduled; forty frames are 10 s.
    const Ref<PoolableObject> projectile = SpawnProjectile(0.0f);
    world.Step(40);
    EXPECT_TRUE(projectile->gameObject()->activeSelf());
    EXPECT_EQ(projectile->BoundsBasedOn, WaysToDetermineBounds::Collider2D);
    // The collider is 1 by 0.5, so its extents are 0.5 and 0.25, and doubling them gives back the
    // full size.
    EXPECT_NEAR(projectile->Size().x, 1.0f, 1e-5f);
    EXPECT_NEAR(projectile->Size().y, 0.5f, 1e-5f);
}

TEST_F(PoolableObjectTest, SpawnCompleteCallsItsHandlersOnlyWhenThereAreSome) {
    const Ref<PoolableObject> projectile = SpawnProjectile(0.0f);
    projectile->TriggerOnSpawnComplete();  // none: nothing happens
    int calls = 0;
    projectile->OnSpawnComplete += [&calls] { ++calls; };
    projectile->TriggerOnSpawnComplete();
    EXPECT_EQ(calls, 1);
    // Destroy here deactivates the object instead of removing it, so the component can still be
    // used on the next line.
    projectile->Destroy();
    EXPECT_FALSE(projectile->gameObject()->activeSelf());
}

TEST(ObjectBounds, ResetPrefersTheTwoDimensionalColliderThenTheThreeDimensionalThenTheRenderer) {
    TestWorld world;
    // Spawns a new object from the flags and returns the source that Reset chose, with no
    // leftovers from an earlier combination.
    auto build = [&](bool collider2D, bool renderer, bool collider3D = false) {
        return world
            .Spawn("Thing",
                   [&](GameObject& go) {
                       if (collider2D) go.AddComponent<eng::BoxCollider2D>();
                       if (collider3D) go.AddComponent<eng::BoxCollider>();
                       if (renderer) go.AddComponent<eng::SpriteRenderer>();
                       go.AddComponent<foundation::ObjectBounds>()->Reset();
                   })
            ->GetComponent<foundation::ObjectBounds>()
            ->BoundsBasedOn;
    };
    EXPECT_EQ(build(true, true), WaysToDetermineBounds::Collider2D);
    EXPECT_EQ(build(false, true), WaysToDetermineBounds::Renderer);
    EXPECT_EQ(build(false, false), WaysToDetermineBounds::Undefined);

    EXPECT_EQ(build(false, true, true), WaysToDetermineBounds::Collider);
    EXPECT_EQ(build(true, true, true), WaysToDetermineBounds::Collider2D);
    const Ref<GameObject> cube = world.Spawn("Cube", [](GameObject& go) {
        go.transform()->SetPosition(Vector3(4.0f, 0.0f, 0.0f));
        go.AddComponent<eng::BoxCollider>()->SetSize(Vector3(3.0f, 3.0f, 3.0f));
    });
    const Ref<foundation::ObjectBounds> withCollider = cube->AddComponent<foundation::ObjectBounds>();
    // Set by hand, without Reset, so the reading below depends on this choice alone.
    withCollider->BoundsBasedOn = WaysToDetermineBounds::Collider;
    EXPECT_EQ(withCollider->GetBounds().size(), Vector3(3.0f, 3.0f, 3.0f));
    // The center follows the object's position, so the bounds are in world space.
    EXPECT_EQ(withCollider->GetBounds().center(), Vector3(4.0f, 0.0f, 0.0f));
}

TEST(ObjectBounds, UndefinedIsEmptyAndAMissingChosenComponentIsAScriptErrorNamingBoth) {
    TestWorld world;
    const Ref<foundation::ObjectBounds> bounds =
        world.Spawn("Bare")->AddComponent<foundation::ObjectBounds>();
    // Undefined is a valid choice that gives zero-sized bounds at the origin, whereas a chosen
    // component that is missing raises an error.
    bounds->BoundsBasedOn = WaysToDetermineBounds::Undefined;
    EXPECT_EQ(bounds->GetBounds().size(), Vector3::zero());
    EXPECT_EQ(bounds->GetBounds().center(), Vector3::zero());

    struct Row {
        WaysToDetermineBounds choice;
        const char* component;
    };
    // The space after the first name matters: without it, a message that wrongly named Collider2D
    // would also match.
    for (const Row& row : {Row{WaysToDetermineBounds::Collider, "Collider "},
                           Row{WaysToDetermineBounds::Collider2D, "Collider2D"},
                           Row{WaysToDetermineBounds::Renderer, "Renderer"}}) {
        SCOPED_TRACE(row.component);
        bounds->BoundsBasedOn = row.choice;
        // Caught by hand, because the message must be checked for both the object's name and the
        // missing component.
        try {
            bounds->GetBounds();
            ADD_FAILURE() << "no error";
        } catch (const eng::ScriptError& error) {
            EXPECT_NE(std::string(error.what()).find("Bare"), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(row.component), std::string::npos) << error.what();
        }
    }
}

}  // namespace
