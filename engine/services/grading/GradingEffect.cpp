#include "engine/services/grading/GradingEffect.h"

#include <algorithm>
#include <cmath>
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

// Trilinear in float over the table's cells, corner by corner in the order (r, g, b) bits 0..2; each
// lane adds its products in that order. Corners of weight 0 add +0, which changes no sum (cells are
// never negative). Alpha is the input's.
[[gnu::always_inline]] inline Color SampleCells(const Color* cells, int size, const Color& input) {
    const float last = static_cast<float>(size - 1);
    const float position[3] = {input.r, input.g, input.b};
    int low[3];
    float t[3];
    for (int axis = 0; axis < 3; ++axis) {
        const float p = Mathf::Clamp01(position[axis]) * last;
        low[axis] = std::min(FloatToInt(std::floor(p)), size - 2);
        t[axis] = p - static_cast<float>(low[axis]);
    }
    const float r0 = 1.0f - t[0], r1 = t[0], g0 = 1.0f - t[1], g1 = t[1], b0 = 1.0f - t[2], b1 = t[2];
    const std::size_t row = static_cast<std::size_t>(size), plane = row * row;
    const Color* c = cells + static_cast<std::size_t>(low[1]) * plane +
                     static_cast<std::size_t>(low[2]) * row + static_cast<std::size_t>(low[0]);
    const auto at = [](const Color* cell) { return F4{cell->r, cell->g, cell->b, cell->a}; };
    F4 sum{0.0f, 0.0f, 0.0f, 0.0f};
    sum = sum + at(c) * (r0 * g0 * b0);
    sum = sum + at(c + 1) * (r1 * g0 * b0);
    sum = sum + at(c + plane) * (r0 * g1 * b0);
    sum = sum + at(c + plane + 1) * (r1 * g1 * b0);
    sum = sum + at(c + row) * (r0 * g0 * b1);
    sum = sum + at(c + row + 1) * (r1 * g0 * b1);
    sum = sum + at(c + plane + row) * (r0 * g1 * b1);
    sum = sum + at(c + plane + row + 1) * (r1 * g1 * b1);
    return Color(sum[0], sum[1], sum[2], input.a);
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
        for (std::size_t i = 0; i < _to.cells.size(); ++i) {
            const Color& a = _from.cells[i];
            const Color& b = _to.cells[i];
            _mixed.cells[i] =
                Color(a.r + (b.r - a.r) * w, a.g + (b.g - a.g) * w, a.b + (b.b - a.b) * w, 1.0f);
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

void GradingEffect::GradeRow(const Color* input, int count, Color* out) const {
    const Table& table = Live();
    if (table.size == 0) {
        if (out != input) std::copy(input, input + count, out);
        return;
    }
    const Color* cells = table.cells.data();
    // Runs of one colour (flat areas of pixel art) are graded once.
    Color lastIn, lastOut;
    for (int i = 0; i < count; ++i) {
        const Color in = input[i];
        if (i == 0 || in.r != lastIn.r || in.g != lastIn.g || in.b != lastIn.b || in.a != lastIn.a) {
            lastIn = in;
            lastOut = SampleCells(cells, table.size, in);
        }
        out[i] = lastOut;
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
