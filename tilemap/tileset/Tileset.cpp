#include "tilemap/tileset/Tileset.h"

#include "tilemap/brushes/TilesetBrush.h"

namespace tilemap {

Tileset::Tileset() {
    for (std::size_t g = 0; g < brushAutotilingMask.size(); ++g) brushAutotilingMask[g] = 1u << g;
}

Tile* Tileset::GetTile(int tileId) {
    if (tileId < 0 || tileId >= static_cast<int>(tiles.size())) return nullptr;
    return &tiles[static_cast<std::size_t>(tileId)];
}

const Tile* Tileset::GetTile(int tileId) const {
    if (tileId < 0 || tileId >= static_cast<int>(tiles.size())) return nullptr;
    return &tiles[static_cast<std::size_t>(tileId)];
}

BrushContainer Tileset::FindBrushContainer(int brushId) const {
    for (const BrushContainer& container : brushes) {
        if (container.id == brushId) return container;
    }
    return {};
}

eng::Ref<TilesetBrush> Tileset::FindBrush(int brushId) const {
    if (brushId <= 0) return {};
    if (const auto found = _brushCache.find(brushId); found != _brushCache.end()) return found->second;
    eng::Ref<TilesetBrush> brush = FindBrushContainer(brushId).brushAsset;
    _brushCache.emplace(brushId, brush);
    return brush;
}

}  // namespace tilemap
