/*
 * Copies a game object tree or a single data object and returns the counterpart of the object
 * asked for. For a tree, the hierarchy is listed first, then all objects and components are
 * created, then fields are copied, and only then are the copies woken. A map from originals to
 * copies is filled during creation and redirects handles during the field copy, so it must be
 * complete and sorted in between. Asking for a component copies its whole game object, children
 * included.
 */
#include "engine/scene/Instantiate.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Dispatch.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldCopy.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/ObjectAssembly.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/TypeInfo.h"

namespace eng::detail {

namespace {

// Originals mapped to their copies; anything else maps to itself.
class CopyMap final : public FieldCopier {
public:
    void Reserve(std::size_t count) { _pairs.reserve(count); }
    void Add(Object* original, Object* copy) { _pairs.emplace_back(original, copy); }
    // Call once every pair is in, before the first lookup.
    void Seal() { std::sort(_pairs.begin(), _pairs.end()); }

    // A binary search, so it depends on the order that Seal establishes. Null is never added as an
    // original and comes back as null.
    Object* Remap(Object* original) override {
        const auto at =
            std::lower_bound(_pairs.begin(), _pairs.end(), original,
                             [](const auto& pair, const Object* key) { return pair.first < key; });
        return at != _pairs.end() && at->first == original ? at->second : original;
    }

private:
    std::vector<std::pair<Object*, Object*>> _pairs;
};

// The parent is an index because the vector may move its nodes while it grows, which would break a
// pointer.
struct Node {
    GameObject* source;
    int parent;  // index of the parent's node, -1 for the root
    GameObject* copy = nullptr;
};

// Relies on the transform being the first component of a game object; CreateCopies starts its
// component loop at 1 for the same reason.
Transform& TransformOf(const GameObject& object) {
    return *static_cast<Transform*>(object.components().front());
}

// Pre-order, taken before anything is created (the copy may go under the original itself).
void CollectPreOrder(GameObject& object, int parent, std::vector<Node>& nodes) {
    // The size before the push is this node's own index, which its children receive as their
    // parent. A root with children A and C, where A has a child B, gives the order root, A, B, C
    // with parents -1, 0, 1, 0.
    const int index = static_cast<int>(nodes.size());
    nodes.push_back(Node{&object, parent});
    for (Transform* child : TransformOf(object).children()) CollectPreOrder(*child->owner(), index, nodes);
}

// A zero divisor gives 0 rather than infinity or NaN, as when the parent is flattened along an
// axis.
Vector3 DivideSafe(const Vector3& a, const Vector3& b) {
    auto div = [](float x, float y) { return y == 0.0f ? 0.0f : x / y; };
    return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}

// An explicit world pose wins over everything else. Otherwise the original's world pose is kept
// when there is no parent or worldPositionStays is set, and its local pose in the remaining case.
void PlaceRoot(const Transform& source, Transform& copy, Transform* parent, const Placement& placement) {
    copy.SetLocalScale(source.localScale());
    if (placement.setWorldPose) {
        copy.SetPositionAndRotation(placement.position, placement.rotation);
    } else if (parent == nullptr || placement.worldPositionStays) {
        copy.SetPositionAndRotation(source.position(), source.rotation());
        // Divides out the parent's scale to keep the world size: a world scale of 2 under a parent
        // scaled by 4 gives a local scale of 0.5.
        if (parent != nullptr) copy.SetLocalScale(DivideSafe(source.lossyScale(), parent->lossyScale()));
    } else {
        copy.SetLocalPosition(source.localPosition());
        copy.SetLocalRotation(source.localRotation());
    }
}

// Step 1: objects and components, in pre-order, without messages. Ids grow in this order, so the wake
// batch (execution order, then id) runs in (execution order, pre-order, component index).
void CreateCopies(Engine& engine, std::vector<Node>& nodes, Transform* parent, const Placement& placement,
                  CopyMap& map) {
    for (Node& node : nodes) {
        GameObject& source = *node.source;
        // Pre-order puts a parent ahead of its children, so the parent's copy is already set when
        // a child needs it.
        const bool root = node.parent < 0;
        Transform* copyParent =
            root ? parent : &TransformOf(*nodes[static_cast<std::size_t>(node.parent)].copy);
        // Only the root gets the suffix: Tank with a child Gun becomes Tank(Clone) with a child
        // Gun.
        GameObject& copy = ObjectAssembly::CreateGameObjectIn(
            engine, root ? source.name() + "(Clone)" : source.name(), copyParent, source.activeSelf());
        node.copy = &copy;
        copy.SetLayer(source.layer());
        copy.SetTag(source.tag());
        copy.SetHideFlags(source.hideFlags());

        const Transform& sourceTransform = TransformOf(source);
        if (&sourceTransform.GetType() != &Transform::StaticType()) {
            ObjectAssembly::ReplaceTransform(engine, copy,
                                             sourceTransform.GetType());  // a RectTransform, say
        }
        // Fetched after the possible replacement, so that the pose and the map entry go to the
        // transform the copy ends up with.
        Transform& copyTransform = TransformOf(copy);
        if (root) {
            PlaceRoot(sourceTransform, copyTransform, parent, placement);
        } else {
            copyTransform.SetLocalPosition(sourceTransform.localPosition());
            copyTransform.SetLocalRotation(sourceTransform.localRotation());
            copyTransform.SetLocalScale(sourceTransform.localScale());
        }
        map.Add(&source, &copy);
        map.Add(&TransformOf(source), &copyTransform);

        const std::vector<Component*>& components = source.components();
        // The transform at index 0 was handled above. The others are attached in the original's
        // order, which lets CopyFields pair them by index.
        for (std::size_t i = 1; i < components.size(); ++i) {
            Component& original = *components[i];
            const TypeInfo& type = original.GetType();
            Component& component = ObjectAssembly::AttachComponent(engine, copy, type);
            component.SetHideFlags(original.hideFlags());
            // Nothing woke yet, so disabling only clears the flag.
            if (type.IsSubclassOf(Behaviour::StaticType()) && !static_cast<Behaviour&>(original).enabled()) {
                static_cast<Behaviour&>(component).SetEnabled(false);
            }
            map.Add(&original, &component);
        }
    }
}

// Step 2: every component's listed fields, with handles into the copied hierarchy remapped.
void CopyFields(const std::vector<Node>& nodes, CopyMap& map) {
    for (const Node& node : nodes) {
        const std::vector<Component*>& sources = node.source->components();
        const std::vector<Component*>& copies = node.copy->components();
        // The transform at index 0 takes part here too. The type check matters because the copy
        // function treats both objects as the same type; a pair that differs is skipped, as is a
        // type without a field list.
        for (std::size_t i = 0; i < sources.size() && i < copies.size(); ++i) {
            const TypeInfo& type = sources[i]->GetType();
            if (&copies[i]->GetType() != &type || type.copyFields() == nullptr) continue;
            type.copyFields()(*copies[i], *sources[i], map);
        }
    }
}

// The new parent hears of its new child, as after SetParent.
void SendChildrenChanged(const Ref<Transform>& parent) {
    Transform* transform = parent.Get();
    if (transform == nullptr) return;
    GameObject& object = *transform->owner();
    if (object.isAsset() || object.IsPendingDestroy() || !object.activeInHierarchy()) return;
    // A handler may destroy components or change the list, so the loop walks a snapshot of handles
    // and resolves each one just before its call.
    const std::vector<Ref<Component>> components(object.components().begin(), object.components().end());
    for (const Ref<Component>& ref : components) {
        Component* component = ref.Get();
        if (component == nullptr || component->IsPendingDestroy() ||
            !component->GetType().Overrides(Message::OnTransformChildrenChanged)) {
            continue;
        }
        auto& behaviour = static_cast<MonoBehaviour&>(*component);
        GuardedCall(behaviour, [&] { behaviour.OnTransformChildrenChanged(); });
    }
}

// `wanted` is either `original` itself or one of its components; the map turns it into the
// matching object of the copy.
Ref<Object> CopyGameObject(GameObject& original, Object& wanted, const Placement& placement) {
    Engine& engine = Engine::current();
    Transform* parent = placement.parent.Get();

    std::vector<Node> nodes;
    CollectPreOrder(original, -1, nodes);
    CopyMap map;
    // A starting size only: 10 nodes reserve 40 pairs, room for each object, its transform and two
    // more components on average.
    map.Reserve(nodes.size() * 4);
    CreateCopies(engine, nodes, parent, placement, map);
    map.Seal();
    CopyFields(nodes, map);

    GameObject& root = *nodes.front().copy;
    // Taken before waking, since Awake or OnEnable may destroy the copy; a Ref can be tested for
    // that afterwards, a raw pointer cannot.
    const Ref<Object> result(map.Remap(&wanted));
    engine.WakeTrees({&root});
    // Sent after waking, so the parent's handlers meet a child whose wake-up has already run.
    if (parent != nullptr) SendChildrenChanged(placement.parent);
    return result;
}

Ref<Object> CloneObject(Object& original) {
    const TypeInfo& type = original.GetType();
    Object& copy = *Engine::current().CreateObject(type);
    CopyMap map;
    map.Add(&original, &copy);  // a handle to itself points at the clone
    map.Seal();
    if (type.copyFields() != nullptr) type.copyFields()(copy, original, map);
    copy.SetName(original.name() + "(Clone)");
    copy.SetHideFlags(original.hideFlags());
    const Ref<Object> result(&copy);
    // OnEnable comes last so that it sees the copied fields, the new name and the flags.
    if (type.IsSubclassOf(ScriptableObject::StaticType())) {
        auto& asset = static_cast<ScriptableObject&>(copy);
        GuardedCall(asset, [&] { asset.OnEnable(); });
    }
    return result;
}

}  // namespace

Ref<Object> InstantiateObject(Object& original, const Placement& placement) {
    const TypeInfo& type = original.GetType();
    // A game object is both the tree to copy and the object wanted; for a component the tree is
    // its owner's.
    if (type.IsSubclassOf(GameObject::StaticType())) {
        return CopyGameObject(static_cast<GameObject&>(original), original, placement);
    }
    if (type.IsSubclassOf(Component::StaticType())) {
        return CopyGameObject(*static_cast<Component&>(original).owner(), original, placement);
    }
    return CloneObject(original);
}

}  // namespace eng::detail
