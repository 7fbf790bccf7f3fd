#pragma once

#include <cstdint>
#include <string>

#include "engine/math/Color32.h"

namespace tilemap {

/// How a new cell colour combines with the one already there.
enum class TileColorBlendMode : std::int32_t {
    None = -1,
    AlphaBlending = 0,
    Additive = 1,
    Subtractive = 2,
    Multiply = 3,
    Divide = 4,
};

/// The colours of a cell's four corners.
struct TileColor32 {
    /// Bottom-left, bottom-right, top-left, top-right.
    eng::Color32 c0, c1, c2, c3;
    /// Made from one colour: all four corners equal.
    bool singleColor = false;

    constexpr TileColor32() = default;
    constexpr explicit TileColor32(eng::Color32 color)
        : c0(color), c1(color), c2(color), c3(color), singleColor(true) {}
    constexpr TileColor32(eng::Color32 bl, eng::Color32 br, eng::Color32 tl, eng::Color32 tr)
        : c0(bl), c1(br), c2(tl), c3(tr) {}

    /// Four white corners, not marked single-coloured.
    static constexpr TileColor32 White() {
        constexpr eng::Color32 w(255, 255, 255, 255);
        return {w, w, w, w};
    }
    /// The same value as White: what a cell outside a chunk's block reads.
    static constexpr TileColor32 Default() { return White(); }

    constexpr bool operator==(const TileColor32&) const = default;

    /// r, g, b and a all zero.
    static bool IsClear(const eng::Color32& color);
    /// The source blended onto the destination per channel in bytes; a fully clear source leaves the
    /// destination. The result keeps the destination's alpha except where the source replaces it
    /// (alpha blending of an opaque source, None and modes outside -1..4).
    static eng::Color32 BlendColor32(const eng::Color32& dst, const eng::Color32& src,
                                     TileColorBlendMode mode);
    /// Two single colours blend to a single colour; otherwise corner by corner, not single-coloured.
    static TileColor32 Blend(const TileColor32& dst, const TileColor32& src, TileColorBlendMode mode);

    /// A single colour: "RGBA(r, g, b, a)" of c0; otherwise "TileColor32(c0, c1, c2, c3)" with each corner
    /// in that form.
    std::string ToString() const;
};

}  // namespace tilemap
