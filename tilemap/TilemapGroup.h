#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/runtime/OrderedMap.h"

namespace tilemap {

class GridweaveTilemap;

/// The component on a parent of several tilemap layers; each tilemap finds it through
/// `parentTilemapGroup`. Keeps the layers found beneath it and a selected one, reaches a layer by
/// position or object name, and assigns layers to tiles and brushes of the tileset so that choosing a
/// tile or brush can select its layer.
///
/// Engine messages: Start refreshes the list when its count differs from the number of direct children,
/// OnValidate and OnTransformChildrenChanged refresh it, OnDrawGizmos forwards
/// TilemapConstants::kGroupSelectedLayerMessage to the selected layer (no receiver needed).
class TilemapGroup : public eng::MonoBehaviour {
    ENG_COMPONENT(TilemapGroup, eng::MonoBehaviour)
    ENG_DISALLOW_MULTIPLE
public:
    TilemapGroup() = default;

    /// The layers in hierarchy order.
    std::vector<eng::Ref<GridweaveTilemap>> tilemaps;
    /// -1: none.
    int selectedIndex = -1;
    // Layer of each tile id and brush id (brush id -1: the empty word), and their stored form: entry i
    // maps key i to value i.
    eng::OrderedMap<int, eng::Ref<GridweaveTilemap>> tileTilemaps;
    eng::OrderedMap<int, eng::Ref<GridweaveTilemap>> brushTilemaps;
    std::vector<int> tileTilemapKeys;
    std::vector<eng::Ref<GridweaveTilemap>> tileTilemapValues;
    std::vector<int> brushTilemapKeys;
    std::vector<eng::Ref<GridweaveTilemap>> brushTilemapValues;
    // Editor display settings, read by nothing here.
    float unselectedLayerAlpha = 1.0f;
    bool showSelectedLayerOnly = false;
    bool showLayerGrid = true;
    ENG_FIELDS(tilemaps, selectedIndex, tileTilemaps, brushTilemaps, tileTilemapKeys, tileTilemapValues,
               brushTilemapKeys, brushTilemapValues, unselectedLayerAlpha, showSelectedLayerOnly,
               showLayerGrid)

    /// Set by every change of the assignments; the next OnBeforeSerialize stores them.
    bool assignmentsDirty = false;

    const std::vector<eng::Ref<GridweaveTilemap>>& Tilemaps() const { return tilemaps; }
    /// None when selectedIndex is outside the list.
    eng::Ref<GridweaveTilemap> SelectedTilemap() const;
    /// selectedIndex = the layer's position, -1 when it is not one.
    void SetSelectedTilemap(const eng::Ref<GridweaveTilemap>& tilemap);
    /// The layer at the position; IndexOutOfRangeError outside the list.
    eng::Ref<GridweaveTilemap> operator[](int index) const;
    /// The first live layer whose object has exactly that name, or none.
    eng::Ref<GridweaveTilemap> operator[](std::string_view name) const;
    /// Every live layer in list order; nothing for a missing action.
    void ForEachTilemap(const std::function<void(GridweaveTilemap&)>& action) const;
    /// Finds every tilemap on the object and beneath it (inactive ones too) in hierarchy order; selects
    /// the first when none was and keeps the selection inside the list.
    void RefreshTilemapList();

    void SetTileTilemap(int tileId, eng::Ref<GridweaveTilemap> tilemap);
    void SetBrushTilemap(int brushId, eng::Ref<GridweaveTilemap> tilemap);
    void RemoveTileTilemap(int tileId);
    void RemoveBrushTilemap(int brushId);
    void ClearTilemapAssignments();
    /// Selects the layer assigned to the id; false, keeping the selection, without one.
    bool SelectTilemapForTile(int tileId);
    bool SelectTilemapForBrush(int brushId);
    /// Assigns the selected layer to its tileset's selected tile, else its selected brush.
    void AssignSelectedTilemapToTilesetSelection();
    /// Removes the assignment of the selected layer's tileset's selected tile, else its selected brush.
    void UnassignTilesetSelection();
    /// The layer of the selected layer's tileset's selected tile, else brush, else the first word of its
    /// block selection; none without a selected layer with a tileset.
    eng::Ref<GridweaveTilemap> GetTilemapForTilesetSelection() const;

    float UnselectedLayerAlpha() const { return unselectedLayerAlpha; }
    /// Kept within 0..1.
    void SetUnselectedLayerAlpha(float value);
    bool ShowSelectedLayerOnly() const { return showSelectedLayerOnly; }
    void SetShowSelectedLayerOnly(bool value) { showSelectedLayerOnly = value; }
    bool ShowLayerGrid() const { return showLayerGrid; }
    void SetShowLayerGrid(bool value) { showLayerGrid = value; }

    /// Stores the assignments in the four lists when they changed.
    void OnBeforeSerialize() override;
    /// Rebuilds the tile assignments when their count differs from the stored keys', and the brush
    /// assignments always; a repeated key keeps its last value, a value list shorter than its keys raises
    /// IndexOutOfRangeError.
    void OnAfterDeserialize() override;

protected:
    void Start() override;
    void OnValidate() override { RefreshTilemapList(); }
    void OnTransformChildrenChanged() override { RefreshTilemapList(); }
    void OnDrawGizmos() override;
};

}  // namespace tilemap
