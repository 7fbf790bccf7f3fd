#pragma once

namespace camera {

/// Marks a Vector2 setting as a (minimum, maximum) pair between two limits, for editing tools. Nothing
/// reads it at run time.
struct MinMaxRangeAttribute {
    float maxLimit = 0.0f;
    float minLimit = 0.0f;

    constexpr MinMaxRangeAttribute(float min, float max) : maxLimit(max), minLimit(min) {}
};

}  // namespace camera
