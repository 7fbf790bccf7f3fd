#include "engine/render/Texture2D.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/math/Mathf.h"

namespace eng {

Ref<Texture2D> Texture2D::Create(int width, int height, TextureFormat format) {
    if (width < 1 || height < 1) throw ArgumentError("Texture2D: the size must be at least 1 x 1");
    auto* texture = Engine::current().CreateObject<Texture2D>();
    texture->Reinitialize(width, height, format);
    return Ref<Texture2D>(texture);
}

void Texture2D::Reinitialize(int width, int height, TextureFormat format) {
    if (width < 1 || height < 1) throw ArgumentError("Texture2D: the size must be at least 1 x 1");
    _width = width;
    _height = height;
    _format = format;
    _data.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                     static_cast<std::size_t>(bytesPerPixel()),
                 0);
    ++_version;
}

int Texture2D::Wrap(int coordinate, int size) const {
    switch (_wrapMode) {
        case TextureWrapMode::Clamp:
            return coordinate < 0 ? 0 : (coordinate >= size ? size - 1 : coordinate);
        case TextureWrapMode::Mirror: {
            const int period = 2 * size;
            int m = coordinate % period;
            if (m < 0) m += period;
            return m < size ? m : period - 1 - m;
        }
        case TextureWrapMode::MirrorOnce: {
            const int a = coordinate < 0 ? -coordinate - 1 : coordinate;
            return a >= size ? size - 1 : a;
        }
        case TextureWrapMode::Repeat:
            break;
    }
    int m = coordinate % size;
    if (m < 0) m += size;
    return m;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    if (_width == 0) return {};
    const std::size_t index = static_cast<std::size_t>(Wrap(y, _height)) * static_cast<std::size_t>(_width) +
                              static_cast<std::size_t>(Wrap(x, _width));
    if (_format == TextureFormat::Alpha8) return {255, 255, 255, _data[index]};
    const std::uint8_t* p = &_data[index * 4];
    return {p[0], p[1], p[2], p[3]};
}

Color Texture2D::GetPixel(int x, int y) const { return Color(GetPixel32(x, y)); }

void Texture2D::SetPixel(int x, int y, const Color& color) { SetPixel32(x, y, Color32(color)); }

void Texture2D::SetPixel32(int x, int y, const Color32& color) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    const std::size_t index =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x);
    ++_version;
    if (_format == TextureFormat::Alpha8) {
        _data[index] = color.a;
        return;
    }
    std::uint8_t* p = &_data[index * 4];
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

void Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
    if (pixels.size() != static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height)) {
        throw ArgumentError("Texture2D.SetPixels32: the array does not match the texture size");
    }
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            SetPixel32(x, y, pixels[static_cast<std::size_t>(y * _width + x)]);
        }
    }
}

std::vector<Color32> Texture2D::GetPixels32() const {
    std::vector<Color32> pixels;
    pixels.reserve(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height));
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) pixels.push_back(GetPixel32(x, y));
    }
    return pixels;
}

}  // namespace eng
