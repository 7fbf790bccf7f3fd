/*
 * Stores each pose relative to the parent and works out world poses by walking the parent chain on
 * every query. World setters convert into the parent's space and end in the local setters, which
 * check that the object is alive, store the value and mark the change. SetParent relinks the child
 * lists and settles the local pose before it tells the listener and the engine, and sends messages
 * to game code last. Change counters, one per transform and one for the process, let callers
 * notice that a pose may have moved.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Dispatch.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineInternals.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"

namespace eng {

namespace {

// Sends a hierarchy message to the woken behaviours of an object that override it.
void SendHierarchyMessage(GameObject& object, Message message) {
    if (object.isAsset() || object.IsPendingDestroy() || !object.activeInHierarchy()) return;
    const ScratchLists<Ref<Component>>::Lease components(
        detail::EngineAccess::Of(Engine::current()).scratchComponentRefs);
    // Handlers may add, remove or destroy components, so the loop walks a copy made of handles. A
    // destroyed component reads as null, which the cast passes on and the check below skips.
    components->assign(object.components().begin(), object.components().end());
    for (const Ref<Component>& ref : *components) {
        auto* behaviour = dynamic_cast<MonoBehaviour*>(ref.Get());
        if (behaviour == nullptr || !behaviour->GetType().Overrides(message) ||
            behaviour->IsPendingDestroy()) {
            continue;
        }
        detail::GuardedCall(*behaviour, [&] {
            if (message == Message::OnTransformParentChanged) {
                behaviour->OnTransformParentChanged();
            } else {
                behaviour->OnTransformChildrenChanged();
            }
        });
    }
}

// Goes through the subtree in pre-order. The children are listed only after the object's own
// handlers ran, so a child they moved away is not reached from here. Each level leases its own
// list, because the recursion runs while the list above is still being walked.
void SendParentChangedDown(Transform& transform) {
    SendHierarchyMessage(*transform.owner(), Message::OnTransformParentChanged);
    const ScratchLists<Ref<Component>>::Lease children(
        detail::EngineAccess::Of(Engine::current()).scratchComponentRefs);
    children->assign(transform.children().begin(), transform.children().end());
    for (const Ref<Component>& child : *children) {
        if (Component* c = child.Get()) SendParentChangedDown(*static_cast<Transform*>(c));
    }
}

// Divides axis by axis, with 0 for a zero divisor: (4, 3, 2) by (2, 0, 4) gives (2, 0, 0.5). An
// axis scaled to 0 thus yields 0 instead of an infinity or NaN that would spread through the pose.
Vector3 DivideSafe(const Vector3& a, const Vector3& b) {
    auto div = [](float x, float y) { return y == 0.0f ? 0.0f : x / y; };
    return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}

}  // namespace

namespace {
std::uint64_t g_anyChange = 0;  // process-wide and only rising, so no reset is needed
// Set once by the module that installs it and valid for the whole process, so no reset either.
Transform::ChangeListener g_changeListener = nullptr;
}  // namespace

// Call it after the new value is stored: the listener runs inside and may read the pose. Both
// counters rise first, so it sees their new values as well.
void Transform::MarkChanged() {
    ++_changeCount;
    ++g_anyChange;
    if (g_changeListener != nullptr) g_changeListener(*this);
}

void Transform::SetChangeListener(ChangeListener listener) { g_changeListener = listener; }

std::uint64_t Transform::anyChangeCount() { return g_anyChange; }

// Own changes plus those of every ancestor, so a move above shows here without any descendant
// being touched. Counts of 2 here, 3 in the parent and 1 in the root give 6; moving the parent
// makes it 7.
std::uint64_t Transform::changeCount() const {
    std::uint64_t sum = 0;
    for (const Transform* t = this; t != nullptr; t = t->_parent) sum += t->_changeCount;
    return sum;
}

// ---- local pose ----

void Transform::SetLocalPosition(const Vector3& value) {
    CheckAlive();
    _localPosition = value;
    MarkChanged();
}

void Transform::SetLocalRotation(const Quaternion& value) {
    CheckAlive();
    // Normalised on each store, so rounding errors of repeated products, as in Rotate, cannot
    // build up in the length.
    _localRotation = Quaternion::Normalize(value);
    MarkChanged();
}

void Transform::SetLocalScale(const Vector3& value) {
    CheckAlive();
    _localScale = value;
    MarkChanged();
}

Vector3 Transform::localEulerAngles() const { return _localRotation.eulerAngles(); }

void Transform::SetLocalEulerAngles(const Vector3& value) { SetLocalRotation(Quaternion::Euler(value)); }

// ---- world pose ----

Matrix4x4 Transform::localToWorldMatrix() const {
    const Matrix4x4 local = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
    // The local matrix stands on the right and so applies first; the parents' follow outwards up
    // to the root.
    return _parent == nullptr ? local : _parent->localToWorldMatrix() * local;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

Vector3 Transform::position() const {
    return _parent == nullptr ? _localPosition : _parent->TransformPoint(_localPosition);
}

void Transform::SetPosition(const Vector3& value) {
    SetLocalPosition(_parent == nullptr ? value : _parent->InverseTransformPoint(value));
}

Quaternion Transform::rotation() const {
    return _parent == nullptr ? _localRotation : _parent->rotation() * _localRotation;
}

void Transform::SetRotation(const Quaternion& value) {
    // Solves parent * local = value for local. Quaternion products do not commute, so the inverse
    // must stand on the left.
    SetLocalRotation(_parent == nullptr ? value : Quaternion::Inverse(_parent->rotation()) * value);
}

Vector3 Transform::eulerAngles() const { return rotation().eulerAngles(); }

void Transform::SetEulerAngles(const Vector3& value) { SetRotation(Quaternion::Euler(value)); }

Vector3 Transform::lossyScale() const {
    if (_parent == nullptr) return _localScale;
    // The diagonal of the world matrix with the world rotation taken out.
    const Matrix4x4 m = Matrix4x4::Rotate(Quaternion::Inverse(rotation())) * localToWorldMatrix();
    // A rotated child under an unevenly scaled parent is sheared, which three numbers cannot
    // express; the result is then only an approximation.
    return {m.m00, m.m11, m.m22};
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    // Two separate changes: the listener runs after each, and at the first one the old rotation is
    // still in place.
    SetPosition(position);
    SetRotation(rotation);
}

Vector3 Transform::right() const { return rotation() * Vector3::right(); }
Vector3 Transform::up() const { return rotation() * Vector3::up(); }
Vector3 Transform::forward() const { return rotation() * Vector3::forward(); }
// The result is the turn from the world axis to the value, not an addition to the current
// rotation, so any earlier roll about that axis is lost.
void Transform::SetRight(const Vector3& value) {
    SetRotation(Quaternion::FromToRotation(Vector3::right(), value));
}
void Transform::SetUp(const Vector3& value) { SetRotation(Quaternion::FromToRotation(Vector3::up(), value)); }
void Transform::SetForward(const Vector3& value) { SetRotation(Quaternion::LookRotation(value)); }

void Transform::Translate(const Vector3& translation, Space relativeTo) {
    // In Self space the offset is turned but not scaled, so the object's own scale does not change
    // the distance moved.
    SetPosition(position() + (relativeTo == Space::Self ? rotation() * translation : translation));
}

void Transform::Translate(float x, float y, float z, Space relativeTo) {
    Translate(Vector3(x, y, z), relativeTo);
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
    const Quaternion q = Quaternion::Euler(eulers);
    if (relativeTo == Space::Self) {
        // A factor on the right turns about the object's own axes; the world form below puts it on
        // the left of the world rotation to turn about the world's axes.
        SetLocalRotation(_localRotation * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::Rotate(float x, float y, float z, Space relativeTo) { Rotate(Vector3(x, y, z), relativeTo); }

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    const Quaternion q = Quaternion::AngleAxis(angle, axis);
    if (relativeTo == Space::Self) {
        SetLocalRotation(_localRotation * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    const Quaternion q = Quaternion::AngleAxis(angle, axis);
    // Turns the offset from the point: around the origin, half a turn about the up axis takes (1,
    // 0, 0) to (-1, 0, 0). The rotation gets the same turn, so the object keeps the same side
    // towards the point.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    const Vector3 direction = worldPosition - position();
    // A target at the object's own position gives no direction to face, so the rotation stays.
    if (direction.sqrMagnitude() == 0.0f) return;
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

void Transform::LookAt(Ref<Transform> target, const Vector3& worldUp) { LookAt(target->position(), worldUp); }

// Scales, rotates, then moves, at this level and each one above. A root at (10, 0, 0) with scale 2
// and no rotation takes (1, 0, 0) to (12, 0, 0).
Vector3 Transform::TransformPoint(const Vector3& point) const {
    const Vector3 local = _localPosition + _localRotation * Vector3::Scale(_localScale, point);
    return _parent == nullptr ? local : _parent->TransformPoint(local);
}

// Undoes TransformPoint from the root down, with the steps of each level reversed: for the same
// root, (12, 0, 0) minus the position is (2, 0, 0), and divided by the scale (1, 0, 0). Along an
// axis of scale 0 the original coordinate is gone and the result is 0.
Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    const Vector3 inParent = _parent == nullptr ? point : _parent->InverseTransformPoint(point);
    return DivideSafe(Quaternion::Inverse(_localRotation) * (inParent - _localPosition), _localScale);
}

// Uses the rotation alone, so the length is kept; TransformVector applies the scales as well, and
// neither adds a position.
Vector3 Transform::TransformDirection(const Vector3& direction) const { return rotation() * direction; }

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return Quaternion::Inverse(rotation()) * direction;
}

Vector3 Transform::TransformVector(const Vector3& vector) const {
    const Vector3 local = _localRotation * Vector3::Scale(_localScale, vector);
    return _parent == nullptr ? local : _parent->TransformVector(local);
}

Vector3 Transform::InverseTransformVector(const Vector3& vector) const {
    const Vector3 inParent = _parent == nullptr ? vector : _parent->InverseTransformVector(vector);
    return DivideSafe(Quaternion::Inverse(_localRotation) * inParent, _localScale);
}

// ---- hierarchy ----

Ref<Transform> Transform::parent() const {
    CheckAlive();
    return Ref<Transform>(_parent);
}

void Transform::SetParent(Ref<Transform> parent) { SetParent(parent, true); }

void Transform::SetParent(Ref<Transform> newParentRef, bool worldPositionStays) {
    CheckAlive();
    Transform* newParent = newParentRef.Get();
    if (newParent == _parent) return;
    // Starts at the new parent itself, so parenting to itself is caught along with parenting to a
    // descendant. A cycle would make every walk up the parents endless.
    for (Transform* t = newParent; t != nullptr; t = t->_parent) {
        if (t == this) {
            Debug::LogError("Cannot make a transform a child of itself or of its own descendant",
                            GetInstanceID());
            return;
        }
    }
    // Must be read while the old parent is still linked: all four walk the parent chain and would
    // otherwise mix in the new one.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();
    const std::uint64_t oldSum = _parent == nullptr ? 0 : _parent->changeCount();

    Transform* oldParent = _parent;
    if (oldParent != nullptr) std::erase(oldParent->_children, this);
    _parent = newParent;
    if (newParent != nullptr) {
        newParent->_children.push_back(this);
        // A tree moved into a prefab asset becomes part of the asset: no more messages.
        if (newParent->owner()->_asset && !owner()->_asset) Engine::current().MakeAssetTree(*owner());
    }
    // Keeps the change count rising whatever the new ancestors' counts are.
    _changeCount += oldSum + 1;
    // Counted here by hand, since MarkChanged would also call the listener before the local pose
    // below is settled.
    ++g_anyChange;

    if (worldPositionStays) {
        if (newParent == nullptr) {
            _localPosition = worldPosition;
            _localRotation = worldRotation;
            _localScale = worldScale;
        } else {
            _localPosition = newParent->InverseTransformPoint(worldPosition);
            _localRotation =
                Quaternion::Normalize(Quaternion::Inverse(newParent->rotation()) * worldRotation);
            // A world scale of 2 under a parent of world scale 4 becomes a local 0.5.
            _localScale = DivideSafe(worldScale, newParent->lossyScale());
        }
    }
    // Links and pose are final from here on. The listener and the engine hear of the move before
    // the messages below, whose handlers may change the hierarchy again.
    if (g_changeListener != nullptr) g_changeListener(*this);
    Engine::current().OnParentChanged(*this, oldParent);

    SendParentChangedDown(*this);
    if (oldParent != nullptr) SendHierarchyMessage(*oldParent->owner(), Message::OnTransformChildrenChanged);
    if (newParent != nullptr) SendHierarchyMessage(*newParent->owner(), Message::OnTransformChildrenChanged);
}

Ref<Transform> Transform::root() const {
    CheckAlive();
    const Transform* t = this;
    while (t->_parent != nullptr) t = t->_parent;
    return Ref<Transform>(const_cast<Transform*>(t));
}

int Transform::childCount() const {
    CheckAlive();
    return static_cast<int>(_children.size());
}

Ref<Transform> Transform::GetChild(int index) const {
    CheckAlive();
    if (index < 0 || index >= static_cast<int>(_children.size())) {
        throw IndexOutOfRangeError("Transform child out of bounds");
    }
    return Ref<Transform>(_children[static_cast<std::size_t>(index)]);
}

int Transform::GetSiblingIndex() const {
    CheckAlive();
    if (_parent == nullptr) {
        const auto roots = owner()->scene().GetRootGameObjects();
        for (std::size_t i = 0; i < roots.size(); ++i) {
            if (roots[i].Get() == owner()) return static_cast<int>(i);
        }
        // Reached when the scene's root list does not hold the object.
        return 0;
    }
    const auto at = std::find(_parent->_children.begin(), _parent->_children.end(), this);
    return static_cast<int>(at - _parent->_children.begin());
}

void Transform::SetSiblingIndex(int index) {
    CheckAlive();
    if (_parent == nullptr) {
        Engine::current().SetRootSiblingIndex(*owner(), index);
        return;
    }
    auto& siblings = _parent->_children;
    std::erase(siblings, this);
    // Clamped after the removal, so the index counts places among the other siblings: with three
    // children it runs from 0 to 2, and 2 means last.
    const int clamped = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + clamped, this);
    SendHierarchyMessage(*_parent->owner(), Message::OnTransformChildrenChanged);
}

void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// Under a parent, the clamp turns this oversized index into the last place.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

void Transform::DetachChildren() {
    CheckAlive();
    // SetParent erases from _children and runs game code, so the loop needs its own list; a child
    // destroyed by an earlier handler reads as null and is skipped.
    std::vector<Ref<Transform>> children(_children.begin(), _children.end());
    for (const Ref<Transform>& child : children) {
        if (Transform* c = child.Get()) c->SetParent(Ref<Transform>(), true);
    }
}

// Follows the path one name per level: "Arm/Hand" takes the first child named Arm, then the first
// child of that named Hand. It does not go back, so a second Arm is not tried when the first has
// no Hand. An empty path finds nothing, not the transform itself.
Ref<Transform> Transform::Find(std::string_view path) const {
    CheckAlive();
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* child : current->_children) {
            if (child->owner()->name() == part) {
                next = child;
                break;
            }
        }
        if (next == nullptr) return {};
        current = next;
        // A trailing slash leaves an empty rest and ends the loop as well, so "Arm/" finds the
        // same child as "Arm".
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current == this ? Ref<Transform>() : Ref<Transform>(const_cast<Transform*>(current));
}

bool Transform::IsChildOf(Ref<Transform> parentRef) const {
    CheckAlive();
    const Transform* target = parentRef.Get();
    if (target == nullptr) return false;
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t != nullptr; t = t->_parent) {
        if (t == target) return true;
    }
    return false;
}

}  // namespace eng
