/*
 * Turns a list of points into a strip of quads that faces the camera. BuildGeometry takes the
 * points in world space from WorldPoints, finds a direction and a running length for each, and
 * offsets a lower and an upper vertex to either side. ComputeBounds uses the same points but knows
 * no view, so it allows for the width instead. With fewer than two points there is neither
 * geometry nor bounds.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Errors.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace eng {

namespace {

// Unit length, or zero for a zero vector (in double, so short segments keep their direction).
Vector3 UnitOrZero(const Vector3& v) {
    const double x = v.x, y = v.y, z = v.z;
    const double length = std::sqrt(x * x + y * y + z * z);
    // Written as a negated test so that a NaN length also gives zero.
    if (!(length > 0.0)) return Vector3::zero();
    return Vector3(static_cast<float>(x / length), static_cast<float>(y / length),
                   static_cast<float>(z / length));
}

bool IsZero(const Vector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// Across the line at a point: perpendicular to the line's direction there and to the view direction.
Vector3 Across(const Vector3& along, const Vector3& view) {
    Vector3 side = UnitOrZero(Vector3::Cross(view, along));
    if (!IsZero(side)) return side;
    // Seen end on (or no direction at all): any direction across the view will do.
    side = UnitOrZero(Vector3::Cross(view, Vector3::up()));
    if (!IsZero(side)) return side;
    // Reached when the view runs along the up axis, where the cross product with up vanishes.
    return UnitOrZero(Vector3::Cross(view, Vector3::right()));
}

void CheckIndex(int index, int count, const char* what) {
    if (index < 0 || index >= count) {
        throw IndexOutOfRangeError(std::string("LineRenderer.") + what + ": index " + std::to_string(index) +
                                   " is outside the " + std::to_string(count) + " positions");
    }
}

}  // namespace

void LineRenderer::SetPositionCount(int count) {
    // Points added by growing start at zero, existing ones keep their values, and a negative count
    // empties the line.
    _positions.resize(static_cast<std::size_t>(std::max(count, 0)), Vector3::zero());
}

Vector3 LineRenderer::GetPosition(int index) const {
    CheckIndex(index, positionCount(), "GetPosition");
    return _positions[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    CheckIndex(index, positionCount(), "SetPosition");
    _positions[static_cast<std::size_t>(index)] = position;
}

// Never changes the number of points: extra input is ignored, and with too little input the
// remaining points stay as they were. Call SetPositionCount first.
void LineRenderer::SetPositions(const std::vector<Vector3>& positions) {
    const std::size_t count = std::min(positions.size(), _positions.size());
    std::copy_n(positions.begin(), count, _positions.begin());
}

std::vector<Vector3> LineRenderer::WorldPoints() const {
    if (_useWorldSpace) return _positions;
    const Matrix4x4 toWorld = transform()->localToWorldMatrix();
    std::vector<Vector3> points;
    points.reserve(_positions.size());
    for (const Vector3& p : _positions) points.push_back(toWorld.MultiplyPoint3x4(p));
    return points;
}

void LineRenderer::BuildGeometry(const RenderView& view, RenderGeometry& out) const {
    if (_positions.size() < 2) return;
    const std::vector<Vector3> points = WorldPoints();
    const std::size_t n = points.size();

    // Unit direction of each segment (zero for a segment of no length) and the length up to each point.
    std::vector<Vector3> segment(n - 1);
    std::vector<double> distance(n, 0.0);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        segment[i] = UnitOrZero(points[i + 1] - points[i]);
        distance[i + 1] = distance[i] + static_cast<double>(Vector3::Distance(points[i], points[i + 1]));
    }
    const double total = distance[n - 1];

    std::vector<RenderVertex> lower(n);
    std::vector<RenderVertex> upper(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The direction at a point bisects its segments; a point between segments of no length or
        // turning straight back takes the nearest segment with a direction.
        Vector3 along = Vector3::zero();
        if (i > 0) along += segment[i - 1];
        if (i + 1 < n) along += segment[i];
        along = UnitOrZero(along);
        // Searches outward from the point, trying the segment after it before the one before it at
        // each distance. `along` stays zero only if every segment has no length.
        for (std::size_t k = 0; IsZero(along) && k < n - 1; ++k) {
            if (i + k < n - 1) along = segment[i + k];
            if (IsZero(along) && i >= k + 1) along = segment[i - k - 1];
        }
        // In an orthographic view all sight lines are parallel; in perspective each point has its
        // own.
        const Vector3 viewDirection =
            view.orthographic ? view.cameraForward : points[i] - view.cameraPosition;
        const Vector3 side = Across(along, viewDirection);

        // Measured by length, not by index: points at 0, 1 and 4 along a line get t = 0, 0.25 and
        // 1. When all points coincide, the index is used to avoid dividing by zero.
        const float t = total > 0.0 ? static_cast<float>(distance[i] / total)
                                    : static_cast<float>(i) / static_cast<float>(n - 1);
        // Half the width goes to each side: from width 1 to 3 with multiplier 1, t = 0.25 gives
        // width 1.5 and half 0.75.
        const float half = 0.5f * _widthMultiplier * (_startWidth + (_endWidth - _startWidth) * t);
        const Color color = Color::LerpUnclamped(_startColor, _endColor, t);
        lower[i] = RenderVertex{points[i] - side * half, Vector2(t, 0.0f), color};
        upper[i] = RenderVertex{points[i] + side * half, Vector2(t, 1.0f), color};
    }
    // Neighbouring quads use the same pair of vertices at their common point, so the strip has no
    // gaps at bends.
    for (std::size_t i = 0; i + 1 < n; ++i) out.AddQuad(lower[i], lower[i + 1], upper[i + 1], upper[i]);
}

std::optional<Bounds> LineRenderer::ComputeBounds() const {
    if (_positions.size() < 2) return std::nullopt;
    const std::vector<Vector3> points = WorldPoints();
    // Starts from the first point, so the box does not take in the world origin by accident.
    Bounds bounds(points[0], Vector3::zero());
    for (const Vector3& p : points) bounds.Encapsulate(p);
    // t stays within 0 and 1, so no point is wider than the wider end. Absolute values are taken
    // because a negative width swaps the sides but covers the same room.
    bounds.Expand(std::max(std::fabs(_startWidth), std::fabs(_endWidth)) * std::fabs(_widthMultiplier));
    return bounds;
}

Ref<Material> LineRenderer::defaultMaterial() const {
    static StaticState<Ref<Material>> material;
    // The material is made on first use and then shared by all lines. If the shader is not found
    // the result is null, and the next call tries again.
    if (*material == nullptr) {
        if (Ref<Shader> shader = Shader::Find("Engine/Line"); shader != nullptr) {
            *material = Material::Create(shader);
            (*material)->SetName("Default Line");
        }
    }
    return *material;
}

}  // namespace eng
