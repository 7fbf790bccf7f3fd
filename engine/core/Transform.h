#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace eng {

enum class Space { World, Self };

/// Position, rotation and scale of a game object, and its place in the hierarchy. Left-handed: x right,
/// y up, z into the screen; angles in degrees; Euler angles apply z, then x, then y.
class Transform : public Component {
    ENG_OBJECT(Transform, Component)
public:
    Transform() = default;

    // Local pose, relative to the parent.
    Vector3 localPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& value);
    Quaternion localRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& value);
    Vector3 localScale() const { return _localScale; }
    void SetLocalScale(const Vector3& value);
    /// Read back in [0, 360) per axis; any angle is accepted on write.
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& value);

    // World pose.
    Vector3 position() const;
    void SetPosition(const Vector3& value);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& value);
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& value);
    /// World scale, as far as a scale can express it under rotated parents.
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 right() const;
    Vector3 up() const;
    Vector3 forward() const;
    void SetRight(const Vector3& value);
    void SetUp(const Vector3& value);
    void SetForward(const Vector3& value);

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    /// Self: adds rotation × v (no scale); World: adds v.
    void Translate(const Vector3& translation, Space relativeTo = Space::Self);
    void Translate(float x, float y, float z, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
    void Rotate(float x, float y, float z, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());
    void LookAt(Ref<Transform> target, const Vector3& worldUp = Vector3::up());

    /// Points: scale, rotation and parents. Directions: rotation only. Vectors: scale and rotation.
    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    Vector3 TransformDirection(const Vector3& direction) const;
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    Vector3 TransformVector(const Vector3& vector) const;
    Vector3 InverseTransformVector(const Vector3& vector) const;

    // Hierarchy.
    Ref<Transform> parent() const;
    /// = SetParent(parent, true).
    void SetParent(Ref<Transform> parent);
    /// worldPositionStays keeps the world pose (the world scale divided by the new parent's lossy scale,
    /// axis by axis); false keeps the local values. Parenting to itself or a descendant is refused.
    void SetParent(Ref<Transform> parent, bool worldPositionStays);
    Ref<Transform> root() const;
    int childCount() const;
    /// Raises IndexOutOfRangeError out of range.
    Ref<Transform> GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling();
    void SetAsLastSibling();
    void DetachChildren();
    /// A path of direct-child names ("Arm/Hand"), inactive children included, first match.
    Ref<Transform> Find(std::string_view path) const;
    bool IsChildOf(Ref<Transform> parent) const;

    /// Bumped by every change of this transform's pose or of an ancestor's, so other modules can sync
    /// lazily.
    std::uint64_t changeCount() const;
    /// Bumped by every change of any transform (pose, parent, layer), so a module can tell in O(1) that
    /// nothing moved since it last looked.
    static std::uint64_t anyChangeCount();

    /// Internal: parent and children (valid within one call).
    Transform* parentUnchecked() const { return _parent; }
    const std::vector<Transform*>& children() const { return _children; }
    /// Internal: records a change that lazy readers of changeCount() must see.
    void MarkChanged();
    /// Internal: one process-wide listener told of every change that bumps a change count (pose, parent,
    /// layer), with the transform that changed and not its descendants; null removes it. 2D physics
    /// keeps its list of moved colliders this way instead of polling every collider.
    using ChangeListener = void (*)(Transform& changed);
    static void SetChangeListener(ChangeListener listener);
    /// Internal: a number the listener's module gives the transform (0: none), so finding what sits on a
    /// changed transform needs no lookup. The module checks that the number is its own before trusting it,
    /// so a stale one is harmless.
    std::uint32_t listenerSlot() const { return _listenerSlot; }
    void SetListenerSlot(std::uint32_t slot) { _listenerSlot = slot; }

private:
    friend class Engine;

    Vector3 _localPosition = Vector3::zero();
    Quaternion _localRotation = Quaternion::identity();
    Vector3 _localScale = Vector3::one();
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    std::uint64_t _changeCount = 0;
    std::uint32_t _listenerSlot = 0;
};

}  // namespace eng
