#pragma once

// Test support for modules that react to 3D physics: a component that records every 3D trigger,
// collision and controller-hit message its object receives, into the same list as the 2D recorder.
// Messages can also be delivered without geometry through InjectTriggerMessage3D /
// InjectCollisionMessage3D (engine/physics3d/Physics.h).
#include <string>

#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Physics.h"
#include "engine/testing/PhysicsRecorder2D.h"

namespace eng::test {

class PhysicsRecorder3D : public MonoBehaviour {
    ENG_COMPONENT(PhysicsRecorder3D, MonoBehaviour)
public:
    std::string label;
    Ref<GameObject> lastCollisionObject;
    Vector3 lastRelativeVelocity;
    Vector3 enterRelativeVelocity;  // of the latest OnCollisionEnter
    int lastContactCount = 0;
    ControllerColliderHit lastControllerHit;

    void OnTriggerEnter(Ref<Collider> other) override { Add("TriggerEnter", NameOf(other)); }
    void OnTriggerStay(Ref<Collider> other) override { Add("TriggerStay", NameOf(other)); }
    void OnTriggerExit(Ref<Collider> other) override { Add("TriggerExit", NameOf(other)); }
    void OnCollisionEnter(const Collision& c) override {
        enterRelativeVelocity = c.relativeVelocity;
        Collide("CollisionEnter", c);
    }
    void OnCollisionStay(const Collision& c) override { Collide("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Collide("CollisionExit", c); }
    void OnControllerColliderHit(const ControllerColliderHit& hit) override {
        lastControllerHit = hit;
        Add("ControllerHit", NameOf(hit.collider));
    }

private:
    static std::string NameOf(const Ref<Collider>& c) {
        Collider* collider = c.Get();
        return collider != nullptr ? collider->name() : std::string("<gone>");
    }
    void Add(const char* kind, std::string other) {
        PhysicsEvents().push_back(
            {label.empty() ? name() : label, kind, std::move(other), Time::deltaTime(), Time::frameCount()});
    }
    void Collide(const char* kind, const Collision& c) {
        lastCollisionObject = c.gameObject();
        lastRelativeVelocity = c.relativeVelocity;
        lastContactCount = static_cast<int>(c.contacts.size());
        Add(kind, NameOf(c.collider));
    }
};

}  // namespace eng::test
