#pragma once

// The convex pieces shapes are made of; only the physics2d sources include it.
#include <box2d/box2d.h>

#include <cstddef>
#include <span>

#include "engine/math/Vector2.h"
#include "engine/physics2d/internal/Decompose2D.h"

namespace eng::detail {

/// One convex piece, circle or segment, in its body's frame (or the world's, for a query's shape).
struct Piece2D {
    enum class Kind { Circle, Polygon, Edge };
    Kind kind = Kind::Polygon;
    b2Vec2 v[kMaxPieceVertices2D];
    int count = 0;
    float radius = 0.0f;  // circles only

    /// Copies the vertices in; false, leaving the piece as it was, for none or more than
    /// kMaxPieceVertices2D.
    bool SetVertices(std::span<const b2Vec2> vertices) { return Assign(vertices); }
    bool SetVertices(std::span<const Vector2> vertices) { return Assign(vertices); }

private:
    template <class V>
    bool Assign(std::span<const V> vertices) {
        if (vertices.empty() || vertices.size() > static_cast<std::size_t>(kMaxPieceVertices2D)) return false;
        count = static_cast<int>(vertices.size());
        for (std::size_t k = 0; k < vertices.size(); ++k) v[k] = b2Vec2(vertices[k].x, vertices[k].y);
        return true;
    }
};

}  // namespace eng::detail
