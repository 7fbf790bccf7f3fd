#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"

namespace eng {

class Material;
class RenderTexture;
class Texture2D;

namespace detail {

// For each 8-bit input k, where k / 255 (the value its texel unpacks to) falls on each axis of a
// grading table of `size` cells, by the general lookup's arithmetic: the low cell's offset in the
// cells, and the weights of the low and high cells, each repeated in four lanes for the corner products.
struct GradingTaps {
    using Weights = std::array<float, 8>;  // low × 4, high × 4
    int size = 0;
    std::array<std::uint32_t, 256> offsetR{}, offsetG{}, offsetB{};
    alignas(16) std::array<Weights, 256> weightR{}, weightG{}, weightB{};
};

}  // namespace detail

/// Colour grading for the camera on the same object: each pixel's colour is looked up in a grading
/// table, blended over time from one lookup texture to the next.
///
/// A lookup texture is a strip of N slices of N × N texels (width N², height N, 2 <= N <= 64): for grid
/// indices r, g, b in 0..N-1, the texel at x = b·N + r, y = g holds the graded colour of the input
/// (r, g, b) / (N - 1). Grading samples the table trilinearly in float, keeps alpha and rounds to
/// nearest. With no lookup set yet the camera image passes through unchanged.
class GradingEffect : public MonoBehaviour {
    ENG_COMPONENT(GradingEffect, MonoBehaviour)
public:
    static constexpr int kMinSize = 2;
    static constexpr int kMaxSize = 64;

    /// Copies the lookup's pixels now and blends from the current grading (the live mixture while a
    /// blend runs) to it. The blend advances on unscaled time from the next frame on, weight = elapsed
    /// ÷ seconds, whether or not the camera draws; when it reaches 1 the lookup becomes the current
    /// grading and `onFinished` is called once in that frame. Seconds <= 0 or NaN finish in the first
    /// frame. A blend replaced by another never calls back. A lookup that is none or not N² × N logs
    /// one error naming its size and changes nothing.
    void BlendTo(Ref<Texture2D> lut, float seconds, std::function<void()> onFinished = {});

    bool isBlending() const { return _blending; }
    /// The blend weight of the running blend (0 when none).
    float blendWeight() const { return _blending ? static_cast<float>(Weight()) : 0.0f; }
    /// Whether a grading applies (a lookup was set).
    bool hasGrading() const { return _size > 0; }

    /// The graded colour of one input with the live grading (the input itself with none).
    Color Grade(const Color& input) const;
    /// Grade for count colours (in and out may be the same array), with the live table looked up once.
    void GradeRow(const Color* input, int count, Color* out) const;
    /// Grade for count 8-bit colours, each channel read as the sampler reads a texel (byte × 1/255).
    void GradeRow(const Color32* input, int count, Color* out) const;

protected:
    void Update() override;
    void OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination) override;

private:
    // A grading table: size³ float colours, index (g · size + b) · size + r as in the lookup strip.
    struct Table {
        int size = 0;
        std::vector<Color> cells;
        Color At(int r, int g, int b) const;
        Color Sample(const Color& input) const;
    };

    double Weight() const;
    // The table the effect grades with now: the current one, or the mixture of a running blend.
    const Table& Live() const;
    static Table Resampled(const Table& table, int size);
    static Table Identity(int size);
    const detail::GradingTaps& TapsFor(int size) const;

    Table _current;
    int _size = 0;  // _current.size, 0 before any lookup
    Table _from;
    Table _to;
    mutable Table _mixed;
    mutable double _mixedWeight = -1.0;
    // The byte lookup's taps, for the size of the table last graded.
    mutable detail::GradingTaps _taps;
    bool _blending = false;
    double _elapsed = 0.0;
    double _seconds = 0.0;
    int _callFrame = 0;
    std::function<void()> _onFinished;
    Ref<Material> _material;
};

}  // namespace eng
