#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"

namespace eng {
class Sprite;
class Texture2D;
}  // namespace eng

namespace demo::assets {

/// Texels per world unit of every sprite and tile of the game.
inline constexpr float kPixelsPerUnit = 16.0f;
/// The grid character of a transparent texel; no palette may define it.
inline constexpr char kTransparent = '.';

struct PaletteEntry {
    char symbol;
    eng::Color32 color;
};

/// The colours a pixel grid may use, one character each.
struct Palette {
    std::string_view name;
    std::span<const PaletteEntry> entries;

    /// The entry of `symbol`, or none.
    constexpr const PaletteEntry* Find(char symbol) const {
        for (const PaletteEntry& entry : entries) {
            if (entry.symbol == symbol) return &entry;
        }
        return nullptr;
    }
    /// Whether one of the entries has exactly this colour.
    constexpr bool Contains(eng::Color32 color) const {
        for (const PaletteEntry& entry : entries) {
            const eng::Color32& c = entry.color;
            if (c.r == color.r && c.g == color.g && c.b == color.b && c.a == color.a) return true;
        }
        return false;
    }
};

/// A picture as rows of palette characters, top row first; '.' is transparent. The rows and the
/// palette are not owned (the game's art is constant data).
struct PixelGrid {
    std::string_view name;
    const Palette* palette = nullptr;
    std::span<const std::string_view> rows;

    int width() const { return rows.empty() ? 0 : static_cast<int>(rows.front().size()); }
    int height() const { return static_cast<int>(rows.size()); }
};

/// Largest width and height a grid may have.
inline constexpr int kMaxGridSize = 1024;

/// Empty when the grid can be drawn; otherwise a message naming the grid and its first fault: no
/// palette, no rows, an empty or oversized row, rows of unequal widths, or a character its palette
/// lacks (with row and column, counted from 1 at the top left).
std::string CheckGrid(const PixelGrid& grid);

/// The colour of one grid character: transparent black for '.', none for a character the palette
/// lacks.
std::optional<eng::Color32> GridColor(const Palette& palette, char symbol);

/// Draws a pixel grid into `texture` with the grid's top-left texel at (left, top), `top` counted in
/// texture rows from the texture's top edge. A faulty grid, or one that does not fit, raises
/// ArgumentError (naming the grid) and draws nothing.
void DrawGrid(const PixelGrid& grid, eng::Texture2D& texture, int left, int top);

/// A point-filtered, clamped RGBA texture of the grid, named after it. A faulty grid raises
/// ArgumentError with CheckGrid's message.
eng::Ref<eng::Texture2D> MakeTexture(const PixelGrid& grid);

/// A sprite over the whole of a new texture of the grid, kPixelsPerUnit texels a unit, with its pivot
/// given as a fraction of its size (the centre by default).
eng::Ref<eng::Sprite> MakeSprite(const PixelGrid& grid, eng::Vector2 pivot = {0.5f, 0.5f});

}  // namespace demo::assets
