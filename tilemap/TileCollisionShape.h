#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math/Vector2.h"

namespace tilemap {

class Tileset;

enum class TileCollisionShapeType : std::int32_t {
    /// No collision.
    None = 0,
    /// The whole cell.
    FullCell = 1,
    /// The outline in `vertices`.
    Polygon = 2,
};

/// A tile's collision outline in unit-cell space ((0,0) bottom-left, (1,1) top-right), with the
/// mirrors and rotations a tile data word's flags ask for. The transforms work in place: apply them to
/// a Clone so the tile's stored outline stays intact. Mirrors reverse the point order so the winding
/// is kept; rotations keep the order.
class TileCollisionShape {
public:
    /// Outline points in order; may be missing.
    std::optional<std::vector<eng::Vector2>> vertices;
    TileCollisionShapeType shapeType = TileCollisionShapeType::None;

    /// (0,0), (0,1), (1,1), (1,0), shared by every shape; never modified.
    static const std::vector<eng::Vector2>& FullCellOutline();

    /// Same type and a copy of the points. A missing array becomes an empty one, here as well.
    TileCollisionShape Clone();
    /// Polygon: the own points; FullCell: the shared outline; otherwise none.
    const std::vector<eng::Vector2>* GetOutline() const;

    /// Rounds to the tileset's pixel grid: RoundToInt(v * tilePxSize) / tilePxSize, halves to even.
    static eng::Vector2 SnapToPixelGrid(const eng::Vector2& v, const Tileset& tileset);
    /// Snaps every point; nothing without points.
    void SnapVerticesToPixelGrid(const Tileset& tileset);

    // These require the points to be present.
    /// x -> 1 - x, then the order is reversed.
    void MirrorX();
    /// y -> 1 - y, then the order is reversed.
    void MirrorY();
    /// (x, y) -> (y, 1 - x).
    void RotateClockwise();
    /// (x, y) -> (1 - y, x).
    void RotateCounterClockwise();
    /// MirrorX for bit 30, then MirrorY for bit 31, then RotateClockwise for bit 29.
    void ApplyTileFlags(std::uint32_t tileData);
    /// The inverse of ApplyTileFlags with the same word.
    void UndoTileFlags(std::uint32_t tileData);
};

}  // namespace tilemap
