#pragma once

// What of a 2D world sits on which transform; only the physics2d sources include it.
#include <cstdint>
#include <vector>

namespace eng {
class Transform;
}

namespace eng::detail {

struct BodyProxy2D;
struct ColliderProxy2D;

/// The colliders and bodies of one world by the transform they sit on. The transform carries its entry's
/// number (Transform::listenerSlot), so a change finds them without a lookup; the entry is checked
/// against the transform, so a number given by another world, or left by one that is gone, finds nothing
/// here. Empty entries are freed and reused.
class TransformWatch2D {
public:
    struct Entry {
        Transform* transform = nullptr;  // null: a free entry
        std::vector<BodyProxy2D*> bodies;
        std::vector<ColliderProxy2D*> colliders;
    };

    /// The entry of this transform, or null when nothing of this world sits on it.
    Entry* Find(const Transform& transform);
    /// The entry of this transform, made when there is none.
    Entry& Watch(Transform& transform);
    /// Frees the entry once nothing sits on it any more.
    void Unwatch(Entry& entry);
    /// A transform being replaced hands what sits on it to its successor.
    void HandOver(Transform& replaced, Transform& successor);
    /// Whether nothing is watched.
    bool empty() const { return _entries.size() == _free.size(); }

private:
    std::vector<Entry> _entries;  // entry n - 1 for slot number n
    std::vector<std::uint32_t> _free;
};

}  // namespace eng::detail
