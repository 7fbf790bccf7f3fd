#include "engine/render/raster/Rasterizer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/raster/ScanPipeline.h"

namespace eng::raster {

namespace {

using namespace detail;

// The clip plane that keeps w positive when a projection's near plane does not.
constexpr float kMinW = 1e-6f;

// ---- Triangles -------------------------------------------------------------------------------------

// The run of pixels a triangle covers on each row, as offsets [first, last] from the box's left
// column. Each edge bounds the run from one side where it crosses the row; the crossing is a rational
// function of the row, tracked exactly, so the runs hold the same pixels as testing every edge at every
// pixel would.
class RowSpans {
public:
    RowSpans(const Edge (&edges)[3], std::int64_t x0, std::int64_t y0, std::int64_t width) : _width(width) {
        for (const Edge& e : edges) {
            // Pixel x0 + k is inside when a + stepX * k >= 0.
            const std::int64_t a = e.At(x0, y0) + e.bias;
            if (e.stepX > 0) {
                // k >= ceil(-a / stepX)
                _lower[_lowers++] = {FloorDivide(-a + e.stepX - 1, e.stepX), FloorDivide(-e.stepY, e.stepX),
                                     e.stepX};
            } else if (e.stepX < 0) {
                // k <= floor(a / -stepX)
                _upper[_uppers++] = {FloorDivide(a, -e.stepX), FloorDivide(e.stepY, -e.stepX), -e.stepX};
            } else {
                _level[_levels] = a;
                _levelStep[_levels++] = e.stepY;
            }
        }
    }

    // Empty when first > last.
    void Current(std::int64_t& first, std::int64_t& last) const {
        first = 0;
        last = _width;
        for (int i = 0; i < _lowers; ++i) first = std::max(first, Value(_lower[i].at));
        for (int i = 0; i < _uppers; ++i) last = std::min(last, Value(_upper[i].at));
        for (int i = 0; i < _levels; ++i) {
            if (_level[i] < 0) last = -1;
        }
    }

    void NextRow() {
        for (int i = 0; i < _lowers; ++i) Advance(_lower[i].at, _lower[i].step, _lower[i].divisor);
        for (int i = 0; i < _uppers; ++i) Advance(_upper[i].at, _upper[i].step, _upper[i].divisor);
        for (int i = 0; i < _levels; ++i) _level[i] += _levelStep[i];
    }

private:
    struct Bound {
        Dda at, step;
        std::int64_t divisor;
    };
    Bound _lower[3], _upper[3];
    std::int64_t _level[3], _levelStep[3];
    int _lowers = 0, _uppers = 0, _levels = 0;
    std::int64_t _width;
};

// Moves a plane reading by `count` pixels along x (either way).
void Walk(Dda& at, const Dda& step, std::int64_t count, std::int64_t area) {
    for (; count > 0; --count) Advance(at, step, area);
    for (; count < 0; ++count) {
        at.r -= step.r;
        const bool borrow = at.r < 0;
        at.r += borrow ? area : 0;
        at.q -= step.q + static_cast<std::uint64_t>(borrow);
    }
}

// Pixels whose centres lie inside the triangle's bounding box and the clip; false when there are none.
struct PixelBox {
    std::int64_t x0, x1, y0, y1;
};

bool MakeBox(const Setup& s, const RectInt& clip, PixelBox& box) {
    const std::int64_t minX = std::min({s.fx[0], s.fx[1], s.fx[2]});
    const std::int64_t maxX = std::max({s.fx[0], s.fx[1], s.fx[2]});
    const std::int64_t minY = std::min({s.fy[0], s.fy[1], s.fy[2]});
    const std::int64_t maxY = std::max({s.fy[0], s.fy[1], s.fy[2]});
    box.x0 = std::max<std::int64_t>(FloorDiv(minX - kSub / 2 + kSub - 1, kSub), clip.x);
    box.y0 = std::max<std::int64_t>(FloorDiv(minY - kSub / 2 + kSub - 1, kSub), clip.y);
    box.x1 = std::min<std::int64_t>(FloorDiv(maxX - kSub / 2, kSub),
                                    static_cast<std::int64_t>(clip.x) + clip.width - 1);
    box.y1 = std::min<std::int64_t>(FloorDiv(maxY - kSub / 2, kSub),
                                    static_cast<std::int64_t>(clip.y) + clip.height - 1);
    return box.x0 <= box.x1 && box.y0 <= box.y1;
}

// Depth, colour and (for perspective) UV of a triangle at a pixel, from its edge values. Local copies
// of the vertices: the byte stores of the pixel loop may alias anything, which would force reloads.
template <bool Affine>
class Varyings {
public:
    explicit Varyings(const Setup& s)
        : _a(*s.v[0]),
          _b(*s.v[1]),
          _c(*s.v[2]),
          _invArea(1.0f / static_cast<float>(s.area)),
          _iw{1.0f / _a.w, 1.0f / _b.w, 1.0f / _c.w},
          _c0(ToF4(_a.color)),
          _c1(ToF4(_b.color)),
          _c2(ToF4(_c.color)),
          _flatColor(SameColor(_a.color, _b.color) && SameColor(_a.color, _c.color)),
          _flatDepth(_a.z == _b.z && _a.z == _c.z) {}

    // The pixel before any weights: the first vertex's colour and depth.
    void Start(Pixel& p) const {
        p.color = _c0;
        p.depth = _a.z;
    }

    // Screen-space barycentric weights; depth after the divide is affine in screen space.
    void Weigh(Pixel& p, std::int64_t w0, std::int64_t w1, std::int64_t w2, float l[3]) const {
        l[0] = static_cast<float>(w0) * _invArea;
        l[1] = static_cast<float>(w1) * _invArea;
        l[2] = static_cast<float>(w2) * _invArea;
        if (!_flatDepth) p.depth = l[0] * _a.z + l[1] * _b.z + l[2] * _c.z;
    }

    void Interpolate(Pixel& p, const float l[3]) const {
        if constexpr (Affine) {
            if (!_flatColor) p.color = _c0 * l[0] + _c1 * l[1] + _c2 * l[2];
        } else {
            // Perspective-correct weights: interpolate attribute / w and 1 / w, then divide.
            const float p0 = l[0] * _iw[0], p1 = l[1] * _iw[1], p2 = l[2] * _iw[2];
            const float norm = 1.0f / (p0 + p1 + p2);
            const float q0 = p0 * norm, q1 = p1 * norm, q2 = p2 * norm;
            p.fu = q0 * _a.u + q1 * _b.u + q2 * _c.u;
            p.fv = q0 * _a.v + q1 * _b.v + q2 * _c.v;
            if (!_flatColor) p.color = _c0 * q0 + _c1 * q1 + _c2 * q2;
        }
    }

private:
    const Vertex _a, _b, _c;
    const float _invArea;
    const float _iw[3];
    const F4 _c0, _c1, _c2;
    const bool _flatColor, _flatDepth;
};

// Weights: whether the pixels need barycentric weights (perspective, or colour or depth that vary);
// without them the loop carries only the exact UV planes.
template <BlendMode Mode, bool Affine, bool Weights, class Shader>
void ScanTriangle(const Target& target, const RectInt& clip, const Setup& s, const Shader& shader) {
    static_assert(Affine || Weights, "perspective interpolation needs the weights");
    PixelBox box;
    if (!MakeBox(s, clip, box)) return;
    const Varyings<Affine> varyings(s);
    const std::int64_t area = s.area;
    constexpr bool kExactUv = Affine && Shader::kUsesUv;
    Plane pu{}, pv{};
    if constexpr (kExactUv) {
        const std::int64_t us[3] = {ToFixedUv(s.v[0]->u), ToFixedUv(s.v[1]->u), ToFixedUv(s.v[2]->u)};
        const std::int64_t vs[3] = {ToFixedUv(s.v[0]->v), ToFixedUv(s.v[1]->v), ToFixedUv(s.v[2]->v)};
        pu = MakePlane(s, us, box.x0, box.y0);
        pv = MakePlane(s, vs, box.x0, box.y0);
    }

    RowSpans spans(s.e, box.x0, box.y0, box.x1 - box.x0);
    std::int64_t planeX = box.x0;  // where pu.start and pv.start read, on the current row
    Pixel p;
    varyings.Start(p);
    for (std::int64_t py = box.y0; py <= box.y1; ++py, spans.NextRow()) {
        std::int64_t first, last;
        spans.Current(first, last);
        if (first <= last) {
            const std::int64_t xs = box.x0 + first, xe = box.x0 + last;
            if constexpr (kExactUv) {
                Walk(pu.start, pu.stepX, xs - planeX, area);
                Walk(pv.start, pv.stepX, xs - planeX, area);
                planeX = xs;
            }
            std::int64_t w0 = s.e[0].At(xs, py), w1 = s.e[1].At(xs, py), w2 = s.e[2].At(xs, py);
            Dda u = pu.start, v = pv.start;
            const std::size_t row = static_cast<std::size_t>(py) * target.width;
            p.y = static_cast<int>(py);
            for (std::int64_t px = xs; px <= xe; ++px) {
                const std::size_t index = row + static_cast<std::size_t>(px);
                float l[3];
                if constexpr (Weights) varyings.Weigh(p, w0, w1, w2, l);
                if (!(target.depthTest && p.depth > target.depth[index])) {
                    p.x = static_cast<int>(px);
                    p.u = Value(u);
                    p.v = Value(v);
                    if constexpr (Weights) varyings.Interpolate(p, l);
                    Put<Mode>(target.pixels + index * 4, shader.template Shade<Affine>(p));
                    if (target.depthWrite) target.depth[index] = p.depth;
                }
                if constexpr (Weights) {
                    w0 += s.e[0].stepX;
                    w1 += s.e[1].stepX;
                    w2 += s.e[2].stepX;
                }
                if constexpr (kExactUv) {
                    Advance(u, pu.stepX, area);
                    Advance(v, pv.stepX, area);
                }
            }
        }
        if constexpr (kExactUv) {
            Advance(pu.start, pu.stepY, area);
            Advance(pv.start, pv.stepY, area);
        }
    }
}

// ---- Near clipping ---------------------------------------------------------------------------------

// A vertex in homogeneous screen space (x·w, y·w, z·w, w), where attributes are linear along any line
// of clip space.
struct ClipVertex {
    float h[4];
    float u, v;
    F4 color;
};

ClipVertex Lift(const Vertex& p) { return {{p.x * p.w, p.y * p.w, p.z * p.w, p.w}, p.u, p.v, ToF4(p.color)}; }

Vertex Lower(const ClipVertex& p) {
    Vertex out;
    const float w = p.h[3];
    out.x = p.h[0] / w;
    out.y = p.h[1] / w;
    out.z = p.h[2] / w;
    out.w = w;
    out.u = p.u;
    out.v = p.v;
    out.color = detail::ToColor(p.color);
    return out;
}

ClipVertex Lerp(const ClipVertex& a, const ClipVertex& b, float t) {
    ClipVertex out;
    for (int i = 0; i < 4; ++i) out.h[i] = a.h[i] + (b.h[i] - a.h[i]) * t;
    out.u = a.u + (b.u - a.u) * t;
    out.v = a.v + (b.v - a.v) * t;
    out.color = a.color + (b.color - a.color) * t;
    return out;
}

// Clips a convex polygon to where distance(p) >= 0; returns the new vertex count.
template <class Distance>
int ClipPolygon(const ClipVertex* in, int count, ClipVertex* out, Distance distance) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const ClipVertex& a = in[i];
        const ClipVertex& b = in[(i + 1) % count];
        const float da = distance(a), db = distance(b);
        if (da >= 0.0f) out[n++] = a;
        if ((da >= 0.0f) != (db >= 0.0f)) out[n++] = Lerp(a, b, da / (da - db));
    }
    return n;
}

}  // namespace

Color32 Blend(BlendMode mode, const Color& source, const Color32& destination) {
    std::uint8_t bytes[4] = {destination.r, destination.g, destination.b, destination.a};
    WithBlend(mode, [&](auto blend) { Put<decltype(blend)::value>(bytes, ToF4(source)); });
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

Rasterizer::Rasterizer(Framebuffer& target) : _target(&target) { ResetScissor(); }

void Rasterizer::SetScissor(const RectInt& rect) {
    const int x0 = std::max(rect.xMin(), 0), y0 = std::max(rect.yMin(), 0);
    const int x1 = std::min(rect.xMax(), _target->width()), y1 = std::min(rect.yMax(), _target->height());
    _scissor = RectInt(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
}

void Rasterizer::ResetScissor() { _scissor = RectInt(0, 0, _target->width(), _target->height()); }

RectInt Rasterizer::Clip() const {
    // Keep the scissor inside the framebuffer even if the buffer was resized since it was set.
    return RectInt(_scissor.x, _scissor.y, std::min(_scissor.width, _target->width() - _scissor.x),
                   std::min(_scissor.height, _target->height() - _scissor.y));
}

void Rasterizer::DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const DrawState& state) {
    if (a.w > 0.0f && b.w > 0.0f && c.w > 0.0f) return DrawFront(a, b, c, state);
    const Vertex* corners[3] = {&a, &b, &c};
    for (const Vertex* v : corners) {
        if (!(std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z) && std::isfinite(v->w)))
            return;
    }
    // Near plane z·w >= 0, then w >= kMinW for projections whose near plane does not exclude w <= 0.
    ClipVertex polygon[5], clipped[5];
    for (int i = 0; i < 3; ++i) polygon[i] = Lift(*corners[i]);
    int count = ClipPolygon(polygon, 3, clipped, [](const ClipVertex& p) { return p.h[2]; });
    count = ClipPolygon(clipped, count, polygon, [](const ClipVertex& p) { return p.h[3] - kMinW; });
    if (count < 3) return;
    Vertex fan[5];
    for (int i = 0; i < count; ++i) {
        fan[i] = Lower(polygon[i]);
        // Rounding with extreme w can leave a new corner on the wrong side; draw nothing then.
        if (!(fan[i].w > 0.0f)) return;
    }
    for (int i = 1; i + 1 < count; ++i) DrawFront(fan[0], fan[i], fan[i + 1], state);
}

void Rasterizer::DrawFront(const Vertex& a, const Vertex& b, const Vertex& c, const DrawState& state) {
    const RectInt clip = Clip();
    if (clip.width <= 0 || clip.height <= 0) return;
    const Vertex* const corners[3] = {&a, &b, &c};
    std::int64_t fx[3], fy[3];
    for (int i = 0; i < 3; ++i) {
        if (!Snap(*corners[i], fx[i], fy[i])) return;
    }
    Setup setup;
    if (!MakeSetup(corners, fx, fy, setup)) return;
    ++_stats.triangles;
    const Target target(*_target, state);
    const bool affine = a.w == b.w && a.w == c.w;
    // Depth that varies matters only where it is tested, written or handed to a fragment function.
    const bool depthMatters = target.depthTest || target.depthWrite || state.fragment;
    const bool weights = !(SameColor(a.color, b.color) && SameColor(a.color, c.color)) ||
                         (depthMatters && !(a.z == b.z && a.z == c.z));
    WithPipeline(state, [&](const auto& shader, auto blend) {
        constexpr BlendMode kMode = decltype(blend)::value;
        if (!affine) {
            ScanTriangle<kMode, false, true>(target, clip, setup, shader);
        } else if (weights) {
            ScanTriangle<kMode, true, true>(target, clip, setup, shader);
        } else {
            ScanTriangle<kMode, true, false>(target, clip, setup, shader);
        }
    });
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
    const Vertex corners[4] = {v0, v1, v2, v3};
    if (DrawRect(corners, state)) return;
    DrawTriangle(v0, v1, v2, state);
    DrawTriangle(v0, v2, v3, state);
}

bool Rasterizer::DrawQuadAsRect(const Vertex& v0, const Vertex& v1, const Vertex& v2, const Vertex& v3,
                                const DrawState& state) {
    const Vertex corners[4] = {v0, v1, v2, v3};
    return DrawRect(corners, state);
}

bool Rasterizer::DrawPairAsRect(const Vertex& p, const Vertex& q, const Vertex& r, const Vertex& s,
                                const DrawState& state) {
    // Around the rectangle q, s, p, r: the triangles are corners (2, 0, 3) and (0, 2, 1).
    static constexpr std::uint8_t kOrder[2][3] = {{2, 0, 3}, {0, 2, 1}};
    const Vertex corners[4] = {q, s, p, r};
    return DrawRect(corners, state, kOrder);
}

}  // namespace eng::raster
