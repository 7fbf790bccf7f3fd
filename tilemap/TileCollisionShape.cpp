/*
 * Turns a tile's unit-cell collision outline to match its tile data word, and back again. Clone
 * guarantees that points exist, so the transforms, which read them unchecked, can run on the copy.
 * GetOutline picks the stored points or one shared square by shape type.
 */
#include "tilemap/TileCollisionShape.h"

#include <algorithm>

#include "engine/math/Mathf.h"
#include "tilemap/TileFlags.h"
#include "tilemap/tileset/Tileset.h"

namespace tilemap {

const std::vector<eng::Vector2>& TileCollisionShape::FullCellOutline() {
    static const std::vector<eng::Vector2> outline{{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    return outline;
}

TileCollisionShape TileCollisionShape::Clone() {
    if (!vertices) vertices.emplace();
    TileCollisionShape copy;
    copy.shapeType = shapeType;
    copy.vertices = *vertices;
    return copy;
}

const std::vector<eng::Vector2>* TileCollisionShape::GetOutline() const {
    switch (shapeType) {
        case TileCollisionShapeType::Polygon:
            // Points into this shape, so the result lasts only while the shape and its points do.
            return vertices ? &*vertices : nullptr;
        case TileCollisionShapeType::FullCell:
            return &FullCellOutline();
        default:
            return nullptr;
    }
}

eng::Vector2 TileCollisionShape::SnapToPixelGrid(const eng::Vector2& v, const Tileset& tileset) {
    const eng::Vector2 p = tileset.tilePxSize;
    // With 16 pixels across, x = 0.3 scales to 4.8, rounds to 5 and returns as 0.3125.
    return {static_cast<float>(eng::Mathf::RoundToInt(v.x * p.x)) / p.x,
            static_cast<float>(eng::Mathf::RoundToInt(v.y * p.y)) / p.y};
}

void TileCollisionShape::SnapVerticesToPixelGrid(const Tileset& tileset) {
    if (!vertices) return;
    for (eng::Vector2& v : *vertices) v = SnapToPixelGrid(v, tileset);
}

void TileCollisionShape::MirrorX() {
    for (eng::Vector2& v : *vertices) v.x = 1.0f - v.x;
    std::reverse(vertices->begin(), vertices->end());
}

void TileCollisionShape::MirrorY() {
    for (eng::Vector2& v : *vertices) v.y = 1.0f - v.y;
    std::reverse(vertices->begin(), vertices->end());
}

void TileCollisionShape::RotateClockwise() {
    // The braces read both old coordinates before v is overwritten.
    for (eng::Vector2& v : *vertices) v = {v.y, 1.0f - v.x};
}

void TileCollisionShape::RotateCounterClockwise() {
    for (eng::Vector2& v : *vertices) v = {1.0f - v.y, v.x};
}

void TileCollisionShape::ApplyTileFlags(std::uint32_t tileData) {
    if ((tileData & TileData::kFlipHorizontal) != 0) MirrorX();
    if ((tileData & TileData::kFlipVertical) != 0) MirrorY();
    if ((tileData & TileData::kRotate90) != 0) RotateClockwise();
}

void TileCollisionShape::UndoTileFlags(std::uint32_t tileData) {
    // Mirroring and turning don't commute, so the steps run backwards. With horizontal flip and
    // rotation, (0.25, 0) was applied as (0.75, 0), then (0, 0.25); turning back first gives
    // (0.75, 0), then (0.25, 0).
    if ((tileData & TileData::kRotate90) != 0) RotateCounterClockwise();
    if ((tileData & TileData::kFlipVertical) != 0) MirrorY();
    if ((tileData & TileData::kFlipHorizontal) != 0) MirrorX();
}

}  // namespace tilemap
