/*
 * Stores a body component's settings and forwards them to the solver body behind its proxy, when
 * there is one. Most setters write the field first, so the value is kept while no proxy exists.
 * The pose setters write the transform instead and let a world sync carry the change to the body.
 * Motion getters ask the live body and fall back to the field or the transform. Forces need a live
 * dynamic body and are dropped otherwise, while the Move calls only leave a target on the proxy.
 */
#include "engine/physics2d/Rigidbody2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/internal/World2D.h"

namespace eng {
namespace {

// Null while the component has no proxy; callers then use the stored field or the transform, or do
// nothing.
b2Body* BodyOf(const Rigidbody2D& rb) { return rb.proxy() != nullptr ? rb.proxy()->body : nullptr; }

void SyncWorld() {
    if (detail::World2D* world = detail::CurrentWorld2D()) world->Sync();
}

}  // namespace

Rigidbody2D::~Rigidbody2D() = default;

void Rigidbody2D::SetBodyType(RigidbodyType2D value) {
    // Setting the same type again neither wakes the body nor notifies the world.
    if (_bodyType == value) return;
    _bodyType = value;
    if (_proxy != nullptr) {
        _proxy->ApplySettings();
        _proxy->ApplyMass();
        _proxy->body->SetAwake(true);
        _proxy->world->OnBodyTypeChanged(*_proxy);
    }
}

void Rigidbody2D::SetIsKinematic(bool value) {
    SetBodyType(value ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

void Rigidbody2D::SetSimulated(bool value) {
    if (_simulated == value) return;
    _simulated = value;
    if (_proxy == nullptr) return;
    detail::World2D* world = _proxy->world;
    if (!value) {
        std::vector<detail::ColliderProxy2D*> attached;
        // The sync comes first because the filter below relies on each collider proxy's current
        // body. The child search also finds colliders under a nested body; comparing with _proxy
        // leaves those out.
        world->Sync();
        std::vector<Ref<Collider2D>> refs = GetComponentsInChildren<Collider2D>();
        for (const Ref<Collider2D>& ref : refs) {
            Collider2D* c = ref.Get();
            if (c != nullptr && c->proxy() != nullptr && c->proxy()->body == _proxy)
                attached.push_back(c->proxy());
        }
        _proxy->body->SetEnabled(false);
        // Exits run receivers' code at once, so they come last: the body is already disabled and
        // nothing afterwards reads the proxy.
        world->ExitPairsOf(attached);
    } else {
        _proxy->body->SetEnabled(true);
        _proxy->body->SetAwake(true);
    }
}

Vector2 Rigidbody2D::position() const {
    SyncWorld();
    if (b2Body* body = BodyOf(*this)) return {body->GetPosition().x, body->GetPosition().y};
    return Vector2(transform()->position());
}

void Rigidbody2D::SetPosition(const Vector2& value) {
    Transform* t = transform().Get();
    // Only x and y change; z is the transform's own, which the solver does not know.
    const Vector3 p = t->position();
    t->SetPosition(Vector3(value.x, value.y, p.z));
    SyncWorld();
}

float Rigidbody2D::rotation() const {
    SyncWorld();
    if (b2Body* body = BodyOf(*this)) return body->GetAngle() * Mathf::Rad2Deg;
    return transform()->eulerAngles().z;
}

void Rigidbody2D::SetRotation(float degrees) {
    Transform* t = transform().Get();
    Vector3 euler = t->eulerAngles();
    euler.z = degrees;
    t->SetEulerAngles(euler);
    SyncWorld();
}

Vector2 Rigidbody2D::velocity() const {
    // The body answers first because steps change its velocity without going through SetVelocity.
    if (b2Body* body = BodyOf(*this)) return {body->GetLinearVelocity().x, body->GetLinearVelocity().y};
    return _velocity;
}

void Rigidbody2D::SetVelocity(const Vector2& value) {
    _velocity = value;
    if (b2Body* body = BodyOf(*this)) {
        body->SetLinearVelocity({value.x, value.y});
        // Box2D wakes a body by itself only for a non-zero velocity; this covers zero too.
        body->SetAwake(true);
    }
}

float Rigidbody2D::angularVelocity() const {
    if (b2Body* body = BodyOf(*this)) return body->GetAngularVelocity() * Mathf::Rad2Deg;
    return _angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float value) {
    _angularVelocity = value;
    // The field stays in degrees, the solver takes radians: 180 becomes about 3.14.
    if (b2Body* body = BodyOf(*this)) body->SetAngularVelocity(value * Mathf::Deg2Rad);
}

void Rigidbody2D::SetMass(float value) {
    _mass = value;
    if (_proxy != nullptr) _proxy->ApplyMass();
}

void Rigidbody2D::SetGravityScale(float value) {
    _gravityScale = value;
    if (b2Body* body = BodyOf(*this)) body->SetGravityScale(value);
}

void Rigidbody2D::SetDrag(float value) {
    _drag = value;
    if (b2Body* body = BodyOf(*this)) body->SetLinearDamping(value);
}

void Rigidbody2D::SetAngularDrag(float value) {
    _angularDrag = value;
    if (b2Body* body = BodyOf(*this)) body->SetAngularDamping(value);
}

void Rigidbody2D::SetFreezeRotation(bool value) {
    _freezeRotation = value;
    if (b2Body* body = BodyOf(*this)) {
        body->SetFixedRotation(value);
        // Box2D recomputes mass data from the fixtures when fixed rotation changes, so the
        // component's mass is applied again afterwards.
        _proxy->ApplyMass();
    }
}

void Rigidbody2D::AddForce(const Vector2& force, ForceMode2D mode) {
    b2Body* body = BodyOf(*this);
    if (body == nullptr || body->GetType() != b2_dynamicBody) return;
    SyncWorld();
    // An impulse changes velocity at once, so 6 on a mass of 2 adds 3; a force accumulates until
    // the next step integrates it.
    if (mode == ForceMode2D::Impulse) {
        body->ApplyLinearImpulseToCenter({force.x, force.y}, true);
    } else {
        body->ApplyForceToCenter({force.x, force.y}, true);
    }
}

void Rigidbody2D::AddRelativeForce(const Vector2& force, ForceMode2D mode) {
    b2Body* body = BodyOf(*this);
    if (body == nullptr) return;
    // Turns the local vector by the body's rotation: at 90 degrees, (1, 0) becomes (0, 1).
    // AddForce then checks the body type.
    const b2Vec2 world = body->GetWorldVector({force.x, force.y});
    AddForce({world.x, world.y}, mode);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    b2Body* body = BodyOf(*this);
    if (body == nullptr || body->GetType() != b2_dynamicBody) return;
    if (mode == ForceMode2D::Impulse) {
        body->ApplyAngularImpulse(torque * Mathf::Deg2Rad, true);
    } else {
        body->ApplyTorque(torque * Mathf::Deg2Rad, true);
    }
}

void Rigidbody2D::MovePosition(const Vector2& position) {
    if (_proxy == nullptr) {
        SetPosition(position);
        return;
    }
    // Nothing moves yet, and a second call before the target is used replaces it. Without a proxy
    // the move happens immediately above.
    _proxy->hasMove = true;
    _proxy->moveTarget = {position.x, position.y};
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (_proxy == nullptr) {
        SetRotation(degrees);
        return;
    }
    _proxy->hasRotate = true;
    _proxy->rotateTarget = degrees * Mathf::Deg2Rad;
}

bool Rigidbody2D::IsSleeping() const {
    b2Body* body = BodyOf(*this);
    return body != nullptr && !body->IsAwake();
}

void Rigidbody2D::WakeUp() {
    if (b2Body* body = BodyOf(*this)) body->SetAwake(true);
}

Ref<Rigidbody2D> AddKinematicBody2D(GameObject& object) {
    Ref<Rigidbody2D> body = object.GetComponent<Rigidbody2D>();
    if (!body) body = object.AddComponent<Rigidbody2D>();
    body->SetBodyType(RigidbodyType2D::Kinematic);
    return body;
}

}  // namespace eng
