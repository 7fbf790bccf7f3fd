#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture2D.h"

namespace eng {

/// One glyph at one size: where it sits relative to the pen (x right, y up, the pen on the baseline),
/// how far the pen moves, and where it lies in the font's atlas.
struct GlyphInfo {
    /// False when the font lacks the code point and this is the replacement glyph.
    bool found = false;
    float advance = 0.0f;
    /// The glyph's quad relative to the pen on the baseline.
    Rect bounds;
    /// The quad's texture coordinates in the atlas (v = 0 at the bottom).
    Rect uv;
    /// Slant to give the quad: each corner's x moves by (y − baseline) × shear. Nonzero only when an
    /// italic glyph is synthesised from an upright face.
    float shear = 0.0f;
};

/// Glyph metrics and an alpha atlas to draw text from.
///
/// The built-in font is an 8×8 bitmap font covering ASCII 32–126 plus a replacement glyph (a hollow
/// box), drawn at whole multiples: scale s = max(1, fontSize / 8) (integer division). At scale s every
/// glyph advances 8s, a line is 8s high, the baseline lies s above the bottom of the line (ascent 7s,
/// descent s), and each glyph's quad is the whole 8s × 8s cell from (pen.x, baseline − s).
///
/// TrueType fonts rasterise glyphs on demand at the requested pixel size into their own atlas; a code
/// point the font lacks draws the replacement glyph. Bold and italic glyphs come from the family's
/// style faces (files beside the regular one named Name-Bold, Name-Oblique or Name-Italic,
/// Name-BoldOblique or Name-BoldItalic) when they exist and hold the glyph; otherwise they are
/// synthesised: bold widens the glyph's coverage one pixel to the right (quad and advance one pixel
/// wider), italic slants the quad by kSyntheticShear. The built-in font draws every style plain. Fonts load
/// only from the system font folder and the project's resource folder (the rasteriser is not hardened against
/// hostile files).
class Font : public Object {
    ENG_OBJECT(Font, Object)
public:
    Font();
    ~Font() override;

    static constexpr int kCellSize = 8;
    static constexpr std::uint32_t kReplacementCharacter = 0xFFFD;
    /// Slant of a synthesised italic glyph (x offset per unit of height above the baseline).
    static constexpr float kSyntheticShear = 0.2f;

    /// The built-in bitmap font (one per engine).
    static Ref<Font> builtin();
    /// A TrueType font from `path`. A missing, unreadable or refused file logs one warning and gives the
    /// built-in font.
    static Ref<Font> LoadTrueType(const std::string& path);
    /// The project's resource folder, from which fonts may also load (system fonts always may).
    static void SetResourceFolder(std::string folder);
    /// The system font folder.
    static const std::string& systemFontFolder();

    bool isBitmap() const { return _trueType == nullptr; }
    /// Whole-number scale of the built-in font at `fontSize`; 1 for TrueType fonts.
    static int BitmapScale(int fontSize);

    float lineHeight(int fontSize) const;
    float ascent(int fontSize) const;
    float descent(int fontSize) const;
    /// Metrics and atlas place of a code point at a size; a missing code point gives the replacement
    /// glyph with `found` false.
    GlyphInfo GetGlyph(std::uint32_t codepoint, int fontSize, bool bold = false, bool italic = false);
    /// Whether the family has its own face for the style (false for the built-in font).
    bool HasStyleFace(bool bold, bool italic) const;
    bool HasCharacter(std::uint32_t codepoint) const;

    /// Alpha-8 atlas holding the glyphs handed out so far.
    Ref<Texture2D> atlas() const { return _atlas; }
    /// Grows whenever glyphs already handed out move (the atlas was rebuilt).
    std::uint64_t atlasGeneration() const { return _atlasGeneration; }

    /// Internal: the glyph table of the built-in font, 8 rows a glyph from the top, bit 7 the leftmost
    /// column; ASCII 32–126 then the replacement glyph.
    static const std::uint8_t (&BitmapGlyphs())[96][8];

private:
    struct TrueTypeData;
    struct CachedGlyph {
        GlyphInfo info;
    };

    void BuildBitmapAtlas();
    GlyphInfo TrueTypeGlyph(std::uint32_t codepoint, int fontSize, int style);
    bool PackTrueTypeGlyph(int face, int glyphIndex, int fontSize, bool widen, GlyphInfo& info);

    Ref<Texture2D> _atlas;
    std::uint64_t _atlasGeneration = 0;
    std::unique_ptr<TrueTypeData> _trueType;
    std::unordered_map<std::uint64_t, CachedGlyph> _cache;
};

}  // namespace eng
