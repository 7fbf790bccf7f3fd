#pragma once

#include <cstdint>

#include "engine/core/ComponentListChanges.h"
#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace eng {
class GameObject;
class Ray;
}  // namespace eng

namespace waves {

class Killable;

/// The killable on the object of the collider last clicked, found again only for another collider or
/// after any object's component list changed (a click on the same object asks each time).
class ClickedKillable {
public:
    /// The killable on the (live) collider's object, as GetComponent finds it (null without one).
    eng::Ref<Killable> Of(const eng::Ref<eng::Component>& collider) {
        if (collider.id() == _collider && eng::ComponentListChangeCount() == _components) return _killable;
        return LookUp(*collider);
    }

private:
    eng::Ref<Killable> LookUp(const eng::Component& collider);

    int _collider = 0;
    std::uint64_t _components = 0;
    eng::Ref<Killable> _killable;
};

/// Kills or damages the killable whose collider is under a mouse click or a beginning touch, found
/// with a ray from the main camera through the 3D physics scene. Only a killable on the hit object
/// itself counts, never one behind a child forwarder.
class ClickToKillOrDamage : public eng::MonoBehaviour {
    ENG_COMPONENT(ClickToKillOrDamage, eng::MonoBehaviour)
public:
    bool killOnClick = true;
    /// Damage per click when not killing.
    int damagePoints = 1;
    ENG_FIELDS(killOnClick, damagePoints);

    /// Whether this frame's input is a click: the mouse button went down, or the one active touch began.
    static bool ClickedThisFrame();
    /// Kills or damages the killable (nothing when null or destroyed).
    static void Act(const eng::Ref<Killable>& killable, bool killOnClick, int damagePoints);
    /// The click itself, at a screen point, through the main camera (nothing without one).
    void ClickAt(const eng::Vector3& screenPoint);

protected:
    void Update() override;

private:
    ClickedKillable _clicked;
};

/// The same with a 2D ray from the camera ray's origin along its direction taken in the plane.
class ClickToKillOrDamage2D : public eng::MonoBehaviour {
    ENG_COMPONENT(ClickToKillOrDamage2D, eng::MonoBehaviour)
public:
    bool killOnClick = true;
    int damagePoints = 1;
    ENG_FIELDS(killOnClick, damagePoints);

    void ClickAt(const eng::Vector3& screenPoint);

protected:
    void Update() override;

private:
    ClickedKillable _clicked;
};

}  // namespace waves
