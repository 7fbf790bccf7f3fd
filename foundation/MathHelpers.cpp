/*
 * Stateless helpers for geometry, random draws and interpolation, mostly thin arithmetic over the
 * engine's math types. The Euler-angle pivot rotation converts its angles and hands over to the
 * quaternion one, while the single-angle version does its own planar trigonometry. MoveFromTo
 * differs from the rest, which return their result at once: it is a coroutine that advances the
 * mover one step per resume.
 */
#include "foundation/MathHelpers.h"

#include <cstddef>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Numeric.h"
#include "engine/math/Random.h"
#include "foundation/ExtensionHelpers.h"

namespace foundation {

eng::Vector3 MathHelpers::RoundVector3(const eng::Vector3& v) {
    return {eng::Mathf::Round(v.x), eng::Mathf::Round(v.y), eng::Mathf::Round(v.z)};
}

eng::Vector3 MathHelpers::RandomVector3(const eng::Vector3& minimum, const eng::Vector3& maximum) {
    // Separate statements: the draws must come in the order x, y, z.
    const float x = eng::Random::Range(minimum.x, maximum.x);
    const float y = eng::Random::Range(minimum.y, maximum.y);
    const float z = eng::Random::Range(minimum.z, maximum.z);
    return {x, y, z};
}

eng::Vector3 MathHelpers::RotatePointAroundPivot(const eng::Vector3& point, const eng::Vector3& pivot,
                                                 float angle) {
    const float theta = angle * eng::Mathf::Deg2Rad;
    const float dx = point.x - pivot.x;
    const float dy = point.y - pivot.y;
    const float cos = eng::Mathf::Cos(theta);
    const float sin = eng::Mathf::Sin(theta);
    // The offset from the pivot is turned and then added back: (3, 1) around (1, 1) by 90 degrees
    // has dx 2 and dy 0 and lands on (1, 3).
    return {pivot.x + dx * cos - dy * sin, pivot.y + dx * sin + dy * cos, 0.0f};
}

eng::Vector3 MathHelpers::RotatePointAroundPivot(const eng::Vector3& point, const eng::Vector3& pivot,
                                                 const eng::Vector3& angles) {
    return RotatePointAroundPivot(point, pivot, eng::Quaternion::Euler(angles));
}

eng::Vector3 MathHelpers::RotatePointAroundPivot(const eng::Vector3& point, const eng::Vector3& pivot,
                                                 const eng::Quaternion& rotation) {
    return rotation * (point - pivot) + pivot;
}

eng::Vector2 MathHelpers::RotateVector2(const eng::Vector2& vector, float angle) {
    if (angle == 0.0f) return vector;
    return ExtensionHelpers::Rotate(vector, angle);
}

float MathHelpers::AngleBetween(const eng::Vector2& a, const eng::Vector2& b) {
    const float angle = eng::Vector2::Angle(a, b);
    const float crossZ = a.x * b.y - a.y * b.x;
    // A positive cross product means b lies counter-clockwise of a: from (1, 0) to (0, 1) it is 1,
    // so the unsigned 90 becomes 270.
    return crossZ > 0.0f ? 360.0f - angle : angle;
}

int MathHelpers::Sum(std::span<const int> values) {
    int sum = 0;
    for (int value : values) sum = eng::WrapAdd(sum, value);
    return sum;
}

// The integer range leaves out its upper bound, hence the added 1 that lets the highest face come
// up.
int MathHelpers::RollADice(int sides) { return eng::Random::Range(1, eng::WrapAdd(sides, 1)); }

bool MathHelpers::Chance(int percent) { return eng::Random::Range(0, 100) < percent; }

float MathHelpers::Approach(float value, float target, float step) {
    if (value < target) return eng::Mathf::Min(value + step, target);
    return eng::Mathf::Max(value - step, target);
}

float MathHelpers::Remap(float x, float a, float b, float c, float d) {
    return (x - a) / (b - a) * (d - c) + c;
}

float MathHelpers::RoundToClosest(std::span<const float> values, float value) {
    if (values.empty()) return 0.0f;
    float closest = values[0];
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Strictly less keeps the earlier element on a tie: for 2 among {1, 3} the result stays 1.
        if (eng::Mathf::Abs(values[i] - value) < eng::Mathf::Abs(closest - value)) closest = values[i];
    }
    return closest;
}

eng::Routine MathHelpers::MoveFromTo(eng::Ref<eng::GameObject> mover, eng::Vector3 origin,
                                     eng::Vector3 destination, float duration, float approximationDistance) {
    float t = 0.0f;
    // A mover that already starts closer than the approximation distance skips the loop and is not
    // moved, not even to origin.
    float distance = eng::Vector3::Distance(mover->transform()->position(), destination);
    while (distance >= approximationDistance) {
        // Measured before this frame's move, so the loop ends one resume after the mover got close.
        distance = eng::Vector3::Distance(mover->transform()->position(), destination);
        t += eng::Time::deltaTime() / duration;
        // t can run past 1 while the loop goes on; Lerp clamps it, so the mover then rests at the
        // destination.
        mover->transform()->SetPosition(eng::Vector3::Lerp(origin, destination, t));
        co_yield nullptr;
    }
}

}  // namespace foundation
