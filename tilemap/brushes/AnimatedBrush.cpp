/*
 * Chooses the current animation frame from the real-time clock and returns its tile word or uv
 * rectangle. GetAnimFrameIdx does the choosing and remembers its last answer; since it returns 0
 * for an empty list, methods that index animFrames check for emptiness first. Refresh does not
 * follow the clock: it writes the fixed frame refreshFrameIdx into the cell.
 */
#include "tilemap/brushes/AnimatedBrush.h"

#include "engine/core/Time.h"
#include "engine/math/Numeric.h"
#include "tilemap/TileFlags.h"
#include "tilemap/tileset/Tileset.h"

namespace tilemap {

int AnimatedBrush::GetAnimFrameIdx() {
    const std::size_t count = animFrames.size();
    if (count == 0) return 0;
    // The float clock value, read without the float wrapper's extra call.
    const auto seconds = static_cast<float>(eng::Time::realtimeSinceStartupAsDouble());
    // At 4 frames per second, 2.6 seconds give 10.4, cut to tick 10; with 4 frames that is frame
    // 2.
    const int ticks = eng::FloatToInt(seconds * static_cast<float>(animFPS));
    // The frame count is compared as well, because after frames are removed the remembered index
    // could lie past the end of the list.
    if (ticks != _lastTicks || count != _lastFrameCount) {
        _lastTicks = ticks;
        _lastFrameCount = count;
        _lastFrame = ticks % static_cast<int>(count);
    }
    return _lastFrame;
}

std::array<eng::Vector2, 4> AnimatedBrush::GetAnimUVWithPadding(float innerPadding) {
    // Every animated quad asks each render update; only a frame change reaches the base computation.
    if (AnimatedBrush::GetAnimFrameIdx() == animUVCacheFrame) return animUVCache;
    return TilesetBrush::GetAnimUVWithPadding(innerPadding);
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
    // The low 16 bits come from the frame and the high 16 from the cell: frame word 0x00000012
    // over cell word 0x00050007 gives 0x00050012. High bits set in the frame word are merged in
    // too.
    return animFrames[static_cast<std::size_t>(refreshFrameIdx)].tileData | (tileData & 0xFFFF0000u);
}

eng::Rect AnimatedBrush::GetAnimUV() {
    if (animFrames.empty() || tileset == nullptr) return {};
    const AnimFrame& frame = animFrames[static_cast<std::size_t>(GetAnimFrameIdx())];
    const int tileId = Tileset::TileIdOf(frame.tileData);
    const Tile* tile = tileId == static_cast<int>(TileData::kNoTile) ? nullptr : tileset->GetTile(tileId);
    if (tile == nullptr) return {};
    // A copy, so adding the offset does not move the uv of the tile that the tileset holds.
    eng::Rect uv = tile->uv;
    uv.SetPosition(uv.position() + frame.uvOffset);
    return uv;
}

}  // namespace tilemap
