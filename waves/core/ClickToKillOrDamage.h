#pragma once

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace eng {
class GameObject;
class Ray;
}  // namespace eng

namespace waves {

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
    /// Kills or damages the killable on the object (nothing without one).
    static void Act(eng::Ref<eng::GameObject> hit, bool killOnClick, int damagePoints);
    /// The click itself, at a screen point, through the main camera (nothing without one).
    void ClickAt(const eng::Vector3& screenPoint);

protected:
    void Update() override;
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
};

}  // namespace waves
