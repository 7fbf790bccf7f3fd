/*
 * Stores an image as row-major pixels of four bytes, with an optional depth value for each. Resize
 * sets up both buffers, and an empty depth buffer is what marks a target without depth, so depth
 * access goes by that and not by a flag. Rectangle clears clip to the image, while single-pixel
 * access outside it reads a default and writes nothing.
 */
#include "engine/render/raster/Framebuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace eng::raster {

Framebuffer::Framebuffer(int width, int height, bool withDepth) { Resize(width, height, withDepth); }

void Framebuffer::Resize(int width, int height, bool withDepth) {
    _width = std::max(width, 0);
    _height = std::max(height, 0);
    const std::size_t count = static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height);
    // Old contents are overwritten too, so even a resize to the same size leaves each colour byte
    // at 0.
    _pixels.assign(count * 4, 0);
    if (withDepth) {
        _depth.assign(count, 1.0f);
    } else {
        _depth.clear();
        // Clearing alone would keep the capacity; this asks for the memory back.
        _depth.shrink_to_fit();
    }
}

void Framebuffer::Clear(const Color32& color) { ClearRect(0, 0, _width, _height, color); }

void Framebuffer::ClearRect(int x, int y, int width, int height, const Color32& color) {
    // With x = -2 and width = 5, x0 is 0 and x1 is 3, so three columns remain.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, _width), y1 = std::min(y + height, _height);
    // Leaving here keeps a negative x1 - x0 from turning into a huge size_t below.
    if (x0 >= x1 || y0 >= y1) return;
    // Fill the first row, then copy it to the others.
    const std::size_t rowBytes = static_cast<std::size_t>(x1 - x0) * 4;
    std::uint8_t* first = _pixels.data() + (static_cast<std::size_t>(y0) * _width + x0) * 4;
    const std::uint8_t bytes[4] = {color.r, color.g, color.b, color.a};
    for (std::size_t i = 0; i < rowBytes; i += 4) std::memcpy(first + i, bytes, 4);
    for (int py = y0 + 1; py < y1; ++py) {
        std::memcpy(_pixels.data() + (static_cast<std::size_t>(py) * _width + x0) * 4, first, rowBytes);
    }
}

// Without a depth buffer the range is empty and nothing is written.
void Framebuffer::ClearDepth(float depth) { std::fill(_depth.begin(), _depth.end(), depth); }

void Framebuffer::ClearDepthRect(int x, int y, int width, int height, float depth) {
    if (_depth.empty()) return;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, _width), y1 = std::min(y + height, _height);
    if (x0 >= x1 || y0 >= y1) return;
    // The first row value by value, the others copied from it.
    float* first = _depth.data() + static_cast<std::size_t>(y0) * _width + x0;
    std::fill(first, first + (x1 - x0), depth);
    for (int py = y0 + 1; py < y1; ++py)
        std::copy(first, first + (x1 - x0), _depth.data() + static_cast<std::size_t>(py) * _width + x0);
}

Color32 Framebuffer::GetPixel(int x, int y) const {
    if (!Contains(x, y)) return {};
    const std::uint8_t* p = _pixels.data() + (static_cast<std::size_t>(y) * _width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Framebuffer::SetPixel(int x, int y, const Color32& color) {
    if (!Contains(x, y)) return;
    std::uint8_t* p = _pixels.data() + (static_cast<std::size_t>(y) * _width + x) * 4;
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

float Framebuffer::GetDepth(int x, int y) const {
    // The same value Resize fills in, so a target without depth reads like one freshly sized.
    if (_depth.empty() || !Contains(x, y)) return 1.0f;
    return _depth[static_cast<std::size_t>(y) * _width + x];
}

void Framebuffer::SetDepth(int x, int y, float depth) {
    if (_depth.empty() || !Contains(x, y)) return;
    _depth[static_cast<std::size_t>(y) * _width + x] = depth;
}

}  // namespace eng::raster
