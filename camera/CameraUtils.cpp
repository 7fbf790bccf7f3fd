/*
 * Holds the numeric and drawing helpers that the camera rig builds on: easing, smoothing, range
 * and grid maths, view measurement, hit tests and arrows. The functions keep no state of their
 * own; only the gizmo arrows touch something shared, the current gizmo colour. Lensrig2D::Move
 * uses SmoothApproach for both followed axes and GetVectorsSum for its influences, and the rig
 * measures its view with GetScreenSizeInWorldCoords. The arrow functions draw a shaft first and
 * then take the head rays from ArrowHead.
 */
#include "camera/CameraUtils.h"

#include <array>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Gizmos.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"

namespace camera {

namespace {

// The four head directions of an arrow along `direction`, each of length `length`.
std::array<eng::Vector3, 4> ArrowHead(const eng::Vector3& direction, float length, float angle) {
    // LookRotation needs a non-zero direction, which is why the callers return before this for a
    // zero one. Tilting the backward vector by plus and minus `angle` about two axes gives rays
    // that run back from the tip.
    const eng::Quaternion look = eng::Quaternion::LookRotation(direction);
    const eng::Vector3 back = eng::Vector3::back();
    return {
        look * eng::Quaternion::Euler(angle, 0.0f, 0.0f) * back * length,
        look * eng::Quaternion::Euler(-angle, 0.0f, 0.0f) * back * length,
        look * eng::Quaternion::Euler(0.0f, angle, 0.0f) * back * length,
        look * eng::Quaternion::Euler(0.0f, -angle, 0.0f) * back * length,
    };
}

}  // namespace

float CameraUtils::EaseFromTo(EaseType type, float from, float to, float t) {
    t = eng::Mathf::Clamp01(t);
    switch (type) {
        case EaseType::EaseInOut:
            // Flat at both ends: t = 0.25 becomes 0.0625 * 2.5 = 0.156, and 0.5 stays 0.5.
            t = t * t * (3.0f - 2.0f * t);
            break;
        case EaseType::EaseOut:
            // A quarter sine wave starts fast and slows down: t = 0.5 becomes about 0.707.
            t = eng::Mathf::Sin(t * eng::Mathf::PI * 0.5f);
            break;
        case EaseType::EaseIn:
            // The mirror image starts slowly: t = 0.5 becomes about 0.293.
            t = 1.0f - eng::Mathf::Cos(t * eng::Mathf::PI * 0.5f);
            break;
        default:
            break;
    }
    return eng::Mathf::Lerp(from, to, t);
}

float CameraUtils::SmoothApproach(float pastPosition, float pastTargetPosition, float targetPosition,
                                  float speed, float deltaTime) {
    // `k` must be above zero because the next line divides by it. With past position and past
    // target 0, target 10 and k = 1, v and f are both 10, so the result is 10 - 10 + 10 * 0.368 =
    // 3.68. An infinite k makes v and the exponential 0, leaving the target itself.
    const float k = speed * deltaTime;
    const float v = (targetPosition - pastTargetPosition) / k;
    const float f = pastPosition - pastTargetPosition + v;
    return targetPosition - v + f * eng::Mathf::Exp(-k);
}

float CameraUtils::Remap(float value, float from1, float to1, float from2, float to2) {
    // from1 and to1 must differ, and from2 must not exceed to2, as they serve as the clamp's
    // minimum and maximum. Mapping 15 from 0..10 onto 0..100 gives 150, clamped to 100.
    return eng::Mathf::Clamp((value - from1) / (to1 - from1) * (to2 - from2) + from2, from2, to2);
}

eng::Vector2 CameraUtils::GetScreenSizeInWorldCoords(eng::Ref<eng::Camera> camera, float distance) {
    if (!camera->orthographic()) {
        // The field of view is vertical, so height comes first and the aspect gives the width: 90
        // degrees at distance 10 gives a height of 20.
        const float height = eng::Mathf::Abs(distance) * 2.0f *
                             eng::Mathf::Tan(camera->fieldOfView() * 0.5f * eng::Mathf::Deg2Rad);
        return {height * camera->aspect(), height};
    }
    if (camera->orthographicSize() <= 0.001f) return eng::Vector2::zero();
    // An orthographic view is equally large at every depth, so `distance` is not used and the
    // corners are measured on the near plane.
    const float near = camera->nearClipPlane();
    const eng::Vector3 p1 = camera->ViewportToWorldPoint({0.0f, 0.0f, near});
    const eng::Vector3 p2 = camera->ViewportToWorldPoint({1.0f, 0.0f, near});
    const eng::Vector3 p3 = camera->ViewportToWorldPoint({1.0f, 1.0f, near});
    return {(p2 - p1).magnitude(), (p3 - p2).magnitude()};
}

eng::Vector3 CameraUtils::GetVectorsSum(std::span<const eng::Vector3> vectors) {
    eng::Vector3 sum = eng::Vector3::zero();
    for (const eng::Vector3& v : vectors) sum += v;
    return sum;
}

float CameraUtils::AlignToGrid(float input, float size) {
    // Rounding twice absorbs the error of the middle product.
    const float n = eng::Mathf::Round(input / size);
    // `size` must not be 0. With size 2, an input of 7 gives 3.5, rounds to 4 and returns 8.
    return eng::Mathf::Round(n * size / size) * size;
}

bool CameraUtils::IsInsideRectangle(float x, float y, float width, float height, float pointX, float pointY) {
    return pointX >= x - width * 0.5f && pointX <= x + width * 0.5f && pointY >= y - height * 0.5f &&
           pointY <= y + height * 0.5f;
}

bool CameraUtils::IsInsideCircle(float x, float y, float radius, float pointX, float pointY) {
    const float dx = pointX - x;
    const float dy = pointY - y;
    return dx * dx + dy * dy < radius * radius;
}

bool CameraUtils::AreNearlyEqual(float a, float b, float tolerance) {
    // The comparison is strict, so a tolerance of 0 rejects even equal values.
    return eng::Mathf::Abs(a - b) < tolerance;
}

void CameraUtils::DrawArrowForGizmo(const eng::Vector3& position, const eng::Vector3& direction,
                                    float arrowHeadLength, float arrowHeadAngle) {
    DrawArrowForGizmo(position, direction, eng::Gizmos::color(), arrowHeadLength, arrowHeadAngle);
}

void CameraUtils::DrawArrowForGizmo(const eng::Vector3& position, const eng::Vector3& direction,
                                    const eng::Color& color, float arrowHeadLength, float arrowHeadAngle) {
    eng::Gizmos::DrawRay(position, direction);
    if (direction == eng::Vector3::zero()) return;
    // Set after the shaft so that the shaft keeps the earlier colour. The new colour is not
    // restored afterwards and stays current for later gizmos.
    eng::Gizmos::SetColor(color);
    for (const eng::Vector3& ray : ArrowHead(direction, arrowHeadLength, arrowHeadAngle)) {
        eng::Gizmos::DrawRay(position + direction, ray);
    }
}

void CameraUtils::DrawArrowForDebug(const eng::Vector3& position, const eng::Vector3& direction,
                                    float arrowHeadLength, float arrowHeadAngle) {
    eng::Debug::DrawRay(position, direction);
    if (direction == eng::Vector3::zero()) return;
    const eng::Color head = eng::Gizmos::color();
    for (const eng::Vector3& ray : ArrowHead(direction, arrowHeadLength, arrowHeadAngle)) {
        eng::Debug::DrawRay(position + direction, ray, head);
    }
}

void CameraUtils::DrawArrowForDebug(const eng::Vector3& position, const eng::Vector3& direction,
                                    const eng::Color& color, float arrowHeadLength, float arrowHeadAngle) {
    eng::Debug::DrawRay(position, direction, color);
    if (direction == eng::Vector3::zero()) return;
    for (const eng::Vector3& ray : ArrowHead(direction, arrowHeadLength, arrowHeadAngle)) {
        eng::Debug::DrawRay(position + direction, ray, color);
    }
}

}  // namespace camera
