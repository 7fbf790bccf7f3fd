#pragma once

#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace waves {

/// Transform helpers of the spawners.
class TransformHelpers {
public:
    /// Sets the layer of the object, then of each child in child order, depth first.
    static void SetLayerRecursively(eng::Ref<eng::Transform> transform, int layer);
    /// The descendant at the relative path ("a/b"), inactive ones too; none when there is none.
    static eng::Ref<eng::Transform> FindChild(eng::Ref<eng::Transform> transform, std::string_view path);
};

}  // namespace waves
