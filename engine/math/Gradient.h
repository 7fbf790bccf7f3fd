#pragma once

// Colour gradient over time 0..1: colour keys and alpha keys, evaluated separately and combined.

#include <vector>

#include "engine/math/Color.h"

namespace eng {

struct GradientColorKey {
    Color color;
    float time = 0.0f;

    constexpr GradientColorKey() = default;
    constexpr GradientColorKey(const Color& color_, float time_) : color(color_), time(time_) {}
};

struct GradientAlphaKey {
    float alpha = 0.0f;
    float time = 0.0f;

    constexpr GradientAlphaKey() = default;
    constexpr GradientAlphaKey(float alpha_, float time_) : alpha(alpha_), time(time_) {}
};

enum class GradientMode {
    Blend,  // linear between neighbouring keys
    Fixed,  // steps: the first key at or after t
};

class Gradient {
public:
    // White at 0 and 1, alpha 1 at 0 and 1.
    Gradient();

    // Keys are sorted by time (stable, so equal times keep their order). There is no limit on the
    // number of keys. An empty list evaluates to white (colour) or 1 (alpha).
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& colorKeys() const { return _colorKeys; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return _alphaKeys; }
    void SetColorKeys(std::vector<GradientColorKey> keys);
    void SetAlphaKeys(std::vector<GradientAlphaKey> keys);

    GradientMode mode() const { return _mode; }
    void SetMode(GradientMode mode) { _mode = mode; }

    // Colour from the colour keys, alpha from the alpha keys. Outside the key range the end keys hold.
    Color Evaluate(float time) const;

private:
    std::vector<GradientColorKey> _colorKeys;
    std::vector<GradientAlphaKey> _alphaKeys;
    GradientMode _mode = GradientMode::Blend;
};

}  // namespace eng
