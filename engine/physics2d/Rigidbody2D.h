#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace eng {

class GameObject;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

namespace detail {
struct BodyProxy2D;
class World2D;
}  // namespace detail

/// A simulated body; the colliders on its object and below it (up to the next body) move with it.
class Rigidbody2D : public Component {
    ENG_OBJECT(Rigidbody2D, Component)
public:
    ENG_DISALLOW_MULTIPLE
    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return _bodyType; }
    void SetBodyType(RigidbodyType2D value);
    bool isKinematic() const { return _bodyType == RigidbodyType2D::Kinematic; }
    void SetIsKinematic(bool value);
    bool simulated() const { return _simulated; }
    /// Off: the body and its colliders leave the world (with exits at once).
    void SetSimulated(bool value);

    Vector2 position() const;
    /// Moves body and transform at once.
    void SetPosition(const Vector2& value);
    /// Degrees.
    float rotation() const;
    void SetRotation(float degrees);
    Vector2 velocity() const;
    void SetVelocity(const Vector2& value);
    /// Degrees per second.
    float angularVelocity() const;
    void SetAngularVelocity(float value);
    float mass() const { return _mass; }
    void SetMass(float value);
    float gravityScale() const { return _gravityScale; }
    void SetGravityScale(float value);
    float drag() const { return _drag; }
    void SetDrag(float value);
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float value);
    bool freezeRotation() const { return _freezeRotation; }
    void SetFreezeRotation(bool value);

    void AddForce(const Vector2& force, ForceMode2D mode = ForceMode2D::Force);
    /// The force in the body's local axes.
    void AddRelativeForce(const Vector2& force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    /// Reaches the target exactly at the end of the next step.
    void MovePosition(const Vector2& position);
    void MoveRotation(float degrees);
    bool IsSleeping() const;
    void WakeUp();

    detail::BodyProxy2D* proxy() const { return _proxy; }
    void SetProxy(detail::BodyProxy2D* proxy) { _proxy = proxy; }

private:
    friend struct detail::BodyProxy2D;
    friend class detail::World2D;
    RigidbodyType2D _bodyType = RigidbodyType2D::Dynamic;
    bool _simulated = true;
    float _mass = 1.0f;
    float _gravityScale = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _freezeRotation = false;
    // Kept while no solver body exists.
    Vector2 _velocity = Vector2::zero();
    float _angularVelocity = 0.0f;
    detail::BodyProxy2D* _proxy = nullptr;

public:
    ENG_FIELDS(_bodyType, _simulated, _mass, _gravityScale, _drag, _angularDrag, _freezeRotation)
};

/// Gives a trigger-using object (characters, projectiles, collectors) the kinematic body its
/// triggers need; returns the existing body if there is one (switched to kinematic).
Ref<Rigidbody2D> AddKinematicBody2D(GameObject& object);

}  // namespace eng
