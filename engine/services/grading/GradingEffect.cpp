#include "engine/services/grading/GradingEffect.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialView.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/render/raster/PixelOps.h"
#include "engine/render/raster/Sampler.h"
#include "engine/render/targets/Graphics.h"
#include "engine/render/targets/RenderTexture.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define ENG_GRADING_AVX 1
#else
#define ENG_GRADING_AVX 0
#endif

namespace eng {

namespace {

constexpr const char* kGradingShader = "Engine/ColorGrading";

// The effect whose table the grading program reads; set only around its own blit.
const GradingEffect* gGrading = nullptr;

// The source has the destination's size, so each pixel reads its own texel.
[[gnu::always_inline]] inline Color OwnTexel(const raster::ImageView& image, float u, float v) {
    const int x = FloatToInt(std::floor(u * static_cast<float>(image.width)));
    const int y = FloatToInt(std::floor(v * static_cast<float>(image.height)));
    return raster::FetchTexel(image, std::clamp(x, 0, image.width - 1), std::clamp(y, 0, image.height - 1));
}

// The texel a fragment at fixed-point coordinate u reads on an axis of `size` texels (see OwnTexel).
[[gnu::always_inline]] inline int OwnIndex(std::int64_t u, int size) {
    constexpr float kUvUnit = 1.0f / static_cast<float>(raster::kUvOne);
    const float f = static_cast<float>(u) * kUvUnit;
    return std::clamp(FloatToInt(std::floor(f * static_cast<float>(size))), 0, size - 1);
}

// The texel columns of the last span graded, reused by the next span with the same column key.
constexpr int kRowChunk = 256;
struct OwnColumns {
    std::uint64_t key = 0;
    int width = 0;
    int count = 0;
    std::int32_t offset[kRowChunk];  // byte offset of each pixel's texel in its row
    Color32 texels[kRowChunk];       // a chunk's texels (here, so no call zeroes a local array)
};
OwnColumns gOwnColumns;

// The span program's work on a four-channel source: each pixel's own texel as bytes, then graded a
// chunk at a time.
void GradeOwnTexels(const raster::ImageView& image, const raster::Span& span, const GradingEffect& grading,
                    Color* out) {
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    OwnColumns& columns = gOwnColumns;
    Color32* texels = columns.texels;
    for (int start = 0; start < span.count; start += kRowChunk) {
        const int n = std::min(kRowChunk, span.count - start);
        const std::int64_t* u = span.u + start;
        const std::int64_t* v = span.v + start;
        const bool reuse = span.columns != 0 && start == 0 && span.count <= kRowChunk &&
                           columns.key == span.columns && columns.width == image.width && columns.count == n;
        if (!reuse) {
            for (int i = 0; i < n; ++i) columns.offset[i] = OwnIndex(u[i], image.width) * 4;
            const bool keep = span.columns != 0 && span.count <= kRowChunk;
            columns.key = keep ? span.columns : 0;
            columns.width = image.width;
            columns.count = n;
        }
        std::int64_t lastV = 0;
        const std::uint8_t* row = image.pixels;
        for (int i = 0; i < n; ++i) {
            if (i == 0 || v[i] != lastV) {
                lastV = v[i];
                row = image.pixels + static_cast<std::size_t>(OwnIndex(v[i], image.height)) * stride;
            }
            std::memcpy(&texels[i], row + columns.offset[i], 4);
        }
        grading.GradeRow(texels, n, out + start);
    }
}

Ref<Shader> GradingShader() {
    if (Ref<Shader> found = Shader::Find(kGradingShader); found != nullptr) return found;
    ShaderDesc desc;
    desc.name = kGradingShader;
    desc.properties = {{"_MainTex", ShaderPropertyType::Texture, Vector4::zero(), "white"}};
    ShaderPass pass;
    pass.name = "Grade";
    pass.blend = raster::BlendMode::Opaque;
    pass.fragment = [](const raster::Fragment& f, const MaterialView& view) {
        const Texture2D* texture = view.GetTexture(ShaderIDs::mainTex()).Get();
        if (texture == nullptr) return Color::white();
        const Color input = OwnTexel(raster::ImageView::Of(*texture), f.u, f.v);
        return gGrading != nullptr ? gGrading->Grade(input) : input;
    };
    pass.span = [](const raster::Span& span, const MaterialView& view, Color* out) {
        const Texture2D* texture = view.GetTexture(ShaderIDs::mainTex()).Get();
        if (texture == nullptr) {
            std::fill(out, out + span.count, Color::white());
            return;
        }
        const raster::ImageView image = raster::ImageView::Of(*texture);
        if (gGrading != nullptr && image.channels == 4 && !image.empty()) {
            GradeOwnTexels(image, span, *gGrading, out);
            return;
        }
        constexpr float kUvUnit = 1.0f / static_cast<float>(raster::kUvOne);
        for (int i = 0; i < span.count; ++i) {
            // The fragment's float UVs, as the per-pixel program gets them.
            out[i] = OwnTexel(image, static_cast<float>(span.u[i]) * kUvUnit,
                              static_cast<float>(span.v[i]) * kUvUnit);
        }
        if (gGrading != nullptr) gGrading->GradeRow(out, span.count, out);
    };
    desc.passes.push_back(std::move(pass));
    return Shader::Register(std::move(desc));
}

// N when the texture is a lookup strip of N slices of N × N, else 0.
int LookupSize(const Texture2D& texture) {
    const int n = texture.height();
    if (n < GradingEffect::kMinSize || n > GradingEffect::kMaxSize || texture.width() != n * n) return 0;
    return n;
}

}  // namespace

Color GradingEffect::Table::At(int r, int g, int b) const {
    return cells[static_cast<std::size_t>((g * size + b) * size + r)];
}

namespace {

using raster::detail::F4;

// The eight corners of the cube at c weighted by the per-axis weights of its low and high cells,
// corner by corner in the order (r, g, b) bits 0..2; each lane adds its products in that order and
// each corner's weight is (r · g) · b. Cells and weights are never negative, so corners of weight 0
// add +0, which changes no sum. The byte path below makes the same operations in the same order.
[[gnu::always_inline]] inline F4 Corners(const Color* c, std::size_t row, std::size_t plane, float r0,
                                         float r1, float g0, float g1, float b0, float b1) {
    const auto at = [](const Color* cell) { return F4{cell->r, cell->g, cell->b, cell->a}; };
    const float rg00 = r0 * g0, rg10 = r1 * g0, rg01 = r0 * g1, rg11 = r1 * g1;
    F4 sum = at(c) * (rg00 * b0);
    sum = sum + at(c + 1) * (rg10 * b0);
    sum = sum + at(c + plane) * (rg01 * b0);
    sum = sum + at(c + plane + 1) * (rg11 * b0);
    sum = sum + at(c + row) * (rg00 * b1);
    sum = sum + at(c + row + 1) * (rg10 * b1);
    sum = sum + at(c + plane + row) * (rg01 * b1);
    sum = sum + at(c + plane + row + 1) * (rg11 * b1);
    return sum;
}

// One axis of the lookup: the low cell and the weight of the high one.
[[gnu::always_inline]] inline void AxisPosition(float value, int size, int& low, float& t) {
    const float p = Mathf::Clamp01(value) * static_cast<float>(size - 1);
    low = std::min(FloatToInt(std::floor(p)), size - 2);
    t = p - static_cast<float>(low);
}

// Trilinear in float over the table's cells. Alpha is the input's.
[[gnu::always_inline]] inline Color SampleCells(const Color* cells, int size, const Color& input) {
    int lr, lg, lb;
    float tr, tg, tb;
    AxisPosition(input.r, size, lr, tr);
    AxisPosition(input.g, size, lg, tg);
    AxisPosition(input.b, size, lb, tb);
    const std::size_t row = static_cast<std::size_t>(size), plane = row * row;
    const Color* c = cells + static_cast<std::size_t>(lg) * plane + static_cast<std::size_t>(lb) * row +
                     static_cast<std::size_t>(lr);
    const F4 sum = Corners(c, row, plane, 1.0f - tr, tr, 1.0f - tg, tg, 1.0f - tb, tb);
    return Color(sum[0], sum[1], sum[2], input.a);
}

// The byte k whose texel value (k × 1/255) is exactly `value`, else -1.
[[gnu::always_inline]] inline int TexelByte(float value) {
    if (!(value >= 0.0f && value <= 1.0f)) return -1;
    const int k = static_cast<int>(value * 255.0f + 0.5f);
    return std::bit_cast<std::uint32_t>(raster::detail::kUnit.values[k]) ==
                   std::bit_cast<std::uint32_t>(value)
               ? k
               : -1;
}

}  // namespace

Color GradingEffect::Table::Sample(const Color& input) const {
    return SampleCells(cells.data(), size, input);
}

GradingEffect::Table GradingEffect::Identity(int size) {
    Table table;
    table.size = size;
    table.cells.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) *
                       static_cast<std::size_t>(size));
    const float last = static_cast<float>(size - 1);
    for (int g = 0; g < size; ++g) {
        for (int b = 0; b < size; ++b) {
            for (int r = 0; r < size; ++r) {
                table.cells[static_cast<std::size_t>((g * size + b) * size + r)] =
                    Color(static_cast<float>(r) / last, static_cast<float>(g) / last,
                          static_cast<float>(b) / last, 1.0f);
            }
        }
    }
    return table;
}

GradingEffect::Table GradingEffect::Resampled(const Table& table, int size) {
    if (table.size == size) return table;
    Table result = Identity(size);
    for (Color& cell : result.cells) cell = table.Sample(cell);
    return result;
}

double GradingEffect::Weight() const {
    if (!(_seconds > 0.0)) return 1.0;
    return std::min(1.0, _elapsed / _seconds);
}

const GradingEffect::Table& GradingEffect::Live() const {
    if (!_blending) return _current;
    const double weight = Weight();
    if (_mixedWeight != weight || _mixed.size != _to.size) {
        _mixed.size = _to.size;
        _mixed.cells.resize(_to.cells.size());
        const auto w = static_cast<float>(weight);
        // a + (b - a) · w in every lane; alpha stays 1, as in both tables.
        const Color* from = _from.cells.data();
        const Color* to = _to.cells.data();
        Color* mixed = _mixed.cells.data();
        for (std::size_t i = 0; i < _to.cells.size(); ++i) {
            F4 a, b;
            std::memcpy(&a, &from[i], sizeof a);
            std::memcpy(&b, &to[i], sizeof b);
            const F4 m = a + (b - a) * w;
            mixed[i] = Color(m[0], m[1], m[2], 1.0f);
        }
        _mixedWeight = weight;
    }
    return _mixed;
}

Color GradingEffect::Grade(const Color& input) const {
    const Table& table = Live();
    if (table.size == 0) return input;
    return table.Sample(input);
}

const detail::GradingTaps& GradingEffect::TapsFor(int size) const {
    if (_taps.size == size) return _taps;
    const auto row = static_cast<std::uint32_t>(size), plane = row * row;
    for (std::size_t k = 0; k < 256; ++k) {
        int low;
        float t;
        AxisPosition(raster::detail::kUnit.values[k], size, low, t);
        const auto cell = static_cast<std::uint32_t>(low);
        const float w0 = 1.0f - t, w1 = t;
        _taps.offsetR[k] = cell;
        _taps.offsetG[k] = cell * plane;
        _taps.offsetB[k] = cell * row;
        const detail::GradingTaps::Weights weights{w0, w0, w0, w0, w1, w1, w1, w1};
        _taps.weightR[k] = weights;
        _taps.weightG[k] = weights;
        _taps.weightB[k] = weights;
    }
    _taps.size = size;
    return _taps;
}

namespace {

// The lookup of one 8-bit colour in `cells` of a table of `size`: the same floats in r, g and b as
// SampleCells of its texel value (the fourth lane is not the alpha).
[[gnu::always_inline]] inline F4 SampleBytes(const detail::GradingTaps& taps, const Color* cells, int size,
                                             Color32 input) {
    const auto low = [](const detail::GradingTaps::Weights& w) {
        F4 v;
        std::memcpy(&v, w.data(), sizeof v);
        return v;
    };
    const auto high = [](const detail::GradingTaps::Weights& w) {
        F4 v;
        std::memcpy(&v, w.data() + 4, sizeof v);
        return v;
    };
    const detail::GradingTaps::Weights& r = taps.weightR[input.r];
    const detail::GradingTaps::Weights& g = taps.weightG[input.g];
    const detail::GradingTaps::Weights& b = taps.weightB[input.b];
    // Corners' weights (r · g) · b in every lane, as Corners forms them.
    const F4 rg00 = low(r) * low(g), rg10 = high(r) * low(g), rg01 = low(r) * high(g),
             rg11 = high(r) * high(g);
    const F4 b0 = low(b), b1 = high(b);
    const std::size_t row = static_cast<std::size_t>(size), plane = row * row;
    const Color* c = cells + (taps.offsetR[input.r] + taps.offsetG[input.g] + taps.offsetB[input.b]);
    const auto at = [](const Color* cell) {
        F4 v;
        std::memcpy(&v, cell, sizeof v);
        return v;
    };
    F4 sum = at(c) * (rg00 * b0);
    sum = sum + at(c + 1) * (rg10 * b0);
    sum = sum + at(c + plane) * (rg01 * b0);
    sum = sum + at(c + plane + 1) * (rg11 * b0);
    sum = sum + at(c + row) * (rg00 * b1);
    sum = sum + at(c + row + 1) * (rg10 * b1);
    sum = sum + at(c + plane + row) * (rg01 * b1);
    sum = sum + at(c + plane + row + 1) * (rg11 * b1);
    return sum;
}

}  // namespace

#if ENG_GRADING_AVX
namespace {

// GradeRow's byte lookup with eight-lane products where the processor has them: the cells of a corner
// and its r neighbour lie side by side, so two corners are weighted at once. Each lane forms the same
// product as SampleBytes and the sums stay four lanes wide, added in the same order.
[[gnu::target("avx")]] void GradeBytesAvx(const detail::GradingTaps& taps, const Color* cells, int size,
                                          const Color32* input, int count, Color* out) {
    const std::size_t row = static_cast<std::size_t>(size), plane = row * row;
    const float* unit = raster::detail::kUnit.values;
    const auto* raw = reinterpret_cast<const float*>(cells);
    for (int i = 0; i < count; ++i) {
        const Color32 c = input[i];
        // Runs of one colour (flat areas of pixel art) are graded once.
        if (i > 0 && std::memcmp(&c, &input[i - 1], sizeof c) == 0) {
            out[i] = out[i - 1];
            continue;
        }
        const float* g = taps.weightG[c.g].data();
        const float* b = taps.weightB[c.b].data();
        const __m256 r = _mm256_loadu_ps(taps.weightR[c.r].data());  // (r0, r1)
        const __m256 rg0 = _mm256_mul_ps(r, _mm256_broadcast_ps(reinterpret_cast<const __m128*>(g)));
        const __m256 rg1 = _mm256_mul_ps(r, _mm256_broadcast_ps(reinterpret_cast<const __m128*>(g + 4)));
        const __m256 b0 = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(b));
        const __m256 b1 = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(b + 4));
        const float* p =
            raw + 4 * static_cast<std::size_t>(taps.offsetR[c.r] + taps.offsetG[c.g] + taps.offsetB[c.b]);
        const __m256 p01 = _mm256_mul_ps(_mm256_loadu_ps(p), _mm256_mul_ps(rg0, b0));
        const __m256 p23 = _mm256_mul_ps(_mm256_loadu_ps(p + 4 * plane), _mm256_mul_ps(rg1, b0));
        const __m256 p45 = _mm256_mul_ps(_mm256_loadu_ps(p + 4 * row), _mm256_mul_ps(rg0, b1));
        const __m256 p67 = _mm256_mul_ps(_mm256_loadu_ps(p + 4 * (plane + row)), _mm256_mul_ps(rg1, b1));
        __m128 sum = _mm256_castps256_ps128(p01);
        sum = _mm_add_ps(sum, _mm256_extractf128_ps(p01, 1));
        sum = _mm_add_ps(sum, _mm256_castps256_ps128(p23));
        sum = _mm_add_ps(sum, _mm256_extractf128_ps(p23, 1));
        sum = _mm_add_ps(sum, _mm256_castps256_ps128(p45));
        sum = _mm_add_ps(sum, _mm256_extractf128_ps(p45, 1));
        sum = _mm_add_ps(sum, _mm256_castps256_ps128(p67));
        sum = _mm_add_ps(sum, _mm256_extractf128_ps(p67, 1));
        float* o = reinterpret_cast<float*>(&out[i]);
        _mm_storeu_ps(o, sum);
        o[3] = unit[c.a];
    }
}

bool HasAvx() {
    static const bool has = __builtin_cpu_supports("avx");
    return has;
}

}  // namespace
#endif

void GradingEffect::GradeRow(const Color* input, int count, Color* out) const {
    const Table& table = Live();
    if (table.size == 0) {
        if (out != input) std::copy(input, input + count, out);
        return;
    }
    // Colours read from 8-bit texels take the byte path; anything else is looked up in full.
    for (int i = 0; i < count; ++i) {
        const Color in = input[i];
        const int r = TexelByte(in.r), g = TexelByte(in.g), b = TexelByte(in.b), a = TexelByte(in.a);
        if ((r | g | b | a) >= 0) {
            const Color32 bytes(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(a));
            const F4 sum = SampleBytes(TapsFor(table.size), table.cells.data(), table.size, bytes);
            out[i] = Color(sum[0], sum[1], sum[2], in.a);
        } else {
            out[i] = SampleCells(table.cells.data(), table.size, in);
        }
    }
}

void GradingEffect::GradeRow(const Color32* input, int count, Color* out) const {
    const Table& table = Live();
    const float* unit = raster::detail::kUnit.values;
    if (table.size == 0) {
        for (int i = 0; i < count; ++i) {
            const Color32 c = input[i];
            out[i] = Color(unit[c.r], unit[c.g], unit[c.b], unit[c.a]);
        }
        return;
    }
    const detail::GradingTaps& taps = TapsFor(table.size);
#if ENG_GRADING_AVX
    if (HasAvx()) {
        GradeBytesAvx(taps, table.cells.data(), table.size, input, count, out);
        return;
    }
#endif
    // Locals, since the stores to out might otherwise alias the table.
    const Color* const cells = table.cells.data();
    const int size = table.size;
    for (int i = 0; i < count; ++i) {
        const Color32 c = input[i];
        // Runs of one colour (flat areas of pixel art) are graded once.
        if (i > 0 && std::memcmp(&c, &input[i - 1], sizeof c) == 0) {
            out[i] = out[i - 1];
            continue;
        }
        const F4 sum = SampleBytes(taps, cells, size, c);
        out[i] = Color(sum[0], sum[1], sum[2], unit[c.a]);
    }
}

void GradingEffect::BlendTo(Ref<Texture2D> lut, float seconds, std::function<void()> onFinished) {
    const Texture2D* texture = lut.Get();
    const int size = texture != nullptr ? LookupSize(*texture) : 0;
    if (size == 0) {
        const std::string what =
            texture == nullptr ? std::string("none")
                               : std::to_string(texture->width()) + " x " + std::to_string(texture->height());
        Debug::LogError("GradingEffect.BlendTo: the lookup texture (" + what +
                            ") is not a strip of N slices of N x N (N² x N, N in 2..64)",
                        this);
        return;
    }
    // From the live grading, at the new lookup's size.
    Table from = _size > 0 || _blending ? Resampled(Live(), size) : Identity(size);
    Table to;
    to.size = size;
    to.cells.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) *
                    static_cast<std::size_t>(size));
    for (int g = 0; g < size; ++g) {
        for (int x = 0; x < size * size; ++x) {
            const Color c = texture->GetPixel(x, g);
            to.cells[static_cast<std::size_t>(g * size * size + x)] = Color(c.r, c.g, c.b, 1.0f);
        }
    }
    _from = std::move(from);
    _to = std::move(to);
    _mixedWeight = -1.0;
    _blending = true;
    _elapsed = 0.0;
    _seconds = std::isnan(seconds) ? 0.0 : static_cast<double>(seconds);
    _callFrame = Time::frameCount();
    _onFinished = std::move(onFinished);  // a replaced blend never calls back
}

void GradingEffect::Update() {
    if (!_blending || Time::frameCount() <= _callFrame) return;
    _elapsed += static_cast<double>(Time::unscaledDeltaTime());
    if (Weight() < 1.0) return;
    _current = std::move(_to);
    _size = _current.size;
    _to = Table();
    _from = Table();
    _blending = false;
    std::function<void()> finished = std::move(_onFinished);
    _onFinished = {};
    if (finished) finished();
}

void GradingEffect::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination) {
    if (Live().size == 0) {
        Graphics::Blit(source, destination);
        return;
    }
    if (_material == nullptr) {
        _material = Material::Create(GradingShader());
        _material->SetHideFlags(HideFlags::HideAndDontSave);
    }
    const GradingEffect* previous = gGrading;
    gGrading = this;
    try {
        Graphics::Blit(source, destination, _material);
    } catch (...) {
        gGrading = previous;
        throw;
    }
    gGrading = previous;
}

}  // namespace eng
