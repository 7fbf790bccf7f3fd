#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace eng {

// Plane Dot(normal, p) + distance == 0 with a unit normal; points on the normal's side are at a
// positive distance.
struct Plane {
    Vector3 normal;
    float distance = 0.0f;

    constexpr Plane() = default;
    // Through `point`.
    Plane(const Vector3& inNormal, const Vector3& point)
        : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, point)) {}
    Plane(const Vector3& inNormal, float d) : normal(inNormal.normalized()), distance(d) {}
    // Through three points; the normal is Cross(b - a, c - a) normalised, so in the left-handed
    // frame it faces a viewer who sees a, b, c clockwise.
    Plane(const Vector3& a, const Vector3& b, const Vector3& c)
        : normal(Vector3::Cross(b - a, c - a).normalized()), distance(-Vector3::Dot(normal, a)) {}

    void SetNormalAndPosition(const Vector3& inNormal, const Vector3& point) {
        *this = Plane(inNormal, point);
    }
    void Set3Points(const Vector3& a, const Vector3& b, const Vector3& c) { *this = Plane(a, b, c); }

    constexpr Plane flipped() const {
        Plane p;
        p.normal = -normal;
        p.distance = -distance;
        return p;
    }
    constexpr void Flip() { *this = flipped(); }
    // Moves the plane by -translation (as if the space moved by translation).
    constexpr void Translate(const Vector3& translation) { distance += Vector3::Dot(normal, translation); }

    constexpr float GetDistanceToPoint(const Vector3& point) const {
        return Vector3::Dot(normal, point) + distance;
    }
    constexpr bool GetSide(const Vector3& point) const { return GetDistanceToPoint(point) > 0.0f; }
    // Points on the plane count as the negative side.
    constexpr bool SameSide(const Vector3& a, const Vector3& b) const {
        const float da = GetDistanceToPoint(a);
        const float db = GetDistanceToPoint(b);
        return (da > 0.0f && db > 0.0f) || (da <= 0.0f && db <= 0.0f);
    }
    constexpr Vector3 ClosestPointOnPlane(const Vector3& point) const {
        return point - normal * GetDistanceToPoint(point);
    }

    // Distance along the ray to the plane in `enter`. False for a ray parallel to the plane (enter
    // 0) and for a plane behind the origin (enter negative).
    bool Raycast(const Ray& ray, float& enter) const {
        const float vdot = Vector3::Dot(ray.direction(), normal);
        const float ndot = -Vector3::Dot(ray.origin(), normal) - distance;
        if (Mathf::Approximately(vdot, 0.0f)) {
            enter = 0.0f;
            return false;
        }
        enter = ndot / vdot;
        return enter > 0.0f;
    }
};

}  // namespace eng
