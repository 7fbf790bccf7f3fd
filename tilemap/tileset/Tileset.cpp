/*
 * Cuts an atlas into tiles, registers the brushes that paint with them and holds the palette's
 * views and selection. Slice fills the tile list and the column count that Width and Height read.
 * Brush lookups go through two caches filled on demand, one by id and one of class names; AddBrush
 * and RemoveInvalidBrushes clear both, but direct edits of the brush list do not. Selecting a
 * tile, a brush or a non-empty block resets the other two kinds before the delegate is raised, so
 * listeners see the final state.
 */
#include "tilemap/tileset/Tileset.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/runtime/Comparers.h"
#include "engine/core/runtime/Containers.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/math/Mathf.h"
#include "tilemap/TilemapConstants.h"
#include "tilemap/brushes/TilesetBrush.h"

namespace tilemap {

namespace {

// "A", then "A (1)", "A (2)" … for the first name `taken` does not report.
template <class Taken>
std::string UniqueName(std::string_view requested, Taken taken) {
    std::string name(requested);
    // Each attempt is rebuilt from the requested name, so a second clash gives "A (2)" and not "A
    // (1) (2)".
    for (int n = 1; taken(name); ++n) {
        name = std::string(requested) + std::string(TilemapConstants::kUniqueNameOpen) + eng::FormatInt(n) +
               std::string(TilemapConstants::kUniqueNameClose);
    }
    return name;
}

}  // namespace

Tileset::Tileset() {
    // Entry g starts with only bit g set, so a group autotiles with itself alone: entry 3 is 1 <<
    // 3 = 8.
    for (std::size_t g = 0; g < brushAutotilingMask.size(); ++g) brushAutotilingMask[g] = 1u << g;
    brushGroupNames[0] = std::string(TilemapConstants::kDefaultGroupName);
}

// ---- tiles and atlas ----

Tile* Tileset::GetTile(int tileId) {
    if (tileId < 0 || tileId >= static_cast<int>(tiles.size())) return nullptr;
    // The pointer goes into the vector, so it must not be kept across Slice, SetTiles or another
    // change of the list's size.
    return &tiles[static_cast<std::size_t>(tileId)];
}

const Tile* Tileset::GetTile(int tileId) const {
    if (tileId < 0 || tileId >= static_cast<int>(tiles.size())) return nullptr;
    return &tiles[static_cast<std::size_t>(tileId)];
}

int Tileset::Width() const {
    if (tilesetWidth > 0) return tilesetWidth;
    const eng::Texture2D* atlas = atlasTexture.Get();
    if (atlas == nullptr) return 0;
    // A 256 pixel wide atlas with 32 pixel tiles gives 8. This estimate leaves out offset and
    // padding, which the count stored by Slice takes into account.
    return eng::Mathf::RoundToInt(static_cast<float>(atlas->width()) / tilePxSize.x);
}

int Tileset::Height() const {
    const int width = Width();
    if (width == 0) return 1;
    // 20 tiles at width 8 give 19 / 8 + 1 = 3 rows, the last one partly filled.
    return (static_cast<int>(tiles.size()) - 1) / width + 1;
}

eng::Vector2 Tileset::TileUVSize() const {
    const eng::Texture2D* atlas = atlasTexture.Get();
    if (atlas == nullptr) return {};
    const eng::Vector2 texel = atlas->texelSize();
    return {texel.x * tilePxSize.x, texel.y * tilePxSize.y};
}

// Builds the new tiles in a separate list and replaces the old one at the end, because the old
// tiles are still needed to carry their settings over. Settings follow the tile id, not the place
// in the atlas: when the column count changes, an id can show another picture but keeps its shape,
// parameters, prefab record and group.
void Tileset::Slice() {
    const eng::Texture2D* atlas = atlasTexture.Get();
    if (atlas == nullptr) return;
    const eng::Vector2 uvSize = TileUVSize();
    const int stepX = eng::Mathf::RoundToInt(tilePxSize.x + slicePadding.x);
    const int stepY = eng::Mathf::RoundToInt(tilePxSize.y + slicePadding.y);
    // A step of 0 would leave the loops below at the same position forever.
    if (stepX < 1 || stepY < 1) {
        eng::Debug::LogWarning(std::string(TilemapConstants::kWarnSliceStep) + eng::FormatInt(stepX) + ", " +
                                   eng::FormatInt(stepY),
                               this);
        return;
    }
    const float width = static_cast<float>(atlas->width());
    const float height = static_cast<float>(atlas->height());
    std::vector<Tile> sliced;
    int rows = 0;
    // Only tiles that fit whole are cut. With height 100, tile height 32, padding 2 and no offset,
    // y takes 0, 34 and 68; 32 + 68 = 100 still fits, so there are 3 rows.
    for (int y = eng::Mathf::RoundToInt(sliceOffset.y); tilePxSize.y + static_cast<float>(y) <= height;
         y += stepY) {
        for (int x = eng::Mathf::RoundToInt(sliceOffset.x); tilePxSize.x + static_cast<float>(x) <= width;
             x += stepX) {
            Tile tile;
            // y runs down from the top while uv starts at the bottom: in a 128 pixel high atlas, a
            // 32 pixel tile at y = 0 gets (128 - 0 - 32) / 128 = 0.75.
            tile.uv = eng::Rect(static_cast<float>(x) / width,
                                (height - static_cast<float>(y) - tilePxSize.y) / height, uvSize.x, uvSize.y);
            sliced.push_back(std::move(tile));
        }
        ++rows;
    }
    slicedRows = rows;
    // The x loop does not depend on y, so the rows are equally long and the division is exact. A
    // result of 0 makes Width fall back to its estimate.
    const int columns = rows > 0 ? static_cast<int>(sliced.size()) / rows : 0;
    tilesetWidth = columns;
    tileRowLength = columns;
    // Going from 64 tiles to 48 drops the settings of ids 48 to 63; going the other way, the added
    // ids keep the defaults of Tile.
    const std::size_t kept = std::min(tiles.size(), sliced.size());
    for (std::size_t i = 0; i < kept; ++i) {
        sliced[i].collisionShape = tiles[i].collisionShape;
        sliced[i].parameters = tiles[i].parameters;
        sliced[i].prefabData = tiles[i].prefabData;
        sliced[i].autotilingGroup = tiles[i].autotilingGroup;
    }
    tiles = std::move(sliced);
}

// ---- brushes ----

BrushContainer Tileset::FindBrushContainer(int brushId) const {
    for (const BrushContainer& container : brushes) {
        if (container.id == brushId) return container;
    }
    return {};
}

eng::Ref<TilesetBrush> Tileset::FindBrush(int brushId) const {
    if (brushId <= 0) return {};
    // This const method writes to the mutable cache, so concurrent calls on one tileset need a
    // lock outside.
    if (const auto found = _brushCache.find(brushId); found != _brushCache.end()) return found->second;
    eng::Ref<TilesetBrush> brush = FindBrushContainer(brushId).brushAsset;
    _brushCache.emplace(brushId, brush);
    return brush;
}

int Tileset::FindBrushIdByName(std::string_view name) const {
    for (const BrushContainer& container : brushes) {
        const TilesetBrush* brush = container.brushAsset.Get();
        if (brush != nullptr && brush->name() == name) return container.id;
    }
    return -1;
}

void Tileset::AddBrush(eng::Ref<TilesetBrush> brush) {
    // The brush must be present and its tileset field already set to this tileset, since the check
    // reads it before anything else.
    if (!brush->tileset.SameObject(eng::RefTo(*this))) {
        eng::Debug::LogWarning(std::string(TilemapConstants::kWarnBrushOfOtherTileset) + brush->name(), this);
        return;
    }
    const auto holds = [&](int id) {
        return std::any_of(brushes.begin(), brushes.end(),
                           [&](const BrushContainer& c) { return c.id == id; });
    };
    for (const BrushContainer& container : brushes) {
        if (container.brushAsset.SameObject(brush)) return;
    }
    constexpr int kMax = TilemapConstants::kMaxBrushId;
    const auto usable = std::count_if(brushes.begin(), brushes.end(),
                                      [](const BrushContainer& c) { return c.id >= 1 && c.id <= kMax; });
    // Below the limit at least one id in 1..kMax is free, which is what lets the search loop below
    // end. Ids outside that range, such as an older 4095, take no place in the count.
    if (usable >= kMax) {
        eng::Debug::LogError(std::string(TilemapConstants::kErrorBrushLimit) + eng::FormatInt(kMax), this);
        return;
    }
    // The search starts at the last container's id, which is taken, and moves up from there: after
    // ids 1, 2, 5 the new brush gets 6, not the free 3.
    int candidate = brushes.empty() ? 1 : brushes.back().id;
    if (candidate < 1 || candidate > kMax) candidate = 1;
    while (holds(candidate)) candidate = candidate == kMax ? 1 : candidate + 1;
    brushes.push_back({candidate, brush});
    // An earlier lookup may have stored this id as none, and the name list may lack this brush's
    // class, so both are rebuilt on next use.
    _brushCache.clear();
    _brushTypeNames.clear();
}

void Tileset::RemoveInvalidBrushes() {
    const eng::Ref<Tileset> self = eng::RefTo(*this);
    // The remaining containers keep their ids, so tile words that refer to them still find the
    // same brush.
    std::erase_if(brushes, [&](const BrushContainer& container) {
        const TilesetBrush* brush = container.brushAsset.Get();
        return brush == nullptr || !brush->tileset.SameObject(self);
    });
    _brushCache.clear();
    _brushTypeNames.clear();
}

const std::vector<std::string>& Tileset::BrushTypeNames() {
    // Empty means not built yet. A name's position here is its bit number in brushTypeMask, so the
    // order of the brushes decides which class a bit stands for.
    if (_brushTypeNames.empty()) {
        for (const BrushContainer& container : brushes) {
            const TilesetBrush* brush = container.brushAsset.Get();
            if (brush == nullptr) continue;
            const std::string& name = brush->GetType().name();
            if (std::find(_brushTypeNames.begin(), _brushTypeNames.end(), name) == _brushTypeNames.end()) {
                _brushTypeNames.push_back(name);
            }
        }
    }
    return _brushTypeNames;
}

bool Tileset::IsBrushVisibleByTypeMask(const eng::Ref<TilesetBrush>& brush) {
    const TilesetBrush* asset = brush.Get();
    if (asset == nullptr) return false;
    const std::vector<std::string>& names = BrushTypeNames();
    if (names.empty()) return false;
    const auto found = std::find(names.begin(), names.end(), asset->GetType().name());
    const int index = found == names.end() ? -1 : static_cast<int>(found - names.begin());
    // The default mask of -1 casts to 32 set bits, which shows every class. Masking the index
    // keeps the shift within the word: index 33 reads bit 1.
    return ((static_cast<std::uint32_t>(brushTypeMask) >> (index & 31)) & 1u) != 0;
}

// ---- autotiling groups ----

bool Tileset::GetGroupAutotiling(int group, int otherGroup) const {
    // Called only for its range check: otherGroup is used as a bit number, and & 31 would quietly
    // turn 32 into 0.
    eng::At(brushAutotilingMask, otherGroup);
    return ((eng::At(brushAutotilingMask, group) >> (otherGroup & 31)) & 1u) != 0;
}

// Writes one direction only: linking groups 2 and 5 both ways takes the calls (2, 5) and (5, 2).
void Tileset::SetGroupAutotiling(int group, int otherGroup, bool on) {
    eng::At(brushAutotilingMask, otherGroup);
    std::uint32_t& entry = eng::At(brushAutotilingMask, group);
    const std::uint32_t bit = 1u << (otherGroup & 31);
    entry = on ? entry | bit : entry & ~bit;
}

// ---- tile views ----

void Tileset::AddTileView(std::string_view name, std::shared_ptr<tilemap::TileSelection> selection,
                          int index) {
    std::string unique =
        UniqueName(name, [&](const std::string& candidate) { return FindTileView(candidate) != nullptr; });
    const std::size_t at =
        index < 0 ? tileViews.size() : std::min(static_cast<std::size_t>(index), tileViews.size());
    tileViews.insert(tileViews.begin() + static_cast<std::ptrdiff_t>(at),
                     TileView(std::move(unique), std::move(selection)));
}

void Tileset::RemoveTileView(std::string_view name) {
    std::erase_if(tileViews, [&](const TileView& view) { return view.name == name; });
}

void Tileset::RenameTileView(std::string_view name, std::string_view newName) {
    const auto found = std::find_if(tileViews.begin(), tileViews.end(),
                                    [&](const TileView& view) { return view.name == name; });
    if (found == tileViews.end()) return;
    const std::shared_ptr<tilemap::TileSelection> selection = found->tileSelection;
    // The first match is used, so erasing later views of the same name does not shift this
    // position.
    const int index = static_cast<int>(found - tileViews.begin());
    // The new name may be the old one: copy both before the views go.
    const std::string oldName(name), renamed(newName);
    // Removing first frees the old name, so renaming "A" to "A" adds no suffix. A name held by
    // another view still gets one.
    RemoveTileView(oldName);
    AddTileView(renamed, selection, index);
}

void Tileset::SortTileViewsByName() {
    std::stable_sort(tileViews.begin(), tileViews.end(), [](const TileView& a, const TileView& b) {
        return eng::DefaultStringLess{}(a.name, b.name);
    });
}

TileView* Tileset::FindTileView(std::string_view name) {
    for (TileView& view : tileViews) {
        // Adding, removing or sorting views can invalidate this pointer or leave it on a different
        // view.
        if (view.name == name) return &view;
    }
    return nullptr;
}

// ---- palette selection ----

int Tileset::SelectedTileId() {
    // Checked on reading because the setter stores any value and the tile list can shrink after
    // the selection was made.
    if (selectedTileId < 0 || selectedTileId >= static_cast<int>(tiles.size())) {
        selectedTileId = static_cast<int>(TileData::kNoTile);
    }
    return selectedTileId;
}

void Tileset::SetSelectedTileId(int value) {
    const int previous = selectedTileId;
    selectedTileId = value;
    selectedBrushId = 0;
    tileSelection = nullptr;
    // Raised on every call, even when the value is unchanged, with the ids as stored and not
    // checked against the tile list.
    OnTileSelected(eng::RefTo(*this), previous, value);
}

void Tileset::SetSelectedBrushId(int value) {
    const int previous = selectedBrushId;
    selectedTileId = static_cast<int>(TileData::kNoTile);
    // A value of 5000 is stored as 4094, and listeners receive that limited value.
    selectedBrushId = std::clamp(value, -1, TilemapConstants::kMaxBrushId);
    tileSelection = nullptr;
    OnBrushSelected(eng::RefTo(*this), previous, selectedBrushId);
}

Tile* Tileset::SelectedTile() {
    const int id = SelectedTileId();
    // The explicit test matters for a list long enough to have an entry at index kNoTile, which
    // GetTile would return.
    return id == static_cast<int>(TileData::kNoTile) ? nullptr : GetTile(id);
}

std::shared_ptr<tilemap::TileSelection> Tileset::TileSelection() {
    // The word list is shared, so a block that had words when it was set can be emptied later;
    // hence the test is repeated here.
    if (tileSelection != nullptr &&
        (tileSelection->selectionData == nullptr || tileSelection->selectionData->empty())) {
        tileSelection = nullptr;
    }
    return tileSelection;
}

void Tileset::SetTileSelection(std::shared_ptr<tilemap::TileSelection> selection) {
    const std::shared_ptr<tilemap::TileSelection> before = tileSelection;
    if (selection != nullptr && selection->selectionData != nullptr && !selection->selectionData->empty()) {
        tileSelection = std::move(selection);
        selectedTileId = static_cast<int>(TileData::kNoTile);
        selectedBrushId = 0;
    } else {
        // Clearing the block leaves the selected tile and brush as they are.
        tileSelection = nullptr;
    }
    // Compares pointers, not words: setting the same block object again raises nothing, even if
    // its words were edited in between.
    if (tileSelection != before) OnTileSelectionChanged(eng::RefTo(*this));
}

}  // namespace tilemap
