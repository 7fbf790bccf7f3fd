/*
 * Paints a filled circle of colour onto the cells of a tilemap. VertexPaint turns the square
 * around the circle into a range of cells and either colours a cell whole, judged by its centre,
 * or passes it to PaintTileCorners, which works out one colour per corner. Both paths end in the
 * tilemap's SetTileColor, which receives the blend mode. The corner arrays are static and
 * overwritten by each PaintTileCorners call, so a reference kept from CornerPositions or
 * CornerColors shows the latest cell.
 */
#include "tilemap/tools/TilemapVertexPaint.h"

#include <cmath>
#include <cstdint>

#include "engine/core/StaticState.h"
#include "engine/math/Numeric.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/tools/TilemapUtils.h"

namespace tilemap {

namespace {

eng::StaticState<std::array<eng::Vector2, 4>> s_cornerPositions;
eng::StaticState<std::array<eng::Color32, 4>> s_cornerColors;

// Left squared so that the circle test needs no root; only the falloff takes one.
float SquaredDistance(const eng::Vector2& a, const eng::Vector2& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The low 8 bits of the truncated alpha, so a curve above 1 wraps and huge or NaN values stay defined.
std::uint8_t FalloffAlpha(const eng::Color& color, const eng::AnimationCurve& falloff, float d2,
                          float radius) {
    // The curve is read at 1 in the centre and at 0 on the rim: distance 1 with radius 4 reads it
    // at 0.75.
    const float f = falloff.Evaluate(1.0f - std::sqrt(d2) / radius);
    // With alpha 1 and a curve value of 1.5 the product is 382.5, cut to 382, and its low 8 bits
    // are 126.
    return static_cast<std::uint8_t>(eng::FloatToInt(color.a * 255.0f * f) & 0xFF);
}

}  // namespace

void TilemapVertexPaint::VertexPaint(const eng::Ref<GridweaveTilemap>& tilemap, const eng::Vector2& center,
                                     float radius, const eng::Color& color, TileColorBlendMode blendMode,
                                     bool perCorner, const eng::AnimationCurve* falloff) {
    const eng::Vector2 minCorner(center.x - radius, center.y - radius);
    const eng::Vector2 maxCorner(center.x + radius, center.y + radius);
    // With cells of 1 by 1, centre (2.5, 2.5) and radius 1 the range is 1 to 3 on both axes. Of
    // those nine cells five are painted whole, as the diagonal centres have a squared distance of
    // 2.
    const int gx0 = TilemapUtils::GetGridX(tilemap, minCorner),
              gy0 = TilemapUtils::GetGridY(tilemap, minCorner);
    const int gx1 = TilemapUtils::GetGridX(tilemap, maxCorner),
              gy1 = TilemapUtils::GetGridY(tilemap, maxCorner);
    const eng::Vector2 first = TilemapUtils::SnapToTileCenter(tilemap, minCorner);
    const eng::Vector2 cell = tilemap->CellSize();
    const eng::Color32 c32(color);
    // Stays the colour's own alpha without a falloff; with one it is worked out anew for each
    // painted cell.
    std::uint8_t alpha = c32.a;
    float cy = first.y;
    for (int gy = gy0; gy <= gy1; ++gy) {
        float cx = first.x;
        for (int gx = gx0; gx <= gx1; ++gx) {
            if (perCorner) {
                PaintTileCorners(tilemap, gx, gy, blendMode, falloff, {cx, cy}, center, radius, color);
            } else {
                const float d2 = SquaredDistance(center, {cx, cy});
                if (radius * radius >= d2) {
                    if (falloff != nullptr) alpha = FalloffAlpha(color, *falloff, d2, radius);
                    tilemap->SetTileColor(gx, gy, eng::Color32(c32.r, c32.g, c32.b, alpha), blendMode);
                }
            }
            // Advances for skipped cells too, so that the centre stays in step with gx.
            cx += cell.x;
        }
        cy += cell.y;
    }
}

void TilemapVertexPaint::PaintTileCorners(const eng::Ref<GridweaveTilemap>& tilemap, int gridX, int gridY,
                                          TileColorBlendMode blendMode, const eng::AnimationCurve* falloff,
                                          const eng::Vector2& cellCenter, const eng::Vector2& center,
                                          float radius, const eng::Color& color) {
    const eng::Vector2 half = tilemap->CellSize() * 0.5f;
    std::array<eng::Vector2, 4>& corners = s_cornerPositions.get();
    // The order has to match the argument order of TileColor32 below, since colour i belongs to
    // corner i.
    corners = {eng::Vector2(cellCenter.x - half.x, cellCenter.y - half.y),
               eng::Vector2(cellCenter.x + half.x, cellCenter.y - half.y),
               eng::Vector2(cellCenter.x - half.x, cellCenter.y + half.y),
               eng::Vector2(cellCenter.x + half.x, cellCenter.y + half.y)};
    const eng::Color32 c32(color);
    std::array<eng::Color32, 4>& colors = s_cornerColors.get();
    for (std::size_t i = 0; i < 4; ++i) {
        const float d2 = SquaredDistance(center, corners[i]);
        if (radius * radius < d2) {
            colors[i] = eng::Color32(0, 0, 0, 0);
        } else if (falloff != nullptr) {
            colors[i] = eng::Color32(c32.r, c32.g, c32.b, FalloffAlpha(color, *falloff, d2, radius));
        } else {
            colors[i] = c32;
        }
    }
    tilemap->SetTileColor(gridX, gridY, TileColor32(colors[0], colors[1], colors[2], colors[3]), blendMode);
}

const std::array<eng::Vector2, 4>& TilemapVertexPaint::CornerPositions() { return s_cornerPositions.get(); }

const std::array<eng::Color32, 4>& TilemapVertexPaint::CornerColors() { return s_cornerColors.get(); }

}  // namespace tilemap
