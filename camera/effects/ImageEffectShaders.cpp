#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "camera/effects/CameraEffectNames.h"
#include "camera/effects/CameraShaders.h"
#include "engine/math/Color.h"
#include "engine/math/Vector4.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/MaterialView.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/render/raster/ChannelTable.h"
#include "engine/render/raster/PixelOps.h"
#include "engine/render/raster/Sampler.h"

// The pixel programs of the image effects and of the retro camera's passes. Each samples the image
// once a pixel through the span sampler and reads its other textures by point lookups with wrapping,
// which costs far less than a filtered sample.
namespace camera {
namespace {

using eng::Color;
using eng::MaterialView;
using eng::ShaderPropertyType;

constexpr float kUvScale = 1.0f / static_cast<float>(eng::raster::kUvOne);
constexpr float kByte = 1.0f / 255.0f;

int Id(const char* name) { return eng::Shader::PropertyToID(name); }
float Clamp01(float x) { return std::min(1.0f, std::max(0.0f, x)); }

// Four channels at once: each lane does what the scalar code does to its channel, in the same order.
using F4 = eng::raster::detail::F4;

[[gnu::always_inline]] inline F4 Load(const Color& c) {
    F4 v;
    std::memcpy(&v, &c.r, sizeof v);
    return v;
}
[[gnu::always_inline]] inline void Store(F4 v, Color& c) { std::memcpy(&c.r, &v, sizeof v); }
/// Clamp01 lane by lane.
[[gnu::always_inline]] inline F4 Clamp4(F4 x) {
    const F4 zero{}, one{1.0f, 1.0f, 1.0f, 1.0f};
    x = zero < x ? x : zero;
    return x < one ? x : one;
}
/// `v` with the alpha of `keep`: the passes change colour only.
[[gnu::always_inline]] inline F4 WithAlpha(F4 v, F4 keep) {
    v[3] = keep[3];
    return v;
}
/// Four bytes as floats 0..255.
[[gnu::always_inline]] inline F4 Bytes(const std::uint8_t* p) {
#if defined(__SSE2__)
    std::int32_t word;
    std::memcpy(&word, p, 4);
    const __m128i zero = _mm_setzero_si128();
    return F4(_mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero)));
#else
    return F4{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]),
              static_cast<float>(p[3])};
#endif
}

inline int FloorToInt(float x) {
    const int i = static_cast<int>(x);
    return x < static_cast<float>(i) ? i - 1 : i;
}

/// Point lookups in a texture, wrapping; a missing texture reads as `fallback`. Row() picks the row
/// once, At() the column: a blit's row has one v, so most programs choose the row once a span.
class Lookup {
public:
    Lookup(const MaterialView& view, int id, Color fallback) : _fallback(fallback) {
        _texture = view.GetTexture(id);
        if (_texture == nullptr || _texture->width() <= 0 || _texture->height() <= 0) return;
        _data = _texture->rawData().data();
        _width = _texture->width();
        _height = _texture->height();
        _fw = static_cast<float>(_width);
        _fh = static_cast<float>(_height);
        _maskW = (_width & (_width - 1)) == 0 ? _width - 1 : -1;
        _maskH = (_height & (_height - 1)) == 0 ? _height - 1 : -1;
        _bytes = _texture->bytesPerPixel();
        _row = _data;
    }
    bool valid() const { return _data != nullptr; }
    /// Four bytes a texel, and the chosen row's bytes (for programs that read them directly).
    bool rgba() const { return _data != nullptr && _bytes == 4; }
    const std::uint8_t* row() const { return _row; }
    int width() const { return _width; }
    void Row(float v) {
        if (_data == nullptr) return;
        _row = _data + static_cast<std::size_t>(Wrap(FloorToInt(v * _fh), _height, _maskH)) *
                           static_cast<std::size_t>(_width * _bytes);
    }
    /// The texel at u in the chosen row.
    Color At(float u) const {
        if (_data == nullptr) return _fallback;
        const std::uint8_t* p =
            _row + static_cast<std::size_t>(Wrap(FloorToInt(u * _fw), _width, _maskW) * _bytes);
        if (_bytes == 1) return Color(1.0f, 1.0f, 1.0f, p[0] * kByte);
        return Color(p[0] * kByte, p[1] * kByte, p[2] * kByte, p[3] * kByte);
    }
    /// The red channel alone.
    float RedAt(float u) const {
        if (_data == nullptr) return _fallback.r;
        if (_bytes == 1) return 1.0f;
        return _row[static_cast<std::size_t>(Wrap(FloorToInt(u * _fw), _width, _maskW) * _bytes)] * kByte;
    }
    Color At(float u, float v) {
        Row(v);
        return At(u);
    }

    /// The byte offsets in a row of the texels at u[i] × scale + offset, for every pixel of the span:
    /// the same for every row of a blit, so they are kept (per thread) under the span's column key
    /// and worked out once a draw. All zero for a missing texture.
    const std::uint32_t* Columns(const eng::raster::Span& s, float scale, float offset) const;
    Color AtColumn(std::uint32_t column) const {
        if (_data == nullptr) return _fallback;
        const std::uint8_t* p = _row + column;
        if (_bytes == 1) return Color(1.0f, 1.0f, 1.0f, p[0] * kByte);
        return Color(p[0] * kByte, p[1] * kByte, p[2] * kByte, p[3] * kByte);
    }
    float RedAtColumn(std::uint32_t column) const {
        if (_data == nullptr) return _fallback.r;
        return _bytes == 1 ? 1.0f : _row[column] * kByte;
    }

private:
    static int Wrap(int i, int n, int mask) {
        if (mask >= 0) return i & mask;
        const int r = i % n;
        return r < 0 ? r + n : r;
    }

    eng::Ref<eng::Texture2D> _texture;  // kept for the span
    Color _fallback;
    const std::uint8_t* _data = nullptr;
    const std::uint8_t* _row = nullptr;
    int _width = 0, _height = 0, _bytes = 4, _maskW = -1, _maskH = -1;
    float _fw = 0.0f, _fh = 0.0f;
};

/// Column tables of recent draws, per thread (blits may be shaded on several threads).
struct ColumnTable {
    std::uint64_t key = 0;
    int count = 0, width = 0, bytes = 0;
    float scale = 0.0f, offset = 0.0f;
    std::vector<std::uint32_t> offsets;
};

const std::uint32_t* Lookup::Columns(const eng::raster::Span& s, float scale, float offset) const {
    thread_local std::vector<ColumnTable> tables(24);
    thread_local std::size_t next = 0;
    thread_local std::vector<std::uint32_t> zeros;
    if (_data == nullptr) {
        if (zeros.size() < static_cast<std::size_t>(s.count)) zeros.resize(static_cast<std::size_t>(s.count));
        return zeros.data();
    }
    if (s.columns != 0) {
        for (const ColumnTable& t : tables) {
            if (t.key == s.columns && t.count == s.count && t.width == _width && t.bytes == _bytes &&
                t.scale == scale && t.offset == offset)
                return t.offsets.data();
        }
    }
    ColumnTable& t = tables[next];
    next = (next + 1) % tables.size();
    t.key = s.columns;
    t.count = s.count;
    t.width = _width;
    t.bytes = _bytes;
    t.scale = scale;
    t.offset = offset;
    t.offsets.resize(static_cast<std::size_t>(s.count));
    for (int i = 0; i < s.count; ++i) {
        const float u = static_cast<float>(s.u[i]) * kUvScale * scale + offset;
        t.offsets[static_cast<std::size_t>(i)] =
            static_cast<std::uint32_t>(Wrap(FloorToInt(u * _fw), _width, _maskW) * _bytes);
    }
    if (s.columns == 0) t.key = 0;  // not reusable
    return t.offsets.data();
}

/// The chosen row of a four-byte texture as floats 0..255 (scaled by `scale`, and for `weights` the
/// alpha in the colour lanes and 0 in its own), in a per-thread buffer `slot` that only grows: worth it
/// where the row is narrower than the span, so each texel serves several pixels.
const F4* UnpackedRow(const std::uint8_t* row, int width, int slot, float scale = 1.0f,
                      bool weights = false) {
    thread_local std::vector<F4> rows[4];
    std::vector<F4>& into = rows[slot];
    if (into.size() < static_cast<std::size_t>(width)) into.resize(static_cast<std::size_t>(width));
    for (int j = 0; j < width; ++j) {
        const F4 texel = Bytes(row + static_cast<std::size_t>(j) * 4);
        if (weights) {
            const float alpha = texel[3] * scale;
            into[static_cast<std::size_t>(j)] = F4{alpha, alpha, alpha, 0.0f};
        } else {
            into[static_cast<std::size_t>(j)] = scale == 1.0f ? texel : texel * scale;
        }
    }
    return into.data();
}

/// A per-thread row of `width` floats in slot `slot`, for factors worked out once a span; only grows.
float* ScratchRow(int slot, int width) {
    thread_local std::vector<float> rows[3];
    std::vector<float>& row = rows[slot];
    if (row.size() < static_cast<std::size_t>(width)) row.resize(static_cast<std::size_t>(width));
    return row.data();
}

/// Whether every pixel of the span has one v (the rows of blits and unturned sprites).
bool Flat(const eng::raster::Span& s) { return s.count > 0 && s.v[0] == s.v[s.count - 1]; }

eng::ShaderProperty Texture(const char* name, const char* fallback = "") {
    return {name, ShaderPropertyType::Texture, eng::Vector4::zero(), fallback};
}
eng::ShaderProperty Float(const char* name, float value = 0.0f) {
    return {name, ShaderPropertyType::Float, eng::Vector4(value, 0.0f, 0.0f, 0.0f), ""};
}

/// How a pass's result at a pixel depends on the image: through more than the pixel's own value
/// (`No`), or channel by channel on that value alone, the same function over the whole screen or
/// changing from row to row.
enum class Channelwise { No, Screen, Row };

constexpr auto kNotChannelwise = [](const MaterialView&) { return Channelwise::No; };

/// Byte tables of a channelwise pass, per thread: one for the screen, made again each draw, and one a
/// row kept by the row's index, v and the numbers its pass read, across draws. A table made again
/// with the same entries keeps its stamp.
struct ChannelTables {
    struct Table : eng::raster::ChannelTable {
        std::uint64_t draw = 0;
        std::int64_t v = -1;
        std::array<float, 8> inputs{};  // a row table's: what its pass read
    };
    static constexpr int kRows = 512;
    // What the view gave in the draw `draw`: it is read once a draw.
    std::uint64_t draw = 0;
    Channelwise kind = Channelwise::No;
    std::array<float, 8> read{};
    Table screen;
    std::vector<Table> rows = std::vector<Table>(kRows);
    eng::raster::ChannelTable made;
    std::vector<Color> colors = std::vector<Color>(256);
};

/// A shader of one opaque pass: the image sampled into `out`, then `shade(span, view, out)` changes it.
/// Blits of the image 1:1 read its texels straight, and a pass that `channelwise(view)` says works
/// channel by channel turns each byte through a table of its shade applied to every byte value (also
/// its table program, so chains of such passes can be drawn as one). A row table stays valid while
/// its row's v and the numbers `inputs(view)` gives (all its pass reads) are the same, across draws.
constexpr auto kNoInputs = [](const MaterialView&) { return std::array<float, 8>{}; };

template <class Shade, class Kind = decltype(kNotChannelwise), class Inputs = decltype(kNoInputs)>
eng::ShaderDesc OnePass(const char* name, std::vector<eng::ShaderProperty> properties, Shade shade,
                        Kind channelwise = kNotChannelwise, Inputs inputs = kNoInputs) {
    eng::ShaderDesc desc;
    desc.name = name;
    desc.properties = {Texture("_MainTex", "white")};
    for (eng::ShaderProperty& p : properties) desc.properties.push_back(std::move(p));
    eng::ShaderPass pass;
    pass.name = name;
    pass.blend = eng::raster::BlendMode::Opaque;
    const int mainTex = eng::ShaderIDs::mainTex();
    pass.span = [shade, mainTex](const eng::raster::Span& span, const MaterialView& view, Color* out) {
        view.SampleSpan(mainTex, span, out);
        shade(span, view, out);
    };
    const auto tableOf = [shade, channelwise, inputs](
                             const eng::raster::Span& span,
                             const MaterialView& view) -> const eng::raster::ChannelTable* {
        thread_local ChannelTables tables;
        if (span.draw == 0 || span.draw != tables.draw) {
            tables.kind = channelwise(view);
            tables.read = tables.kind == Channelwise::Row ? inputs(view) : std::array<float, 8>{};
            tables.draw = span.draw;
        }
        const Channelwise kind = tables.kind;
        if (kind == Channelwise::No || span.count <= 0) return nullptr;
        ChannelTables::Table& table =
            kind == Channelwise::Screen
                ? tables.screen
                : tables.rows[static_cast<std::size_t>(span.y) % ChannelTables::kRows];
        const std::int64_t v = kind == Channelwise::Screen ? 0 : span.v[0];
        const bool valid =
            table.stamp != 0 &&
            (kind == Channelwise::Row ? table.v == v && std::memcmp(tables.read.data(), table.inputs.data(),
                                                                    sizeof tables.read) == 0
                                      : table.draw == span.draw && span.draw != 0);
        if (valid) return &table;
        // Every byte value as a pixel of grey, shaded as a span of this row.
        std::int64_t us[256], vs[256];
        std::fill(us, us + 256, span.u[0]);
        std::fill(vs, vs + 256, span.v[0]);
        eng::raster::Span all = span;
        all.count = 256;
        all.u = us;
        all.v = vs;
        all.columns = 0;
        Color* colors = tables.colors.data();
        for (int j = 0; j < 256; ++j) {
            const std::uint8_t grey[4] = {static_cast<std::uint8_t>(j), static_cast<std::uint8_t>(j),
                                          static_cast<std::uint8_t>(j), static_cast<std::uint8_t>(j)};
            Store(eng::raster::detail::Unpack(grey), colors[j]);
        }
        shade(all, view, colors);
        for (int j = 0; j < 256; ++j) {
            std::uint8_t packed[4];
            eng::raster::detail::Pack(Load(colors[j]), packed);
            for (int c = 0; c < 4; ++c) tables.made.Set(c, j, packed[c]);
        }
        if (table.stamp == 0 || std::memcmp(table.words, tables.made.words, sizeof table.words) != 0) {
            std::memcpy(table.words, tables.made.words, sizeof table.words);
            table.stamp = eng::raster::NewTableStamp();
        }
        table.draw = span.draw;
        table.v = v;
        table.inputs = tables.read;
        return &table;
    };
    pass.tables = tableOf;
    pass.bytes = [shade, tableOf, mainTex](const eng::raster::Span& span, const MaterialView& view,
                                           std::uint8_t* out) {
        thread_local std::vector<Color> colors;
        const std::size_t n = static_cast<std::size_t>(span.count);
        if (colors.size() < n) colors.resize(n);
        const eng::Texture2D* texture = view.GetTexture(mainTex).Get();
        const eng::raster::ImageView image =
            texture != nullptr ? eng::raster::ImageView::Of(*texture) : eng::raster::ImageView{};
        const std::uint8_t* texels = eng::raster::OneToOneTexels(image, span);
        if (texels != nullptr) {
            if (const eng::raster::ChannelTable* table = tableOf(span, view)) {
                eng::raster::TurnBytes(*table, texels, out, n);
                return;
            }
            for (std::size_t i = 0; i < n; ++i) Store(eng::raster::detail::Unpack(texels + i * 4), colors[i]);
        } else {
            view.SampleSpan(mainTex, span, colors.data());
        }
        shade(span, view, colors.data());
        for (std::size_t i = 0; i < n; ++i) eng::raster::detail::Pack(Load(colors[i]), out + i * 4);
    };
    desc.passes = {pass};
    return desc;
}

inline float U(const eng::raster::Span& s, int i) { return static_cast<float>(s.u[i]) * kUvScale; }
inline float V(const eng::raster::Span& s, int i) { return static_cast<float>(s.v[i]) * kUvScale; }

// Darkens the span's colours toward the image's corners by strength times the squared distance from
// its centre.
inline void Vignette(const eng::raster::Span& s, float strength, Color* out) {
    for (int i = 0; i < s.count; ++i) {
        const float du = U(s, i) - 0.5f, dv = V(s, i) - 0.5f;
        const float f = Clamp01(1.0f - strength * (du * du + dv * dv));
        out[i].r *= f;
        out[i].g *= f;
        out[i].b *= f;
    }
}

// ---- the single-pass effects ----

eng::ShaderDesc ScreenShader() {
    const int strength = Id(names::kEffectStrengthProperty);
    // Darkens towards the corners, as a curved screen's edges fall off.
    return OnePass(names::kScreenEffectShader,
                   {Float(names::kEffectStrengthProperty, 1.0f), Float(names::kSourceWidthProperty),
                    Float(names::kSourceHeightProperty)},
                   [strength](const eng::raster::Span& s, const MaterialView& view, Color* out) {
                       Vignette(s, view.GetFloat(strength), out);
                   });
}

/// The image × the first texture × the tiled pattern, then the extra texture laid over by its alpha
/// (three-texture only).
template <bool Extra>
void ShadePattern(const eng::raster::Span& s, const MaterialView& view, Color* out, int first, int pattern,
                  int tilesX, int tilesY, int extraId) {
    Lookup firstTex(view, first, Color::white());
    Lookup patternTex(view, pattern, Color::white());
    Lookup extraTex(view, extraId, Color(0.0f, 0.0f, 0.0f, 0.0f));
    const float tx = view.GetFloat(tilesX), ty = view.GetFloat(tilesY);
    const std::uint32_t* firstColumns = firstTex.Columns(s, 1.0f, 0.0f);
    const std::uint32_t* patternColumns = patternTex.Columns(s, tx, 0.0f);
    const std::uint32_t* extraColumns = Extra ? extraTex.Columns(s, 1.0f, 0.0f) : nullptr;
    const bool flat = Flat(s);
    if (flat) {
        firstTex.Row(V(s, 0));
        patternTex.Row(V(s, 0) * ty);
        extraTex.Row(V(s, 0));
        if (firstTex.rgba() && patternTex.rgba() && (!Extra || extraTex.rgba())) {
            // Every texture present: the bytes straight from the rows, with no test a pixel.
            const std::uint8_t* fr = firstTex.row();
            const std::uint8_t* pr = patternTex.row();
            const std::uint8_t* er = extraTex.row();
            constexpr float kProduct = kByte * kByte;
            // The byte products are exact as floats; the alpha lane's factor is 1 and its mix weight
            // 0, so alpha stays as sampled.
            const F4 product{kProduct, kProduct, kProduct, 0.0f}, alphaOne{0.0f, 0.0f, 0.0f, 1.0f};
            if (firstTex.width() + patternTex.width() + (Extra ? extraTex.width() : 0) <= s.count) {
                // Narrow textures: each row's texels unpacked once, then read by column (a column's byte
                // offset over 4).
                const F4* f = UnpackedRow(fr, firstTex.width(), 0);
                const F4* p = UnpackedRow(pr, patternTex.width(), 1);
                const F4* e = Extra ? UnpackedRow(er, extraTex.width(), 2, kByte) : nullptr;
                const F4* w = Extra ? UnpackedRow(er, extraTex.width(), 3, kByte, true) : nullptr;
                for (int i = 0; i < s.count; ++i) {
                    F4 c = Load(out[i]);
                    c = c * ((f[firstColumns[i] >> 2] * p[patternColumns[i] >> 2]) * product + alphaOne);
                    if constexpr (Extra) {
                        const std::uint32_t k = extraColumns[i] >> 2;
                        c = c + (e[k] - c) * w[k];
                    }
                    Store(c, out[i]);
                }
                return;
            }
            for (int i = 0; i < s.count; ++i) {
                F4 c = Load(out[i]);
                c = c * ((Bytes(fr + firstColumns[i]) * Bytes(pr + patternColumns[i])) * product + alphaOne);
                if constexpr (Extra) {
                    const F4 e = Bytes(er + extraColumns[i]) * kByte;
                    const float alpha = e[3];
                    c = c + (e - c) * F4{alpha, alpha, alpha, 0.0f};
                }
                Store(c, out[i]);
            }
            return;
        }
    }
    for (int i = 0; i < s.count; ++i) {
        if (!flat) {
            firstTex.Row(V(s, i));
            patternTex.Row(V(s, i) * ty);
            extraTex.Row(V(s, i));
        }
        const Color a = firstTex.AtColumn(firstColumns[i]);
        const Color p = patternTex.AtColumn(patternColumns[i]);
        Color& c = out[i];
        c.r *= a.r * p.r;
        c.g *= a.g * p.g;
        c.b *= a.b * p.b;
        if constexpr (Extra) {
            const Color e = extraTex.AtColumn(extraColumns[i]);
            c.r += (e.r - c.r) * e.a;
            c.g += (e.g - c.g) * e.a;
            c.b += (e.b - c.b) * e.a;
        }
    }
}

eng::ShaderDesc PatternShader(const char* name, bool extra) {
    const int first = Id(names::kFirstTextureProperty);
    const int pattern = Id(names::kPatternTextureProperty);
    const int tilesX = Id(names::kPatternTilesXProperty);
    const int tilesY = Id(names::kPatternTilesYProperty);
    const int extraId = Id(names::kExtraTextureProperty);
    std::vector<eng::ShaderProperty> properties = {
        Texture(names::kFirstTextureProperty), Texture(names::kPatternTextureProperty),
        Float(names::kPatternTilesXProperty, 1.0f), Float(names::kPatternTilesYProperty, 1.0f)};
    if (extra) properties.push_back(Texture(names::kExtraTextureProperty, "black"));
    return OnePass(name, std::move(properties),
                   [=](const eng::raster::Span& s, const MaterialView& view, Color* out) {
                       if (extra)
                           ShadePattern<true>(s, view, out, first, pattern, tilesX, tilesY, extraId);
                       else
                           ShadePattern<false>(s, view, out, first, pattern, tilesX, tilesY, extraId);
                   });
}

eng::ShaderDesc ScreenNoiseShader() {
    const int amount = Id(names::kCrtDoubledToneProperty);
    const int t1 = Id(names::kNoiseTexture1Property), a1 = Id(names::kNoiseAmount1Property);
    const int t2 = Id(names::kNoiseTexture2Property), a2 = Id(names::kNoiseAmount2Property);
    const int t3 = Id(names::kCrtInterferenceTextureProperty), a3 = Id(names::kNoiseAmount3Property);
    const int t4 = Id(names::kNoiseTexture4Property), a4 = Id(names::kNoiseAmount4Property);
    const int rx = Id(names::kRandomXProperty), ry = Id(names::kRandomYProperty);
    return OnePass(
        names::kScreenNoiseEffectShader,
        {Float(names::kCrtDoubledToneProperty), Texture(names::kNoiseTexture1Property, "gray"),
         Float(names::kNoiseAmount1Property), Texture(names::kNoiseTexture2Property, "gray"),
         Float(names::kRandomXProperty), Float(names::kRandomYProperty), Float(names::kNoiseAmount2Property),
         Texture(names::kCrtInterferenceTextureProperty, "gray"),
         Texture(names::kNoiseTexture4Property, "gray"), Float(names::kNoiseAmount3Property),
         Float(names::kNoiseAmount4Property)},
        [=](const eng::raster::Span& s, const MaterialView& view, Color* out) {
            const Color grey(0.5f, 0.5f, 0.5f, 1.0f);
            Lookup n1(view, t1, grey), n2(view, t2, grey), n3(view, t3, grey), n4(view, t4, grey);
            const float k1 = view.GetFloat(a1), k2 = view.GetFloat(a2), k3 = view.GetFloat(a3),
                        k4 = view.GetFloat(a4);
            const float ox = view.GetFloat(rx), oy = view.GetFloat(ry);
            // Each texture's grey level around 0.5 brightens or darkens; the moved ones jump every frame.
            const float base = view.GetFloat(amount) - 0.5f * (k1 + k2 + k3 + k4);
            const bool flat = Flat(s);
            const auto rows = [&](float v) {
                n1.Row(v + oy);
                n2.Row(v + ox);
                n3.Row(v + oy);
                n4.Row(v);
            };
            if (flat) rows(V(s, 0));
            const std::uint32_t* c1 = n1.Columns(s, 1.0f, ox);
            const std::uint32_t* c2 = n2.Columns(s, 1.0f, -oy);
            const std::uint32_t* c3 = n3.Columns(s, 1.0f, 0.0f);
            const std::uint32_t* c4 = n4.Columns(s, 1.0f, ox);
            if (flat && n1.rgba() && n2.rgba() && n3.rgba() && n4.rgba()) {
                // Every texture present: the red bytes straight from the rows.
                const std::uint8_t *r1 = n1.row(), *r2 = n2.row(), *r3 = n3.row(), *r4 = n4.row();
                const float q1 = k1 * kByte, q2 = k2 * kByte, q3 = k3 * kByte, q4 = k4 * kByte;
                for (int i = 0; i < s.count; ++i) {
                    const float n = base + r1[c1[i]] * q1 + r2[c2[i]] * q2 + r3[c3[i]] * q3 + r4[c4[i]] * q4;
                    const F4 pixel = Load(out[i]);
                    Store(WithAlpha(Clamp4(pixel + n), pixel), out[i]);
                }
                return;
            }
            for (int i = 0; i < s.count; ++i) {
                if (!flat) rows(V(s, i));
                const float n = base + n1.RedAtColumn(c1[i]) * k1 + n2.RedAtColumn(c2[i]) * k2 +
                                n3.RedAtColumn(c3[i]) * k3 + n4.RedAtColumn(c4[i]) * k4;
                const F4 pixel = Load(out[i]);
                Store(WithAlpha(Clamp4(pixel + n), pixel), out[i]);
            }
        });
}

eng::ShaderDesc ScanlineShader() {
    const int line = Id(names::kLineTextureProperty), half = Id(names::kHalfLinesProperty);
    const int weight = Id(names::kLineWeightProperty), bright = Id(names::kLineBrightnessProperty);
    const int overlay = Id(names::kCrtMainTextureProperty), second = Id(names::kCrtSecondTextureProperty);
    const int mix = Id(names::kOverlayMixProperty), overlayWeight = Id(names::kCrtFirstWeightProperty);
    return OnePass(names::kScanlineEffectShader,
                   {Texture(names::kLineTextureProperty), Float(names::kHalfLinesProperty, 160.0f),
                    Float(names::kLineWeightProperty, 0.75f), Float(names::kLineBrightnessProperty, 1.0f),
                    Texture(names::kCrtMainTextureProperty), Texture(names::kCrtSecondTextureProperty),
                    Float(names::kOverlayMixProperty, 0.5f), Float(names::kCrtFirstWeightProperty, 0.2f)},
                   [=](const eng::raster::Span& s, const MaterialView& view, Color* out) {
                       Lookup lines(view, line, Color::white());
                       Lookup first(view, overlay, Color::white());
                       Lookup secondTex(view, second, Color::white());
                       const float halfLines = view.GetFloat(half), w = view.GetFloat(weight),
                                   b = view.GetFloat(bright), m = view.GetFloat(mix),
                                   ow = view.GetFloat(overlayWeight);
                       // Two lines a period: the line texture's row over the bright half, dark below.
                       float shape = 0.0f;
                       const auto rows = [&](float v) {
                           const float phase = v * halfLines;
                           shape = phase - static_cast<float>(FloorToInt(phase)) < 0.5f ? 1.0f : 0.0f;
                           lines.Row(phase);
                           first.Row(v);
                           secondTex.Row(v);
                       };
                       const bool flat = Flat(s);
                       if (flat) rows(V(s, 0));
                       const std::uint32_t* lc = lines.Columns(s, 1.0f, 0.0f);
                       const std::uint32_t* c1 = first.Columns(s, 1.0f, 0.0f);
                       const std::uint32_t* c2 = secondTex.Columns(s, 1.0f, 0.0f);
                       if (flat && lines.rgba() && first.rgba() && secondTex.rgba()) {
                           // Every texture present: the red bytes straight from the rows, and the colour
                           // channels scaled four at once.
                           const std::uint8_t *lr = lines.row(), *r1 = first.row(), *r2 = secondTex.row();
                           const float ls = shape * kByte;
                           const auto shadeOne = [&](int i, float f, float o1, float o2) {
                               const float o = 1.0f + (o1 + (o2 - o1) * m - 1.0f) * ow;
                               const F4 pixel = Load(out[i]);
                               Store(WithAlpha(Clamp4((pixel * f) * o), pixel), out[i]);
                           };
                           if (lines.width() + first.width() + secondTex.width() <= s.count) {
                               // Narrow textures: each texel's line factor and overlay level worked out
                               // once a span, then read by column (a column's byte offset over 4).
                               float* lf = ScratchRow(0, lines.width());
                               float* a1 = ScratchRow(1, first.width());
                               float* a2 = ScratchRow(2, secondTex.width());
                               for (int j = 0; j < lines.width(); ++j)
                                   lf[j] = (1.0f + (lr[static_cast<std::size_t>(j) * 4] * ls - 1.0f) * w) * b;
                               for (int j = 0; j < first.width(); ++j)
                                   a1[j] = r1[static_cast<std::size_t>(j) * 4] * kByte;
                               for (int j = 0; j < secondTex.width(); ++j)
                                   a2[j] = r2[static_cast<std::size_t>(j) * 4] * kByte;
                               for (int i = 0; i < s.count; ++i)
                                   shadeOne(i, lf[lc[i] >> 2], a1[c1[i] >> 2], a2[c2[i] >> 2]);
                               return;
                           }
                           for (int i = 0; i < s.count; ++i)
                               shadeOne(i, (1.0f + (lr[lc[i]] * ls - 1.0f) * w) * b, r1[c1[i]] * kByte,
                                        r2[c2[i]] * kByte);
                           return;
                       }
                       for (int i = 0; i < s.count; ++i) {
                           if (!flat) rows(V(s, i));
                           const float f = (1.0f + (lines.RedAtColumn(lc[i]) * shape - 1.0f) * w) * b;
                           const float o1 = first.RedAtColumn(c1[i]), o2 = secondTex.RedAtColumn(c2[i]);
                           const float o = 1.0f + (o1 + (o2 - o1) * m - 1.0f) * ow;
                           out[i].r = Clamp01(out[i].r * f * o);
                           out[i].g = Clamp01(out[i].g * f * o);
                           out[i].b = Clamp01(out[i].b * f * o);
                       }
                   });
}

// ---- the retro camera's passes ----
//
// Their optional textures are not declared, so they have no default: a pass whose texture is unset
// stays skipped rather than running over a plain white one.

std::string CrtName(const char* type) { return std::string(names::kCrtShaderPrefix) + type; }

eng::ShaderDesc Named(eng::ShaderDesc desc, const std::string& name) {
    desc.name = name;
    for (eng::ShaderPass& pass : desc.passes) pass.name = name;
    return desc;
}

eng::ShaderDesc CrtNoiseShader() {
    const int grain = Id(names::kCrtGrainTextureProperty), strength = Id(names::kCrtStrengthProperty);
    const int ra = Id(names::kCrtRandomAProperty), rb = Id(names::kCrtRandomBProperty);
    const int sx = Id(names::kCrtScaleXProperty), sy = Id(names::kCrtScaleYProperty);
    return Named(OnePass("",
                         {Float(names::kCrtRandomAProperty), Float(names::kCrtRandomBProperty),
                          Float(names::kCrtScaleXProperty, 1.0f), Float(names::kCrtScaleYProperty, 1.0f),
                          Float(names::kCrtStrengthProperty)},
                         [=](const eng::raster::Span& s, const MaterialView& view, Color* out) {
                             Lookup g(view, grain, Color(0.5f, 0.5f, 0.5f, 1.0f));
                             const float k = view.GetFloat(strength), a = view.GetFloat(ra),
                                         b = view.GetFloat(rb), x = view.GetFloat(sx), y = view.GetFloat(sy);
                             const bool flat = Flat(s);
                             if (flat) g.Row(V(s, 0) * y + b);
                             const std::uint32_t* columns = g.Columns(s, x, a);
                             for (int i = 0; i < s.count; ++i) {
                                 if (!flat) g.Row(V(s, i) * y + b);
                                 const float n = (g.RedAtColumn(columns[i]) - 0.5f) * k;
                                 out[i].r = Clamp01(out[i].r + n);
                                 out[i].g = Clamp01(out[i].g + n);
                                 out[i].b = Clamp01(out[i].b + n);
                             }
                         }),
                 CrtName("CrtNoise"));
}

eng::ShaderDesc CrtTwoTextureShader() {
    const int interference = Id(names::kCrtInterferenceTextureProperty);
    const int band = Id(names::kCrtBandTextureProperty);
    const int ra = Id(names::kCrtRandomAProperty), rb = Id(names::kCrtRandomBProperty);
    const int sy = Id(names::kCrtScaleYProperty), first = Id(names::kCrtFirstAmountProperty);
    const int bandAmount = Id(names::kCrtBandAmountProperty);
    return Named(OnePass("",
                         {Float(names::kCrtRandomAProperty), Float(names::kCrtRandomBProperty),
                          Float(names::kCrtScaleYProperty, 1.0f), Float(names::kCrtFirstAmountProperty, 0.1f),
                          Float(names::kCrtBandAmountProperty, 0.35f)},
                         [=](const eng::raster::Span& s, const MaterialView& view, Color* out) {
                             Lookup it(view, interference, Color(0.5f, 0.5f, 0.5f, 1.0f));
                             Lookup bt(view, band, Color::black());
                             const float a = view.GetFloat(ra), b = view.GetFloat(rb), y = view.GetFloat(sy),
                                         k1 = view.GetFloat(first), k2 = view.GetFloat(bandAmount);
                             // Interference rolls with the random offset; the band darkens where it is
                             // bright.
                             const bool flat = Flat(s);
                             if (flat) {
                                 it.Row(V(s, 0) * y + a);
                                 bt.Row(V(s, 0) + b);
                             }
                             const std::uint32_t* ic = it.Columns(s, 1.0f, 0.0f);
                             const std::uint32_t* bc = bt.Columns(s, 1.0f, 0.0f);
                             for (int i = 0; i < s.count; ++i) {
                                 if (!flat) {
                                     it.Row(V(s, i) * y + a);
                                     bt.Row(V(s, i) + b);
                                 }
                                 const float n = (it.RedAtColumn(ic[i]) - 0.5f) * k1;
                                 const float d = 1.0f - bt.RedAtColumn(bc[i]) * k2;
                                 out[i].r = Clamp01((out[i].r + n) * d);
                                 out[i].g = Clamp01((out[i].g + n) * d);
                                 out[i].b = Clamp01((out[i].b + n) * d);
                             }
                         }),
                 CrtName("CrtTwoTexture"));
}

eng::ShaderDesc CrtScanlineShader() {
    const int ty = Id(names::kCrtTexelYProperty), mix = Id(names::kCrtFirstWeightProperty);
    const int amount = Id(names::kCrtLineAmountProperty), floor = Id(names::kCrtLineFloorProperty);
    const int flicker = Id(names::kCrtFlickerValuesProperty);
    return Named(OnePass(
                     "",
                     {Float(names::kCrtTexelXProperty), Float(names::kCrtTexelYProperty, 1.0f / 224.0f),
                      Float(names::kCrtFirstWeightProperty, 0.5f), Float(names::kCrtLineAmountProperty, 0.7f),
                      Float(names::kCrtLineFloorProperty, 0.2f)},
                     [=](const eng::raster::Span& s, const MaterialView& view, Color* out) {
                         const float lines = 1.0f / view.GetFloat(ty);
                         const float w = view.GetFloat(mix), k = view.GetFloat(amount),
                                     f = view.GetFloat(floor);
                         const std::span<const float> values = view.GetFloatArray(flicker);
                         const float fr = values.size() > 0 ? values[0] : 1.0f;
                         const float fg = values.size() > 1 ? values[1] : 1.0f;
                         const float fb = values.size() > 2 ? values[2] : 1.0f;
                         // A line is bright in its middle and falls to the floor at its edges.
                         const auto shade = [&](float v) {
                             const float phase = v * lines;
                             const float t = (phase - static_cast<float>(FloorToInt(phase))) * 2.0f - 1.0f;
                             const float shape = Clamp01(1.0f - k * t * t) * (1.0f - f) + f;
                             return 1.0f + (shape - 1.0f) * w;
                         };
                         const bool flat = Flat(s);
                         const float rowShade = flat ? shade(V(s, 0)) : 0.0f;
                         const F4 flickerScale{fr, fg, fb, 1.0f};
                         for (int i = 0; i < s.count; ++i) {
                             const float m = flat ? rowShade : shade(V(s, i));
                             const F4 c = Load(out[i]);
                             Store(WithAlpha(Clamp4((c * m) * flickerScale), c), out[i]);
                         }
                     },
                     [](const MaterialView&) { return Channelwise::Row; },
                     [=](const MaterialView& view) {
                         const std::span<const float> values = view.GetFloatArray(flicker);
                         std::array<float, 8> read{view.GetFloat(ty), view.GetFloat(mix),
                                                   view.GetFloat(amount), view.GetFloat(floor)};
                         for (std::size_t i = 0; i < 3; ++i)
                             read[4 + i] = i < values.size() ? values[i] : 1.0f;
                         // Marks a made table (an unmade one holds zeros).
                         read[7] = 1.0f;
                         return read;
                     }),
                 CrtName("CrtScanline"));
}

eng::ShaderDesc CrtScanlineSecondShader() {
    const int strength = Id(names::kCrtStrengthProperty);
    return Named(OnePass(
                     "",
                     {Float(names::kCrtTexelXProperty), Float(names::kCrtTexelYProperty),
                      Float(names::kCrtStrengthProperty, 1.0f)},
                     [=](const eng::raster::Span& s, const MaterialView& view, Color* out) {
                         // Lifts the mid tones the lines darkened, as a phosphor glows.
                         const float k = view.GetFloat(strength) * 0.25f;
                         for (int i = 0; i < s.count; ++i) {
                             const F4 c = Load(out[i]);
                             Store(WithAlpha(Clamp4(c + (k * c) * (1.0f - c)), c), out[i]);
                         }
                     },
                     [](const MaterialView&) { return Channelwise::Screen; }),
                 names::kCrtScanlineSecondShader);
}

eng::ShaderDesc CrtTextureShader() {
    const int main = Id(names::kCrtMainTextureProperty), strength = Id(names::kCrtStrengthProperty);
    return Named(OnePass("", {Float(names::kCrtStrengthProperty)},
                         [=](const eng::raster::Span& s, const MaterialView& view, Color* out) {
                             Lookup t(view, main, Color::white());
                             const float k = view.GetFloat(strength);
                             const bool flat = Flat(s);
                             if (flat) t.Row(V(s, 0));
                             const std::uint32_t* columns = t.Columns(s, 1.0f, 0.0f);
                             for (int i = 0; i < s.count; ++i) {
                                 if (!flat) t.Row(V(s, i));
                                 const Color c = t.AtColumn(columns[i]);
                                 out[i].r += (out[i].r * c.r - out[i].r) * k;
                                 out[i].g += (out[i].g * c.g - out[i].g) * k;
                                 out[i].b += (out[i].b * c.b - out[i].b) * k;
                             }
                         }),
                 CrtName("CrtTexture"));
}

eng::ShaderDesc CrtColorAdjustShader() {
    const int toneA = Id(names::kCrtToneAProperty), contrast = Id(names::kCrtContrastFactorProperty);
    const int doubled = Id(names::kCrtDoubledToneProperty), toneC = Id(names::kCrtToneCProperty);
    return Named(OnePass(
                     "",
                     {Float(names::kCrtTexelXProperty),
                      Float(names::kCrtTexelYProperty),
                      {names::kCrtShiftProperty, ShaderPropertyType::Vector, eng::Vector4::zero(), ""},
                      Float(names::kCrtToneAProperty),
                      Float(names::kCrtContrastFactorProperty, 1.0f),
                      Float(names::kCrtDoubledToneProperty, 1.0f),
                      Float(names::kCrtToneCProperty, -1.0f)},
                     [=](const eng::raster::Span& s, const MaterialView& view, Color* out) {
                         // Saturation (the doubled tone; 1 keeps it), contrast around mid grey,
                         // brightness (tone a) and, above 0, a vignette of tone c.
                         const float a = view.GetFloat(toneA), k = view.GetFloat(contrast);
                         const float sat = view.GetFloat(doubled), vignette = view.GetFloat(toneC);
                         const float offset = 0.5f - 0.5f * k + a;
                         for (int i = 0; i < s.count; ++i) {
                             const F4 c = Load(out[i]);
                             const float l = (c[0] * 0.299f + c[1] * 0.587f + c[2] * 0.114f) * (1.0f - sat);
                             Store(WithAlpha(Clamp4((l + c * sat) * k + offset), c), out[i]);
                         }
                         if (vignette <= 0.0f) return;
                         Vignette(s, vignette, out);
                     },
                     [=](const MaterialView& view) {
                         // Full saturation weighs the grey by 0, leaving each channel to itself.
                         return view.GetFloat(doubled) == 1.0f && view.GetFloat(toneC) <= 0.0f
                                    ? Channelwise::Screen
                                    : Channelwise::No;
                     }),
                 CrtName("CrtColorAdjust"));
}

eng::ShaderDesc CrtPixelGridShader() {
    const int columns = Id(names::kCrtTexelXProperty), rows = Id(names::kCrtTexelYProperty);
    const int grid = Id(names::kCrtGrainTextureProperty), strength = Id(names::kCrtStrengthProperty);
    return Named(OnePass("",
                         {Float(names::kCrtTexelXProperty, 397.0f), Float(names::kCrtTexelYProperty, 224.0f),
                          Float(names::kCrtStrengthProperty, 0.25f)},
                         [=](const eng::raster::Span& s, const MaterialView& view, Color* out) {
                             // One grid tile a cell; `strength` is how much of the image shows through.
                             Lookup g(view, grid, Color::white());
                             const float cx = view.GetFloat(columns), cy = view.GetFloat(rows);
                             const float keep = view.GetFloat(strength);
                             // The lookups wrap, so scaling by the cell counts tiles the grid.
                             const bool flat = Flat(s);
                             if (flat) g.Row(V(s, 0) * cy);
                             const std::uint32_t* columns = g.Columns(s, cx, 0.0f);
                             for (int i = 0; i < s.count; ++i) {
                                 if (!flat) g.Row(V(s, i) * cy);
                                 const Color t = g.AtColumn(columns[i]);
                                 out[i].r *= t.r + (1.0f - t.r) * keep;
                                 out[i].g *= t.g + (1.0f - t.g) * keep;
                                 out[i].b *= t.b + (1.0f - t.b) * keep;
                             }
                         }),
                 CrtName("CrtPixelGrid"));
}

eng::ShaderDesc CrtTextureOverlayShader() {
    const int main = Id(names::kCrtMainTextureProperty), second = Id(names::kCrtSecondTextureProperty);
    const int w1 = Id(names::kCrtFirstWeightProperty), w2 = Id(names::kCrtOverlaySecondWeightProperty);
    return Named(OnePass(
                     "",
                     {Float(names::kCrtFirstWeightProperty, 0.15f),
                      Float(names::kCrtOverlaySecondWeightProperty, 0.15f)},
                     [=](const eng::raster::Span& s, const MaterialView& view, Color* out) {
                         // The first texture mixed in by its weight (none: a slight dimming, as glass
                         // does), the second added by its weight.
                         Lookup t1(view, main, Color::black());
                         Lookup t2(view, second, Color::black());
                         const float k1 = view.GetFloat(w1), k2 = view.GetFloat(w2);
                         if (!t1.valid() && !t2.valid()) {
                             const float keep = 1.0f - k1;
                             // The alpha channel is multiplied by 1.
                             const float scale[4] = {keep, keep, keep, 1.0f};
                             float* channels = &out[0].r;
                             for (int i = 0; i < s.count * 4; ++i) channels[i] *= scale[i & 3];
                             return;
                         }
                         const bool flat = Flat(s);
                         if (flat) {
                             t1.Row(V(s, 0));
                             t2.Row(V(s, 0));
                         }
                         const std::uint32_t* c1 = t1.Columns(s, 1.0f, 0.0f);
                         const std::uint32_t* c2 = t2.Columns(s, 1.0f, 0.0f);
                         for (int i = 0; i < s.count; ++i) {
                             if (!flat) {
                                 t1.Row(V(s, i));
                                 t2.Row(V(s, i));
                             }
                             const Color a = t1.AtColumn(c1[i]), b = t2.AtColumn(c2[i]);
                             out[i].r = Clamp01(out[i].r + (a.r - out[i].r) * k1 + b.r * k2);
                             out[i].g = Clamp01(out[i].g + (a.g - out[i].g) * k1 + b.g * k2);
                             out[i].b = Clamp01(out[i].b + (a.b - out[i].b) * k1 + b.b * k2);
                         }
                     },
                     [=](const MaterialView& view) {
                         const auto missing = [&](int id) {
                             const eng::Texture2D* t = view.GetTexture(id).Get();
                             return t == nullptr || t->width() <= 0 || t->height() <= 0;
                         };
                         return missing(main) && missing(second) ? Channelwise::Screen : Channelwise::No;
                     }),
                 CrtName("CrtTextureOverlay"));
}

}  // namespace

void RegisterImageEffectShaders() {
    eng::Shader::Register(ScreenShader());
    eng::Shader::Register(PatternShader(names::kTwoTextureEffectShader, false));
    eng::Shader::Register(PatternShader(names::kThreeTextureEffectShader, true));
    eng::Shader::Register(ScreenNoiseShader());
    eng::Shader::Register(ScanlineShader());
    eng::Shader::Register(CrtNoiseShader());
    eng::Shader::Register(CrtTwoTextureShader());
    eng::Shader::Register(CrtScanlineShader());
    eng::Shader::Register(CrtScanlineSecondShader());
    eng::Shader::Register(CrtTextureShader());
    eng::Shader::Register(CrtColorAdjustShader());
    eng::Shader::Register(CrtPixelGridShader());
    eng::Shader::Register(CrtTextureOverlayShader());
}

}  // namespace camera
