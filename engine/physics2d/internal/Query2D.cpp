/*
 * Turns away shape queries with unusable input, logging what was wrong, and computes the finite
 * length that replaces an endless segment.
 */
#include "engine/physics2d/internal/Query2D.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"

namespace eng::detail {

void WarnRefusedQuery(QueryKind2D kind, std::string_view why) {
    const char* query = kind == QueryKind2D::Ray       ? "query"
                        : kind == QueryKind2D::Overlap ? "overlap query"
                                                       : "cast";
    const char* result = kind == QueryKind2D::Overlap ? "empty" : "a miss";
    Debug::LogWarning(std::string("2D physics ") + query + " with " + std::string(why) + ": reported as " +
                      result);
}

bool CheckQueryShape(QueryKind2D kind, const b2Vec2* vertices, int count, float radius, Piece2D& shape) {
    // Must come before the span below: a negative count cast to size_t would become a huge length
    // and the finite test would read far past the array.
    if (count < 1 || count > kMaxPieceVertices2D) {
        WarnRefusedQuery(kind, std::to_string(count) + " shape vertices (1 to " +
                                   std::to_string(kMaxPieceVertices2D) + " can be used)");
        return false;
    }
    const std::span<const b2Vec2> given(vertices, static_cast<std::size_t>(count));
    const bool finite = std::isfinite(radius) && std::all_of(given.begin(), given.end(), [](const b2Vec2& v) {
                            return std::isfinite(v.x) && std::isfinite(v.y);
                        });
    if (!finite) {
        WarnRefusedQuery(kind, "non-finite input");
        return false;
    }
    // Two vertices already make a Polygon. Kind and radius are written before SetVertices can
    // refuse, so the shape may be used only when this returns true.
    shape.kind = count == 1 ? Piece2D::Kind::Circle : Piece2D::Kind::Polygon;
    shape.radius = radius;
    return shape.SetVertices(given);
}

float ClipToExtent(const b2AABB& extent, const b2Vec2& origin, float reach) {
    // The point of a box farthest from any origin, inside or outside it, is a corner, so four
    // distances are enough.
    const b2Vec2 corners[4] = {extent.lowerBound,
                               extent.upperBound,
                               {extent.lowerBound.x, extent.upperBound.y},
                               {extent.upperBound.x, extent.lowerBound.y}};
    float length = 0.0f;
    for (const b2Vec2& c : corners) length = std::max(length, b2Distance(origin, c));
    // Extent (0,0) to (3,4), origin (0,0) and reach 0.5 give 5 + 0.5 + 1 = 6.5.
    return length + reach + 1.0f;
}

}  // namespace eng::detail
