#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace eng {

namespace raster {
class Framebuffer;
}

/// ARGB32 keeps the same byte order as RGBA32 (r, g, b, a); only the name differs.
enum class TextureFormat { Alpha8 = 1, RGBA32 = 4, ARGB32 = 5 };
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

    /// Small shared textures, made on first use in each run: opaque white, opaque black, mid grey
    /// (128, 128, 128, 255) and a flat normal (128, 128, 255, 255). Shader defaults name them.
    static Ref<Texture2D> whiteTexture();
    static Ref<Texture2D> blackTexture();
    static Ref<Texture2D> grayTexture();
    static Ref<Texture2D> normalTexture();

    /// Largest width and height LoadImage accepts.
    static constexpr int kMaxImageSize = 8192;

    int width() const { return _width; }
    int height() const { return _height; }
    TextureFormat format() const { return _format; }
    /// (1 / width, 1 / height).
    Vector2 texelSize() const;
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
    /// As the 32-bit forms, in float colours (written values are clamped to 0..1 and quantised).
    void SetPixels(const std::vector<Color>& pixels);
    std::vector<Color> GetPixels() const;
    /// Pixels are used straight from memory, so there is nothing to upload; marks them changed.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);

    /// Replaces size and pixels with a decoded PNG (format RGBA32, or kept when ARGB32). Data that is
    /// not a PNG, a size over kMaxImageSize or a corrupt image returns false with one warning and
    /// leaves the texture unchanged.
    bool LoadImage(std::span<const std::uint8_t> data);
    /// The pixels as PNG bytes (top row first, as PNG stores it; alpha-8 as white with that alpha).
    std::vector<std::uint8_t> EncodeToPNG() const;
    /// Copies the pixels of `source` (pixels of the active render target, origin bottom-left; the
    /// fractions are dropped) to this texture with its bottom-left at (destX, destY). With no active
    /// target, or a rectangle reaching outside the target, an error is logged and nothing changes; the
    /// parts landing outside the texture are skipped with one warning.
    void ReadPixels(const Rect& source, int destX, int destY);

    /// Raw bytes, rows bottom-up (4 or 1 bytes a pixel).
    const std::vector<std::uint8_t>& rawData() const { return Data(); }
    std::vector<std::uint8_t>& rawDataForWrite() {
        ++_version;
        return Data();
    }
    int bytesPerPixel() const { return _format == TextureFormat::Alpha8 ? 1 : 4; }

protected:
    /// Render targets keep their pixels in a framebuffer the rasteriser draws into: from now on this
    /// texture reads and writes that buffer's colour bytes, with its size and format ARGB32 (null: its
    /// own storage again, emptied). Call again after the buffer is resized or freed.
    void AttachFramebuffer(raster::Framebuffer* buffer);
    /// Marks the pixels changed without touching them (drawing into the attached framebuffer).
    void MarkChanged() { ++_version; }

private:
    int Wrap(int coordinate, int size) const;
    std::vector<std::uint8_t>& Data();
    const std::vector<std::uint8_t>& Data() const;

    int _width = 0;
    int _height = 0;
    TextureFormat _format = TextureFormat::RGBA32;
    FilterMode _filterMode = FilterMode::Bilinear;
    TextureWrapMode _wrapMode = TextureWrapMode::Repeat;
    std::vector<std::uint8_t> _data;
    raster::Framebuffer* _framebuffer = nullptr;  // not owned: the render target that derives from this
    std::uint64_t _version = 0;
};

}  // namespace eng
