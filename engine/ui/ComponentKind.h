#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeInfo.h"

namespace eng::detail {

/// What a component is to the canvas walks, found once per concrete type (hierarchy walks run every
/// frame over every object, where a chain of dynamic casts per component costs too much).
enum class UIKind { Other, Graphic, CanvasGroup, Canvas, RectMask, LayoutGroup };

UIKind ComputeUIKind(const TypeInfo& type);

inline UIKind KindOf(const Component& component) {
    // A slot per type address in front of the list of every type seen: one compare for nearly every
    // component of a walk.
    struct Slot {
        const TypeInfo* type = nullptr;
        UIKind kind = UIKind::Other;
    };
    static Slot slots[64];
    static std::vector<std::pair<const TypeInfo*, UIKind>> cache;
    const TypeInfo* type = &component.GetType();
    Slot& slot = slots[(reinterpret_cast<std::uintptr_t>(type) >> 5) & 63];
    if (slot.type == type) return slot.kind;
    for (const auto& [known, kind] : cache) {
        if (known == type) {
            slot = {type, kind};
            return kind;
        }
    }
    const UIKind kind = ComputeUIKind(*type);
    cache.emplace_back(type, kind);
    slot = {type, kind};
    return kind;
}

}  // namespace eng::detail
