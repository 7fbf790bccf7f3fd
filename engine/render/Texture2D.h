#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"

namespace eng {

enum class TextureFormat { RGBA32 = 4, Alpha8 = 1 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3 };

/// Pixels in memory: RGBA8 (4 bytes a pixel) or alpha-8 (1 byte), rows from the bottom up. Data only;
/// drawing belongs to the renderer.
class Texture2D : public Object {
    ENG_OBJECT(Texture2D, Object)
public:
    Texture2D() = default;

    /// A new texture filled with transparent black. A size below 1 is refused with ArgumentError.
    static Ref<Texture2D> Create(int width, int height, TextureFormat format = TextureFormat::RGBA32);

    int width() const { return _width; }
    int height() const { return _height; }
    TextureFormat format() const { return _format; }
    FilterMode filterMode() const { return _filterMode; }
    void SetFilterMode(FilterMode mode) { _filterMode = mode; }
    TextureWrapMode wrapMode() const { return _wrapMode; }
    void SetWrapMode(TextureWrapMode mode) { _wrapMode = mode; }
    /// Bumped by every pixel write, so users of the pixels can notice changes.
    std::uint64_t version() const { return _version; }

    /// Resizes (contents cleared). A size below 1 is refused with ArgumentError.
    void Reinitialize(int width, int height, TextureFormat format);

    /// Out-of-range coordinates follow the wrap mode. Alpha-8 textures read as white with that alpha.
    Color32 GetPixel32(int x, int y) const;
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);
    void SetPixel32(int x, int y, const Color32& color);
    /// Rows bottom-up, width × height entries; a wrong length raises ArgumentError.
    void SetPixels32(const std::vector<Color32>& pixels);
    std::vector<Color32> GetPixels32() const;

    /// Raw bytes, rows bottom-up (4 or 1 bytes a pixel).
    const std::vector<std::uint8_t>& rawData() const { return _data; }
    std::vector<std::uint8_t>& rawDataForWrite() {
        ++_version;
        return _data;
    }
    int bytesPerPixel() const { return static_cast<int>(_format); }

private:
    int Wrap(int coordinate, int size) const;

    int _width = 0;
    int _height = 0;
    TextureFormat _format = TextureFormat::RGBA32;
    FilterMode _filterMode = FilterMode::Bilinear;
    TextureWrapMode _wrapMode = TextureWrapMode::Repeat;
    std::vector<std::uint8_t> _data;
    std::uint64_t _version = 0;
};

}  // namespace eng
