#pragma once

// Copies of game objects (with their hierarchy), components and data assets.
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace eng {

namespace detail {

// Where the copy of a game object goes.
struct Placement {
    bool setWorldPose = false;  // position and rotation below are the copy's world pose
    Vector3 position = Vector3::zero();
    Quaternion rotation = Quaternion::identity();
    Ref<Transform> parent;  // unset: a root of the active scene
    bool worldPositionStays = true;
};

// Copies `original` (a live game object, component or data asset) and returns the copy of that object.
Ref<Object> InstantiateObject(Object& original, const Placement& placement);

template <class T>
Ref<T> Instantiate(const Ref<T>& original, const Placement& placement) {
    T* source = original.Get();
    Object* object = source != nullptr ? CastToObject(source) : nullptr;
    if (object == nullptr) throw ArgumentError("The object you want to instantiate is null");
    const Ref<Object> copy = InstantiateObject(*object, placement);
    return Ref<T>::FromParts(copy.id(), copy.slot());  // the copy has the original's type
}

}  // namespace detail

/// A copy of a game object with its children, of a component's game object (the copy's component at
/// the same place is returned) or of a data asset (named name + "(Clone)", its OnEnable run).
///
/// A game object copy is named name + "(Clone)" at the root, keeps the original's own active flag and
/// goes into the active scene as a root, under the original's world position and rotation. Fields are
/// copied as the field lists say: handles into the copied hierarchy point at the copies, other handles
/// are kept. If the copy is active in the hierarchy, every copied component runs Awake and OnEnable
/// before this returns, in (execution order, pre-order, component index). Copying a prefab asset gives a
/// scene object. Raises ArgumentError when the original is unset or destroyed.
template <class T>
Ref<T> Instantiate(const Ref<T>& original) {
    return detail::Instantiate(original, detail::Placement{});
}

/// The copy at that world position and rotation, a root of the active scene.
template <class T>
Ref<T> Instantiate(const Ref<T>& original, const Vector3& position, const Quaternion& rotation) {
    detail::Placement placement;
    placement.setWorldPose = true;
    placement.position = position;
    placement.rotation = rotation;
    return detail::Instantiate(original, placement);
}

/// The copy as the last child of `parent` (a root of the active scene when unset). With
/// worldPositionStays it keeps the original's world pose, else its local pose under the parent.
template <class T>
Ref<T> Instantiate(const Ref<T>& original, Ref<Transform> parent, bool worldPositionStays) {
    detail::Placement placement;
    placement.parent = parent;
    placement.worldPositionStays = worldPositionStays;
    return detail::Instantiate(original, placement);
}

/// = Instantiate(original, parent, false): the local pose is kept under the parent.
template <class T>
Ref<T> Instantiate(const Ref<T>& original, Ref<Transform> parent) {
    return Instantiate(original, parent, false);
}

/// The copy under `parent` at that world position and rotation.
template <class T>
Ref<T> Instantiate(const Ref<T>& original, const Vector3& position, const Quaternion& rotation,
                   Ref<Transform> parent) {
    detail::Placement placement;
    placement.setWorldPose = true;
    placement.position = position;
    placement.rotation = rotation;
    placement.parent = parent;
    return detail::Instantiate(original, placement);
}

}  // namespace eng
