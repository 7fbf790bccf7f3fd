#pragma once

#include <cstdint>

#include "engine/math/Vector2.h"

namespace tilemap {

/// Cell and chunk arithmetic. Cells are signed (gridX to the right, gridY up); a tilemap stores them
/// in chunks of kChunkSize x kChunkSize found by a 32-bit key.
namespace TileCoords {

inline constexpr int kChunkSize = 60;
/// Chunk coordinates fit in 16 signed bits, so cells beyond these would share chunk keys.
inline constexpr int kMinCell = -32768 * kChunkSize;     // -1,966,080
inline constexpr int kMaxCell = 32768 * kChunkSize - 1;  //  1,966,079

/// floor(cell / 60).
constexpr int ChunkOf(int cell) {
    const int q = cell / kChunkSize;
    return (cell % kChunkSize < 0) ? q - 1 : q;
}
/// The floor remainder, 0..59.
constexpr int LocalOf(int cell) {
    const int r = cell % kChunkSize;
    return r < 0 ? r + kChunkSize : r;
}
/// ((uint)chunkY << 16) | ((uint)chunkX & 0xFFFF).
constexpr std::uint32_t ChunkKey(int chunkX, int chunkY) {
    return (static_cast<std::uint32_t>(chunkY) << 16) | (static_cast<std::uint32_t>(chunkX) & 0xFFFFu);
}
/// The key of the chunk holding the cell.
constexpr std::uint32_t ChunkKeyOfCell(int gridX, int gridY) {
    return ChunkKey(ChunkOf(gridX), ChunkOf(gridY));
}
/// Whether the cell lies in the range whose chunk keys are unique.
constexpr bool IsCellInRange(int gridX, int gridY) {
    return gridX >= kMinCell && gridX <= kMaxCell && gridY >= kMinCell && gridY <= kMaxCell;
}

}  // namespace TileCoords

/// The column under a tilemap-local position: FloorToInt((x + 0.00001) / cellSize.x), so a point just
/// below a cell boundary counts to the upper cell. Non-finite input saturates like FloorToInt.
int LocalToGridX(const eng::Vector2& localPos, const eng::Vector2& cellSize);
/// The row, likewise.
int LocalToGridY(const eng::Vector2& localPos, const eng::Vector2& cellSize);

}  // namespace tilemap
