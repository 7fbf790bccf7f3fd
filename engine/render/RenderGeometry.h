#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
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

/// What a renderer may need of the camera it is drawn for (lines face it).
struct RenderView {
    Vector3 cameraPosition;
    Vector3 cameraForward = Vector3::forward();
    bool orthographic = true;
};

}  // namespace eng
