#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/core/ScriptableObject.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "tilemap/TileFlags.h"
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
    /// Kept with the asset for the editing tools.
    int editorOption = 1;
    ENG_FIELDS(tileset, parameters, autotilingGroup, autotilingMode, editorOption)

    // The last result of GetAnimUVWithPadding and the frame it belongs to (-1: none); not serialised.
    std::array<eng::Vector2, 4> animUVCache{};
    int animUVCacheFrame = -1;

    int AutotilingGroup() const { return autotilingGroup; }
    int AutotilingModeValue() const { return autotilingMode; }
    int EditorOption() const { return editorOption; }
    void SetEditorOption(int value) { editorOption = value; }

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
    /// Computed once per animation frame index (whatever the padding) and then answered from the cache.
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

    // Autotiling: whether a neighbour counts as connected for this brush (mode bits and group).
    /// A neighbour of brush `otherBrushId` (0: a plain tile; 4095: the empty word's brush bits).
    bool AutotileWith(int selfBrushId, int otherBrushId);
    /// The form the chunk asks when a cell next to one of this brush's cells changes. The empty word is
    /// decided by EmptyCells and the tile-group test alone: it never counts as a brush.
    virtual bool AutotileWith(const Tileset& tileset, int selfBrushId, std::uint32_t otherTileData);
    /// A neighbour cell of the tilemap; outside its grid bounds it counts when TilemapBounds is set.
    bool AutotileWith(eng::Ref<GridweaveTilemap> tilemap, int selfBrushId, int gridX, int gridY);

    /// Lets a table entry be a word of another brush: that brush refreshes it and the entry's flags are
    /// composed in. One level deep: inside a linked refresh (of any brush) the word comes back unchanged,
    /// as it does for a word without a registered brush.
    std::uint32_t RefreshLinkedBrush(eng::Ref<GridweaveTilemap> tilemap, int gridX, int gridY,
                                     std::uint32_t tileData);

    /// The word with the requested flip and rotate flags (bits 28-31 of `flags`) composed in. On a
    /// rotated word a mirror acts along the tile's other axis and a second quarter turn becomes a half
    /// turn (both mirrors, no rotation).
    static std::uint32_t ComposeTileFlags(std::uint32_t tileData, std::uint32_t flags);

protected:
    /// A table entry as the cell's word: the cell keeps its own brush id and takes tile id and flags
    /// from the entry after its linked refresh.
    std::uint32_t LinkedResult(eng::Ref<GridweaveTilemap> tilemap, int gridX, int gridY,
                               std::uint32_t tileData, std::uint32_t entry);
    /// During a mesh fill, makes the cell's quad (or its quarter) follow the brush the word names when
    /// that brush is animated.
    void RegisterIfAnimated(std::uint32_t word, int subtileIndex);
    /// Whether some entry names a brush (only such an entry can animate).
    static bool AnyEntryNamesBrush(const std::uint32_t* entries, std::size_t count);
    /// Bits 16-27 of a brush cell's word.
    static int OwnBrushId(std::uint32_t tileData) {
        return static_cast<int>((tileData & TileData::kBrushIdMask) >> TileData::kBrushIdShift);
    }
};

}  // namespace tilemap
