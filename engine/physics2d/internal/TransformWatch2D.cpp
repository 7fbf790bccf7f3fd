#include "engine/physics2d/internal/TransformWatch2D.h"

#include "engine/core/Transform.h"

namespace eng::detail {

TransformWatch2D::Entry* TransformWatch2D::Find(const Transform& transform) {
    // Another world's number, or one left by a world that is gone, names a different transform here.
    const std::uint32_t slot = transform.listenerSlot();
    if (slot == 0 || slot > _entries.size()) return nullptr;
    Entry& entry = _entries[slot - 1];
    return entry.transform == &transform ? &entry : nullptr;
}

TransformWatch2D::Entry& TransformWatch2D::Watch(Transform& transform) {
    if (Entry* found = Find(transform)) return *found;
    std::uint32_t slot = 0;
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
    } else {
        _entries.emplace_back();
        slot = static_cast<std::uint32_t>(_entries.size());
    }
    Entry& entry = _entries[slot - 1];
    entry.transform = &transform;
    transform.SetListenerSlot(slot);
    return entry;
}

void TransformWatch2D::Unwatch(Entry& entry) {
    if (!entry.bodies.empty() || !entry.colliders.empty()) return;
    const auto slot = static_cast<std::uint32_t>(&entry - _entries.data()) + 1;
    // The transform may be on its way out, but its memory lives until every observer has heard.
    entry.transform->SetListenerSlot(0);
    entry.transform = nullptr;
    _free.push_back(slot);
}

void TransformWatch2D::HandOver(Transform& replaced, Transform& successor) {
    Entry* entry = Find(replaced);
    if (entry == nullptr) return;
    replaced.SetListenerSlot(0);
    const std::uint32_t slot = static_cast<std::uint32_t>(entry - _entries.data()) + 1;
    entry->transform = &successor;
    successor.SetListenerSlot(slot);
}

}  // namespace eng::detail
