#pragma once

#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace eng {

enum class GizmoKind { Line, Ray, WireSphere, Sphere, WireCube, Cube, Icon };

/// One recorded gizmo, in the local space of `matrix`. Lines and rays use `start`/`end` (a ray's end
/// is start + direction); spheres `center`/`radius`; cubes `center`/`size`; icons `center`, `icon`
/// and `allowScaling`.
struct GizmoRecord {
    GizmoKind kind = GizmoKind::Line;
    Vector3 start;
    Vector3 end;
    Vector3 center;
    Vector3 size;
    float radius = 0.0f;
    std::string icon;
    bool allowScaling = true;
    Color color;
    Matrix4x4 matrix;
};

/// Editor-style drawing aids, recorded with the colour and matrix in force. Engine::DrawGizmos runs a
/// pass that replaces the record; the renderer draws it later. Static state, reset by
/// ResetStaticState().
class Gizmos {
public:
    /// White unless set; each component's OnDrawGizmos starts from white.
    static Color color();
    static void SetColor(const Color& color);
    /// Identity unless set; each component's OnDrawGizmos starts from identity.
    static Matrix4x4 matrix();
    static void SetMatrix(const Matrix4x4& matrix);

    static void DrawLine(const Vector3& from, const Vector3& to);
    static void DrawRay(const Vector3& from, const Vector3& direction);
    static void DrawWireSphere(const Vector3& center, float radius);
    static void DrawSphere(const Vector3& center, float radius);
    static void DrawWireCube(const Vector3& center, const Vector3& size);
    static void DrawCube(const Vector3& center, const Vector3& size);
    static void DrawIcon(const Vector3& center, const std::string& name, bool allowScaling = true);

    /// What the last pass (and any drawing since) recorded, in drawing order.
    static const std::vector<GizmoRecord>& Recorded();
    /// Empties the record and restores the default colour and matrix.
    static void Clear();
};

}  // namespace eng
