#pragma once

#include "engine/math/Color.h"
#include "engine/math/Color32.h"

namespace tilemap {

/// Colours of the editing aids.
class EditorColors {
public:
    /// The colour of the chunks' collider gizmos: (0, 255, 0, 160).
    static eng::Color ColliderColor() { return static_cast<eng::Color>(eng::Color32(0, 255, 0, 160)); }
};

}  // namespace tilemap
