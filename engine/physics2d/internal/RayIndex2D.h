#pragma once

// The index the closest-hit ray walks; only the physics2d sources include it.
#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/RaycastHit2D.h"
#include "engine/physics2d/internal/Query2D.h"
#include "engine/physics2d/internal/StaticGrid2D.h"

namespace eng::detail {

struct ColliderProxy2D;

/// Where the closest-hit ray finds the colliders: the static ones (no body or a static body) in a grid,
/// the moving ones in trees of their own, one per layer, so that a ray walks only the trees of the layers
/// its mask passes; they are brought up to the moved colliders' poses only when a ray walks them. A row of
/// rays (RaycastRow2D) gathers the static colliders its region can reach once; the index keeps the latest
/// row's. The answer never depends on the order of the walk: the oldest collider containing the origin,
/// else the smallest fraction, ties to the oldest collider and then its first piece.
class RayIndex2D {
public:
    RayIndex2D();
    RayIndex2D(const RayIndex2D&) = delete;
    RayIndex2D& operator=(const RayIndex2D&) = delete;

    /// Files the collider's fixtures, at their current pose and layer, where its body says (none when it
    /// has no fixtures). A moving collider already filed is only marked to catch up before the next walk.
    void Place(ColliderProxy2D& proxy);
    void Unplace(ColliderProxy2D& proxy);
    /// The collider's fixtures are about to go and a new shape follows at once: a static collider keeps
    /// its items for it, hidden from rays until it is placed again.
    void Detach(ColliderProxy2D& proxy);

    /// The closest hit, or the miss record, along the normalised direction `dir` from `origin`, a segment
    /// `length` long (checked input, not empty); `requested` is the distance asked for, which gives the
    /// fraction (0 when infinite). `row`, a usable row (UsableRow), serves the segment when it stays in
    /// the row's region.
    void Closest(const Vector2& origin, const Vector2& dir, float requested, float length, const Query2D& q,
                 const RaycastRow2D::Gathered* row, RaycastHit2D& hit);

    /// Begins a row (see RaycastRow2D::Begin): numbers it, so any earlier row stops being usable, and
    /// gathers the static colliders on the mask that rays from the segment from..to along `direction`, at
    /// most `distance` long, can reach. Leaves `out.valid` false when the input is not finite or the
    /// region is too big to gather.
    void BeginRow(const Vector2& from, const Vector2& to, const Vector2& direction, float distance, int mask,
                  RaycastRow2D::Gathered& out);
    /// The row when it is the latest, still matches the static colliders and covers the mask, else null.
    const RaycastRow2D::Gathered* UsableRow(const RaycastRow2D::Gathered* row, int mask) const;
    /// Whether rays of the latest row on the mask that stay in its region can only miss: nothing static
    /// gathered or outside the grid's cells, and no moving collider on the mask.
    bool RowIsOpen(int mask) const {
        return _rowItems.empty() && !_grid.hasLoose() &&
               (static_cast<std::uint32_t>(mask) & _moverLayers) == 0;
    }
    /// Whether the segment p1-p2 lies in the row's region.
    static bool InRegion(const RaycastRow2D::Gathered& row, const b2Vec2& p1, const b2Vec2& p2) {
        auto in = [&row](const b2Vec2& p) {
            return (p.x >= row.minX) & (p.x <= row.maxX) & (p.y >= row.minY) & (p.y <= row.maxY);
        };
        return in(p1) && in(p2);
    }

    /// The layers at least one filed moving collider is on.
    std::uint32_t moverLayers() const { return _moverLayers; }
    /// The static colliders' items filed (fixtures; a detached one counts until it is removed).
    std::size_t staticCount() const { return _grid.liveCount(); }

private:
    struct ClosestWalk;

    /// Brings the movers' trees up to the moved colliders' poses.
    void UpdateStaleMovers();
    void CountMover(int layer, int delta);
    void FileFixtures(ColliderProxy2D& proxy, bool fresh);
    // The moving colliders of one layer, and the ids of their boxes in its tree: a ray that meets none
    // of a few boxes skips the walk.
    struct MoverTree {
        static constexpr std::size_t kFew = 8;
        b2DynamicTree tree;
        std::vector<int> ids;
        /// Whether the segment's box (as the tree's walk makes it) can meet a box in the tree.
        bool MayMeet(const b2AABB& segment) const;
    };
    /// The tree of the moving colliders on `layer`, made when first needed.
    MoverTree& Movers(int layer);
    void RemoveMover(ColliderProxy2D& proxy);

    StaticGrid2D _grid;
    std::array<std::unique_ptr<MoverTree>, 32> _movers;
    int _moverLayerCount[32] = {};  // moving colliders per layer
    std::uint32_t _moverLayers = 0;
    std::vector<ColliderProxy2D*> _staleMovers;
    std::uint64_t _rayStamp = 0;
    // The static colliders gathered for the latest row of rays, and its number.
    std::vector<int> _rowItems;
    std::uint64_t _rowNumber = 0;
};

}  // namespace eng::detail
