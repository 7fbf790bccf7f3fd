#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/CanvasDrawList.h"

namespace eng {

/// Collects a graphic's vertices and triangles while it builds its geometry (in its own rect space).
class VertexHelper {
public:
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    int currentVertCount() const { return static_cast<int>(vertices.size()); }
    void AddVert(const Vector3& position, const Color& color, const Vector2& uv) {
        vertices.push_back({position, uv, color});
    }
    void AddTriangle(int a, int b, int c) {
        indices.push_back(static_cast<std::uint32_t>(a));
        indices.push_back(static_cast<std::uint32_t>(b));
        indices.push_back(static_cast<std::uint32_t>(c));
    }
    /// An axis-aligned quad from min to max with UVs from uvMin to uvMax.
    void AddQuad(const Vector2& min, const Vector2& max, const Vector2& uvMin, const Vector2& uvMax,
                 const Color& color) {
        const int start = currentVertCount();
        AddVert({min.x, min.y, 0.0f}, color, {uvMin.x, uvMin.y});
        AddVert({min.x, max.y, 0.0f}, color, {uvMin.x, uvMax.y});
        AddVert({max.x, max.y, 0.0f}, color, {uvMax.x, uvMax.y});
        AddVert({max.x, min.y, 0.0f}, color, {uvMax.x, uvMin.y});
        AddTriangle(start, start + 1, start + 2);
        AddTriangle(start + 2, start + 3, start);
    }

    std::vector<UIVertex> vertices;
    std::vector<std::uint32_t> indices;
};

}  // namespace eng
