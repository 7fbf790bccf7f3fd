#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/core/ScriptableObject.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "tilemap/tileset/Tileset.h"
#include "tilemap/tileset/TypedParameterList.h"

namespace tilemap {

class GridweaveTilemap;
class TilemapChunk;

/// Which neighbours a brush counts as the same terrain (bit set).
enum class AutotilingMode : int {
    Self = 1,
    Other = 2,
    Group = 4,
    EmptyCells = 8,
    TilemapBounds = 16,
};

/// Base of every brush: a data asset registered in a tileset under a brush id. A chunk asks the brush
/// of a cell to refresh, paint and erase its words; the base keeps each word as it is.
class TilesetBrush : public eng::ScriptableObject {
    ENG_ASSET(TilesetBrush, eng::ScriptableObject)
public:
    eng::Ref<Tileset> tileset;
    std::shared_ptr<TypedParameterList> parameters = std::make_shared<TypedParameterList>();
    int autotilingGroup = 0;
    /// AutotilingMode bits.
    int autotilingMode = static_cast<int>(AutotilingMode::Self);
    ENG_FIELDS(tileset, parameters, autotilingGroup, autotilingMode)

    /// The word a palette shows for the brush.
    virtual std::uint32_t PreviewTileData();
    /// Called after the chunk stored the word at its local cell (x, y); the result goes back to the
    /// chunk's caller and is not stored.
    virtual std::uint32_t OnPaint(eng::Ref<TilemapChunk> chunk, int x, int y, std::uint32_t tileData);
    /// Called on the previous brush when a cell's brush id changed.
    virtual void OnErase(eng::Ref<TilemapChunk> chunk, int x, int y, std::uint32_t tileData, int brushId);
    /// The word to show for a cell; asked by the mesh fill.
    virtual std::uint32_t Refresh(eng::Ref<GridweaveTilemap> tilemap, int gridX, int gridY,
                                  std::uint32_t tileData);
    virtual bool IsAnimated();
    /// The uv of the tile of PreviewTileData; zero for no tile or no tileset.
    virtual eng::Rect GetAnimUV();
    virtual int GetAnimFrameIdx();
    /// The four UVs of the current animation frame in quad vertex order (bottom-left, bottom-right,
    /// top-left, top-right), inset by the padding in texels, with the frame word's flips and quarter turn.
    /// Needs the tileset and its atlas.
    virtual std::array<eng::Vector2, 4> GetAnimUVWithPadding(float innerPadding);
    virtual std::uint32_t GetAnimTileData();
    /// Quarter words (bottom-left, bottom-right, top-left, top-right; at most four are drawn), or none
    /// for a whole tile. An empty list draws nothing.
    virtual std::optional<std::vector<std::uint32_t>> GetSubtiles(eng::Ref<GridweaveTilemap> tilemap,
                                                                  int gridX, int gridY,
                                                                  std::uint32_t tileData);
    virtual std::vector<eng::Vector2> GetMergedSubtileColliderVertices(eng::Ref<GridweaveTilemap> tilemap,
                                                                       int gridX, int gridY,
                                                                       std::uint32_t tileData);
    void OnEnable() override;

    // Autotiling: whether a neighbour counts as connected for this brush.
    bool AutotileWith(int selfBrushId, int otherBrushId);
    /// The form the chunk asks when a cell next to one of this brush's cells changes.
    virtual bool AutotileWith(const Tileset& tileset, int selfBrushId, std::uint32_t otherTileData);
    bool AutotileWith(eng::Ref<GridweaveTilemap> tilemap, int selfBrushId, int gridX, int gridY);

    /// The word with the requested flip and rotate flags (bits 28-31 of `flags`) composed in. On a
    /// rotated word a mirror acts along the tile's other axis and a second quarter turn becomes a half
    /// turn (both mirrors, no rotation).
    static std::uint32_t ComposeTileFlags(std::uint32_t tileData, std::uint32_t flags);
};

}  // namespace tilemap
