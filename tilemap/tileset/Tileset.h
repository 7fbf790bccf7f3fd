#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/runtime/Delegate.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture2D.h"
#include "tilemap/TileFlags.h"
#include "tilemap/tileset/Tile.h"
#include "tilemap/tileset/TileSelection.h"

namespace tilemap {

class TilesetBrush;

/// A brush registered in a tileset under an id 1..4094 (older data may hold 4095).
struct BrushContainer {
    int id = 0;
    eng::Ref<TilesetBrush> brushAsset;
};

/// An atlas cut into equal tiles and the brushes that paint with them, with the autotiling group matrix,
/// the palette's named tile views and its current selection. The chunk, collider and brush code only
/// read it; the other operations are for editing tools.
class Tileset : public eng::ScriptableObject {
    ENG_ASSET(Tileset, eng::ScriptableObject)
public:
    static constexpr int kGroupCount = 31;

    Tileset();

    // Palette notifications, not serialised.
    /// (tileset, previous tile id, new tile id).
    eng::Delegate<eng::Ref<Tileset>, int, int> OnTileSelected;
    /// Raised when the stored block selection changes.
    eng::Delegate<eng::Ref<Tileset>> OnTileSelectionChanged;
    /// (tileset, previous brush id, new brush id).
    eng::Delegate<eng::Ref<Tileset>, int, int> OnBrushSelected;

    eng::Ref<eng::Texture2D> atlasTexture;
    /// Size of one tile in the atlas, in pixels.
    eng::Vector2 tilePxSize{32.0f, 32.0f};
    /// Position of the first tile from the atlas's top-left corner (x right, y down), in pixels.
    eng::Vector2 sliceOffset;
    /// Gap between neighbouring tiles, in pixels.
    eng::Vector2 slicePadding;
    // Kept with the asset for the editing tools.
    eng::Color editorColor{205.0f / 255.0f, 205.0f / 255.0f, 205.0f / 255.0f, 205.0f / 255.0f};
    eng::Vector2 editorTileSize{32.0f, 32.0f};
    int editorMode = 1;
    /// Tiles per palette row; Slice sets it to the sliced column count.
    int tileRowLength = 8;
    /// Named tile selections, names unique through AddTileView.
    std::vector<TileView> tileViews;
    /// Columns of the sliced atlas; 0: derived from the atlas.
    int tilesetWidth = 0;
    int slicedRows = 0;
    std::vector<BrushContainer> brushes;
    /// Index = tile id.
    std::vector<Tile> tiles;
    float pixelsPerUnit = 100.0f;
    std::array<std::string, 32> brushGroupNames;
    /// Bit h of entry g: group g autotiles with group h.
    std::array<std::uint32_t, kGroupCount> brushAutotilingMask{};
    /// Bit i: brushes of class brushTypeNames[i] are shown by the palette.
    int brushTypeMask = -1;
    int selectedTileId = TileData::kNoTile;
    int selectedBrushId = 0;
    std::shared_ptr<tilemap::TileSelection> tileSelection;

    /// tileData & 0xFFFF.
    static constexpr int TileIdOf(std::uint32_t tileData) {
        return static_cast<int>(tileData & TileData::kTileIdMask);
    }
    /// Bits 16-27, or 0xFFFFFFFF (-1) for the empty word.
    static constexpr std::uint32_t BrushIdOf(std::uint32_t tileData) {
        return tileData == TileData::kEmpty ? 0xFFFFFFFFu
                                            : (tileData & TileData::kBrushIdMask) >> TileData::kBrushIdShift;
    }
    /// The flag bits, left in place.
    static constexpr std::uint32_t FlagsOf(std::uint32_t tileData) { return tileData & TileData::kFlagsMask; }

    // Tiles and atlas.
    /// None for an id below 0 or past the list.
    Tile* GetTile(int tileId);
    const Tile* GetTile(int tileId) const;
    std::vector<Tile>& Tiles() { return tiles; }
    void SetTiles(std::vector<Tile> value) { tiles = std::move(value); }
    float PixelsPerUnit() const { return pixelsPerUnit; }
    void SetPixelsPerUnit(float value) { pixelsPerUnit = value; }
    const std::array<std::string, 32>& BrushGroupNames() const { return brushGroupNames; }
    /// tilesetWidth when set, else the atlas width in tiles (rounded); 0 without an atlas.
    int Width() const;
    /// Rows of tiles: (count - 1) / Width + 1, or 1 when Width is 0.
    int Height() const;
    /// One tile's size in atlas texture coordinates; zero without an atlas.
    eng::Vector2 TileUVSize() const;
    /// Cuts the atlas into tiles row by row from the top, left to right. Tiles that exist before and
    /// after keep their shape, parameters (the same list), prefab record and group. Nothing happens
    /// without an atlas; a step below one pixel is refused with a warning.
    void Slice();

    // Brushes.
    /// The first container with that id, or an empty one (id 0, no asset).
    BrushContainer FindBrushContainer(int brushId) const;
    /// The brush under that id, memoised (an unknown id is remembered as none until the brush list
    /// changes); none for ids <= 0.
    eng::Ref<TilesetBrush> FindBrush(int brushId) const;
    /// The id of the first present brush of that name; -1 when none.
    int FindBrushIdByName(std::string_view name) const;
    /// Registers a brush of this tileset under the next free id after the last one (1..4094, wrapping).
    /// A brush of another tileset is refused with a warning, one already registered is left alone, and
    /// with every id taken the brush is refused with an error.
    void AddBrush(eng::Ref<TilesetBrush> brush);
    /// Drops containers whose brush is missing or belongs to another tileset.
    void RemoveInvalidBrushes();
    const std::vector<BrushContainer>& Brushes() const { return brushes; }
    /// The distinct class names of the registered brushes, in registration order.
    const std::vector<std::string>& BrushTypeNames();
    /// False for a missing brush or no names; else the mask bit of the brush's class.
    bool IsBrushVisibleByTypeMask(const eng::Ref<TilesetBrush>& brush);
    int BrushTypeMask() const { return brushTypeMask; }
    void SetBrushTypeMask(int value) { brushTypeMask = value; }

    // Autotiling groups 0..30; another index raises IndexOutOfRangeError.
    bool GetGroupAutotiling(int group, int otherGroup) const;
    void SetGroupAutotiling(int group, int otherGroup, bool on);

    // Tile views, by name (ordinal).
    /// Inserts at min(index, count), or at the end when index < 0, under a unique name ("A", "A (1)" …).
    void AddTileView(std::string_view name, std::shared_ptr<tilemap::TileSelection> selection,
                     int index = -1);
    void RemoveTileView(std::string_view name);
    /// Re-adds the first view of that name under the new name at its place; the others of the old name
    /// are removed.
    void RenameTileView(std::string_view name, std::string_view newName);
    void RemoveAllTileViews() { tileViews.clear(); }
    /// The default string order; equal names keep their order.
    void SortTileViewsByName();
    TileView* FindTileView(std::string_view name);
    const std::vector<TileView>& TileViews() const { return tileViews; }

    // Palette selection: a tile, a brush or a block, one at a time.
    /// The selected tile, or 0xFFFF; a value outside the tile list is stored back as 0xFFFF.
    int SelectedTileId();
    /// Stores any value, drops the other selections and raises OnTileSelected.
    void SetSelectedTileId(int value);
    int SelectedBrushId() const { return selectedBrushId; }
    /// Stores the value limited to -1..4094, drops the other selections and raises OnBrushSelected.
    void SetSelectedBrushId(int value);
    /// None when no tile is selected.
    Tile* SelectedTile();
    /// The block selection; an empty one is dropped and reads none.
    std::shared_ptr<tilemap::TileSelection> TileSelection();
    /// A non-empty block becomes the only selection; anything else clears it. OnTileSelectionChanged is
    /// raised when the stored block changes.
    void SetTileSelection(std::shared_ptr<tilemap::TileSelection> selection);

private:
    mutable std::unordered_map<int, eng::Ref<TilesetBrush>> _brushCache;
    std::vector<std::string> _brushTypeNames;

public:
    ENG_FIELDS(atlasTexture, tilePxSize, sliceOffset, slicePadding, editorColor, editorTileSize, editorMode,
               tileRowLength, tileViews, tilesetWidth, slicedRows, brushes, tiles, pixelsPerUnit,
               brushGroupNames, brushAutotilingMask, brushTypeMask, selectedTileId, selectedBrushId,
               tileSelection)
};

}  // namespace tilemap
