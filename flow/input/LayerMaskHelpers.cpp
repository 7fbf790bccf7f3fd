/*
 * Forwards the layer test to eng::InMask, using the mask's raw bits.
 */
#include "flow/input/LayerMaskHelpers.h"

#include "engine/math/Numeric.h"

namespace flow {

bool LayerMaskHelpers::LayerInMask(int layer, eng::LayerMask layerMask) {
    return eng::InMask(layerMask.value, layer);
}

}  // namespace flow
