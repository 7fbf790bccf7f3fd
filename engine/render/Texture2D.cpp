/*
 * Stores texture pixels as bytes and provides reading, writing, PNG import and export, and copying
 * from the active render target. Pixel access goes through Data(), which picks either the
 * texture's own vector or an attached framebuffer, so the other methods can index both alike.
 * Bytes lie row by row, one or four to a pixel depending on the format, so size, format and
 * storage have to change together. Pixel changes raise the version counter, which is how users of
 * the texture notice them.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/StaticState.h"
#include "engine/math/Mathf.h"
#include "engine/math/Numeric.h"
#include "engine/render/ActiveRenderTarget.h"
#include "engine/render/raster/Framebuffer.h"
#include "engine/render/raster/Png.h"

namespace eng {

namespace {

// Kept in static state, so the shared textures last for one run and are made again in the next.
struct DefaultTextures {
    Ref<Texture2D> white, black, gray, normal;
};

DefaultTextures& Defaults() {
    static StaticState<DefaultTextures> defaults;
    return defaults.get();
}

// The slot is taken by reference so that the first call fills it and later calls return the same
// texture.
Ref<Texture2D> DefaultTexture(Ref<Texture2D>& slot, const char* name, const Color32& color) {
    if (slot == nullptr) {
        slot = Texture2D::Create(4, 4);
        slot->SetName(name);
        slot->SetHideFlags(HideFlags::HideAndDontSave);
        // The 16 entries match the 4 x 4 size above; SetPixels32 throws on a different count.
        slot->SetPixels32(std::vector<Color32>(16, color));
    }
    return slot;
}

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// PNG stores integers with the highest byte first: 00 00 00 0D reads as 13. Each byte is widened
// before its shift, because it would otherwise promote to signed int, where a top byte of 0x80 or
// more does not fit after moving 24 bits.
std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

// The part of [start, start + length) whose pixels exist both in the source (0 .. sourceSize) and, moved
// by offset, in the destination (0 .. destinationSize). 64-bit so no input can overflow.
struct Span {
    std::int64_t begin, end;
};
// Takes source coordinates and returns them too; adding offset gives the destination coordinate.
// With start 0, length 10, source size 100, offset -3 and destination size 5, begin is 3 and end
// is min(10, 100, 8) = 8, so five pixels land on 0 .. 4.
Span Overlap(std::int64_t start, std::int64_t length, std::int64_t sourceSize, std::int64_t offset,
             std::int64_t destinationSize) {
    const std::int64_t begin = std::max({start, std::int64_t{0}, -offset});
    const std::int64_t end = std::min({start + length, sourceSize, destinationSize - offset});
    // Without an overlap end would lie below begin; raising it yields an empty span, so callers
    // can subtract without getting a negative count.
    return {begin, std::max(begin, end)};
}

}  // namespace

Ref<Texture2D> Texture2D::whiteTexture() {
    return DefaultTexture(Defaults().white, "WhiteTexture", Color32(255, 255, 255, 255));
}
Ref<Texture2D> Texture2D::blackTexture() {
    return DefaultTexture(Defaults().black, "BlackTexture", Color32(0, 0, 0, 255));
}
Ref<Texture2D> Texture2D::grayTexture() {
    return DefaultTexture(Defaults().gray, "GrayTexture", Color32(128, 128, 128, 255));
}
Ref<Texture2D> Texture2D::normalTexture() {
    return DefaultTexture(Defaults().normal, "NormalTexture", Color32(128, 128, 255, 255));
}

Ref<Texture2D> Texture2D::Create(int width, int height, TextureFormat format) {
    if (width < 1 || height < 1) throw ArgumentError("Texture2D: the size must be at least 1 x 1");
    auto* texture = Engine::current().CreateObject<Texture2D>();
    // A new texture has no framebuffer yet, so this fills its own storage with zero bytes.
    texture->Reinitialize(width, height, format);
    return Ref<Texture2D>(texture);
}

void Texture2D::Reinitialize(int width, int height, TextureFormat format) {
    // Checked before the first assignment, so a refused size leaves the texture as it was.
    if (width < 1 || height < 1) throw ArgumentError("Texture2D: the size must be at least 1 x 1");
    _width = width;
    _height = height;
    _format = format;
    if (_framebuffer != nullptr) {
        // The framebuffer's colour bytes come four to a pixel, so the requested format gives way
        // to ARGB32.
        _format = TextureFormat::ARGB32;
        _framebuffer->Resize(width, height, _framebuffer->hasDepth());
    } else {
        // bytesPerPixel() reads _format, so the format has to be set before this.
        _data.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                         static_cast<std::size_t>(bytesPerPixel()),
                     0);
    }
    ++_version;
}

// Which storage this refers to changes when a framebuffer is attached or detached, so fetch the
// reference again instead of keeping it.
std::vector<std::uint8_t>& Texture2D::Data() {
    return _framebuffer != nullptr ? _framebuffer->pixels() : _data;
}

const std::vector<std::uint8_t>& Texture2D::Data() const {
    return _framebuffer != nullptr ? _framebuffer->pixels() : _data;
}

void Texture2D::AttachFramebuffer(raster::Framebuffer* buffer) {
    _framebuffer = buffer;
    if (buffer != nullptr) {
        // The size is copied, and all index arithmetic relies on the copy matching the buffer.
        _width = buffer->width();
        _height = buffer->height();
        _format = TextureFormat::ARGB32;
    } else {
        _width = 0;
        _height = 0;
        // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
        std::vector<std::uint8_t>().swap(_data);
    }
    ++_version;
}

// Maps a coordinate to 0 .. size - 1. The size must be positive, because a remainder by zero is
// undefined.
int Texture2D::Wrap(int coordinate, int size) const {
    switch (_wrapMode) {
        case TextureWrapMode::Clamp:
            return coordinate < 0 ? 0 : (coordinate >= size ? size - 1 : coordinate);
        case TextureWrapMode::Mirror: {
            const int period = 2 * size;
            int m = coordinate % period;
            if (m < 0) m += period;
            // The second half of the period runs backwards, repeating the edge pixel. With size 4,
            // coordinate 5 gives 7 - 5 = 2, and -1 becomes 7 and then 0.
            return m < size ? m : period - 1 - m;
        }
        case TextureWrapMode::MirrorOnce: {
            // Reflects once about the lower edge, then clamps: with size 4, -1 gives 0, -3 gives
            // 2, and -6 gives 5, which is held at 3.
            const int a = coordinate < 0 ? -coordinate - 1 : coordinate;
            return a >= size ? size - 1 : a;
        }
        case TextureWrapMode::Repeat:
            break;
    }
    // The C++ remainder takes the sign of the dividend, so -1 % 4 is -1 and needs the size added
    // to become 3.
    int m = coordinate % size;
    if (m < 0) m += size;
    return m;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    // A texture without storage has no pixel to read, and its zero size must not reach the
    // remainder in Wrap.
    if (_width == 0) return {};
    const std::size_t index = static_cast<std::size_t>(Wrap(y, _height)) * static_cast<std::size_t>(_width) +
                              static_cast<std::size_t>(Wrap(x, _width));
    const std::vector<std::uint8_t>& data = Data();
    if (_format == TextureFormat::Alpha8) return {255, 255, 255, data[index]};
    const std::uint8_t* p = &data[index * 4];
    return {p[0], p[1], p[2], p[3]};
}

Color Texture2D::GetPixel(int x, int y) const { return Color(GetPixel32(x, y)); }

void Texture2D::SetPixel(int x, int y, const Color& color) { SetPixel32(x, y, Color32(color)); }

void Texture2D::SetPixel32(int x, int y, const Color32& color) {
    // Unlike reads, writes ignore the wrap mode: a pixel outside is dropped, and the version stays
    // the same because nothing changed.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    const std::size_t index =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x);
    ++_version;
    std::vector<std::uint8_t>& data = Data();
    if (_format == TextureFormat::Alpha8) {
        // Alpha-8 has room for one byte, so red, green and blue are discarded.
        data[index] = color.a;
        return;
    }
    std::uint8_t* p = &data[index * 4];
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
            // Going through SetPixel32 handles both formats. It also raises the version once per
            // pixel, so version differences say that something changed, not how many calls were
            // made.
            SetPixel32(x, y, pixels[static_cast<std::size_t>(y * _width + x)]);
        }
    }
}

// Uses the same row order as SetPixels32, so the result can be passed back to a texture of equal
// size.
std::vector<Color32> Texture2D::GetPixels32() const {
    std::vector<Color32> pixels;
    pixels.reserve(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height));
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) pixels.push_back(GetPixel32(x, y));
    }
    return pixels;
}

Vector2 Texture2D::texelSize() const {
    // Avoids dividing by zero on a texture that has no size yet or was emptied by detaching its
    // framebuffer.
    if (_width == 0 || _height == 0) return Vector2::zero();
    return {1.0f / static_cast<float>(_width), 1.0f / static_cast<float>(_height)};
}

void Texture2D::SetPixels(const std::vector<Color>& pixels) {
    if (pixels.size() != static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height)) {
        throw ArgumentError("Texture2D.SetPixels: the array does not match the texture size");
    }
    for (int y = 0; y < _height; ++y) {
        // Each colour is converted to 32 bits on the way, so GetPixels may return slightly
        // different values.
        for (int x = 0; x < _width; ++x) SetPixel(x, y, pixels[static_cast<std::size_t>(y * _width + x)]);
    }
}

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> pixels;
    pixels.reserve(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height));
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) pixels.push_back(GetPixel(x, y));
    }
    return pixels;
}

// Neither argument has an effect here.
void Texture2D::Apply(bool, bool) { ++_version; }

// Goes from cheap checks to costly ones: header, size, chunk lengths, then decoding. Members are
// assigned only after the last check, so each failure returns with the texture untouched.
bool Texture2D::LoadImage(std::span<const std::uint8_t> data) {
    // The signature and the IHDR chunk (length 13) that must follow it hold the size, which is checked
    // before the decoder allocates anything.
    if (data.size() < 24 || std::memcmp(data.data(), kPngSignature, sizeof kPngSignature) != 0 ||
        BigEndian32(data.data() + 8) != 13 || std::memcmp(data.data() + 12, "IHDR", 4) != 0) {
        Debug::LogWarning("Texture2D.LoadImage: the data is not a PNG image", this);
        return false;
    }
    // Width and height are the first two IHDR fields: 8 signature bytes, 4 of length and 4 of type
    // put them at offsets 16 and 20, hence the minimum of 24 bytes above.
    const std::uint32_t width = BigEndian32(data.data() + 16), height = BigEndian32(data.data() + 20);
    constexpr auto kMax = static_cast<std::uint32_t>(kMaxImageSize);
    if (width == 0 || height == 0 || width > kMax || height > kMax) {
        Debug::LogWarning("Texture2D.LoadImage: the image size " + std::to_string(width) + " x " +
                              std::to_string(height) + " is outside 1 x 1 .. 8192 x 8192",
                          this);
        return false;
    }
    // The decoder reserves room for a chunk's declared length before it finds the chunk short, so a
    // small file could make it allocate gigabytes: every chunk up to the end marker must fit.
    for (std::size_t at = sizeof kPngSignature; data.size() - at >= 8;) {
        const std::uint64_t length = BigEndian32(data.data() + at);
        if (std::memcmp(data.data() + at + 4, "IEND", 4) == 0) break;
        // A chunk takes 12 bytes besides its data: length, type and checksum, 4 each. The sum is
        // 64-bit, so a huge declared length cannot wrap round and pass.
        if (length + 12 > data.size() - at) {
            Debug::LogWarning("Texture2D.LoadImage: the PNG image is damaged: a chunk runs past its end",
                              this);
            return false;
        }
        // The check above keeps at within the data, so the subtraction in the loop condition
        // cannot underflow. A 13-byte IHDR moves it from 8 to 33.
        at += static_cast<std::size_t>(length) + 12;
    }
    // Decoding goes into a separate buffer so that a failure halfway cannot damage the current
    // pixels.
    raster::Framebuffer decoded;
    // The limits were applied to the header's size, so the decoded image has to agree with it.
    if (!raster::DecodePng(std::vector<std::uint8_t>(data.begin(), data.end()), decoded) ||
        decoded.width() != static_cast<int>(width) || decoded.height() != static_cast<int>(height)) {
        Debug::LogWarning("Texture2D.LoadImage: the PNG image is damaged", this);
        return false;
    }
    _width = decoded.width();
    _height = decoded.height();
    // The decoded pixels have four bytes each, so an alpha-8 texture cannot keep its format.
    if (_format != TextureFormat::ARGB32) _format = TextureFormat::RGBA32;
    // The attached buffer must take the new size as well, or its dimensions would not match the
    // bytes moved in next.
    if (_framebuffer != nullptr) _framebuffer->Resize(_width, _height, _framebuffer->hasDepth());
    Data() = std::move(decoded.pixels());
    ++_version;
    return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    raster::Framebuffer image(_width, _height, false);
    // The image needs four bytes a pixel, so alpha-8 is expanded pixel by pixel; the other formats
    // already have that layout and are copied whole.
    if (_format == TextureFormat::Alpha8) {
        for (int y = 0; y < _height; ++y) {
            for (int x = 0; x < _width; ++x) image.SetPixel(x, y, GetPixel32(x, y));
        }
    } else {
        image.pixels() = Data();
    }
    return raster::EncodePng(image);
}

void Texture2D::ReadPixels(const Rect& source, int destX, int destY) {
    const raster::Framebuffer* target = ActiveRenderTarget();
    if (target == nullptr) {
        Debug::LogError("Texture2D.ReadPixels: nothing is being drawn, so there are no pixels to read", this);
        return;
    }
    // Held in 64 bits so that x + w and y + h below cannot overflow. A negative width or height
    // counts as zero.
    const std::int64_t x = FloatToInt(source.x), y = FloatToInt(source.y);
    const std::int64_t w = std::max(0, FloatToInt(source.width)), h = std::max(0, FloatToInt(source.height));
    if (x < 0 || y < 0 || x + w > target->width() || y + h > target->height()) {
        Debug::LogError("Texture2D.ReadPixels: the rectangle reaches outside the render target (" +
                            std::to_string(target->width()) + " x " + std::to_string(target->height()) +
                            "), so nothing was read",
                        this);
        return;
    }
    // Distance from target to texture coordinates: reading from x 10 to destX 2 gives -8, so
    // target column 10 lands in column 2.
    const std::int64_t dx = std::int64_t{destX} - x, dy = std::int64_t{destY} - y;
    // The rectangle is known to lie inside the target by now, so only the texture's own edges can
    // shorten these spans.
    const Span columns = Overlap(x, w, target->width(), dx, _width);
    const Span rows = Overlap(y, h, target->height(), dy, _height);
    if (columns.end - columns.begin < w || rows.end - rows.begin < h) {
        Debug::LogWarning(
            "Texture2D.ReadPixels: part of the rectangle lands outside the texture and was not read", this);
    }
    const std::size_t count = static_cast<std::size_t>(columns.end - columns.begin);
    // Returns before the version is raised, since no pixel changes.
    if (count == 0 || rows.end == rows.begin) return;
    for (std::int64_t row = rows.begin; row < rows.end; ++row) {
        const std::uint8_t* from = target->pixels().data() + (static_cast<std::size_t>(row) *
                                                                  static_cast<std::size_t>(target->width()) +
                                                              static_cast<std::size_t>(columns.begin)) *
                                                                 4;
        // Overlap keeps row + dy and columns.begin + dx at zero or above, so the casts to unsigned
        // are exact.
        const std::size_t to = static_cast<std::size_t>(row + dy) * static_cast<std::size_t>(_width) +
                               static_cast<std::size_t>(columns.begin + dx);
        std::vector<std::uint8_t>& data = Data();
        if (_format == TextureFormat::Alpha8) {
            // Takes the fourth byte of each target pixel, its alpha.
            for (std::size_t i = 0; i < count; ++i) data[to + i] = from[i * 4 + 3];
        } else {
            std::memmove(data.data() + to * 4, from, count * 4);  // the texture may be the target
        }
    }
    // Raised once for the whole copy, as the bytes are written directly and not through
    // SetPixel32.
    ++_version;
}

}  // namespace eng
