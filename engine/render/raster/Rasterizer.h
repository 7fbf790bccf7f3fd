#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/math/Color.h"
#include "engine/math/RectInt.h"
#include "engine/render/raster/Framebuffer.h"
#include "engine/render/raster/Sampler.h"

namespace eng::raster {

enum class BlendMode { Opaque, Alpha, Additive, Multiply, Premultiplied };

/// A vertex in screen space: x, y in pixels (origin bottom-left), z the depth (0 near .. 1 far), w the
/// clip-space w used for perspective-correct interpolation (1 for flat 2D drawing; w <= 0 is behind the
/// eye, see DrawTriangle).
struct Vertex {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
    float u = 0.0f, v = 0.0f;
    Color color = Color::white();
};

/// Maps a clip-space vertex (x, y, z, w as produced by a projection matrix, -1..1 after the divide) to
/// screen space inside the viewport: x, y to pixels, z from -1..1 to 0..1, w kept.
inline Vertex ClipToScreen(const Vertex& clip, const RectInt& viewport) {
    // Inline: drawers call it once per vertex.
    Vertex out = clip;
    const float inv = 1.0f / clip.w;
    out.x =
        static_cast<float>(viewport.x) + (clip.x * inv * 0.5f + 0.5f) * static_cast<float>(viewport.width);
    out.y =
        static_cast<float>(viewport.y) + (clip.y * inv * 0.5f + 0.5f) * static_cast<float>(viewport.height);
    out.z = clip.z * inv * 0.5f + 0.5f;
    return out;
}

/// What the fragment callback receives: interpolated attributes at the pixel centre.
struct Fragment {
    int x = 0, y = 0;
    float u = 0.0f, v = 0.0f;
    float depth = 0.0f;
    Color color;
};

/// Returns the straight-alpha source colour that is then blended.
using FragmentFunction = std::function<Color(const Fragment&)>;

/// A run of pixels x0 .. x0 + count - 1 on row y of a rectangle, for programs that shade a row at a
/// time. u[i] and v[i] are pixel i's texture coordinates in fixed point (see ToFixedUv): exactly
/// ToFixedUv(f.u) and ToFixedUv(f.v) of the Fragment f a per-pixel function would get, whose u is
/// u[i] / kUvOne as a float. Colour and depth are the rectangle's (flat).
struct Span {
    int x0 = 0, y = 0, count = 0;
    const std::int64_t* u = nullptr;
    const std::int64_t* v = nullptr;
    float depth = 0.0f;
    Color color;
    /// Not 0: a key (see SampleFixedRow) shared by the spans of this draw whose u[] are the same.
    std::uint64_t columns = 0;
    /// Not 0: a key shared by the spans of one draw alone (given to byte programs).
    std::uint64_t draw = 0;
};

/// Writes the straight-alpha colour of every pixel of the span to out[0 .. count - 1]. It must give
/// the colours the draw's per-pixel function gives and have no other effect, since pixels may be
/// shaded before the depth test.
using SpanFunction = std::function<void(const Span&, Color* out)>;

/// Writes the span's pixels as bytes straight into out (the destination row at span.x0, RGBA); used
/// for opaque rectangles without depth whose u follows x alone and v follows y alone (blits), in place
/// of `span` and the packing after it.
using ByteSpanFunction = std::function<void(const Span&, std::uint8_t* out)>;

struct DrawState {
    BlendMode blend = BlendMode::Alpha;
    /// Sampled and multiplied by the vertex colour; null draws the vertex colour alone.
    const ImageView* texture = nullptr;
    /// Replaces the fixed texture × colour stage when set.
    FragmentFunction fragment;
    /// With `fragment`: the same program a row at a time, used where a rectangle is filled span by span.
    SpanFunction span;
    /// With `span`: optional, see ByteSpanFunction.
    ByteSpanFunction bytes;
    /// Depth test passes when the fragment's depth is <= the stored one. Both need a depth buffer.
    bool depthTest = false;
    bool depthWrite = false;
};

/// Blends a straight-alpha source over a destination in float and rounds to nearest.
Color32 Blend(BlendMode mode, const Color& source, const Color32& destination);

/// Draws triangles into a framebuffer. Positions snap to 28.4 fixed point; a pixel is covered when
/// its centre (+0.5) is inside, with the top-left rule on edges, so triangles sharing an edge cover
/// each pixel exactly once. Both windings draw.
///
/// Interpolation: where a triangle's three w are equal its attributes are affine in screen space and
/// UVs are interpolated exactly, as the rational plane through the vertices' fixed-point UVs (see
/// ToFixedUv) rounded down; colour and depth that are equal at all vertices are used as given. This makes
/// the result independent of how an area is split into triangles, which lets DrawQuad fill screen-aligned
/// rectangles span by span with the same pixels. Other triangles interpolate perspective-correctly in float.
class Rasterizer {
public:
    /// Work counters since construction or ResetStats(), for tests and benchmarks.
    struct Stats {
        /// Triangles set up for edge-function scanning (after near clipping).
        std::uint64_t triangles = 0;
        /// Quads drawn by the rectangle span path instead of as two triangles.
        std::uint64_t spanQuads = 0;
    };

    explicit Rasterizer(Framebuffer& target);

    Framebuffer& target() { return *_target; }
    /// Limits drawing to the rectangle (intersected with the framebuffer).
    void SetScissor(const RectInt& rect);
    void ResetScissor();
    RectInt scissor() const { return _scissor; }

    /// A triangle with any w <= 0 (a vertex behind the eye) is clipped against the near plane
    /// (screen z >= 0) and drawn as the remaining polygon; vertices must then come from ClipToScreen
    /// with w != 0 and finite coordinates, otherwise nothing is drawn.
    void DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const DrawState& state);
    /// Triangles from a vertex list, three indices each (a trailing partial triangle is ignored).
    void DrawIndexed(const Vertex* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                     std::size_t indexCount, const DrawState& state);
    /// A quad from four corners in order (two triangles: 0-1-2 and 0-2-3). A screen-aligned rectangle
    /// with equal w, colour and depth at its corners and affine UVs is filled span by span; the pixels
    /// are those of the two triangles.
    void DrawQuad(const Vertex& v0, const Vertex& v1, const Vertex& v2, const Vertex& v3,
                  const DrawState& state);
    /// DrawQuad's rectangle path alone: draws the quad and returns true where it applies, otherwise
    /// draws nothing and returns false.
    bool DrawQuadAsRect(const Vertex& v0, const Vertex& v1, const Vertex& v2, const Vertex& v3,
                        const DrawState& state);
    /// The triangles (p, q, r) and (q, p, s), sharing the edge p-q (as tile chunks lay out a cell),
    /// through the rectangle path: draws them and returns true where it applies, otherwise draws
    /// nothing and returns false. Unlike DrawQuadAsRect it also takes point-sampled textured cells whose
    /// corner colours differ (without depth or a fragment function), with each triangle's colours.
    bool DrawPairAsRect(const Vertex& p, const Vertex& q, const Vertex& r, const Vertex& s,
                        const DrawState& state);

    const Stats& stats() const { return _stats; }
    void ResetStats() { _stats = {}; }

private:
    RectInt Clip() const;
    void DrawFront(const Vertex& a, const Vertex& b, const Vertex& c, const DrawState& state);
    /// `order`, when given, names the corners of the two triangles the rectangle stands for (both
    /// split along corners 0-2); with it, corner colours may differ where the lit path applies.
    bool DrawRect(const Vertex* corners, const DrawState& state, const std::uint8_t (*order)[3] = nullptr);

    Framebuffer* _target;
    RectInt _scissor;
    Stats _stats;
};

}  // namespace eng::raster
