#pragma once

// What a 2D query asks, and whether its input may run; only the physics2d sources include it.
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/physics2d/internal/Piece2D.h"
#include "engine/physics2d/internal/Proxy2D.h"

namespace eng::detail {

/// A query's filter, with the global switches already applied.
struct Query2D {
    int mask = -1;
    bool hitTriggers = true;
    bool startIn = true;
    std::span<const Ref<Collider2D>> ignore;
};

/// Whether the query may report the collider.
inline bool Candidate(const ColliderProxy2D& proxy, const Query2D& q) {
    // The layer first: most colliders a ray passes are on other layers. The proxy's copy is current: every
    // layer change marks the transform, which puts the collider on the list the query synced.
    if ((static_cast<std::uint32_t>(q.mask) & (1u << (proxy.layer & 31))) == 0) return false;
    if (!q.hitTriggers && proxy.trigger()) return false;
    if (!proxy.eligible()) return false;
    for (const Ref<Collider2D>& ignored : q.ignore) {
        if (ignored.id() == proxy.id) return false;
    }
    return true;
}

/// Lists each collider whose fixtures a broad-phase box query of the solver reports, once: a collider is
/// marked with the query's stamp when first listed.
class ProxyCollector2D : public b2QueryCallback {
public:
    ProxyCollector2D(std::vector<ColliderProxy2D*>& out, std::uint32_t stamp) : _out(out), _stamp(stamp) {}
    bool ReportFixture(b2Fixture* fixture) override {
        auto* proxy = reinterpret_cast<ColliderProxy2D*>(fixture->GetUserData().pointer);
        if (proxy != nullptr && proxy->stamp != _stamp) {
            proxy->stamp = _stamp;
            _out.push_back(proxy);
        }
        return true;
    }

private:
    std::vector<ColliderProxy2D*>& _out;
    std::uint32_t _stamp;
};

// Every query refused for its input logs one warning, through these, and reports a miss (or nothing).

enum class QueryKind2D { Ray, Cast, Overlap };

/// The warning of a query refused for its input, `why` saying what was wrong with it.
void WarnRefusedQuery(QueryKind2D kind, std::string_view why);

/// A ray's or cast's origin, direction and distance: finite, the distance not NaN nor -infinity (an
/// infinite one is clipped to the world, a negative one is 0). Inline: every ray passes here.
inline bool CheckRayInput(const Vector2& origin, const Vector2& direction, float distance) {
    if (std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(direction.x) &&
        std::isfinite(direction.y) && !std::isnan(distance) &&
        distance != -std::numeric_limits<float>::infinity())
        return true;
    WarnRefusedQuery(QueryKind2D::Ray, "a non-finite origin, direction or distance");
    return false;
}
/// The shape of a cast or overlap, as world vertices (one: a point or circle, else a convex polygon) and
/// a radius, into `shape`: finite, with 1 to kMaxPieceVertices2D vertices.
bool CheckQueryShape(QueryKind2D kind, const b2Vec2* vertices, int count, float radius, Piece2D& shape);

/// How long a segment from `origin` must be to stand for one without end: past the farthest corner of
/// the world's extent by `reach` (how far a swept shape extends from the origin) and one unit more.
float ClipToExtent(const b2AABB& extent, const b2Vec2& origin, float reach = 0.0f);

}  // namespace eng::detail
