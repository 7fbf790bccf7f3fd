#include <cmath>
#include <cstdint>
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
float Clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
float Fraction(float x) { return x - std::floor(x); }

/// Point lookups in a texture, wrapping; a missing texture reads as `fallback`.
class Lookup {
public:
    Lookup(const MaterialView& view, int id, Color fallback) : _fallback(fallback) {
        _texture = view.GetTexture(id);
        if (_texture == nullptr || _texture->width() <= 0 || _texture->height() <= 0) return;
        _data = _texture->rawData().data();
        _width = _texture->width();
        _height = _texture->height();
        _bytes = _texture->bytesPerPixel();
    }
    Color At(float u, float v) const {
        if (_data == nullptr) return _fallback;
        int x = static_cast<int>(std::floor(u * static_cast<float>(_width))) % _width;
        int y = static_cast<int>(std::floor(v * static_cast<float>(_height))) % _height;
        if (x < 0) x += _width;
        if (y < 0) y += _height;
        const std::uint8_t* p = _data + (static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) +
                                         static_cast<std::size_t>(x)) *
                                            static_cast<std::size_t>(_bytes);
        if (_bytes == 1) return Color(1.0f, 1.0f, 1.0f, p[0] * kByte);
        return Color(p[0] * kByte, p[1] * kByte, p[2] * kByte, p[3] * kByte);
    }

private:
    eng::Ref<eng::Texture2D> _texture;  // kept for the span
    Color _fallback;
    const std::uint8_t* _data = nullptr;
    int _width = 0, _height = 0, _bytes = 4;
};

eng::ShaderProperty Texture(const char* name, const char* fallback = "") {
    return {name, ShaderPropertyType::Texture, eng::Vector4::zero(), fallback};
}
eng::ShaderProperty Float(const char* name, float value = 0.0f) {
    return {name, ShaderPropertyType::Float, eng::Vector4(value, 0.0f, 0.0f, 0.0f), ""};
}

/// A shader of one opaque pass: the image sampled into `out`, then `shade(span, view, out)` changes it.
template <class Shade>
eng::ShaderDesc OnePass(const char* name, std::vector<eng::ShaderProperty> properties, Shade shade) {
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
    desc.passes = {pass};
    return desc;
}

inline float U(const eng::raster::Span& s, int i) { return static_cast<float>(s.u[i]) * kUvScale; }
inline float V(const eng::raster::Span& s, int i) { return static_cast<float>(s.v[i]) * kUvScale; }

// ---- the single-pass effects ----

eng::ShaderDesc ScreenShader() {
    const int strength = Id(names::kEffectStrengthProperty);
    // Darkens towards the corners, as a curved screen's edges fall off.
    return OnePass(names::kScreenEffectShader,
                   {Float(names::kEffectStrengthProperty, 1.0f), Float(names::kSourceWidthProperty),
                    Float(names::kSourceHeightProperty)},
                   [strength](const eng::raster::Span& s, const MaterialView& view, Color* out) {
                       const float k = view.GetFloat(strength);
                       for (int i = 0; i < s.count; ++i) {
                           const float du = U(s, i) - 0.5f, dv = V(s, i) - 0.5f;
                           const float f = Clamp01(1.0f - k * (du * du + dv * dv));
                           out[i].r *= f;
                           out[i].g *= f;
                           out[i].b *= f;
                       }
                   });
}

/// The image × the first texture × the tiled pattern, plus the extra texture (three-texture only).
eng::ShaderDesc PatternShader(const char* name, bool extra) {
    const int first = Id(names::kFirstTextureProperty);
    const int pattern = Id(names::kPatternTextureProperty);
    const int tilesX = Id(names::kPatternTilesXProperty);
    const int tilesY = Id(names::kPatternTilesYProperty);
    const int extraId = Id(names::kExtraTextureProperty);
    std::vector<eng::ShaderProperty> properties = {
        Texture(names::kFirstTextureProperty), Texture(names::kPatternTextureProperty),
        Float(names::kPatternTilesXProperty, 1.0f), Float(names::kPatternTilesYProperty, 1.0f)};
    if (extra) properties.push_back(Texture(names::kExtraTextureProperty));
    return OnePass(name, std::move(properties),
                   [=](const eng::raster::Span& s, const MaterialView& view, Color* out) {
                       const Lookup firstTex(view, first, Color::white());
                       const Lookup patternTex(view, pattern, Color::white());
                       const Lookup extraTex(view, extraId, Color(0.0f, 0.0f, 0.0f, 0.0f));
                       const float tx = view.GetFloat(tilesX), ty = view.GetFloat(tilesY);
                       for (int i = 0; i < s.count; ++i) {
                           const float u = U(s, i), v = V(s, i);
                           const Color a = firstTex.At(u, v);
                           const Color p = patternTex.At(u * tx, v * ty);
                           Color& c = out[i];
                           c.r *= a.r * p.r;
                           c.g *= a.g * p.g;
                           c.b *= a.b * p.b;
                           if (extra) {
                               const Color e = extraTex.At(u, v);
                               c.r = Lerp(c.r, e.r, e.a);
                               c.g = Lerp(c.g, e.g, e.a);
                               c.b = Lerp(c.b, e.b, e.a);
                           }
                       }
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
            const Lookup n1(view, t1, grey), n2(view, t2, grey), n3(view, t3, grey), n4(view, t4, grey);
            const float k1 = view.GetFloat(a1), k2 = view.GetFloat(a2), k3 = view.GetFloat(a3),
                        k4 = view.GetFloat(a4), base = view.GetFloat(amount);
            const float ox = view.GetFloat(rx), oy = view.GetFloat(ry);
            for (int i = 0; i < s.count; ++i) {
                const float u = U(s, i), v = V(s, i);
                // Each texture's grey level around 0.5 brightens or darkens; the moving ones jump
                // every frame.
                const float n = base + (n1.At(u + ox, v + oy).r - 0.5f) * k1 +
                                (n2.At(u - oy, v + ox).r - 0.5f) * k2 + (n3.At(u, v + oy).r - 0.5f) * k3 +
                                (n4.At(u + ox, v).r - 0.5f) * k4;
                out[i].r = Clamp01(out[i].r + n);
                out[i].g = Clamp01(out[i].g + n);
                out[i].b = Clamp01(out[i].b + n);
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
                       const Lookup lines(view, line, Color::white());
                       const Lookup first(view, overlay, Color::white());
                       const Lookup secondTex(view, second, Color::white());
                       const float halfLines = view.GetFloat(half), w = view.GetFloat(weight),
                                   b = view.GetFloat(bright), m = view.GetFloat(mix),
                                   ow = view.GetFloat(overlayWeight);
                       for (int i = 0; i < s.count; ++i) {
                           const float u = U(s, i), v = V(s, i);
                           // Two lines a period of the line texture; without one, dark odd lines.
                           const float phase = v * halfLines;
                           const float shape = Fraction(phase) < 0.5f ? 1.0f : 0.0f;
                           const float l = lines.At(u, phase).r * shape;
                           const float f = Lerp(1.0f, l, w) * b;
                           const Color o1 = first.At(u, v), o2 = secondTex.At(u, v);
                           const float o = Lerp(1.0f, Lerp(o1.r, o2.r, m), ow);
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
                             const Lookup g(view, grain, Color(0.5f, 0.5f, 0.5f, 1.0f));
                             const float k = view.GetFloat(strength), a = view.GetFloat(ra),
                                         b = view.GetFloat(rb), x = view.GetFloat(sx), y = view.GetFloat(sy);
                             for (int i = 0; i < s.count; ++i) {
                                 const float n = (g.At(U(s, i) * x + a, V(s, i) * y + b).r - 0.5f) * k;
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
                             const Lookup it(view, interference, Color(0.5f, 0.5f, 0.5f, 1.0f));
                             const Lookup bt(view, band, Color::black());
                             const float a = view.GetFloat(ra), b = view.GetFloat(rb), y = view.GetFloat(sy),
                                         k1 = view.GetFloat(first), k2 = view.GetFloat(bandAmount);
                             for (int i = 0; i < s.count; ++i) {
                                 const float u = U(s, i), v = V(s, i);
                                 // Interference rolls with the random offset; the band darkens where it is
                                 // bright.
                                 const float n = (it.At(u, v * y + a).r - 0.5f) * k1;
                                 const float d = 1.0f - bt.At(u, v + b).r * k2;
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
    return Named(
        OnePass("",
                {Float(names::kCrtTexelXProperty), Float(names::kCrtTexelYProperty, 1.0f / 224.0f),
                 Float(names::kCrtFirstWeightProperty, 0.5f), Float(names::kCrtLineAmountProperty, 0.7f),
                 Float(names::kCrtLineFloorProperty, 0.2f)},
                [=](const eng::raster::Span& s, const MaterialView& view, Color* out) {
                    const float lines = 1.0f / view.GetFloat(ty);
                    const float w = view.GetFloat(mix), k = view.GetFloat(amount), f = view.GetFloat(floor);
                    const std::span<const float> values = view.GetFloatArray(flicker);
                    const float fr = values.size() > 0 ? values[0] : 1.0f;
                    const float fg = values.size() > 1 ? values[1] : 1.0f;
                    const float fb = values.size() > 2 ? values[2] : 1.0f;
                    for (int i = 0; i < s.count; ++i) {
                        // A line is bright in its middle and falls to the floor at its edges.
                        const float t = Fraction(V(s, i) * lines) * 2.0f - 1.0f;
                        const float shape = Clamp01(1.0f - k * t * t) * (1.0f - f) + f;
                        const float m = Lerp(1.0f, shape, w);
                        out[i].r = Clamp01(out[i].r * m * fr);
                        out[i].g = Clamp01(out[i].g * m * fg);
                        out[i].b = Clamp01(out[i].b * m * fb);
                    }
                }),
        CrtName("CrtScanline"));
}

eng::ShaderDesc CrtScanlineSecondShader() {
    const int strength = Id(names::kCrtStrengthProperty);
    return Named(OnePass("",
                         {Float(names::kCrtTexelXProperty), Float(names::kCrtTexelYProperty),
                          Float(names::kCrtStrengthProperty, 1.0f)},
                         [=](const eng::raster::Span& s, const MaterialView& view, Color* out) {
                             // Lifts the mid tones the lines darkened, as a phosphor glows.
                             const float k = view.GetFloat(strength) * 0.25f;
                             for (int i = 0; i < s.count; ++i) {
                                 out[i].r = Clamp01(out[i].r + k * out[i].r * (1.0f - out[i].r));
                                 out[i].g = Clamp01(out[i].g + k * out[i].g * (1.0f - out[i].g));
                                 out[i].b = Clamp01(out[i].b + k * out[i].b * (1.0f - out[i].b));
                             }
                         }),
                 names::kCrtScanlineSecondShader);
}

eng::ShaderDesc CrtTextureShader() {
    const int main = Id(names::kCrtMainTextureProperty), strength = Id(names::kCrtStrengthProperty);
    return Named(OnePass("", {Float(names::kCrtStrengthProperty)},
                         [=](const eng::raster::Span& s, const MaterialView& view, Color* out) {
                             const Lookup t(view, main, Color::white());
                             const float k = view.GetFloat(strength);
                             for (int i = 0; i < s.count; ++i) {
                                 const Color c = t.At(U(s, i), V(s, i));
                                 out[i].r = Lerp(out[i].r, out[i].r * c.r, k);
                                 out[i].g = Lerp(out[i].g, out[i].g * c.g, k);
                                 out[i].b = Lerp(out[i].b, out[i].b * c.b, k);
                             }
                         }),
                 CrtName("CrtTexture"));
}

eng::ShaderDesc CrtColorAdjustShader() {
    const int toneA = Id(names::kCrtToneAProperty), contrast = Id(names::kCrtContrastFactorProperty);
    const int doubled = Id(names::kCrtDoubledToneProperty), toneC = Id(names::kCrtToneCProperty);
    return Named(OnePass("",
                         {Float(names::kCrtTexelXProperty),
                          Float(names::kCrtTexelYProperty),
                          {names::kCrtShiftProperty, ShaderPropertyType::Vector, eng::Vector4::zero(), ""},
                          Float(names::kCrtToneAProperty),
                          Float(names::kCrtContrastFactorProperty, 1.0f),
                          Float(names::kCrtDoubledToneProperty, 1.0f),
                          Float(names::kCrtToneCProperty, -1.0f)},
                         [=](const eng::raster::Span& s, const MaterialView& view, Color* out) {
                             // Brightness (tone a), contrast around mid grey, saturation (the doubled tone, 1
                             // keeps it) and, above 0, a vignette of tone c.
                             const float a = view.GetFloat(toneA), k = view.GetFloat(contrast);
                             const float sat = view.GetFloat(doubled), vignette = view.GetFloat(toneC);
                             for (int i = 0; i < s.count; ++i) {
                                 Color& c = out[i];
                                 const float l = c.r * 0.299f + c.g * 0.587f + c.b * 0.114f;
                                 float r = Lerp(l, c.r, sat), g = Lerp(l, c.g, sat), b = Lerp(l, c.b, sat);
                                 r = (r - 0.5f) * k + 0.5f + a;
                                 g = (g - 0.5f) * k + 0.5f + a;
                                 b = (b - 0.5f) * k + 0.5f + a;
                                 if (vignette > 0.0f) {
                                     const float du = U(s, i) - 0.5f, dv = V(s, i) - 0.5f;
                                     const float f = Clamp01(1.0f - vignette * (du * du + dv * dv));
                                     r *= f;
                                     g *= f;
                                     b *= f;
                                 }
                                 c.r = Clamp01(r);
                                 c.g = Clamp01(g);
                                 c.b = Clamp01(b);
                             }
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
                             const Lookup g(view, grid, Color::white());
                             const float cx = view.GetFloat(columns), cy = view.GetFloat(rows);
                             const float keep = view.GetFloat(strength);
                             for (int i = 0; i < s.count; ++i) {
                                 const Color t = g.At(Fraction(U(s, i) * cx), Fraction(V(s, i) * cy));
                                 out[i].r *= Lerp(t.r, 1.0f, keep);
                                 out[i].g *= Lerp(t.g, 1.0f, keep);
                                 out[i].b *= Lerp(t.b, 1.0f, keep);
                             }
                         }),
                 CrtName("CrtPixelGrid"));
}

eng::ShaderDesc CrtTextureOverlayShader() {
    const int main = Id(names::kCrtMainTextureProperty), second = Id(names::kCrtSecondTextureProperty);
    const int w1 = Id(names::kCrtFirstWeightProperty), w2 = Id(names::kCrtOverlaySecondWeightProperty);
    return Named(OnePass("",
                         {Float(names::kCrtFirstWeightProperty, 0.15f),
                          Float(names::kCrtOverlaySecondWeightProperty, 0.15f)},
                         [=](const eng::raster::Span& s, const MaterialView& view, Color* out) {
                             // The first texture mixed in by its weight (none: a slight dimming, as glass
                             // does), the second added by its weight.
                             const Lookup t1(view, main, Color::black());
                             const Lookup t2(view, second, Color::black());
                             const float k1 = view.GetFloat(w1), k2 = view.GetFloat(w2);
                             for (int i = 0; i < s.count; ++i) {
                                 const float u = U(s, i), v = V(s, i);
                                 const Color a = t1.At(u, v), b = t2.At(u, v);
                                 out[i].r = Clamp01(Lerp(out[i].r, a.r, k1) + b.r * k2);
                                 out[i].g = Clamp01(Lerp(out[i].g, a.g, k1) + b.g * k2);
                                 out[i].b = Clamp01(Lerp(out[i].b, a.b, k1) + b.b * k2);
                             }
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
