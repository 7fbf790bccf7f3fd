/*
 * Sets layers through a transform's whole subtree and finds descendants by path with the engine's
 * own lookup.
 */
#include "waves/core/TransformHelpers.h"

#include "engine/core/GameObject.h"

namespace waves {

void TransformHelpers::SetLayerRecursively(eng::Ref<eng::Transform> transform, int layer) {
    transform->gameObject()->SetLayer(layer);
    const int count = transform->childCount();
    // An object without children has a count of 0, which ends the recursion.
    for (int i = 0; i < count; ++i) SetLayerRecursively(transform->GetChild(i), layer);
}

eng::Ref<eng::Transform> TransformHelpers::FindChild(eng::Ref<eng::Transform> transform,
                                                     std::string_view path) {
    return transform->Find(path);
}

}  // namespace waves
