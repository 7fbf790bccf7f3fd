#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "tilemap/brushes/TilesetBrush.h"

namespace tilemap {

/// One frame of an animated brush.
struct AnimFrame {
    std::uint32_t tileData = 0;
    /// Added to the position of the frame tile's uv rectangle.
    eng::Vector2 uvOffset;
    ENG_RECORD_FIELDS(tileData, uvOffset)
};

/// Cycles its cells through the frames on the real-time clock (time scale and pause do not reach it), so
/// every cell shows the same frame at the same moment.
class AnimatedBrush : public TilesetBrush {
    ENG_ASSET(AnimatedBrush, TilesetBrush)
public:
    std::uint32_t animFPS = 4;
    /// In playing order.
    std::vector<AnimFrame> animFrames;
    /// The frame whose word Refresh writes into a cell.
    int refreshFrameIdx = 0;
    ENG_FIELDS(animFPS, animFrames, refreshFrameIdx)

    /// The current frame's word; 0xFFFF without frames.
    std::uint32_t PreviewTileData() override;
    /// Frame refreshFrameIdx's word under the cell's brush id and flags; the word unchanged when there is
    /// no such frame.
    std::uint32_t Refresh(eng::Ref<GridweaveTilemap> tilemap, int gridX, int gridY,
                          std::uint32_t tileData) override;
    bool IsAnimated() override { return true; }
    /// The current frame tile's uv moved by the frame's offset; empty without frames or a frame tile.
    eng::Rect GetAnimUV() override;
    /// truncate(realtime * animFPS) modulo the frame count; 0 without frames.
    int GetAnimFrameIdx() final;
    /// The base corners and cache; the cached frame is checked without a second dispatch.
    std::array<eng::Vector2, 4> GetAnimUVWithPadding(float innerPadding) override;
    /// The current frame's word; 0xFFFFFFFF without frames.
    std::uint32_t GetAnimTileData() override;

private:
    // The last clock tick count and frame count with the frame they gave: every animated quad asks for
    // the frame each render update, and the tick count only changes animFPS times a second.
    int _lastTicks = -1;
    std::size_t _lastFrameCount = 0;
    int _lastFrame = 0;
};

}  // namespace tilemap
