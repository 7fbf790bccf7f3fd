#pragma once

// One key of an AnimationCurve: a value at a time with the slopes arriving (in) and leaving (out).
// An infinite tangent makes the segment on that side a step.

namespace eng {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
    constexpr Keyframe(float time_, float value_, float inTangent_, float outTangent_)
        : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}

    constexpr bool operator==(const Keyframe&) const = default;
};

}  // namespace eng
