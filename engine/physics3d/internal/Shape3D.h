#pragma once

// World-space shapes of the 3D colliders and the geometry between them; only physics3d sources and
// collider headers include it.
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace eng::detail {

struct Shape3D {
    enum class Kind { Sphere, Box, Capsule, Mesh };
    Kind kind = Kind::Sphere;
    Vector3 center = Vector3::zero();                    // sphere, box
    Quaternion rotation = Quaternion::identity();        // box
    Vector3 half = Vector3::zero();                      // box half extents
    float radius = 0.0f;                                 // sphere, capsule
    Vector3 p0 = Vector3::zero(), p1 = Vector3::zero();  // capsule segment
    const std::vector<Vector3>* triangles = nullptr;     // mesh: world corners, 3 per triangle
    bool convex = false;
};

Bounds ShapeBounds(const Shape3D& s);
/// Whether `p` lies inside (or on) the shape; a non-convex mesh has no inside.
bool ShapeContains(const Shape3D& s, const Vector3& p);
/// The nearest point of the shape; `p` itself when inside.
Vector3 ShapeClosest(const Shape3D& s, const Vector3& p);
/// The nearest entry of a ray (unit direction) within maxDistance; false when it starts inside.
bool ShapeRay(const Shape3D& s, const Vector3& origin, const Vector3& dir, float maxDistance, float& t,
              Vector3& normal);
/// How far a sphere sinks into the shape: the push-out direction (away from the shape) and depth.
bool SpherePenetration(const Shape3D& s, const Vector3& c, float r, Vector3& normal, float& depth);
/// Whether the two shapes overlap (touching within 1e-5 does not count).
bool ShapesOverlap(const Shape3D& a, const Shape3D& b);
Vector3 ClosestOnSegment(const Vector3& a, const Vector3& b, const Vector3& p);

}  // namespace eng::detail
