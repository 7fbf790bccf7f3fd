#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "demo/assets/PixelArt.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"

namespace eng {
class Sprite;
class Texture2D;
}  // namespace eng

namespace demo::assets {

/// The tiles of the atlas; the value is the tile's index in it. Slopes rise 1 cell over 2 to the
/// right (the low tile first); the falling slope draws the same pair flipped horizontally.
enum class TileId {
    GroundTopLeft,
    GroundTop,
    GroundTopRight,
    GroundLeft,
    GroundFill,
    GroundRight,
    GroundBottomLeft,
    GroundBottom,
    GroundBottomRight,
    SlopeLow,
    SlopeHigh,
    SlabLeft,
    SlabMiddle,
    SlabRight,
    CloudLeft,
    CloudMiddle,
    CloudRight,
    HillLeft,
    HillRight,
    // The ground brush's pieces beyond the nine above: a lone cell, the ends and middle of a run one
    // cell high, and the top, middle and bottom of a column one cell wide.
    GroundSingle,
    GroundRunLeft,
    GroundRunMiddle,
    GroundRunRight,
    GroundColumnTop,
    GroundColumn,
    GroundColumnBottom,
    // The water brush's frames, then the backdrop brush's variants.
    Water0,
    Water1,
    Water2,
    Backdrop0,
    Backdrop1,
    Backdrop2,
    Count
};

inline constexpr int kTileCount = static_cast<int>(TileId::Count);
/// Texels along a tile's side.
inline constexpr int kTilePixels = 16;
/// Tiles in a row of the atlas.
inline constexpr int kAtlasColumns = 8;
inline constexpr int kAtlasRows = (kTileCount + kAtlasColumns - 1) / kAtlasColumns;

/// The grid of one tile (named as its id), and all of them in id order.
const PixelGrid& TileArt(TileId id);
std::span<const PixelGrid> AllTileArt();
/// The tile's name ("GroundTop"), and the tile of a name (ordinal; none when unknown).
std::string_view TileName(TileId id);
std::optional<TileId> FindTile(std::string_view name);
/// Clouds and hills, the tiles a `background` legend entry names: drawn behind the level, without
/// colliders.
bool IsBackgroundTile(TileId id);

/// One texture holding every tile, cut into equal 16 x 16 tiles in rows of kAtlasColumns: tile i sits
/// in column i % kAtlasColumns of row i / kAtlasColumns, rows counted from the top. Cells past the last
/// tile are transparent.
struct TileAtlas {
    eng::Ref<eng::Texture2D> texture;
    /// One sprite per tile (index = tile id), kPixelsPerUnit texels a unit, pivot at the centre.
    std::vector<eng::Ref<eng::Sprite>> sprites;

    /// The tile's texels in the texture (origin bottom-left, as the texture stores them).
    static eng::Rect PixelRect(TileId id);
    /// The same rectangle in texture coordinates (0..1, origin bottom-left).
    static eng::Rect UvRect(TileId id);
};

/// Draws the atlas and cuts its sprites (point filtering, clamped).
TileAtlas MakeTileAtlas();

}  // namespace demo::assets
