#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/RectInt.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {

/// One vertex of what a renderer draws, in world space.
struct RenderVertex {
    Vector3 position;
    Vector2 uv;
    Color color = Color::white();
};

/// Triangles in world space: index triples into `vertices`. Renderers append; the pipeline clears.
struct RenderGeometry {
    std::vector<RenderVertex> vertices;
    std::vector<std::uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    /// Appends a quad of four corners in order, as the triangles 0-1-2 and 0-2-3.
    void AddQuad(const RenderVertex& v0, const RenderVertex& v1, const RenderVertex& v2,
                 const RenderVertex& v3) {
        const auto base = static_cast<std::uint32_t>(vertices.size());
        vertices.push_back(v0);
        vertices.push_back(v1);
        vertices.push_back(v2);
        vertices.push_back(v3);
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    }
};

/// Where a draw's world-space vertices land: projected by `worldToClip` onto `viewport`, and only
/// pixels inside `clip` change.
struct ScreenCull {
    Matrix4x4 worldToClip;
    RectInt viewport;
    RectInt clip;

    /// True only when nothing inside the world box [lo, hi] can change a pixel of the clip: the
    /// projection is orthographic (the same positive w everywhere) and the eight corners lie more than
    /// a pixel beyond one edge of the clip. Exact for vertices projected as the frame drawer does it:
    /// each step of that arithmetic is monotonic in each coordinate, so no vertex in the box lands past
    /// the corners' extremes, and the drawer's snapping moves vertices by less than the pixel spared.
    bool Excludes(const Vector3& lo, const Vector3& hi) const;
};

/// What a renderer may need of the camera it is drawn for (lines face it). `cull`, when set, lets the
/// renderer leave out triangles ScreenCull::Excludes rules out; the rest must be given as they are.
struct RenderView {
    Vector3 cameraPosition;
    Vector3 cameraForward = Vector3::forward();
    bool orthographic = true;
    const ScreenCull* cull = nullptr;
};

}  // namespace eng
