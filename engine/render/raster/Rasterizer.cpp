#include "engine/render/raster/Rasterizer.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Numeric.h"

namespace eng::raster {

namespace {

constexpr int kSubBits = 4;
constexpr int kSub = 1 << kSubBits;
constexpr float kMaxCoordinate = 1048576.0f;

std::int64_t ToFixed(float value) {
    return FloatToInt64(std::floor(value * static_cast<float>(kSub) + 0.5f));
}

// Floor division for a positive divisor.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

std::uint8_t Quantise(float value) {
    // min/max compile to branch-free instructions; NaN stays NaN and FloatToInt makes it 0.
    const float clamped = std::min(std::max(value, 0.0f), 1.0f);
    return static_cast<std::uint8_t>(FloatToInt(clamped * 255.0f + 0.5f));
}

Color ToFloat(const Color32& c) {
    return {detail::kUnit.values[c.r], detail::kUnit.values[c.g], detail::kUnit.values[c.b],
            detail::kUnit.values[c.a]};
}

// An edge a -> b as an integer function of the sample point, with the top-left bias folded in.
struct Edge {
    std::int64_t stepX = 0, stepY = 0, origin = 0;  // value = origin + stepX * px + stepY * py
    std::int64_t bias = 0;                          // 0 on top/left edges, -1 elsewhere
};

// For counter-clockwise triangles (y up) the interior is where (b - a) x (p - a) > 0.
Edge MakeEdge(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by) {
    const std::int64_t dx = bx - ax, dy = by - ay;
    Edge e;
    // E(p) = dx * (py - ay) - dy * (px - ax), with p at pixel centres 16 * i + 8.
    e.stepX = -dy * kSub;
    e.stepY = dx * kSub;
    e.origin = dx * (kSub / 2 - ay) - dy * (kSub / 2 - ax);
    // Left edges run downward; top edges run horizontally leftward.
    const bool topLeft = dy < 0 || (dy == 0 && dx < 0);
    e.bias = topLeft ? 0 : -1;
    return e;
}

inline Color32 BlendPixel(BlendMode mode, const Color& s, const Color32& destination) {
    if (mode == BlendMode::Opaque) return {Quantise(s.r), Quantise(s.g), Quantise(s.b), Quantise(s.a)};
    const Color d = ToFloat(destination);
    Color o;
    switch (mode) {
        case BlendMode::Alpha: {
            const float k = 1.0f - s.a;
            o = {s.r * s.a + d.r * k, s.g * s.a + d.g * k, s.b * s.a + d.b * k, s.a + d.a * k};
            break;
        }
        case BlendMode::Additive:
            o = {d.r + s.r * s.a, d.g + s.g * s.a, d.b + s.b * s.a, d.a + s.a};
            break;
        case BlendMode::Multiply:
            o = {s.r * d.r, s.g * d.g, s.b * d.b, s.a * d.a};
            break;
        case BlendMode::Premultiplied: {
            const float k = 1.0f - s.a;
            o = {s.r + d.r * k, s.g + d.g * k, s.b + d.b * k, s.a + d.a * k};
            break;
        }
        case BlendMode::Opaque:
            o = s;
            break;
    }
    return {Quantise(o.r), Quantise(o.g), Quantise(o.b), Quantise(o.a)};
}

template <BlendMode Mode, typename Shade>
void Scan(Framebuffer& fb, const RectInt& clip, const Vertex* v[3], const std::int64_t fx[3],
          const std::int64_t fy[3], const DrawState& state, Shade&& shade) {
    const std::int64_t minX = std::min({fx[0], fx[1], fx[2]}), maxX = std::max({fx[0], fx[1], fx[2]});
    const std::int64_t minY = std::min({fy[0], fy[1], fy[2]}), maxY = std::max({fy[0], fy[1], fy[2]});
    // Pixels whose centres lie inside the box.
    std::int64_t x0 = FloorDiv(minX - kSub / 2 + kSub - 1, kSub), x1 = FloorDiv(maxX - kSub / 2, kSub);
    std::int64_t y0 = FloorDiv(minY - kSub / 2 + kSub - 1, kSub), y1 = FloorDiv(maxY - kSub / 2, kSub);
    x0 = std::max<std::int64_t>(x0, clip.x);
    y0 = std::max<std::int64_t>(y0, clip.y);
    x1 = std::min<std::int64_t>(x1, static_cast<std::int64_t>(clip.x) + clip.width - 1);
    y1 = std::min<std::int64_t>(y1, static_cast<std::int64_t>(clip.y) + clip.height - 1);
    if (x0 > x1 || y0 > y1) return;

    // Edge i is opposite vertex i, so its value is vertex i's barycentric weight times the area.
    const Edge e0 = MakeEdge(fx[1], fy[1], fx[2], fy[2]);
    const Edge e1 = MakeEdge(fx[2], fy[2], fx[0], fy[0]);
    const Edge e2 = MakeEdge(fx[0], fy[0], fx[1], fy[1]);
    const std::int64_t area = (fx[1] - fx[0]) * (fy[2] - fy[0]) - (fy[1] - fy[0]) * (fx[2] - fx[0]);
    const float invArea = 1.0f / static_cast<float>(area);

    const float iw[3] = {1.0f / v[0]->w, 1.0f / v[1]->w, 1.0f / v[2]->w};
    // Local copies: the byte stores below may alias anything, which would force reloads through pointers.
    const Vertex a = *v[0], b = *v[1], c = *v[2];
    const float z0 = a.z, z1 = b.z, z2 = c.z;
    const bool depthTest = state.depthTest && fb.hasDepth();
    const bool depthWrite = state.depthWrite && fb.hasDepth();
    const int width = fb.width();
    std::uint8_t* pixels = fb.pixels().data();
    float* depth = fb.hasDepth() ? fb.depth().data() : nullptr;

    for (std::int64_t py = y0; py <= y1; ++py) {
        std::int64_t w0 = e0.origin + e0.stepX * x0 + e0.stepY * py;
        std::int64_t w1 = e1.origin + e1.stepX * x0 + e1.stepY * py;
        std::int64_t w2 = e2.origin + e2.stepX * x0 + e2.stepY * py;
        for (std::int64_t px = x0; px <= x1; ++px, w0 += e0.stepX, w1 += e1.stepX, w2 += e2.stepX) {
            if ((w0 + e0.bias) < 0 || (w1 + e1.bias) < 0 || (w2 + e2.bias) < 0) continue;
            const float l0 = static_cast<float>(w0) * invArea;
            const float l1 = static_cast<float>(w1) * invArea;
            const float l2 = static_cast<float>(w2) * invArea;
            const std::size_t index =
                static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px);
            // Depth after the divide is affine in screen space.
            const float z = l0 * z0 + l1 * z1 + l2 * z2;
            if (depthTest && z > depth[index]) continue;
            // Perspective-correct weights: interpolate attribute / w and 1 / w, then divide.
            const float p0 = l0 * iw[0], p1 = l1 * iw[1], p2 = l2 * iw[2];
            const float norm = 1.0f / (p0 + p1 + p2);
            const float q0 = p0 * norm, q1 = p1 * norm, q2 = p2 * norm;
            Fragment f;
            f.x = static_cast<int>(px);
            f.y = static_cast<int>(py);
            f.depth = z;
            f.u = q0 * a.u + q1 * b.u + q2 * c.u;
            f.v = q0 * a.v + q1 * b.v + q2 * c.v;
            f.color = {q0 * a.color.r + q1 * b.color.r + q2 * c.color.r,
                       q0 * a.color.g + q1 * b.color.g + q2 * c.color.g,
                       q0 * a.color.b + q1 * b.color.b + q2 * c.color.b,
                       q0 * a.color.a + q1 * b.color.a + q2 * c.color.a};
            const Color source = shade(f);
            std::uint8_t* p = pixels + index * 4;
            const Color32 out = BlendPixel(Mode, source, Color32(p[0], p[1], p[2], p[3]));
            p[0] = out.r;
            p[1] = out.g;
            p[2] = out.b;
            p[3] = out.a;
            if (depthWrite) depth[index] = z;
        }
    }
}

template <typename Shade>
void ScanBlended(Framebuffer& fb, const RectInt& clip, const Vertex* v[3], const std::int64_t fx[3],
                 const std::int64_t fy[3], const DrawState& state, Shade&& shade) {
    switch (state.blend) {
        case BlendMode::Opaque:
            return Scan<BlendMode::Opaque>(fb, clip, v, fx, fy, state, shade);
        case BlendMode::Alpha:
            return Scan<BlendMode::Alpha>(fb, clip, v, fx, fy, state, shade);
        case BlendMode::Additive:
            return Scan<BlendMode::Additive>(fb, clip, v, fx, fy, state, shade);
        case BlendMode::Multiply:
            return Scan<BlendMode::Multiply>(fb, clip, v, fx, fy, state, shade);
        case BlendMode::Premultiplied:
            return Scan<BlendMode::Premultiplied>(fb, clip, v, fx, fy, state, shade);
    }
}

}  // namespace

Vertex ClipToScreen(const Vertex& clip, const RectInt& viewport) {
    Vertex out = clip;
    const float inv = 1.0f / clip.w;
    out.x =
        static_cast<float>(viewport.x) + (clip.x * inv * 0.5f + 0.5f) * static_cast<float>(viewport.width);
    out.y =
        static_cast<float>(viewport.y) + (clip.y * inv * 0.5f + 0.5f) * static_cast<float>(viewport.height);
    out.z = clip.z * inv * 0.5f + 0.5f;
    return out;
}

Color32 Blend(BlendMode mode, const Color& source, const Color32& destination) {
    return BlendPixel(mode, source, destination);
}

Rasterizer::Rasterizer(Framebuffer& target) : _target(&target) { ResetScissor(); }

void Rasterizer::SetScissor(const RectInt& rect) {
    const int x0 = std::max(rect.xMin(), 0), y0 = std::max(rect.yMin(), 0);
    const int x1 = std::min(rect.xMax(), _target->width()), y1 = std::min(rect.yMax(), _target->height());
    _scissor = RectInt(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
}

void Rasterizer::ResetScissor() { _scissor = RectInt(0, 0, _target->width(), _target->height()); }

void Rasterizer::DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const DrawState& state) {
    // Keep the scissor inside the framebuffer even if the buffer was resized since it was set.
    const RectInt clip(_scissor.x, _scissor.y, std::min(_scissor.width, _target->width() - _scissor.x),
                       std::min(_scissor.height, _target->height() - _scissor.y));
    if (clip.width <= 0 || clip.height <= 0) return;
    if (!(a.w > 0.0f && b.w > 0.0f && c.w > 0.0f)) return;
    const Vertex* v[3] = {&a, &b, &c};
    std::int64_t fx[3], fy[3];
    for (int i = 0; i < 3; ++i) {
        // Beyond this range the fixed-point products could overflow; such triangles are not clipped.
        if (!(std::fabs(v[i]->x) <= kMaxCoordinate && std::fabs(v[i]->y) <= kMaxCoordinate)) return;
        fx[i] = ToFixed(v[i]->x);
        fy[i] = ToFixed(v[i]->y);
    }
    std::int64_t area = (fx[1] - fx[0]) * (fy[2] - fy[0]) - (fy[1] - fy[0]) * (fx[2] - fx[0]);
    if (area == 0) return;
    if (area < 0) {
        // No face culling: a clockwise triangle is drawn as its counter-clockwise twin.
        std::swap(v[1], v[2]);
        std::swap(fx[1], fx[2]);
        std::swap(fy[1], fy[2]);
    }
    Framebuffer& fb = *_target;
    if (state.fragment) {
        ScanBlended(fb, clip, v, fx, fy, state, [&](const Fragment& f) { return state.fragment(f); });
    } else if (state.texture != nullptr && !state.texture->empty()) {
        const ImageView image = *state.texture;
        ScanBlended(fb, clip, v, fx, fy, state, [image](const Fragment& f) {
            const Color t = Sample(image, f.u, f.v);
            return Color(t.r * f.color.r, t.g * f.color.g, t.b * f.color.b, t.a * f.color.a);
        });
    } else {
        ScanBlended(fb, clip, v, fx, fy, state, [](const Fragment& f) { return f.color; });
    }
}

void Rasterizer::DrawIndexed(const Vertex* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                             std::size_t indexCount, const DrawState& state) {
    for (std::size_t i = 0; i + 2 < indexCount; i += 3) {
        const std::size_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        DrawTriangle(vertices[a], vertices[b], vertices[c], state);
    }
}

void Rasterizer::DrawQuad(const Vertex& v0, const Vertex& v1, const Vertex& v2, const Vertex& v3,
                          const DrawState& state) {
    DrawTriangle(v0, v1, v2, state);
    DrawTriangle(v0, v2, v3, state);
}

}  // namespace eng::raster
