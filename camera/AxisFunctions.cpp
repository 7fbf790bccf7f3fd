/*
 * Holds one constant table per movement plane and hands out a pointer to the one asked for. The
 * tables have static storage, so callers may keep the pointer and must not free it. Within a table
 * the readers, the builders and the indices have to describe the same mapping.
 */
#include "camera/AxisFunctions.h"

namespace camera {

namespace {

constexpr AxisFunctions kXY{
    [](const eng::Vector3& p) { return p.x; },
    [](const eng::Vector3& p) { return p.y; },
    [](const eng::Vector3& p) { return p.z; },
    [](float h, float v) { return eng::Vector3(h, v, 0.0f); },
    [](float h, float v, float d) { return eng::Vector3(h, v, d); },
    0,
    1,
    2,
};

constexpr AxisFunctions kXZ{
    [](const eng::Vector3& p) { return p.x; },
    [](const eng::Vector3& p) { return p.z; },
    [](const eng::Vector3& p) { return p.y; },
    [](float h, float v) { return eng::Vector3(h, 0.0f, v); },
    [](float h, float v, float d) { return eng::Vector3(h, d, v); },
    0,
    2,
    1,
};

// Horizontal is z here, so fromHVD(1, 2, 3) builds (3, 2, 1), and horizontalOf reads the 1 back
// from z.
constexpr AxisFunctions kYZ{
    [](const eng::Vector3& p) { return p.z; },
    [](const eng::Vector3& p) { return p.y; },
    [](const eng::Vector3& p) { return p.x; },
    [](float h, float v) { return eng::Vector3(0.0f, v, h); },
    [](float h, float v, float d) { return eng::Vector3(d, v, h); },
    2,
    1,
    0,
};

}  // namespace

const AxisFunctions* AxisFunctions::For(MovementAxis axis) {
    switch (axis) {
        case MovementAxis::XY:
            return &kXY;
        case MovementAxis::XZ:
            return &kXZ;
        case MovementAxis::YZ:
            return &kYZ;
    }
    // Reached only by a value cast from outside the enumerators.
    return nullptr;
}

}  // namespace camera
