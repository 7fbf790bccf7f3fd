/*
 * Loads fonts and turns code points into GlyphInfo: metrics plus a place in an alpha atlas. The
 * built-in bitmap font draws its whole atlas once and computes glyphs by arithmetic, while a
 * TrueType font rasterises a glyph on first request, packs it on shelves and remembers it in
 * _cache. LoadTrueType falls back to builtin() when a file is refused. The cache, the atlas pixels
 * and the pen state in TrueTypeData describe the same contents, so they must be reset together.
 * Such a reset raises _atlasGeneration, telling holders of older UVs to fetch them again.
 */
#include "engine/render/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/StaticState.h"

namespace eng {

namespace {

constexpr int kBitmapColumns = 16;
constexpr int kTrueTypeAtlasSize = 512;
constexpr std::uintmax_t kMaxFontFileBytes = 64u * 1024u * 1024u;

std::string& ResourceFolder() {
    static StaticState<std::string> folder;
    return *folder;
}

Ref<Font>& BuiltinSlot() {
    static StaticState<Ref<Font>> font;
    return *font;
}

// `path` must already be canonical, since only the folder is resolved here. An empty folder
// contains nothing, so an unset resource folder admits no file.
bool IsUnder(const std::filesystem::path& path, const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code error;
    const auto root = std::filesystem::weakly_canonical(folder, error);
    if (error) return false;
    const auto rel = path.lexically_relative(root);
    // Compares whole path components: against /usr/share/fonts, /usr/share/fonts2/a.ttf becomes
    // ../fonts2/a.ttf and is refused, though a plain string prefix test would accept it.
    return !rel.empty() && *rel.begin() != "..";
}

// A first check before the rasteriser reads the file: a known tag and a table directory that fits.
bool LooksLikeFont(const std::vector<unsigned char>& bytes) {
    // The reads below reach up to byte 5, and the table directory starts at byte 12.
    if (bytes.size() < 12) return false;
    const auto u32 = [&](std::size_t at) {
        return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
               (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
    };
    const std::uint32_t tag = u32(0);
    if (tag == 0x74746366u) return true;  // "ttcf": a collection; its fonts are checked by the reader
    if (tag != 0x00010000u && tag != 0x74727565u && tag != 0x4F54544Fu) return false;
    const std::size_t tables = (std::size_t{bytes[4]} << 8) | bytes[5];
    // Each directory entry takes 16 bytes, so a font with 10 tables needs at least 12 + 160 = 172
    // bytes.
    return tables > 0 && 12 + tables * 16 <= bytes.size();
}

int BitmapIndex(std::uint32_t codepoint) {
    if (codepoint >= 32 && codepoint <= 126) return static_cast<int>(codepoint - 32);
    return 95;
}

// One face of a family; `info` points into `bytes`, so a face never moves once read.
struct FontFace {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
};

enum class FaceError { None, Outside, Unreadable, NotAFont };

// Resolves the path before testing the folders, so links and ".." are judged by where they lead.
// `canonical` is an output that LoadTrueType uses to find the sibling style files.
FaceError ReadFace(const std::string& path, std::filesystem::path& canonical, FontFace& face) {
    std::error_code error;
    canonical = std::filesystem::weakly_canonical(path, error);
    if (error || !(IsUnder(canonical, Font::systemFontFolder()) || IsUnder(canonical, ResourceFolder()))) {
        return FaceError::Outside;
    }
    const auto size = std::filesystem::file_size(canonical, error);
    if (error || size == 0 || size > kMaxFontFileBytes) return FaceError::Unreadable;
    std::ifstream in(canonical, std::ios::binary);
    face.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A byte count different from file_size means the read did not deliver the whole file.
    if (face.bytes.size() != size || !LooksLikeFont(face.bytes)) return FaceError::NotAFont;
    // Index 0 picks the first font of a collection; a negative offset means there is none.
    const int offset = stbtt_GetFontOffsetForIndex(face.bytes.data(), 0);
    if (offset < 0 || stbtt_InitFont(&face.info, face.bytes.data(), offset) == 0) return FaceError::NotAFont;
    return FaceError::None;
}

// The two bits add up to the index into TrueTypeData::faces: 0 regular, 1 bold, 2 italic, 3 both.
constexpr int kBoldBit = 1;
constexpr int kItalicBit = 2;

}  // namespace

struct Font::TrueTypeData {
    // Indexed by style: regular, bold, italic, bold italic; only the regular face is always there.
    std::unique_ptr<FontFace> faces[4];
    const stbtt_fontinfo& regular() const { return faces[0]->info; }
    // Shelf packing state of the atlas.
    int penX = 1;
    int penY = 1;
    int shelfHeight = 0;
};

Font::Font() = default;
Font::~Font() = default;

Ref<Font> Font::builtin() {
    Ref<Font>& slot = BuiltinSlot();
    // Checked on every call, so the font is built again if the one in the slot is no longer alive.
    if (!slot.IsAlive()) {
        Font* font = Engine::current().CreateObject<Font>();
        font->SetName("Built-in 8x8");
        font->BuildBitmapAtlas();
        slot = Ref<Font>(font);
    }
    return slot;
}

void Font::SetResourceFolder(std::string folder) { ResourceFolder() = std::move(folder); }

const std::string& Font::systemFontFolder() {
    static const std::string folder = "/usr/share/fonts";
    return folder;
}

Ref<Font> Font::LoadTrueType(const std::string& path) {
    std::filesystem::path canonical;
    auto regular = std::make_unique<FontFace>();
    switch (ReadFace(path, canonical, *regular)) {
        case FaceError::None:
            break;
        case FaceError::Outside:
            Debug::LogWarning("Font: " + path + " is outside the font folders; using the built-in font");
            return builtin();
        case FaceError::Unreadable:
            Debug::LogWarning("Font: cannot read " + path + "; using the built-in font");
            return builtin();
        case FaceError::NotAFont:
            Debug::LogWarning("Font: " + path + " is not a TrueType font; using the built-in font");
            return builtin();
    }
    auto data = std::make_unique<TrueTypeData>();
    // Moving the unique_ptr leaves the FontFace itself in place, so the pointer inside `info`
    // stays valid.
    data->faces[0] = std::move(regular);
    // Style faces sit beside the regular one; a family without them synthesises the styles.
    std::string base = canonical.stem().string();
    // Name-Regular.ttf gives the base "Name", so the bold sibling looked for is Name-Bold.ttf. At
    // most one suffix is removed.
    for (const char* suffix : {"-Regular", "-Roman", "-Book"}) {
        if (base.ends_with(suffix)) {
            base.resize(base.size() - std::string_view(suffix).size());
            break;
        }
    }
    static const std::vector<const char*> kStyleSuffixes[4] = {
        {}, {"-Bold"}, {"-Oblique", "-Italic"}, {"-BoldOblique", "-BoldItalic"}};
    for (int style = 1; style < 4; ++style) {
        for (const char* suffix : kStyleSuffixes[style]) {
            const auto sibling = canonical.parent_path() / (base + suffix + canonical.extension().string());
            std::error_code error;
            if (!std::filesystem::exists(sibling, error)) continue;
            std::filesystem::path ignored;
            auto face = std::make_unique<FontFace>();
            // A sibling passes the same folder and format checks as the regular face. One that
            // fails is skipped without a warning, and the next suffix is tried.
            if (ReadFace(sibling.string(), ignored, *face) != FaceError::None) continue;
            data->faces[style] = std::move(face);
            break;
        }
    }
    // Created only after the regular face has loaded, so a refused file leaves no half-built Font
    // behind.
    Font* font = Engine::current().CreateObject<Font>();
    font->SetName(canonical.stem().string());
    font->_trueType = std::move(data);
    font->_atlas = Texture2D::Create(kTrueTypeAtlasSize, kTrueTypeAtlasSize, TextureFormat::Alpha8);
    font->_atlas->SetFilterMode(FilterMode::Bilinear);
    font->_atlas->SetWrapMode(TextureWrapMode::Clamp);
    return Ref<Font>(font);
}

int Font::BitmapScale(int fontSize) {
    const int scale = fontSize / kCellSize;
    return scale < 1 ? 1 : scale;
}

float Font::lineHeight(int fontSize) const {
    if (isBitmap()) return static_cast<float>(kCellSize * BitmapScale(fontSize));
    // The pixel scale is chosen so that ascent plus descent equals the font size, apart from
    // rounding. With ascender 1900, descender -500 and size 24 the scale is 0.01, giving 19 + 5 =
    // 24. The font's line gap is left out.
    return ascent(fontSize) + descent(fontSize);
}

float Font::ascent(int fontSize) const {
    if (isBitmap()) return static_cast<float>((kCellSize - 1) * BitmapScale(fontSize));
    int ascender = 0, descender = 0, gap = 0;
    // Style faces are not consulted, so mixing styles in a line does not move the baseline.
    stbtt_GetFontVMetrics(&_trueType->regular(), &ascender, &descender, &gap);
    return static_cast<float>(ascender) *
           stbtt_ScaleForPixelHeight(&_trueType->regular(), static_cast<float>(fontSize));
}

float Font::descent(int fontSize) const {
    if (isBitmap()) return static_cast<float>(BitmapScale(fontSize));
    int ascender = 0, descender = 0, gap = 0;
    stbtt_GetFontVMetrics(&_trueType->regular(), &ascender, &descender, &gap);
    // The font stores the descender as a negative number below the baseline; the sign is turned so
    // that callers get a positive distance.
    return -static_cast<float>(descender) *
           stbtt_ScaleForPixelHeight(&_trueType->regular(), static_cast<float>(fontSize));
}

bool Font::HasCharacter(std::uint32_t codepoint) const {
    if (isBitmap()) return codepoint >= 32 && codepoint <= 126;
    // Glyph index 0 stands for a missing glyph. Only the regular face is asked.
    return stbtt_FindGlyphIndex(&_trueType->regular(), static_cast<int>(codepoint)) != 0;
}

void Font::BuildBitmapAtlas() {
    const int rows = (96 + kBitmapColumns - 1) / kBitmapColumns;
    _atlas = Texture2D::Create(kBitmapColumns * kCellSize, rows * kCellSize, TextureFormat::Alpha8);
    _atlas->SetFilterMode(FilterMode::Point);
    _atlas->SetWrapMode(TextureWrapMode::Clamp);
    auto& pixels = _atlas->rawDataForWrite();
    const int width = _atlas->width();
    const int height = _atlas->height();
    const auto& glyphs = BitmapGlyphs();
    for (int i = 0; i < 96; ++i) {
        const int cellX = (i % kBitmapColumns) * kCellSize;
        // Row 0 of the texture is its bottom, while glyph rows start at the top, so rows are
        // counted down from here. For 'A' (index 33, cell row 2) in the 48-pixel-high atlas,
        // cellTop is 48 - 16 - 1 = 31 and the cell fills rows 31 to 24.
        const int cellTop = height - (i / kBitmapColumns) * kCellSize - 1;
        for (int row = 0; row < kCellSize; ++row) {
            const std::uint8_t bits = glyphs[i][row];
            for (int col = 0; col < kCellSize; ++col) {
                if ((bits & (0x80 >> col)) == 0) continue;
                pixels[static_cast<std::size_t>((cellTop - row) * width + cellX + col)] = 255;
            }
        }
    }
}

bool Font::HasStyleFace(bool bold, bool italic) const {
    // The bitmap test must come first, because a bitmap font has no _trueType to look into.
    return !isBitmap() && _trueType->faces[(bold ? kBoldBit : 0) | (italic ? kItalicBit : 0)] != nullptr;
}

GlyphInfo Font::GetGlyph(std::uint32_t codepoint, int fontSize, bool bold, bool italic) {
    if (!isBitmap()) {
        return TrueTypeGlyph(codepoint, fontSize, (bold ? kBoldBit : 0) | (italic ? kItalicBit : 0));
    }
    const int index = BitmapIndex(codepoint);
    const float s = static_cast<float>(BitmapScale(fontSize));
    const float cell = static_cast<float>(kCellSize);
    const float w = static_cast<float>(_atlas->width());
    const float h = static_cast<float>(_atlas->height());
    GlyphInfo info;
    info.found = index != 95;
    info.advance = cell * s;
    // The lowest pixel row of the cell lies below the baseline, hence the start at -s.
    info.bounds = Rect(0.0f, -s, cell * s, cell * s);
    const float px = static_cast<float>((index % kBitmapColumns) * kCellSize);
    // The lower edge of the cell, matching BuildBitmapAtlas: for 'A' it is 48 - 3 * 8 = 24, so v
    // starts at 24 / 48 = 0.5.
    const float py = h - static_cast<float>((index / kBitmapColumns + 1) * kCellSize);
    info.uv = Rect(px / w, py / h, cell / w, cell / h);
    return info;
}

GlyphInfo Font::TrueTypeGlyph(std::uint32_t codepoint, int fontSize, int style) {
    // Done before the key is built, so sizes of zero or less share the entry of size 1.
    if (fontSize < 1) fontSize = 1;
    // The size fills bits 0 to 15, the code point starts at bit 16 and the style at bit 40. A
    // Unicode code point needs 21 bits, so it ends at bit 36, clear of the style.
    const std::uint64_t key = (static_cast<std::uint64_t>(style) << 40) |
                              (static_cast<std::uint64_t>(codepoint) << 16) |
                              static_cast<std::uint64_t>(fontSize & 0xFFFF);
    if (auto found = _cache.find(key); found != _cache.end()) return found->second.info;
    // The closest face that holds the glyph: the style's own, then one with part of the style, then
    // the regular face; whatever part of the style the face lacks is synthesised.
    static constexpr int kCandidates[4][4] = {{0, -1, -1, -1}, {1, 0, -1, -1}, {2, 0, -1, -1}, {3, 1, 2, 0}};
    int face = 0;
    int glyph = 0;
    for (const int candidate : kCandidates[style]) {
        if (candidate < 0) break;
        if (_trueType->faces[candidate] == nullptr) continue;
        glyph = stbtt_FindGlyphIndex(&_trueType->faces[candidate]->info, static_cast<int>(codepoint));
        if (glyph != 0) {
            face = candidate;
            break;
        }
    }
    // The nested call has no italic bit, so it cannot come back into this branch. It also deals
    // with bold and with a missing glyph, leaving only the shear to add.
    if ((style & kItalicBit) != 0 && (face & kItalicBit) == 0) {
        // A synthesised italic is the upright glyph slanted: it shares that glyph's atlas place.
        GlyphInfo info = TrueTypeGlyph(codepoint, fontSize, style & ~kItalicBit);
        info.shear = kSyntheticShear;
        _cache[key] = CachedGlyph{info};
        return info;
    }
    const bool present = glyph != 0;
    // No candidate held the code point, so `face` is still 0 and the replacement index must come
    // from the regular face too.
    if (!present)
        glyph = stbtt_FindGlyphIndex(&_trueType->regular(), static_cast<int>(kReplacementCharacter));
    const bool widen = (style & kBoldBit) != 0 && (face & kBoldBit) == 0;
    GlyphInfo info;
    info.found = present;
    if (!PackTrueTypeGlyph(face, glyph, fontSize, widen, info)) {
        // The atlas is full: start it again; glyphs handed out earlier must be fetched anew.
        _cache.clear();
        std::fill(_atlas->rawDataForWrite().begin(), _atlas->rawDataForWrite().end(), std::uint8_t{0});
        _trueType->penX = 1;
        _trueType->penY = 1;
        _trueType->shelfHeight = 0;
        ++_atlasGeneration;
        // The result needs no check: Pack only returns false for glyphs with w + 2 and h + 2
        // within the atlas size, and those fit when the pen is at (1, 1).
        PackTrueTypeGlyph(face, glyph, fontSize, widen, info);
    }
    _cache[key] = CachedGlyph{info};
    return info;
}

// Fills in advance, bounds and UV, and copies the coverage into the atlas at the pen. Returns
// false only when no shelf space is left; the caller must then reset the pen state, which may
// already have moved to a new shelf.
bool Font::PackTrueTypeGlyph(int face, int glyphIndex, int fontSize, bool widen, GlyphInfo& info) {
    const stbtt_fontinfo& font = _trueType->faces[face]->info;
    const float scale = stbtt_ScaleForPixelHeight(&font, static_cast<float>(fontSize));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font, glyphIndex, &advance, &bearing);
    // Synthetic bold smears the coverage one pixel right, so the glyph and its advance grow by one.
    const int extra = widen ? 1 : 0;
    info.advance = static_cast<float>(advance) * scale + static_cast<float>(extra);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&font, glyphIndex, scale, scale, &x0, &y0, &x1, &y1);
    const int drawn = x1 - x0;
    const int w = drawn > 0 ? drawn + extra : drawn;
    const int h = y1 - y0;
    // The rasteriser's y runs down, so the bottom edge y1 is negated: y0 = -12 and y1 = 3 give a
    // quad from -3 with height 15.
    info.bounds =
        Rect(static_cast<float>(x0), static_cast<float>(-y1), static_cast<float>(w), static_cast<float>(h));
    const int size = _atlas->width();
    // A blank glyph such as a space takes no atlas room but keeps its advance.
    if (w <= 0 || h <= 0) {
        info.uv = Rect::zero();
        return true;
    }
    // Returning true keeps the caller from wiping the atlas, which would not make room for such a
    // glyph.
    if (w + 2 > size || h + 2 > size) return true;  // too large to cache: drawn as nothing
    TrueTypeData& data = *_trueType;
    // One pixel stays free on the right: in a 512 atlas a glyph 10 wide still fits at penX 501,
    // but at 502 it starts a new shelf.
    if (data.penX + w + 1 > size) {
        data.penX = 1;
        data.penY += data.shelfHeight + 1;
        data.shelfHeight = 0;
    }
    if (data.penY + h + 1 > size) return false;
    std::vector<unsigned char> bitmap(static_cast<std::size_t>(w * h));
    // The row stride is w, not `drawn`, so a widened glyph has an empty last column for the smear
    // to fill.
    stbtt_MakeGlyphBitmap(&font, bitmap.data(), drawn, h, w, scale, scale, glyphIndex);
    if (widen) {
        for (int row = 0; row < h; ++row) {
            unsigned char* line = bitmap.data() + static_cast<std::size_t>(row * w);
            // Runs from right to left so that each pixel sees its neighbour's original value; the
            // other way, one pixel would spread along the whole row.
            for (int col = w - 1; col > 0; --col) line[col] = std::max(line[col], line[col - 1]);
        }
    }
    auto& pixels = _atlas->rawDataForWrite();
    for (int row = 0; row < h; ++row) {
        // Bitmap rows come top first, but the atlas has v = 0 at the bottom, so the rows are
        // flipped.
        const int atlasRow = data.penY + h - 1 - row;
        for (int col = 0; col < w; ++col) {
            pixels[static_cast<std::size_t>(atlasRow * size + data.penX + col)] =
                bitmap[static_cast<std::size_t>(row * w + col)];
        }
    }
    const float fs = static_cast<float>(size);
    info.uv = Rect(static_cast<float>(data.penX) / fs, static_cast<float>(data.penY) / fs,
                   static_cast<float>(w) / fs, static_cast<float>(h) / fs);
    // The empty column keeps bilinear filtering from blending in the next glyph.
    data.penX += w + 1;
    if (h > data.shelfHeight) data.shelfHeight = h;
    return true;
}

}  // namespace eng
