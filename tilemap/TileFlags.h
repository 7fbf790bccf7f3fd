#pragma once

#include <cstdint>

namespace tilemap {

/// The four flag bits of a tile data word as a 4-bit value; shifted left by 28 they give the word's
/// bits 28-31.
enum class TileFlags : std::uint32_t {
    None = 0,
    /// The owning brush has already rewritten the word.
    Refreshed = 1,
    /// Drawn a quarter turn clockwise.
    Rotate90 = 2,
    /// Mirrored left-right.
    FlipHorizontal = 4,
    /// Mirrored top-bottom.
    FlipVertical = 8,
};
constexpr TileFlags operator|(TileFlags a, TileFlags b) {
    return static_cast<TileFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr TileFlags operator&(TileFlags a, TileFlags b) {
    return static_cast<TileFlags>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}

/// Bit layout of a tile data word: tile id in bits 0-15 (0xFFFF none), brush id in 16-27 (0 none),
/// flags in 28-31. The all-ones word is the empty cell; compare the whole word with it before decoding.
namespace TileData {
inline constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
inline constexpr std::uint32_t kTileIdMask = 0x0000FFFFu;
inline constexpr std::uint32_t kBrushIdMask = 0x0FFF0000u;
inline constexpr int kBrushIdShift = 16;
inline constexpr std::uint32_t kFlagsMask = 0xF0000000u;
inline constexpr int kFlagsShift = 28;
inline constexpr std::uint32_t kRefreshed = 1u << 28;
inline constexpr std::uint32_t kRotate90 = 1u << 29;
inline constexpr std::uint32_t kFlipHorizontal = 1u << 30;
inline constexpr std::uint32_t kFlipVertical = 1u << 31;
inline constexpr std::uint32_t kNoTile = 0xFFFFu;

/// ((brushId << 16) & 0x0FFFFFFF) | (tileId & 0xFFFF) | (flags << 28): wider ids lose their high bits.
constexpr std::uint32_t Compose(int tileId, int brushId, TileFlags flags) {
    return ((static_cast<std::uint32_t>(brushId) << kBrushIdShift) & 0x0FFFFFFFu) |
           (static_cast<std::uint32_t>(tileId) & kTileIdMask) |
           (static_cast<std::uint32_t>(flags) << kFlagsShift);
}
}  // namespace TileData

}  // namespace tilemap
