/*
 * Folds chains of per-channel byte tables into a single table, and recognises spans whose source
 * texels can be read straight from the image without sampling.
 */
#include "engine/render/raster/ChannelTable.h"

namespace eng::raster {

std::uint64_t NewTableStamp() {
    static std::uint64_t next = 0;
    // Incrementing before the return makes the first stamp 1, so 0 stays free for a table not made
    // yet.
    return ++next;
}

void ComposeTables(const ChannelTable* const* tables, std::size_t count, ChannelTable& into) {
    for (int c = 0; c < 4; ++c) {
        std::uint8_t bytes[256];
        // Starting from the identity, a count of 0 yields a table that changes nothing; with 10 to
        // 20 and then 20 to 5, entry 10 ends as 5.
        for (int j = 0; j < 256; ++j) bytes[j] = static_cast<std::uint8_t>(j);
        for (std::size_t k = 0; k < count; ++k) {
            const ChannelTable& t = *tables[k];
            for (int j = 0; j < 256; ++j) bytes[j] = t.ByteOf(c, bytes[j]);
        }
        for (int j = 0; j < 256; ++j) into.Set(c, j, bytes[j]);
    }
}

const std::uint8_t* OneToOneTexels(const ImageView& image, const Span& s) {
    if (image.empty() || image.channels != 4 || s.count <= 0) return nullptr;
    const std::int64_t u0 = s.u[0], u1 = s.u[s.count - 1], v = s.v[0];
    if (u0 < 0 || u1 >= kUvOne || v < 0 || v >= kUvOne || s.v[s.count - 1] != v) return nullptr;
    const auto centred = [](std::int64_t x, int size, std::int64_t& texel) {
        const std::int64_t scaled = x * size;
        texel = scaled >> kUvBits;
        const std::int64_t off = (scaled & (kUvOne - 1)) - kUvOne / 2;
        return off <= kUvOne / 256 && off >= -kUvOne / 256;
    };
    std::int64_t c0 = 0, c1 = 0, row = 0;
    // Eight pixels starting at texel 3 must end at texel 10; a scaled or mirrored span fails here.
    if (!centred(u0, image.width, c0) || !centred(u1, image.width, c1) || !centred(v, image.height, row) ||
        c1 - c0 != s.count - 1)
        return nullptr;
    return image.pixels + (static_cast<std::size_t>(row) * static_cast<std::size_t>(image.width) +
                           static_cast<std::size_t>(c0)) *
                              4;
}

}  // namespace eng::raster
