#include "camera/effects/CameraShaders.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "camera/effects/CameraEffectNames.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MaterialView.h"
#include "engine/render/Shader.h"
#include "engine/render/raster/Sampler.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace camera {
namespace {

using eng::Color;
using eng::MaterialView;
using eng::ShaderPropertyType;

constexpr float kUvScale = 1.0f / static_cast<float>(eng::raster::kUvOne);

float Clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }
// floor(x) by truncation (one less below a negative fraction): the library call costs more than the
// rest of a blind's test.
float Fraction(float x) {
    const float t = static_cast<float>(static_cast<std::int64_t>(x));
    return x < t ? x - t + 1.0f : x - t;
}

Color Mix(const Color& image, const Color& cover, float amount) {
    const float keep = 1.0f - amount;
    return Color(image.r * keep + cover.r * amount, image.g * keep + cover.g * amount,
                 image.b * keep + cover.b * amount, image.a * keep + cover.a * amount);
}

/// The values a transition pass reads once per row.
struct TransitionInputs {
    float step = 0.0f;
    Color background;
    int direction = 0;
    float blinds = 16.0f;
    float smoothing = 0.2f;
};

struct TransitionIds {
    int step, background, direction, blinds, mask, smoothing;
};

TransitionIds Ids() {
    return {eng::Shader::PropertyToID(names::kStepProperty),
            eng::Shader::PropertyToID(names::kBackgroundColorProperty),
            eng::Shader::PropertyToID(names::kDirectionProperty),
            eng::Shader::PropertyToID(names::kBlindsProperty),
            eng::Shader::PropertyToID(names::kMaskTextureProperty),
            eng::Shader::PropertyToID(names::kSmoothingProperty)};
}

TransitionInputs ReadValues(const MaterialView& view, const TransitionIds& ids) {
    TransitionInputs in;
    in.step = Clamp01(view.GetFloat(ids.step));
    in.background = view.GetColor(ids.background);
    in.direction = view.GetInt(ids.direction);
    const int blinds = view.GetInt(ids.blinds);
    in.blinds = static_cast<float>(blinds < 1 ? 1 : blinds);
    in.smoothing = view.GetFloat(ids.smoothing);
    return in;
}

/// The inputs of the last material read, kept while its values are unchanged: a blit hands the
/// program a few spans a row, and six lookups each would cost more than the pixels.
struct InputsCache {
    bool valid = false;
    int material = 0;  // instance id: a new material at a freed one's address is not taken for it
    std::uint64_t version = 0;
    TransitionInputs inputs;
};

/// Whether `block` sets any of the values ReadValues reads (a blit's block holds its source image only).
bool OverridesInputs(const eng::MaterialPropertyBlock& block, const TransitionIds& ids) {
    return block.HasFloat(ids.step) || block.HasVector(ids.background) || block.HasFloat(ids.direction) ||
           block.HasFloat(ids.blinds) || block.HasFloat(ids.smoothing);
}

const TransitionInputs& Read(const MaterialView& view, const TransitionIds& ids, InputsCache& cache) {
    const eng::Material& material = view.material();
    if (view.block() != nullptr && OverridesInputs(*view.block(), ids)) {
        cache.valid = false;
        cache.inputs = ReadValues(view, ids);
        return cache.inputs;
    }
    if (!cache.valid || cache.material != material.GetInstanceID() || cache.version != material.version()) {
        cache.inputs = ReadValues(view, ids);
        cache.valid = true;
        cache.material = material.GetInstanceID();
        cache.version = material.version();
    }
    return cache.inputs;
}

/// The coordinate a wipe or blind advances along: 0 left→right, 1 right→left, 2 bottom→top,
/// 3 top→bottom (other values as 0).
float Along(int direction, float u, float v) {
    switch (direction) {
        case 1:
            return 1.0f - u;
        case 2:
            return v;
        case 3:
            return 1.0f - v;
        default:
            return u;
    }
}

/// How much of the pixel at (u, v) the background covers, 0..1, for each kind. `mask` is the mask
/// texture's red channel (kind 5 only).
float Coverage(int kind, const TransitionInputs& in, float u, float v, float mask) {
    switch (kind) {
        case 0:  // the whole image fades to the colour
            return in.step;
        case 1: {  // a circle around the centre closes
            const float du = u - 0.5f, dv = v - 0.5f;
            // 0.7072 just exceeds the centre-to-corner distance, so step 0 leaves every pixel open.
            return du * du + dv * dv >= ((1.0f - in.step) * 0.7072f) * ((1.0f - in.step) * 0.7072f) ? 1.0f
                                                                                                    : 0.0f;
        }
        case 2:  // one edge sweeps across
            return Along(in.direction, u, v) < in.step ? 1.0f : 0.0f;
        case 3:  // blinds close from one side of each strip
            return in.step >= 1.0f || Fraction(Along(in.direction, u, v) * in.blinds) < in.step ? 1.0f : 0.0f;
        case 4:  // blinds close from both sides of each strip
            return in.step >= 1.0f || std::fabs(Fraction(Along(in.direction, u, v) * in.blinds) - 0.5f) >
                                          0.5f * (1.0f - in.step)
                       ? 1.0f
                       : 0.0f;
        default: {  // the mask's dark parts cover first
            if (in.step >= 1.0f) return 1.0f;
            if (in.smoothing <= 0.0f) return in.step > mask ? 1.0f : 0.0f;
            return Clamp01((in.step * (1.0f + in.smoothing) - mask) / in.smoothing);
        }
    }
}

/// The covered pixels of a sampled row, for kinds 1-5: the kind is fixed at compile time and the
/// axis chosen once a row, so the per-pixel work is the coverage test alone. Gives exactly what
/// Coverage and Mix give.
template <int Kind>
void ShadeRow(const eng::raster::Span& span, const MaterialView& view, const TransitionIds& ids,
              const TransitionInputs& in, Color* out) {
    const bool alongV = in.direction == 2 || in.direction == 3;
    const bool flip = in.direction == 1 || in.direction == 3;
    const std::int64_t* axis = alongV ? span.v : span.u;
    float maskRow[256];
    for (int start = 0; start < span.count; start += 256) {
        const int count = span.count - start < 256 ? span.count - start : 256;
        if constexpr (Kind == 5) {
            eng::raster::Span part = span;
            part.x0 = span.x0 + start;
            part.count = count;
            part.u = span.u + start;
            part.v = span.v + start;
            // A whole span keeps its key, so the mask's column taps are reused row after row.
            part.columns = count == span.count ? span.columns : 0;
            view.SampleSpanChannel(ids.mask, part, 0, maskRow);
        }
        Color* row = out + start;
        if constexpr (Kind == 5) {
            // Without branches; a coverage of exactly 0 or 1 gives the image or the colour unchanged,
            // as Mix does.
            using F4 = float __attribute__((vector_size(16)));
            const F4 background{in.background.r, in.background.g, in.background.b, in.background.a};
            float* channels = &row[0].r;
            const auto mix = [&](int i, float keep, float c) {
                F4 pixel;
                std::memcpy(&pixel, channels + i * 4, sizeof pixel);
                pixel = pixel * keep + background * c;
                std::memcpy(channels + i * 4, &pixel, sizeof pixel);
            };
            const float scaled = in.step * (1.0f + in.smoothing);
            const float smoothing = in.smoothing;  // held in a register: the row stores may alias `in`
            if (smoothing <= 0.0f) {
                for (int i = 0; i < count; ++i) {
                    const float c = in.step > maskRow[i] ? 1.0f : 0.0f;
                    mix(i, 1.0f - c, c);
                }
                continue;
            }
            // Four at a time: the same division and clamp as Coverage, lane by lane, then each
            // pixel's mix.
            const F4 zero{}, one{1.0f, 1.0f, 1.0f, 1.0f};
            int i = 0;
            for (; i + 4 <= count; i += 4) {
                F4 m;
                std::memcpy(&m, maskRow + i, sizeof m);
                F4 x = (scaled - m) / smoothing;
#if defined(__SSE2__)
                // maxps and minps give their second operand where the first comparison fails, so a
                // NaN passes through as it does in Clamp01.
                x = F4(_mm_min_ps(__m128(one), _mm_max_ps(__m128(zero), __m128(x))));
#else
                x = x < zero ? zero : (x > one ? one : x);
#endif
                const F4 keep = 1.0f - x;
                mix(i, keep[0], x[0]);
                mix(i + 1, keep[1], x[1]);
                mix(i + 2, keep[2], x[2]);
                mix(i + 3, keep[3], x[3]);
            }
            for (; i < count; ++i) {
                const float c = Clamp01((scaled - maskRow[i]) / smoothing);
                mix(i, 1.0f - c, c);
            }
            continue;
        }
        for (int i = 0; i < count; ++i) {
            float c;
            if constexpr (Kind == 1) {
                const float u = static_cast<float>(span.u[start + i]) * kUvScale;
                const float v = static_cast<float>(span.v[start + i]) * kUvScale;
                c = Coverage(1, in, u, v, 0.0f);
            } else if constexpr (Kind == 5) {
                c = Coverage(5, in, 0.0f, 0.0f, maskRow[i]);
            } else {
                float a = static_cast<float>(axis[start + i]) * kUvScale;
                if (flip) a = 1.0f - a;
                if constexpr (Kind == 2) {
                    c = a < in.step ? 1.0f : 0.0f;
                } else if constexpr (Kind == 3) {
                    c = Fraction(a * in.blinds) < in.step ? 1.0f : 0.0f;
                } else {
                    c = std::fabs(Fraction(a * in.blinds) - 0.5f) > 0.5f * (1.0f - in.step) ? 1.0f : 0.0f;
                }
            }
            if (c >= 1.0f)
                row[i] = in.background;
            else if (c > 0.0f)
                row[i] = Mix(row[i], in.background, c);
        }
    }
}

eng::ShaderDesc TransitionShader(int kind) {
    eng::ShaderDesc desc;
    desc.name = std::string(names::kTransitionShaderPrefix) + names::kTransitionKindNames[kind];
    desc.properties = {
        {"_MainTex", ShaderPropertyType::Texture, eng::Vector4::zero(), "white"},
        {names::kStepProperty, ShaderPropertyType::Range, eng::Vector4::zero(), ""},
        {names::kBackgroundColorProperty, ShaderPropertyType::Color, eng::Vector4(0, 0, 0, 1), ""}};
    if (kind >= 2 && kind <= 4)
        desc.properties.push_back(
            {names::kDirectionProperty, ShaderPropertyType::Int, eng::Vector4::zero(), ""});
    if (kind == 3 || kind == 4)
        desc.properties.push_back(
            {names::kBlindsProperty, ShaderPropertyType::Int, eng::Vector4(16, 0, 0, 0), ""});
    if (kind == 5) {
        desc.properties.push_back(
            {names::kMaskTextureProperty, ShaderPropertyType::Texture, eng::Vector4::zero(), "white"});
        desc.properties.push_back(
            {names::kSmoothingProperty, ShaderPropertyType::Range, eng::Vector4(0.2f, 0, 0, 0), ""});
    }
    const TransitionIds ids = Ids();
    const int mainTex = eng::ShaderIDs::mainTex();
    eng::ShaderPass pass;
    pass.name = "Transition";
    pass.blend = eng::raster::BlendMode::Opaque;
    pass.fragment = [kind, ids, mainTex](const eng::raster::Fragment& f, const MaterialView& view) {
        const TransitionInputs in = ReadValues(view, ids);
        // The span program's coordinates, so both give the same colours.
        const float u = static_cast<float>(eng::raster::ToFixedUv(f.u)) * kUvScale;
        const float v = static_cast<float>(eng::raster::ToFixedUv(f.v)) * kUvScale;
        const float mask = kind == 5 ? view.Sample(ids.mask, eng::Vector2(f.u, f.v)).r : 0.0f;
        return Mix(view.Sample(mainTex, eng::Vector2(f.u, f.v)), in.background,
                   Coverage(kind, in, u, v, mask));
    };
    const auto cache = std::make_shared<InputsCache>();
    pass.span = [kind, ids, mainTex, cache](const eng::raster::Span& span, const MaterialView& view,
                                            Color* out) {
        const TransitionInputs& in = Read(view, ids, *cache);
        if (in.step >= 1.0f) {
            for (int i = 0; i < span.count; ++i) out[i] = in.background;
            return;
        }
        view.SampleSpan(mainTex, span, out);
        if (kind == 0) {
            // One multiply and add a pixel, its four channels at once.
            using F4 = float __attribute__((vector_size(16)));
            const float keep = 1.0f - in.step;
            const F4 add{in.background.r * in.step, in.background.g * in.step, in.background.b * in.step,
                         in.background.a * in.step};
            float* channels = &out[0].r;
            for (int i = 0; i < span.count; ++i) {
                F4 pixel;
                std::memcpy(&pixel, channels + i * 4, sizeof pixel);
                pixel = pixel * keep + add;
                std::memcpy(channels + i * 4, &pixel, sizeof pixel);
            }
            return;
        }
        switch (kind) {
            case 1:
                ShadeRow<1>(span, view, ids, in, out);
                break;
            case 2:
                ShadeRow<2>(span, view, ids, in, out);
                break;
            case 3:
                ShadeRow<3>(span, view, ids, in, out);
                break;
            case 4:
                ShadeRow<4>(span, view, ids, in, out);
                break;
            default:
                ShadeRow<5>(span, view, ids, in, out);
                break;
        }
    };
    desc.passes = {pass};
    return desc;
}

eng::ShaderDesc LetterboxShader() {
    eng::ShaderDesc desc;
    desc.name = names::kLetterboxShader;
    desc.properties = {
        {"_MainTex", ShaderPropertyType::Texture, eng::Vector4::zero(), "white"},
        {names::kLetterboxOpenProperty, ShaderPropertyType::Float, eng::Vector4(1, 0, 0, 0), ""},
        {names::kLetterboxAmountProperty, ShaderPropertyType::Float, eng::Vector4::zero(), ""},
        {names::kLetterboxColorProperty, ShaderPropertyType::Color, eng::Vector4(0, 0, 0, 1), ""}};
    const int open = eng::Shader::PropertyToID(names::kLetterboxOpenProperty);
    const int amount = eng::Shader::PropertyToID(names::kLetterboxAmountProperty);
    const int color = eng::Shader::PropertyToID(names::kLetterboxColorProperty);
    const int mainTex = eng::ShaderIDs::mainTex();
    // A pixel is in a bar below `amount` or above `1 - amount` of the view's height; the bar colour is
    // laid over the image by its alpha.
    const auto inBar = [](float v, float bottom, float top) { return v < bottom || v > top; };
    eng::ShaderPass pass;
    pass.name = "Letterbox";
    pass.blend = eng::raster::BlendMode::Opaque;
    pass.fragment = [=](const eng::raster::Fragment& f, const MaterialView& view) {
        const Color image = view.Sample(mainTex, eng::Vector2(f.u, f.v));
        const float v = static_cast<float>(eng::raster::ToFixedUv(f.v)) * kUvScale;
        if (!inBar(v, view.GetFloat(amount), view.GetFloat(open))) return image;
        const Color bar = view.GetColor(color);
        return Mix(image, Color(bar.r, bar.g, bar.b, image.a), bar.a);
    };
    pass.span = [=](const eng::raster::Span& span, const MaterialView& view, Color* out) {
        // The row's v is the same for every pixel of a blit row, but read per pixel to stay exact.
        const float bottom = view.GetFloat(amount);
        const float top = view.GetFloat(open);
        view.SampleSpan(mainTex, span, out);
        const Color bar = view.GetColor(color);
        for (int i = 0; i < span.count; ++i) {
            const float v = static_cast<float>(span.v[i]) * kUvScale;
            if (inBar(v, bottom, top)) out[i] = Mix(out[i], Color(bar.r, bar.g, bar.b, out[i].a), bar.a);
        }
    };
    desc.passes = {pass};
    return desc;
}

}  // namespace

void RegisterCameraShaders() {
    for (int kind = 0; kind < names::kTransitionKindCount; ++kind)
        eng::Shader::Register(TransitionShader(kind));
    eng::Shader::Register(LetterboxShader());
    RegisterImageEffectShaders();
}

}  // namespace camera
