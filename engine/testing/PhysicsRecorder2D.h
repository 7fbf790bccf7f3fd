#pragma once

// Test support for modules that react to 2D physics: a component that records every trigger and
// collision message its object receives. Messages can also be delivered without geometry through
// InjectTriggerMessage2D / InjectCollisionMessage2D (engine/physics2d/PhysicsMessages2D.h).
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Collision2D.h"

namespace eng::test {

/// One physics message as a receiver saw it.
struct PhysicsEvent {
    std::string receiver;
    std::string kind;
    std::string other;
    float deltaTime = 0.0f;
    int frame = 0;  // the frame whose fixed step delivered it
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
            {label.empty() ? name() : label, kind, std::move(other), Time::deltaTime(), Time::frameCount()});
    }
    void Collide(const char* kind, const Collision2D& c) {
        lastCollisionObject = c.gameObject();
        lastRelativeVelocity = c.relativeVelocity;
        lastContactCount = c.contactCount();
        Add(kind, NameOf(c.collider));
    }
};

}  // namespace eng::test
