#pragma once

#include "engine/math/Vector3.h"

namespace camera {

/// The plane the rig moves in: horizontal, vertical and depth coordinates mapped onto world axes.
enum class MovementAxis : int {
    XY = 0,  // H x, V y, D z
    XZ = 1,  // H x, V z, D y
    YZ = 2,  // H z, V y, D x
};

/// The five functions that map rig-plane coordinates (horizontal, vertical, depth) to and from world
/// axes. One shared, constant entry per axis value.
struct AxisFunctions {
    float (*horizontalOf)(const eng::Vector3& v);
    float (*verticalOf)(const eng::Vector3& v);
    float (*depthOf)(const eng::Vector3& v);
    eng::Vector3 (*fromHV)(float h, float v);
    eng::Vector3 (*fromHVD)(float h, float v, float d);
    /// The same mapping as component indices (x 0, y 1, z 2), for callers that index in place of a call.
    int horizontalIndex;
    int verticalIndex;
    int depthIndex;

    /// The entry of an axis value; null outside 0-2.
    static const AxisFunctions* For(MovementAxis axis);
};

}  // namespace camera
