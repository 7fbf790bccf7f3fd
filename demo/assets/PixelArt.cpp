/*
 * Turns pictures written as rows of characters into textures and sprites. MakeSprite builds on
 * MakeTexture, which uses DrawGrid to write the texels; the latter two run CheckGrid first and
 * throw its message as an ArgumentError. Checking and drawing both look colours up through
 * GridColor, so a grid that passes has a colour for each character.
 */
#include "demo/assets/PixelArt.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/math/Rect.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace demo::assets {

namespace {

std::string GridLabel(const PixelGrid& grid) { return "pixel grid '" + std::string(grid.name) + "'"; }

// Makes a faulty character readable in a message: a tab becomes "byte 0x09". The cast matters
// because char may be signed, and a negative value would index outside kHex.
std::string Printable(char symbol) {
    const auto code = static_cast<unsigned char>(symbol);
    if (code >= 0x20 && code < 0x7F) return std::string("'") + symbol + "'";
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("byte 0x") + kHex[code >> 4] + kHex[code & 0xF];
}

}  // namespace

// The transparent symbol is tested first, so a palette entry for it would have no effect. An
// unknown symbol gives nullopt, which differs from a clear colour.
std::optional<eng::Color32> GridColor(const Palette& palette, char symbol) {
    if (symbol == kTransparent) return eng::Color32(0, 0, 0, 0);
    if (const PaletteEntry* entry = palette.Find(symbol)) return entry->color;
    return std::nullopt;
}

// Returns the first fault found, or an empty string for a good grid. The early tests guard the
// later ones: front() needs a row and the lookup needs a palette. Rows and columns are counted
// from 1 in messages.
std::string CheckGrid(const PixelGrid& grid) {
    if (grid.palette == nullptr) return GridLabel(grid) + " has no palette";
    if (grid.rows.empty()) return GridLabel(grid) + " has no rows";
    if (grid.rows.size() > static_cast<std::size_t>(kMaxGridSize))
        return GridLabel(grid) + " has more than " + std::to_string(kMaxGridSize) + " rows";
    const std::size_t width = grid.rows.front().size();
    if (width == 0) return GridLabel(grid) + ": row 1 is empty";
    if (width > static_cast<std::size_t>(kMaxGridSize))
        return GridLabel(grid) + ": row 1 is wider than " + std::to_string(kMaxGridSize);
    for (std::size_t row = 0; row < grid.rows.size(); ++row) {
        const std::string_view text = grid.rows[row];
        if (text.size() != width) {
            return GridLabel(grid) + ": row " + std::to_string(row + 1) + " is " +
                   std::to_string(text.size()) + " wide, row 1 is " + std::to_string(width);
        }
        for (std::size_t column = 0; column < text.size(); ++column) {
            if (!GridColor(*grid.palette, text[column])) {
                return GridLabel(grid) + ": row " + std::to_string(row + 1) + ", column " +
                       std::to_string(column + 1) + ": " + Printable(text[column]) + " is not in palette '" +
                       std::string(grid.palette->name) + "'";
            }
        }
    }
    return {};
}

// Here left and top count from the texture's top-left corner. Texels are overwritten, not blended,
// so '.' clears what was there.
void DrawGrid(const PixelGrid& grid, eng::Texture2D& texture, int left, int top) {
    if (std::string fault = CheckGrid(grid); !fault.empty()) throw eng::ArgumentError(fault);
    const int width = grid.width();
    const int height = grid.height();
    if (left < 0 || top < 0 || left + width > texture.width() || top + height > texture.height()) {
        throw eng::ArgumentError(GridLabel(grid) + " does not fit the texture at (" + std::to_string(left) +
                                 ", " + std::to_string(top) + ")");
    }
    // Texture rows run bottom-up, grid rows top-down.
    std::vector<std::uint8_t>& pixels = texture.rawDataForWrite();
    const int stride = texture.width() * 4;
    for (int row = 0; row < height; ++row) {
        // In a texture 16 high with top 0, grid row 0 lands on y 15 and row 15 on y 0.
        const int y = texture.height() - 1 - (top + row);
        std::uint8_t* out = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) +
                            static_cast<std::size_t>(left) * 4u;
        for (const char symbol : grid.rows[static_cast<std::size_t>(row)]) {
            const eng::Color32 color = *GridColor(*grid.palette, symbol);
            out[0] = color.r;
            out[1] = color.g;
            out[2] = color.b;
            out[3] = color.a;
            out += 4;
        }
    }
}

eng::Ref<eng::Texture2D> MakeTexture(const PixelGrid& grid) {
    if (std::string fault = CheckGrid(grid); !fault.empty()) throw eng::ArgumentError(fault);
    eng::Ref<eng::Texture2D> texture = eng::Texture2D::Create(grid.width(), grid.height());
    texture->SetName(std::string(grid.name));
    // Point filtering keeps texel edges hard when the picture is enlarged.
    texture->SetFilterMode(eng::FilterMode::Point);
    texture->SetWrapMode(eng::TextureWrapMode::Clamp);
    DrawGrid(grid, *texture, 0, 0);
    return texture;
}

eng::Ref<eng::Sprite> MakeSprite(const PixelGrid& grid, eng::Vector2 pivot) {
    // Comes first so that a faulty grid throws before its width and height are used.
    eng::Ref<eng::Texture2D> texture = MakeTexture(grid);
    const eng::Rect rect(0.0f, 0.0f, static_cast<float>(grid.width()), static_cast<float>(grid.height()));
    eng::Ref<eng::Sprite> sprite = eng::Sprite::Create(texture, rect, pivot, kPixelsPerUnit);
    sprite->SetName(std::string(grid.name));
    return sprite;
}

}  // namespace demo::assets
