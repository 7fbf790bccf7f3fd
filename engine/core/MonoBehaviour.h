#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace eng {

class Collider2D;
class Collision2D;
class Collider;
class Collision;
struct ControllerColliderHit;
class RenderTexture;
class Routine;
class Coroutine;
struct MessageArg;

/// Base of every scripted component. The engine calls these messages; each is empty here, and only
/// types that override one (detected by ENG_COMPONENT) enter its dispatch list.
class MonoBehaviour : public Behaviour {
    ENG_OBJECT(MonoBehaviour, Behaviour)
public:
    // Life cycle.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Application.
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    // Visibility.
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    // 2D physics.
    virtual void OnTriggerEnter2D(Ref<Collider2D> /*other*/) {}
    virtual void OnTriggerStay2D(Ref<Collider2D> /*other*/) {}
    virtual void OnTriggerExit2D(Ref<Collider2D> /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionStay2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
    // 3D physics.
    virtual void OnTriggerEnter(Ref<Collider> /*other*/) {}
    virtual void OnTriggerStay(Ref<Collider> /*other*/) {}
    virtual void OnTriggerExit(Ref<Collider> /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    /// Sent to the controller's own object for each contact of a CharacterController::Move.
    virtual void OnControllerColliderHit(const ControllerColliderHit& /*hit*/) {}
    // Particles: a particle of a system with collision messages met a collider.
    virtual void OnParticleCollision(Ref<GameObject> /*other*/) {}
    // Mouse over this object's collider.
    virtual void OnMouseDown() {}
    virtual void OnMouseUp() {}
    virtual void OnMouseUpAsButton() {}
    virtual void OnMouseEnter() {}
    virtual void OnMouseExit() {}
    virtual void OnMouseOver() {}
    virtual void OnMouseDrag() {}
    // Immediate-mode GUI and gizmos.
    virtual void OnGUI() {}
    virtual void OnDrawGizmos() {}
    virtual void OnDrawGizmosSelected() {}
    // Editing.
    virtual void OnValidate() {}
    virtual void Reset() {}
    // Hierarchy.
    virtual void OnTransformParentChanged() {}
    virtual void OnTransformChildrenChanged() {}
    // Animation.
    virtual void OnAnimatorIK(int /*layerIndex*/) {}
    virtual void OnAnimatorMove() {}
    // Cameras and rendering.
    virtual void OnPreCull() {}
    virtual void OnPreRender() {}
    virtual void OnPostRender() {}
    virtual void OnRenderObject() {}
    virtual void OnWillRenderObject() {}
    virtual void OnRenderImage(Ref<RenderTexture> /*source*/, Ref<RenderTexture> /*destination*/) {}
    // Interface layout.
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnCanvasGroupChanged() {}
    // Serialisation.
    virtual void OnBeforeSerialize() {}
    virtual void OnAfterDeserialize() {}

    // Coroutines: started on this component, they live and die with it (see RoutineScheduler).
    Coroutine StartCoroutine(Routine routine);
    Coroutine StartCoroutine(std::string_view methodName);
    template <class A>
    Coroutine StartCoroutine(std::string_view methodName, A&& argument);
    Coroutine StartCoroutineByName(std::string_view methodName, const MessageArg* argument);
    void StopCoroutine(const Coroutine& routine);
    void StopCoroutine(std::string_view methodName);
    void StopAllCoroutines();

    // Delayed calls by name, on scaled time.
    void Invoke(std::string_view methodName, float time);
    void InvokeRepeating(std::string_view methodName, float time, float repeatRate);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view methodName) const;
    void CancelInvoke();
    void CancelInvoke(std::string_view methodName);

protected:
    MonoBehaviour() = default;
};

}  // namespace eng

#include "engine/core/Routine.h"
