/*
 * Tracks the tilemap layers beneath an object, remembers one of them as selected, and maps tile
 * ids and brush ids to layers. The selection is a position in the list, so methods that need the
 * layer resolve it through SelectedTilemap, which tolerates a stale index. Methods dealing with
 * the tileset selection start from the selected layer and read its tileset, and do nothing or
 * return none when either is missing. Edits to the two maps raise assignmentsDirty, which lets
 * OnBeforeSerialize copy them into parallel key and value lists; OnAfterDeserialize turns those
 * lists back into maps.
 */
#include "tilemap/TilemapGroup.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/Containers.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/TileFlags.h"
#include "tilemap/TilemapConstants.h"
#include "tilemap/tileset/Tileset.h"

namespace tilemap {

namespace {

using Assignments = eng::OrderedMap<int, eng::Ref<GridweaveTilemap>>;

// Where the tileset selection of a layer points: a tile or brush key, or nothing.
struct SelectionKey {
    Assignments* map = nullptr;
    int key = 0;
};

// Keys {4, 7, 4} with values {A, B, C} give 4 -> C and 7 -> B. The map is emptied first, so when
// the values run short the entries set before the error stay in it.
void Restore(Assignments& map, const std::vector<int>& keys,
             const std::vector<eng::Ref<GridweaveTilemap>>& values) {
    map.Clear();
    for (int i = 0; i < static_cast<int>(keys.size()); ++i)
        map.Set(keys[static_cast<std::size_t>(i)], eng::At(values, i));
}

void Store(const Assignments& map, std::vector<int>& keys, std::vector<eng::Ref<GridweaveTilemap>>& values) {
    // Both lists are emptied and refilled in one pass over the map, which keeps entry i of one
    // matched to entry i of the other.
    keys.clear();
    values.clear();
    for (const auto& [key, value] : map) {
        keys.push_back(key);
        values.push_back(value);
    }
}

}  // namespace

eng::Ref<GridweaveTilemap> TilemapGroup::SelectedTilemap() const {
    // The index and the list are public and change separately, so the range is checked on every
    // read. The returned reference can still equal nullptr if the layer has since been destroyed;
    // callers test for that.
    if (selectedIndex < 0 || selectedIndex >= static_cast<int>(tilemaps.size())) return {};
    return tilemaps[static_cast<std::size_t>(selectedIndex)];
}

void TilemapGroup::SetSelectedTilemap(const eng::Ref<GridweaveTilemap>& tilemap) {
    // Cleared before the search, so a null layer or one outside the list ends as no selection
    // instead of keeping the previous one.
    selectedIndex = -1;
    if (tilemap == nullptr) return;
    for (std::size_t i = 0; i < tilemaps.size(); ++i) {
        if (tilemaps[i].SameObject(tilemap)) {
            selectedIndex = static_cast<int>(i);
            return;
        }
    }
}

eng::Ref<GridweaveTilemap> TilemapGroup::operator[](int index) const { return eng::At(tilemaps, index); }

eng::Ref<GridweaveTilemap> TilemapGroup::operator[](std::string_view name) const {
    for (const eng::Ref<GridweaveTilemap>& layer : tilemaps) {
        // A layer destroyed since the last refresh counts as absent.
        if (layer != nullptr && layer->gameObject()->name() == name) return layer;
    }
    return {};
}

void TilemapGroup::ForEachTilemap(const std::function<void(GridweaveTilemap&)>& action) const {
    if (!action) return;
    // A snapshot: the action may change the hierarchy and so the list.
    const std::vector<eng::Ref<GridweaveTilemap>> layers = tilemaps;
    for (const eng::Ref<GridweaveTilemap>& layer : layers) {
        // Resolved right before its call, so a layer that an earlier action destroyed is skipped.
        if (GridweaveTilemap* map = layer.Get()) action(*map);
    }
}

void TilemapGroup::RefreshTilemapList() {
    tilemaps = GetComponentsInChildren<GridweaveTilemap>(true);
    const int count = static_cast<int>(tilemaps.size());
    if (count > 0 && selectedIndex < 0) selectedIndex = 0;
    // With 3 layers an index of 5 becomes 2. With no layers both bounds are -1, so the result is
    // none. The selection is kept by position: if the order changes, the same index can mean
    // another layer.
    selectedIndex = std::clamp(selectedIndex, -1, count - 1);
}

void TilemapGroup::SetTileTilemap(int tileId, eng::Ref<GridweaveTilemap> tilemap) {
    tileTilemaps.Set(tileId, std::move(tilemap));
    // Code that changes the maps directly must raise this flag too, otherwise OnBeforeSerialize
    // returns early and the stored lists keep the old assignments.
    assignmentsDirty = true;
}

void TilemapGroup::SetBrushTilemap(int brushId, eng::Ref<GridweaveTilemap> tilemap) {
    brushTilemaps.Set(brushId, std::move(tilemap));
    assignmentsDirty = true;
}

void TilemapGroup::RemoveTileTilemap(int tileId) {
    tileTilemaps.Remove(tileId);
    assignmentsDirty = true;
}

void TilemapGroup::RemoveBrushTilemap(int brushId) {
    brushTilemaps.Remove(brushId);
    assignmentsDirty = true;
}

void TilemapGroup::ClearTilemapAssignments() {
    tileTilemaps.Clear();
    brushTilemaps.Clear();
    assignmentsDirty = true;
}

bool TilemapGroup::SelectTilemapForTile(int tileId) {
    const eng::Ref<GridweaveTilemap>* layer = tileTilemaps.Find(tileId);
    if (layer == nullptr) return false;
    // True means that an assignment exists. If its layer is null or no longer in the list,
    // SetSelectedTilemap leaves the selection at none.
    SetSelectedTilemap(*layer);
    return true;
}

bool TilemapGroup::SelectTilemapForBrush(int brushId) {
    const eng::Ref<GridweaveTilemap>* layer = brushTilemaps.Find(brushId);
    if (layer == nullptr) return false;
    SetSelectedTilemap(*layer);
    return true;
}

void TilemapGroup::AssignSelectedTilemapToTilesetSelection() {
    const eng::Ref<GridweaveTilemap> selected = SelectedTilemap();
    if (selected == nullptr || selected->tileset == nullptr) return;
    Tileset& set = *selected->tileset;
    // A selected tile takes precedence over a selected brush, and brush id 0 means that no brush
    // is selected. With neither, nothing is assigned.
    if (set.SelectedTileId() != static_cast<int>(TileData::kNoTile)) {
        SetTileTilemap(set.SelectedTileId(), selected);
    } else if (set.SelectedBrushId() != 0) {
        SetBrushTilemap(set.SelectedBrushId(), selected);
    }
}

void TilemapGroup::UnassignTilesetSelection() {
    const eng::Ref<GridweaveTilemap> selected = SelectedTilemap();
    if (selected == nullptr || selected->tileset == nullptr) return;
    Tileset& set = *selected->tileset;
    // Tests in the same order as AssignSelectedTilemapToTilesetSelection, so it removes the entry
    // which that method would have written for the same selection.
    if (set.SelectedTileId() != static_cast<int>(TileData::kNoTile)) {
        RemoveTileTilemap(set.SelectedTileId());
    } else if (set.SelectedBrushId() != 0) {
        RemoveBrushTilemap(set.SelectedBrushId());
    }
}

eng::Ref<GridweaveTilemap> TilemapGroup::GetTilemapForTilesetSelection() const {
    const eng::Ref<GridweaveTilemap> selected = SelectedTilemap();
    if (selected == nullptr || selected->tileset == nullptr) return {};
    Tileset& set = *selected->tileset;
    // Copies the reference out of the map and turns a missing key into an empty reference.
    const auto lookUp = [](const Assignments& map, int key) {
        const eng::Ref<GridweaveTilemap>* layer = map.Find(key);
        return layer != nullptr ? *layer : eng::Ref<GridweaveTilemap>();
    };
    if (set.SelectedTileId() != static_cast<int>(TileData::kNoTile))
        return lookUp(tileTilemaps, set.SelectedTileId());
    if (set.SelectedBrushId() != 0) return lookUp(brushTilemaps, set.SelectedBrushId());
    const std::shared_ptr<tilemap::TileSelection> block = set.TileSelection();
    if (block == nullptr || block->SelectionData() == nullptr || block->SelectionData()->empty()) return {};
    // The first word stands for the whole block, whatever the other cells hold.
    const std::uint32_t word = block->SelectionData()->front();
    const int brushId = static_cast<int>(Tileset::BrushIdOf(word));
    // Inside a word the brush id is tested before the tile id, the reverse of the order used
    // above. An empty word gives brush id -1, which is not 0, so it is looked up among the brush
    // assignments under key -1.
    if (brushId != 0) return lookUp(brushTilemaps, brushId);
    if (static_cast<std::uint32_t>(Tileset::TileIdOf(word)) == TileData::kNoTile) return {};
    return lookUp(tileTilemaps, Tileset::TileIdOf(word));
}

void TilemapGroup::SetUnselectedLayerAlpha(float value) {
    unselectedLayerAlpha = std::clamp(value, 0.0f, 1.0f);
}

void TilemapGroup::OnBeforeSerialize() {
    if (!assignmentsDirty) return;
    // One flag covers both maps, so a change to either rewrites all four lists.
    assignmentsDirty = false;
    Store(tileTilemaps, tileTilemapKeys, tileTilemapValues);
    Store(brushTilemaps, brushTilemapKeys, brushTilemapValues);
}

void TilemapGroup::OnAfterDeserialize() {
    if (tileTilemaps.Count() != static_cast<int>(tileTilemapKeys.size())) {
        Restore(tileTilemaps, tileTilemapKeys, tileTilemapValues);
    }
    Restore(brushTilemaps, brushTilemapKeys, brushTilemapValues);
}

void TilemapGroup::Start() {
    // The child count is a cheap hint: the list can also hold this object's own tilemap or nested
    // ones, and a mismatch merely costs another search.
    if (static_cast<int>(tilemaps.size()) != transform()->childCount()) RefreshTilemapList();
}

void TilemapGroup::OnDrawGizmos() {
    const eng::Ref<GridweaveTilemap> selected = SelectedTilemap();
    if (selected == nullptr) return;
    selected->SendMessage(TilemapConstants::kGroupSelectedLayerMessage,
                          eng::SendMessageOptions::DontRequireReceiver);
}

}  // namespace tilemap
