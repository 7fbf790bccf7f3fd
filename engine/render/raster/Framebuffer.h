#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color32.h"

namespace eng::raster {

/// An RGBA8 colour buffer (straight alpha, gamma space) with an optional float depth buffer. Rows run
/// bottom-up: (0, 0) is the bottom-left pixel, as in screen coordinates.
class Framebuffer {
public:
    Framebuffer() = default;
    /// A size below 0 is treated as 0. Colour starts as transparent black, depth as 1 (farthest).
    Framebuffer(int width, int height, bool withDepth = false);

    void Resize(int width, int height, bool withDepth);

    int width() const { return _width; }
    int height() const { return _height; }
    bool hasDepth() const { return !_depth.empty(); }

    void Clear(const Color32& color);
    /// Clears the pixels of the rectangle that lie inside the buffer.
    void ClearRect(int x, int y, int width, int height, const Color32& color);
    void ClearDepth(float depth = 1.0f);
    void ClearDepthRect(int x, int y, int width, int height, float depth = 1.0f);

    /// Out-of-range reads give transparent black (depth 1); out-of-range writes are ignored.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color32& color);
    float GetDepth(int x, int y) const;
    void SetDepth(int x, int y, float depth);

    /// width × height × 4 bytes, rows bottom-up.
    const std::vector<std::uint8_t>& pixels() const { return _pixels; }
    std::vector<std::uint8_t>& pixels() { return _pixels; }
    /// width × height floats, or empty without a depth buffer.
    const std::vector<float>& depth() const { return _depth; }
    std::vector<float>& depth() { return _depth; }

private:
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < _width && y < _height; }

    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _pixels;
    std::vector<float> _depth;
};

}  // namespace eng::raster
