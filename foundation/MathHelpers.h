#pragma once

#include <span>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {
class GameObject;
}

namespace foundation {

/// Vector, angle, random and interpolation helpers. Angles are in degrees.
class MathHelpers {
public:
    static eng::Vector2 Vector3ToVector2(const eng::Vector3& v) { return {v.x, v.y}; }
    static eng::Vector3 Vector2ToVector3(const eng::Vector2& v) { return {v.x, v.y, 0.0f}; }
    static eng::Vector3 Vector2ToVector3(const eng::Vector2& v, float z) { return {v.x, v.y, z}; }

    /// Each component to the nearest whole number, halves to the even neighbour.
    static eng::Vector3 RoundVector3(const eng::Vector3& v);
    /// Each component drawn from Random::Range(float, float), in the order x, y, z.
    static eng::Vector3 RandomVector3(const eng::Vector3& minimum, const eng::Vector3& maximum);

    /// Rotates counter-clockwise in the x-y plane around the pivot; the result's z is always 0.
    static eng::Vector3 RotatePointAroundPivot(const eng::Vector3& point, const eng::Vector3& pivot,
                                               float angle);
    static eng::Vector3 RotatePointAroundPivot(const eng::Vector3& point, const eng::Vector3& pivot,
                                               const eng::Vector3& angles);
    static eng::Vector3 RotatePointAroundPivot(const eng::Vector3& point, const eng::Vector3& pivot,
                                               const eng::Quaternion& rotation);
    /// Counter-clockwise; the vector itself for an angle of exactly 0.
    static eng::Vector2 RotateVector2(const eng::Vector2& vector, float angle);

    /// The clockwise angle from a to b in [0, 360): the unsigned angle, or 360 minus it when b lies
    /// counter-clockwise of a. Collinear vectors give the unsigned angle.
    static float AngleBetween(const eng::Vector2& a, const eng::Vector2& b);

    /// The point of the segment nearest to `point`; a segment shorter than 1e-6 is its start.
    /// Inline: the controller calls these for every ray hit.
    static eng::Vector3 ProjectPointOnLine(const eng::Vector3& point, const eng::Vector3& lineStart,
                                           const eng::Vector3& lineEnd) {
        eng::Vector3 direction = lineEnd - lineStart;
        const float length = direction.magnitude();
        if (length > 0.000001f) direction = direction / length;
        const float t = eng::Mathf::Clamp(eng::Vector3::Dot(direction, point - lineStart), 0.0f, length);
        return lineStart + direction * t;
    }
    /// Distance to the segment (not to the infinite line).
    static float DistanceBetweenPointAndLine(const eng::Vector3& point, const eng::Vector3& lineStart,
                                             const eng::Vector3& lineEnd) {
        return (ProjectPointOnLine(point, lineStart, lineEnd) - point).magnitude();
    }

    /// Wraps on overflow; 0 for no values.
    static int Sum(std::span<const int> values);
    /// A roll of a die with `sides` faces: 1 to sides, each equally likely.
    static int RollADice(int sides);
    /// True with `percent` percent probability: never for 0 or less, always for 100 or more.
    static bool Chance(int percent);

    /// Moves value toward target by step without passing it.
    static float Approach(float value, float target, float step);
    /// Maps x from [a, b] to [c, d], unclamped; a = b divides by zero (infinite or NaN).
    static float Remap(float x, float a, float b, float c, float d);
    /// The element nearest to value (the earlier one on a tie); 0 for no values.
    static float RoundToClosest(std::span<const float> values, float value);

    /// A routine, not yet started, that moves the mover from origin to destination over `duration`
    /// scaled seconds, set from origin each frame. It ends on the first resume after it measured the
    /// mover within `approximationDistance` of the destination; with 0 it never ends by itself and
    /// keeps the mover at the destination. Start it on a component of your choice.
    static eng::Routine MoveFromTo(eng::Ref<eng::GameObject> mover, eng::Vector3 origin,
                                   eng::Vector3 destination, float duration, float approximationDistance);
};

}  // namespace foundation
