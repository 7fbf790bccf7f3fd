#include "engine/math/Gradient.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace eng {

namespace {

// Keys i and j with the blend fraction between them; i == j when one key decides alone.
struct Span {
    std::size_t i = 0, j = 0;
    float f = 0.0f;
};

// Precondition: keys is non-empty and sorted by time.
template <typename Key>
Span Locate(const std::vector<Key>& keys, float t, GradientMode mode) {
    const std::size_t last = keys.size() - 1;
    if (mode == GradientMode::Fixed) {
        const auto it = std::find_if(keys.begin(), keys.end(), [t](const Key& k) { return k.time >= t; });
        const std::size_t i = it == keys.end() ? last : static_cast<std::size_t>(it - keys.begin());
        return {i, i, 0.0f};
    }
    // Written as negations so that NaN takes the first key instead of reaching the search.
    if (!(t > keys.front().time)) return {0, 0, 0.0f};
    if (!(t < keys.back().time)) return {last, last, 0.0f};
    // The first key strictly after t: its time exceeds the previous one, so the interval is never empty.
    const auto it =
        std::upper_bound(keys.begin(), keys.end(), t, [](float time, const Key& k) { return time < k.time; });
    const auto j = static_cast<std::size_t>(it - keys.begin());
    const std::size_t i = j - 1;
    return {i, j, (t - keys[i].time) / (keys[j].time - keys[i].time)};
}

// NaN times sort last, which keeps the order strict-weak for any input.
template <typename Key>
void SortByTime(std::vector<Key>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const Key& x, const Key& y) {
        return x.time < y.time || (!std::isnan(x.time) && std::isnan(y.time));
    });
}

}  // namespace

Gradient::Gradient()
    : _colorKeys{{Color::white(), 0.0f}, {Color::white(), 1.0f}}, _alphaKeys{{1.0f, 0.0f}, {1.0f, 1.0f}} {}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    SetColorKeys(std::move(colorKeys));
    SetAlphaKeys(std::move(alphaKeys));
}

void Gradient::SetColorKeys(std::vector<GradientColorKey> keys) {
    SortByTime(keys);
    _colorKeys = std::move(keys);
}

void Gradient::SetAlphaKeys(std::vector<GradientAlphaKey> keys) {
    SortByTime(keys);
    _alphaKeys = std::move(keys);
}

Color Gradient::Evaluate(float time) const {
    Color result = Color::white();
    if (!_colorKeys.empty()) {
        const Span s = Locate(_colorKeys, time, _mode);
        const Color c = Color::LerpUnclamped(_colorKeys[s.i].color, _colorKeys[s.j].color, s.f);
        result.r = c.r;
        result.g = c.g;
        result.b = c.b;
    }
    if (!_alphaKeys.empty()) {
        const Span s = Locate(_alphaKeys, time, _mode);
        result.a = Mathf::LerpUnclamped(_alphaKeys[s.i].alpha, _alphaKeys[s.j].alpha, s.f);
    }
    return result;
}

}  // namespace eng
