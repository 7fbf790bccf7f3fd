/*
 * Autotiles from the four sides and also handles missing diagonals, either with one whole tile or
 * with four quarters taken from different tiles. Classify makes that decision and leaves it in a
 * shared record, which Refresh and GetSubtiles read right after calling it.
 * GetMergedSubtileColliderVertices builds on GetSubtiles and clips each quarter's tile outline to
 * the part of the cell it covers.
 */
#include "tilemap/brushes/FourNeighbourCornerBrush.h"

#include <utility>

#include "engine/core/StaticState.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/TileCollisionShape.h"
#include "tilemap/tileset/Tileset.h"

namespace tilemap {

namespace {

eng::StaticState<FourNeighbourCornerBrush::Classification> s_classification;

// The quarter entries (bottom-left, bottom-right, top-left, top-right) of each side mask: an index into
// neighbourTiles, or kInner + k for innerCornerTiles[k].
constexpr int kInner = 16;
// A lone cell (mask 0) takes its bottom-left quarter from entry 3, the one for cells joined to the
// north and east. In the last row quarter k comes from inner corner tile k, whose missing diagonal
// is at the opposite corner.
constexpr std::array<std::array<int, 4>, 16> kQuarters = {{
    {3, 9, 6, 12},
    {3, 9, 3, 9},
    {3, 3, 6, 6},
    {3, 3, 3, 3},
    {6, 12, 6, 12},
    {7, 13, 7, 13},
    {6, 6, 6, 6},
    {7, 7, 7, 7},
    {9, 9, 12, 12},
    {9, 9, 9, 9},
    {11, 11, 14, 14},
    {11, 11, 11, 11},
    {12, 12, 12, 12},
    {13, 13, 13, 13},
    {14, 14, 14, 14},
    {kInner + 0, kInner + 1, kInner + 2, kInner + 3},
}};

// Clips the edge to the half-plane on the given side of coordinate 0.5 on one axis (0 x, 1 y). False
// when nothing of it is left. The crossing is computed only for an end that moves, so an edge lying on
// the line is never divided by zero.
bool ClipHalf(eng::Vector2& a, eng::Vector2& b, int axis, bool lowSide) {
    const auto c = [axis](const eng::Vector2& v) { return axis == 0 ? v.x : v.y; };
    const auto other = [axis](const eng::Vector2& v) { return axis == 0 ? v.y : v.x; };
    const auto crossing = [&] {
        // For the edge (0.2, 0) to (0.8, 0.6) on axis 0 this is 0.3 * 0.6 / 0.6 + 0 = 0.3, so the
        // crossing is (0.5, 0.3).
        const float d = (0.5f - c(a)) * (other(b) - other(a)) / (c(b) - c(a)) + other(a);
        return axis == 0 ? eng::Vector2(0.5f, d) : eng::Vector2(d, 0.5f);
    };
    if (lowSide) {
        // An edge lying exactly on the line is dropped here and also by the test for the high
        // side, so it belongs to neither half.
        if (c(a) >= 0.5f && c(b) >= 0.5f) return false;
        // At most one end is outside once the test above has passed, and the other is then
        // strictly inside, so the divisor in crossing is not zero.
        if (c(a) > 0.5f) {
            a = crossing();
        } else if (c(b) > 0.5f) {
            b = crossing();
        }
    } else {
        if (c(a) <= 0.5f && c(b) <= 0.5f) return false;
        if (c(a) < 0.5f) {
            a = crossing();
        } else if (c(b) < 0.5f) {
            b = crossing();
        }
    }
    return true;
}

}  // namespace

const FourNeighbourCornerBrush::Classification& FourNeighbourCornerBrush::LastClassification() {
    // Holds the result of the latest Classify call of any brush of this class, until the next call
    // overwrites it.
    return s_classification.get();
}

void FourNeighbourCornerBrush::Classify(eng::Ref<GridweaveTilemap> tilemap, int gridX, int gridY,
                                        std::uint32_t tileData) {
    Classification& r = s_classification.get();
    r.brushId = OwnBrushId(tileData);
    r.mask = NeighbourMask(tilemap, gridX, gridY, r.brushId);
    const int m = r.mask;
    // These are the masks without two adjacent sides: none, a single one, or an opposite pair (5
    // is N and S, 10 is E and W).
    r.compose = m == 0 || m == 1 || m == 2 || m == 4 || m == 5 || m == 8 || m == 10;
    const bool n = (m & 1) != 0, e = (m & 2) != 0, s = (m & 4) != 0, w = (m & 8) != 0;
    const auto missing = [&](int dx, int dy) {
        return !AutotileWith(tilemap, r.brushId, gridX + dx, gridY + dy);
    };
    // The order is that of the quarters: bottom-left, bottom-right, top-left, top-right. A
    // diagonal is looked up and can count as missing when both sides next to it match.
    r.innerCorners = {s && w && missing(-1, -1), e && s && missing(1, -1), n && w && missing(-1, 1),
                      n && e && missing(1, 1)};
    // Set before the early return, because Refresh needs one word for the cell even when it is
    // composed of quarters.
    r.chosenWord = neighbourTiles[static_cast<std::size_t>(m)];
    if (r.compose) return;
    bool seen = false;
    for (int i = 0; i < 4; ++i) {
        if (!r.innerCorners[static_cast<std::size_t>(i)]) continue;
        // One whole tile suffices when all four sides match and a single diagonal is missing. Mask
        // 15 without its bottom-left diagonal picks inner corner tile 3; a second gap, or any gap
        // under a smaller mask such as 3, needs quarters.
        if (seen || m != 15) {
            r.compose = true;
            return;
        }
        seen = true;
        r.chosenWord = innerCornerTiles[static_cast<std::size_t>(3 - i)];
    }
}

std::uint32_t FourNeighbourCornerBrush::Refresh(eng::Ref<GridweaveTilemap> tilemap, int gridX, int gridY,
                                                std::uint32_t tileData) {
    Classify(tilemap, gridX, gridY, tileData);
    // Copied out before LinkedResult runs, since a linked brush may overwrite the shared record.
    const std::uint32_t chosen = s_classification.get().chosenWord;
    return LinkedResult(std::move(tilemap), gridX, gridY, tileData, chosen);
}

std::optional<std::vector<std::uint32_t>> FourNeighbourCornerBrush::GetSubtiles(
    eng::Ref<GridweaveTilemap> tilemap, int gridX, int gridY, std::uint32_t tileData) {
    Classify(tilemap, gridX, gridY, tileData);
    // A linked brush below may be a corner brush that classifies again into the shared record.
    const Classification c = s_classification.get();
    if (!c.compose) {
        RegisterIfAnimated(c.chosenWord, -1);
        return std::nullopt;
    }
    std::vector<std::uint32_t> words(4);
    for (std::size_t i = 0; i < 4; ++i) {
        const int q = kQuarters[static_cast<std::size_t>(c.mask)][i];
        std::uint32_t word = q >= kInner ? innerCornerTiles[static_cast<std::size_t>(q - kInner)]
                                         : neighbourTiles[static_cast<std::size_t>(q)];
        word = RefreshLinkedBrush(tilemap, gridX, gridY, word);
        // Inner corner tile 3 - i is the one with its gap at quarter i, the same pairing that
        // Classify uses for a whole tile.
        if (c.innerCorners[i]) word = innerCornerTiles[3 - i];
        // Comes after the replacement above, so the word registered is the one stored for this
        // quarter.
        RegisterIfAnimated(word, static_cast<int>(i));
        words[i] = word;
    }
    return words;
}

std::vector<eng::Vector2> FourNeighbourCornerBrush::GetMergedSubtileColliderVertices(
    eng::Ref<GridweaveTilemap> tilemap, int gridX, int gridY, std::uint32_t tileData) {
    const std::optional<std::vector<std::uint32_t>> quarters = GetSubtiles(tilemap, gridX, gridY, tileData);
    std::vector<eng::Vector2> points;
    // A cell drawn as one whole tile yields no points here.
    if (!quarters) return points;
    // Composed cells need a tilemap with a tileset; neither is tested for null.
    Tileset& set = *tilemap->tileset;
    for (std::size_t i = 0; i < quarters->size() && i < 4; ++i) {
        const std::uint32_t word = (*quarters)[i];
        Tile* tile = set.GetTile(Tileset::TileIdOf(word));
        if (tile == nullptr || tile->collisionShape.shapeType == TileCollisionShapeType::None) continue;
        std::optional<TileCollisionShape> turned;
        if ((word & (TileData::kRotate90 | TileData::kFlipHorizontal | TileData::kFlipVertical)) != 0) {
            // The flags are applied to a clone because the shape belongs to the tile, which other
            // cells share.
            turned = tile->collisionShape.Clone();
            turned->ApplyTileFlags(word);
        }
        // Both choices name existing objects, so no temporary is made, and the outline stays valid
        // while turned lives, to the end of this pass.
        const std::vector<eng::Vector2>* outline = (turned ? *turned : tile->collisionShape).GetOutline();
        if (outline == nullptr || outline->empty()) continue;
        const bool left = i == 0 || i == 2, bottom = i == 0 || i == 1;
        for (std::size_t k = 0; k < outline->size(); ++k) {
            eng::Vector2 a = (*outline)[k];
            // The modulo closes the outline: with 4 points the last edge runs from point 3 to
            // point 0.
            eng::Vector2 b = (*outline)[(k + 1) % outline->size()];
            // The second clip works on the ends already moved by the first. What survives is added
            // as a pair, so the result is a list of separate segments, not a connected polygon.
            if (!ClipHalf(a, b, 0, left) || !ClipHalf(a, b, 1, bottom)) continue;
            points.push_back(a);
            points.push_back(b);
        }
    }
    return points;
}

}  // namespace tilemap
