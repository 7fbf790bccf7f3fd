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
#include "engine/testing/TestWorld.h"

namespace eng::test {

/// One physics message as a receiver saw it.
struct PhysicsEvent {
    std::string receiver;
    std::string kind;
    std::string other;
    float deltaTime = 0.0f;
    bool operator==(const PhysicsEvent& o) const {
        return receiver == o.receiver && kind == o.kind && other == o.other;
    }
};
inline std::ostream& operator<<(std::ostream& out, const PhysicsEvent& e) {
    return out << e.receiver << "." << e.kind << "(" << e.other << ")";
}

inline std::vector<PhysicsEvent>& PhysicsEvents() {
    static std::vector<PhysicsEvent> events;
    return events;
}

/// Records every 2D trigger and collision message its object receives.
class PhysicsRecorder : public MonoBehaviour {
    ENG_COMPONENT(PhysicsRecorder, MonoBehaviour)
public:
    std::string label;
    Ref<GameObject> lastCollisionObject;
    Vector2 lastRelativeVelocity;
    int lastContactCount = 0;

    void OnTriggerEnter2D(Ref<Collider2D> other) override { Add("TriggerEnter", NameOf(other)); }
    void OnTriggerStay2D(Ref<Collider2D> other) override { Add("TriggerStay", NameOf(other)); }
    void OnTriggerExit2D(Ref<Collider2D> other) override { Add("TriggerExit", NameOf(other)); }
    void OnCollisionEnter2D(const Collision2D& c) override { Collide("CollisionEnter", c); }
    void OnCollisionStay2D(const Collision2D& c) override { Collide("CollisionStay", c); }
    void OnCollisionExit2D(const Collision2D& c) override { Collide("CollisionExit", c); }

private:
    static std::string NameOf(const Ref<Collider2D>& c) {
        Collider2D* collider = c.Get();
        return collider != nullptr ? collider->name() : std::string("<gone>");
    }
    void Add(const char* kind, std::string other) {
        PhysicsEvents().push_back(
            {label.empty() ? name() : label, kind, std::move(other), Time::deltaTime()});
    }
    void Collide(const char* kind, const Collision2D& c) {
        lastCollisionObject = c.gameObject();
        lastRelativeVelocity = c.relativeVelocity;
        lastContactCount = c.contactCount();
        Add(kind, NameOf(c.collider));
    }
};

class Physics2DTest : public ::testing::Test {
protected:
    Physics2DTest() {
        PhysicsEvents().clear();
        world.LockPhysicsToFrames(true);
        world.SetDeltaTime(0.02);
        Physics2D::Install(world.engine());
    }

    template <class C = BoxCollider2D>
    Ref<C> Add(const std::string& name, const Vector2& position,
               const std::function<void(GameObject&, C&)>& build = {}) {
        Ref<C> collider;
        world.Spawn(name, [&](GameObject& go) {
            go.transform()->SetPosition(Vector3(position.x, position.y, 0.0f));
            collider = go.AddComponent<C>();
            if (build) build(go, *collider);
        });
        return collider;
    }
    /// A box spanning [min, max].
    Ref<BoxCollider2D> Box(const std::string& name, const Vector2& min, const Vector2& max, int layer = 0,
                           bool trigger = false) {
        return Add<BoxCollider2D>(name, Vector2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f),
                                  [&](GameObject& go, BoxCollider2D& box) {
                                      box.SetSize(Vector2(max.x - min.x, max.y - min.y));
                                      box.SetIsTrigger(trigger);
                                      go.SetLayer(layer);
                                  });
    }
    static std::vector<PhysicsEvent> Take() {
        std::vector<PhysicsEvent> out;
        out.swap(PhysicsEvents());
        return out;
    }

    TestWorld world;
};

}  // namespace eng::test
