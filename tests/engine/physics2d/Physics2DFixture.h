/*
 * Shared base for the 2D physics tests: a fresh world with physics installed, stepping 0.02 s at a
 * time, plus helpers that spawn colliders and collect the recorded messages. Add spawns an object
 * and runs the caller's setup on it, Box builds on Add, and Take empties the event list that the
 * constructor also clears.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics2d/EdgeCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/testing/PhysicsRecorder2D.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {

class Physics2DTest : public ::testing::Test {
protected:
    Physics2DTest() {
        // The list outlives a single test, so leftovers would turn up in the next test's first
        // Take.
        PhysicsEvents().clear();
        world.LockPhysicsToFrames(true);
        world.SetDeltaTime(0.02);
        world.engine().Install<Physics2D>();
    }

    template <class C = BoxCollider2D>
    Ref<C> Add(const std::string& name, const Vector2& position,
               const std::function<void(GameObject&, C&)>& build = {}) {
        Ref<C> collider;
        world.Spawn(name, [&](GameObject& go) {
            go.transform()->SetPosition(Vector3(position.x, position.y, 0.0f));
            collider = go.AddComponent<C>();
            // Runs inside the spawn callback, once the position is set and the collider exists, so
            // setup can add a Rigidbody2D or change the layer before Add returns.
            if (build) build(go, *collider);
        });
        return collider;
    }
    /// A box spanning [min, max].
    Ref<BoxCollider2D> Box(const std::string& name, const Vector2& min, const Vector2& max, int layer = 0,
                           bool trigger = false) {
        // Turns corners into centre and size: {4, -1} to {4.5, 1} becomes centre (4.25, 0) and
        // size (0.5, 2).
        return Add<BoxCollider2D>(name, Vector2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f),
                                  [&](GameObject& go, BoxCollider2D& box) {
                                      box.SetSize(Vector2(max.x - min.x, max.y - min.y));
                                      box.SetIsTrigger(trigger);
                                      go.SetLayer(layer);
                                  });
    }
    static std::vector<PhysicsEvent> Take() {
        std::vector<PhysicsEvent> out;
        // Swapping leaves the list empty, so each call returns only what was recorded since the
        // last one.
        out.swap(PhysicsEvents());
        return out;
    }

    TestWorld world;
};

}  // namespace eng::test
