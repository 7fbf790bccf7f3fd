#pragma once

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
    static std::vector<std::pair<const TypeInfo*, UIKind>> cache;
    const TypeInfo* type = &component.GetType();
    for (const auto& [known, kind] : cache) {
        if (known == type) return kind;
    }
    const UIKind kind = ComputeUIKind(*type);
    cache.emplace_back(type, kind);
    return kind;
}

}  // namespace eng::detail
