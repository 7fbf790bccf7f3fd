#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/render/raster/Rasterizer.h"
#include "engine/render/raster/Sampler.h"

// Passes that turn each byte of a pixel on its own, through a table of 256 entries a channel, and the
// 1:1 blits where a pixel's texel is its input.
namespace eng::raster {

/// Where byte c of a pixel sits in a word holding its four bytes (memory order on either end).
inline constexpr int kChannelShift[4] = {
    std::endian::native == std::endian::little ? 0 : 24, std::endian::native == std::endian::little ? 8 : 16,
    std::endian::native == std::endian::little ? 16 : 8, std::endian::native == std::endian::little ? 24 : 0};

/// Byte j of channel c becomes ByteOf(c, j). Each entry holds its byte at its place in a pixel's word
/// (the others 0), so a pixel turns with four lookups or-ed together.
struct ChannelTable {
    /// Not 0 once made, and new whenever the entries change: tables made from tables tell by the
    /// stamps whether they are current.
    std::uint64_t stamp = 0;
    std::uint32_t words[4][256];

    std::uint8_t ByteOf(int c, int j) const {
        return static_cast<std::uint8_t>(words[c][j] >> kChannelShift[c]);
    }
    void Set(int c, int j, std::uint8_t byte) { words[c][j] = std::uint32_t{byte} << kChannelShift[c]; }
};

/// A stamp no table has had yet.
std::uint64_t NewTableStamp();

/// The count pixels at `in` turned through the table into `out`.
inline void TurnBytes(const ChannelTable& table, const std::uint8_t* in, std::uint8_t* out,
                      std::size_t count) {
    const std::uint32_t* __restrict t0 = table.words[0];
    const std::uint32_t* __restrict t1 = table.words[1];
    const std::uint32_t* __restrict t2 = table.words[2];
    const std::uint32_t* __restrict t3 = table.words[3];
    // A pixel read and written as one word: fewer loads than byte by byte.
    for (std::size_t i = 0; i < count * 4; i += 4) {
        std::uint32_t word;
        std::memcpy(&word, in + i, 4);
        word = t0[(word >> kChannelShift[0]) & 0xffu] | t1[(word >> kChannelShift[1]) & 0xffu] |
               t2[(word >> kChannelShift[2]) & 0xffu] | t3[(word >> kChannelShift[3]) & 0xffu];
        std::memcpy(out + i, &word, 4);
    }
}

/// Into `into` (which must not be one of them) the tables applied one after another: tables[0] first.
/// The stamp is left as it was.
void ComposeTables(const ChannelTable* const* tables, std::size_t count, ChannelTable& into);

/// The first texel of the span's pixels when a four-channel image is drawn 1:1 under them:
/// consecutive texels along one row, every pixel centre within 1/256 texel of its texel's centre. There
/// a bilinear sample differs from the texel by at most that fraction of its neighbours, so the texel
/// stands for it. Null otherwise.
const std::uint8_t* OneToOneTexels(const ImageView& image, const Span& span);

}  // namespace eng::raster
