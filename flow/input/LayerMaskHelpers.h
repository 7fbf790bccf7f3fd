#pragma once

#include "engine/core/LayerMask.h"

namespace flow {

/// Layer tests against layer masks.
class LayerMaskHelpers {
public:
    /// Whether bit `layer` (taken modulo 32) of the mask is set; the same test as the foundation's
    /// layer-in-mask helper.
    static bool LayerInMask(int layer, eng::LayerMask layerMask);
};

}  // namespace flow
