#include "tilemap/brushes/AnimatedBrush.h"

#include "engine/core/Time.h"
#include "engine/math/Numeric.h"
#include "tilemap/TileFlags.h"
#include "tilemap/tileset/Tileset.h"

namespace tilemap {

int AnimatedBrush::GetAnimFrameIdx() {
    if (animFrames.empty()) return 0;
    const int ticks = eng::FloatToInt(eng::Time::realtimeSinceStartup() * static_cast<float>(animFPS));
    return ticks % static_cast<int>(animFrames.size());
}

std::uint32_t AnimatedBrush::PreviewTileData() {
    if (animFrames.empty()) return TileData::kNoTile;
    return animFrames[static_cast<std::size_t>(GetAnimFrameIdx())].tileData;
}

std::uint32_t AnimatedBrush::GetAnimTileData() {
    if (animFrames.empty()) return TileData::kEmpty;
    return animFrames[static_cast<std::size_t>(GetAnimFrameIdx())].tileData;
}

std::uint32_t AnimatedBrush::Refresh(eng::Ref<GridweaveTilemap>, int, int, std::uint32_t tileData) {
    // An index before the list leaves the word, as one past it does.
    if (refreshFrameIdx < 0 || static_cast<std::size_t>(refreshFrameIdx) >= animFrames.size())
        return tileData;
    return animFrames[static_cast<std::size_t>(refreshFrameIdx)].tileData | (tileData & 0xFFFF0000u);
}

eng::Rect AnimatedBrush::GetAnimUV() {
    if (animFrames.empty() || tileset == nullptr) return {};
    const AnimFrame& frame = animFrames[static_cast<std::size_t>(GetAnimFrameIdx())];
    const int tileId = Tileset::TileIdOf(frame.tileData);
    const Tile* tile = tileId == static_cast<int>(TileData::kNoTile) ? nullptr : tileset->GetTile(tileId);
    if (tile == nullptr) return {};
    eng::Rect uv = tile->uv;
    uv.SetPosition(uv.position() + frame.uvOffset);
    return uv;
}

}  // namespace tilemap
