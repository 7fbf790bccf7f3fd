#pragma once

#include <cstdint>

#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture2D.h"
#include "engine/render/raster/Framebuffer.h"

namespace eng {

/// ARGB32 (byte order r, g, b, a) is the one colour format.
enum class RenderTextureFormat { ARGB32 = 0 };

/// A texture cameras and blits draw into. It is a Texture2D as well, so materials, property blocks and
/// samplers take it like any texture; its pixels live in a framebuffer with an optional depth buffer.
///
/// A new target holds no pixels until Create() or its first use as a target or a texture. Release()
/// frees them (the object stays and is made again on the next use). Filtering is bilinear and wrapping
/// clamped by default.
class RenderTexture : public Texture2D {
    ENG_OBJECT(RenderTexture, Texture2D)
public:
    static constexpr int kMaxSize = 8192;

    RenderTexture() = default;
    ~RenderTexture() override;

    /// A new target; a width or height outside 1..8192 raises ArgumentError. `depth` is in bits: 0 and
    /// -1 mean no depth buffer.
    static Ref<RenderTexture> Create(int width, int height, int depth,
                                     RenderTextureFormat format = RenderTextureFormat::ARGB32);

    /// A free pooled target of that size, depth and format, or a new one; always created, with
    /// bilinear filtering and clamping restored. Sizes outside 1..8192 raise ArgumentError.
    static Ref<RenderTexture> GetTemporary(int width, int height, int depth = 0,
                                           RenderTextureFormat format = RenderTextureFormat::ARGB32);
    /// Gives a pooled target back. One that is not from the pool, or already given back, logs one
    /// warning and nothing happens. Targets left in the pool for 3 frames are destroyed at the end of
    /// the third frame.
    static void ReleaseTemporary(Ref<RenderTexture> target);
    /// Pooled targets in use and free, for tests and benchmarks.
    static int temporaryCount();

    /// The target ReadPixels reads from; none while the back buffer is active.
    static Ref<RenderTexture> active();
    /// Makes the target active (created on the way); none makes the back buffer active again.
    static void SetActive(Ref<RenderTexture> target);

    int width() const { return _width; }
    int height() const { return _height; }
    int depth() const { return _depth; }
    RenderTextureFormat format() const { return _format; }
    /// (1 / width, 1 / height).
    Vector2 texelSize() const;

    /// Stored only: the software renderer draws without them.
    int antiAliasing() const { return _antiAliasing; }
    void SetAntiAliasing(int samples) { _antiAliasing = samples; }
    int anisoLevel() const { return _anisoLevel; }
    void SetAnisoLevel(int level) { _anisoLevel = level; }
    bool useMipMap() const { return _useMipMap; }
    void SetUseMipMap(bool value) { _useMipMap = value; }

    /// Allocates the pixels (transparent black, depth farthest); true. Creating a created target
    /// keeps its pixels.
    bool Create();
    bool IsCreated() const { return _created; }
    /// Frees the pixels; the settings stay.
    void Release();
    /// Keeps the target created; its contents become unspecified (here they stay as they are).
    void DiscardContents() {}

    /// The pixels to draw into, created on first use.
    raster::Framebuffer& framebuffer();
    bool hasDepthBuffer() const { return _depth > 0; }

    /// Counts blits into this target, so the image-effect chain can tell whether an effect wrote it.
    std::uint64_t writeCount() const { return _writes; }
    void MarkWritten();

    /// The target whose framebuffer this is, or none (the back buffer, a scratch buffer).
    static RenderTexture* Owning(const raster::Framebuffer* buffer);

private:
    int _width = 0;
    int _height = 0;
    int _depth = 0;
    RenderTextureFormat _format = RenderTextureFormat::ARGB32;
    int _antiAliasing = 1;
    int _anisoLevel = 0;
    bool _useMipMap = false;
    bool _created = false;
    std::uint64_t _writes = 0;
    raster::Framebuffer _buffer;
};

}  // namespace eng
