/*
 * Draws a camera's renderers and canvases, overlay canvases and immediate GUI commands into a
 * framebuffer through the software rasteriser. Renderers and canvas items all end up in
 * DrawTriangles, which projects the vertices, sets up each shader pass and hands quads, rectangles
 * or triangles to the rasteriser; GUI boxes and text build their own quads. For cameras that clear
 * to a colour, DrawCamera compares the leading draws with the previous frame's and restores saved
 * pixels for those that did not change. The scratch lists and the kept frames are members reused
 * from call to call, so the steps that clear or swap them matter.
 */
#include "engine/render/internal/FrameDrawer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <span>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/Text.h"
#include "engine/math/Numeric.h"
#include "engine/render/Camera.h"
#include "engine/render/CanvasDrawList.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MaterialView.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/raster/Sampler.h"

namespace eng::detail {

namespace {

int MainTexId() {
    static const int id = Shader::PropertyToID("_MainTex");
    return id;
}
int ColorId() {
    static const int id = Shader::PropertyToID("_Color");
    return id;
}
int PixelSnapId() {
    static const int id = Shader::PropertyToID("PixelSnap");
    return id;
}

// Halves go up for both signs: 2.5 becomes 3 and -2.5 becomes -2.
int RoundPixel(float v) { return FloatToInt(std::floor(v + 0.5f)); }

// Rounds the edges, not the size, so two rectangles that share an edge meet without a gap or an
// overlap. With x 0.4 and width 10.4 the edges 0.4 and 10.8 become 0 and 11, a width of 11.
RectInt ToPixels(const Rect& r) {
    const int x0 = RoundPixel(r.xMin()), y0 = RoundPixel(r.yMin());
    const int x1 = RoundPixel(r.xMax()), y1 = RoundPixel(r.yMax());
    return RectInt(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
}

// Rectangles that do not meet give a size of zero instead of a negative one: spans 0 to 10 and 20
// to 30 give x0 = 20, x1 = 10 and width 0. Callers test the size, not the position.
RectInt Intersect(const RectInt& a, const RectInt& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return RectInt(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
}

Matrix4x4 FromColumnMajor(const float (&m)[16]) {
    Matrix4x4 result;
    for (int i = 0; i < 16; ++i) result[i] = m[i];
    return result;
}

// Screen pixels (origin bottom-left) to clip space over the whole target.
Matrix4x4 ScreenToClip(const raster::Framebuffer& target) {
    return Matrix4x4::Ortho(0.0f, static_cast<float>(target.width()), 0.0f,
                            static_cast<float>(target.height()), -100000.0f, 100000.0f);
}

// Counts pixel programs only; a shader with nothing but vertex programs still goes through the
// standard texture and tint stage.
bool HasProgram(const Shader& shader) {
    for (int p = 0; p < shader.passCount(); ++p) {
        if (shader.pass(p).fragment || shader.pass(p).span) return true;
    }
    return false;
}

// A small texture of opaque white alone (the default white texture): sampling it changes nothing, so
// it draws as the vertex colours without a texture.
bool PlainWhite(const raster::ImageView& image) {
    // The limit of 16 pixels keeps the scan to at most 64 bytes, as it runs for textured draws on
    // each pass. A 5 by 4 white texture is over the limit and is sampled like any other.
    if (image.empty() || image.channels != 4 || image.width * image.height > 16) return false;
    const std::uint8_t* p = image.pixels;
    return std::all_of(p, p + static_cast<std::ptrdiff_t>(image.width * image.height * 4),
                       [](std::uint8_t b) { return b == 255; });
}

// Matches the fan order b, b+1, b+2, b, b+2, b+3, for example 4, 5, 6, 4, 6, 7. It looks at the
// indices only; the caller compares them with the vertex count.
bool IsQuadAt(std::span<const std::uint32_t> indices, std::size_t i) {
    if (i + 6 > indices.size()) return false;
    const std::uint32_t b = indices[i];
    return indices[i + 1] == b + 1 && indices[i + 2] == b + 2 && indices[i + 3] == b &&
           indices[i + 4] == b + 2 && indices[i + 5] == b + 3;
}

// Two triangles (p, q, r), (q, p, s) sharing the edge p-q, as tile chunks lay them out: the quad
// q, s, p, r split along the same diagonal.
bool IsPairAt(std::span<const std::uint32_t> indices, std::size_t i) {
    // The order is p, q, r, q, p, s, for example 0, 1, 2, 1, 0, 3. Only the shared edge is tested,
    // so s may be any index and must be checked by the caller.
    return i + 6 <= indices.size() && indices[i + 3] == indices[i + 1] && indices[i + 4] == indices[i];
}

// True when the corners, all in front of the eye, lie more than a pixel beyond one edge of the clip:
// then no pixel centre inside it is covered, even after snapping to the rasteriser's grid.
bool Outside(std::initializer_list<const raster::Vertex*> corners, const RectInt& clip) {
    // With a clip from x = 0 to 100, `right` is 101: corners at 101.5, 120 and 130 are outside,
    // while one at 100.5 keeps the shape. All corners must be beyond the same edge, so a shape
    // that passes diagonally by a corner of the clip is still drawn.
    const float left = static_cast<float>(clip.x) - 1.0f, bottom = static_cast<float>(clip.y) - 1.0f;
    const float right = static_cast<float>(clip.x + clip.width) + 1.0f;
    const float top = static_cast<float>(clip.y + clip.height) + 1.0f;
    bool l = true, r = true, b = true, t = true;
    for (const raster::Vertex* v : corners) {
        // Screen positions of points with w at or below zero say nothing about which side they are
        // on, so such a shape is left to the rasteriser. The negated test sends a NaN the same
        // way.
        if (!(v->w > 0.0f)) return false;
        l = l && v->x < left;
        r = r && v->x > right;
        b = b && v->y < bottom;
        t = t && v->y > top;
    }
    return l || r || b || t;
}

// Whether a renderer drawn with the material may leave out what ScreenCull excludes: its vertices
// are only projected (no vertex program moves them), no pass runs on its own, and the shader draws.
bool MayCull(const Material& material) {
    const Shader* shader = material.shader().Get();
    if (shader == nullptr || !shader->isSupported()) return false;
    for (int p = 0; p < shader->passCount(); ++p) {
        // DrawTriangles returns on empty indices before it reaches onRun, so culling all of a
        // renderer's geometry would also lose the notification.
        if (shader->pass(p).vertex || shader->pass(p).onRun) return false;
    }
    return true;
}

// Whether a draw with the material may be kept between frames: no pass runs a program or is told of
// its runs, so its pixels follow from the geometry, the camera and the look alone.
bool Keepable(const Material& material, std::size_t maxPasses) {
    // The pass limit is there because GatherLeadingDraws stores one byte per pass in the fixed
    // array of DrawLook; a shader with more passes would not fit.
    const Shader* shader = material.shader().Get();
    if (shader == nullptr || !shader->isSupported() || shader->passCount() <= 0 ||
        static_cast<std::size_t>(shader->passCount()) > maxPasses)
        return false;
    for (int p = 0; p < shader->passCount(); ++p) {
        const ShaderPass& pass = shader->pass(p);
        if (pass.fragment || pass.span || pass.bytes || pass.tables || pass.vertex || pass.onRun)
            return false;
    }
    return true;
}

// Either the keyword or a declared PixelSnap property above zero turns snapping on. DrawTriangles
// and the kept look both use this function, so a change of either source also invalidates kept
// pixels.
bool SnapOf(const Shader& shader, const MaterialView& view) {
    return view.IsKeywordEnabled("PIXELSNAP_ON") ||
           (shader.HasProperty(PixelSnapId()) && view.GetFloat(PixelSnapId()) > 0.0f);
}

Color TintOf(const Shader& shader, const MaterialView& view) {
    return shader.HasProperty(ColorId()) ? view.GetColor(ColorId()) : Color::white();
}

// A sprite draws its own texture and never uses depth.
Texture2D* SpriteTextureOf(const Renderer& renderer, bool& depth) {
    // `depth` is an output and is set on each path. A null result means that the caller falls back
    // to the material's _MainTex, which also happens for a sprite renderer without a sprite.
    depth = renderer.usesDepth();
    if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(&renderer)) {
        depth = false;
        if (sprite->sprite() != nullptr) return sprite->sprite()->texture().Get();
    }
    return nullptr;
}

// Bit for bit: a value that compares equal but is stored otherwise (-0, a NaN) counts as a change.
template <class T>
bool SameBytes(std::span<const T> a, std::span<const T> b) {
    // The test for empty spans keeps memcmp from being called with the null pointers they may
    // hold.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size_bytes()) == 0);
}
static_assert(sizeof(RenderVertex) == 9 * sizeof(float), "vertices compared as bytes have no padding");
static_assert(sizeof(Matrix4x4) == 16 * sizeof(float), "matrices compared as bytes have no padding");

// Comparing the tint as integers follows the same rule as SameBytes: 0 and -0 differ, and a NaN
// matches itself when its bits are equal.
std::array<std::uint32_t, 4> BitsOf(const Color& c) {
    return {std::bit_cast<std::uint32_t>(c.r), std::bit_cast<std::uint32_t>(c.g),
            std::bit_cast<std::uint32_t>(c.b), std::bit_cast<std::uint32_t>(c.a)};
}

}  // namespace

void FrameDrawer::DrawGeometry(raster::Framebuffer& target, const RenderGeometry& geometry,
                               const Matrix4x4& worldToClip, const RectInt& viewport, const RectInt& scissor,
                               const Material& material, const MaterialPropertyBlock* block, bool depth,
                               Texture2D* mainTexture) {
    DrawTriangles(target, geometry.vertices, geometry.indices, worldToClip, viewport, scissor, material,
                  block, depth, mainTexture);
}

// Projects all vertices once, then goes through the shader's passes in order. Each pass reports
// its run, gets its depth and blend state, picks its vertex list (projected, moved by a program or
// tinted) and walks the indices. The viewport maps clip space to pixels, while the scissor only
// limits which pixels may change.
void FrameDrawer::DrawTriangles(raster::Framebuffer& target, std::span<const RenderVertex> vertices,
                                std::span<const std::uint32_t> indices, const Matrix4x4& worldToClip,
                                const RectInt& viewport, const RectInt& scissor, const Material& material,
                                const MaterialPropertyBlock* block, bool depth, Texture2D* mainTexture) {
    const Shader* shader = material.shader().Get();
    // Without indices no pass is run at all, so onRun is not called either.
    if (shader == nullptr || indices.empty()) return;
    if (!CheckSupported(*shader)) return;
    // Pixel programs read the sprite's texture as _MainTex, as the standard stage draws it.
    if (mainTexture != nullptr && HasProgram(*shader)) {
        // The caller's block is copied and not modified, because it may belong to the renderer.
        // Clearing in the other case removes what an earlier draw left in the shared scratch
        // block.
        if (block != nullptr) {
            _passBlock = *block;
        } else {
            _passBlock.Clear();
        }
        _passBlock.SetTexture(MainTexId(), Ref<Texture2D>(mainTexture));
        block = &_passBlock;
    }
    // The view has to be made after the block was replaced above, or programs would not see the
    // sprite's texture.
    const MaterialView view(material, block);
    const bool snap = SnapOf(*shader, view);

    const std::size_t count = vertices.size();
    // Projects the vertices, through a pass's vertex program when it has one.
    const auto project = [&](const VertexProgram* program, std::vector<raster::Vertex>& into) {
        // The list is sized, not appended to, so its storage is reused between draws and vertex i
        // stays at index i for the index list.
        into.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const RenderVertex& source = vertices[i];
            raster::Vertex v;
            Vector3 position = source.position;
            v.u = source.uv.x;
            v.v = source.uv.y;
            v.color = source.color;
            if (program != nullptr) {
                ShaderVertex input;
                input.position = source.position;
                input.uv = source.uv;
                input.color = source.color;
                (*program)(input, view);
                position = input.position;
                v.u = input.uv.x;
                v.v = input.uv.y;
                v.color = input.color;
            }
            const Vector4 clip = worldToClip * Vector4(position.x, position.y, position.z, 1.0f);
            v.x = clip.x;
            v.y = clip.y;
            v.z = clip.z;
            v.w = clip.w;
            // Vertices behind the eye (w < 0) go to screen space too: the rasteriser clips their
            // triangles against the near plane. Only vertices in front snap.
            v = raster::ClipToScreen(v, viewport);
            // Snapping moves a projected vertex to a whole pixel, for example 10.5 to 11 and 10.4
            // to 10.
            if (snap && clip.w > 0.0f) {
                v.x = std::floor(v.x + 0.5f);
                v.y = std::floor(v.y + 0.5f);
            }
            into[i] = v;
        }
    };
    // Passes without a vertex program share this result, so it is computed once before the loop.
    project(nullptr, _screen);

    raster::Rasterizer rasterizer(target);
    rasterizer.SetScissor(scissor);
    for (int p = 0; p < shader->passCount(); ++p) {
        const ShaderPass& pass = shader->pass(p);
        // Reported before any drawing and before the transparency shortcut below, so a pass that
        // ends up changing no pixel is still reported.
        if (pass.onRun) {
            PassRun run;
            run.shader = shader;
            run.pass = p;
            run.view = &view;
            run.source = mainTexture != nullptr ? mainTexture : view.GetTexture(MainTexId()).Get();
            run.destination = &target;
            run.area = viewport;
            pass.onRun(run);
        }
        raster::DrawState state;
        state.blend = pass.blend;
        // Three conditions must agree: the caller wants depth, the pass asks for it and the target
        // has a depth buffer. Sprites and canvas items pass false, so their order alone decides
        // what is on top.
        state.depthTest = depth && pass.zTest && target.hasDepth();
        state.depthWrite = depth && pass.zWrite && target.hasDepth();
        // Declared outside the branch that fills it, because state.texture points to it until the
        // pass's last triangle is drawn.
        raster::ImageView image;
        // This pointer hides the parameter of the same name. The project lambda was written before
        // it and still reads the unprojected input.
        std::vector<raster::Vertex>* vertices = &_screen;
        if (pass.vertex) {
            // The moved vertices go to their own list, so _screen stays as projected for a later
            // pass without a vertex program.
            project(&pass.vertex, _moved);
            vertices = &_moved;
        }
        if (pass.fragment || pass.span) {
            BindPrograms(pass, view, state);
        } else {
            Texture2D* texture = mainTexture != nullptr ? mainTexture : view.GetTexture(MainTexId()).Get();
            if (texture != nullptr) {
                image = raster::ImageView::Of(*texture);
                if (!PlainWhite(image)) state.texture = &image;
            }
            const Color tint = TintOf(*shader, view);
            if (tint != Color::white()) {
                // Tinting works on a copy because _screen is shared by the passes. Multiplying in
                // place would tint a second pass twice: a factor of 0.5 would become 0.25.
                _tinted.assign(vertices->begin(), vertices->end());
                for (raster::Vertex& v : _tinted) v.color = v.color * tint;
                vertices = &_tinted;
            }
        }
        const std::vector<raster::Vertex>& vs = *vertices;
        // The standard stage's alpha has the vertices' as a factor, and alpha blending keeps every
        // byte a fully transparent source covers: such a draw (a faded-out panel) changes nothing.
        if (!state.fragment && state.blend == raster::BlendMode::Alpha && !state.depthWrite &&
            std::all_of(vs.begin(), vs.end(), [](const raster::Vertex& v) { return v.color.a == 0.0f; }))
            continue;
        const RectInt clip = rasterizer.scissor();
        std::size_t i = 0;
        // Steps by six indices when a quad or a pair is recognised and by three otherwise. One or
        // two indices left over at the end are ignored.
        while (i + 3 <= indices.size()) {
            // A quad that reaches past the vertices is not dropped whole but falls through to the
            // triangle path. With three vertices and 0, 1, 2, 0, 2, 3, the first triangle is drawn
            // and the second is skipped.
            if (IsQuadAt(indices, i) && indices[i] + 3 < count) {
                const std::uint32_t b = indices[i];
                if (!Outside({&vs[b], &vs[b + 1], &vs[b + 2], &vs[b + 3]}, clip))
                    rasterizer.DrawQuad(vs[b], vs[b + 1], vs[b + 2], vs[b + 3], state);
                i += 6;
                continue;
            }
            // DrawPairAsRect is tried only when the shape is not outside the clip. When it returns
            // false, control goes on to the single triangle below, and the pair's other half
            // follows in the next iteration.
            if (IsPairAt(indices, i)) {
                const std::uint32_t p = indices[i], q = indices[i + 1], r = indices[i + 2],
                                    s = indices[i + 5];
                // The rectangle path gives the two triangles' pixels; otherwise they are drawn as given.
                if (p < count && q < count && r < count && s < count &&
                    (Outside({&vs[p], &vs[q], &vs[r], &vs[s]}, clip) ||
                     rasterizer.DrawPairAsRect(vs[p], vs[q], vs[r], vs[s], state))) {
                    i += 6;
                    continue;
                }
            }
            const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
            // A triangle with an index past the vertices is skipped and the walk goes on with the
            // next one.
            if (a < count && b < count && c < count && !Outside({&vs[a], &vs[b], &vs[c]}, clip))
                rasterizer.DrawTriangle(vs[a], vs[b], vs[c], state);
            i += 3;
        }
    }
}

// The camera's rectangle is rounded to pixels first and then cut to the target, so a camera wholly
// beside the target gets a size of zero. ImageEffectChain sizes its pooled targets from this same
// result.
RectInt FrameDrawer::ViewportOf(const Camera& camera, const raster::Framebuffer& target) {
    return Intersect(ToPixels(camera.pixelRect()), RectInt(0, 0, target.width(), target.height()));
}

void FrameDrawer::DrawCamera(raster::Framebuffer& target, Camera& camera, std::vector<Renderer*>& renderers,
                             const std::vector<const CanvasDrawList*>& canvases) {
    DrawCamera(target, camera, renderers, canvases, ViewportOf(camera, target));
}

// A draw keeps offsets instead of pointers because the pool may move in memory while later draws
// are appended. The pool passed in must be the one the draw was gathered into: `next` goes with
// nextGeometry and `last` with lastGeometry.
std::span<const RenderVertex> FrameDrawer::KeptDraw::Vertices(const RenderGeometry& pool) const {
    return std::span<const RenderVertex>(pool.vertices).subspan(firstVertex, vertexCount);
}

std::span<const std::uint32_t> FrameDrawer::KeptDraw::Indices(const RenderGeometry& pool) const {
    return std::span<const std::uint32_t>(pool.indices).subspan(firstIndex, indexCount);
}

// The small look is compared first, so the vertex and index bytes are read only when it matches.
// The index must be below the number of draws gathered in both frames, which the loop in
// DrawCamera ensures.
bool FrameDrawer::KeptFrame::Same(std::size_t i) const {
    const KeptDraw& a = next[i];
    const KeptDraw& b = last[i];
    return a.look == b.look && SameBytes(a.Vertices(nextGeometry), b.Vertices(lastGeometry)) &&
           SameBytes(a.Indices(nextGeometry), b.Indices(lastGeometry));
}

// Finds the camera's entry or makes one, replacing the least recently used entry when the table is
// full. With entries last used at 7, 3 and 9 in a full table, the one at 3 goes.
FrameDrawer::KeptFrame& FrameDrawer::KeptFor(int camera) {
    ++_uses;
    // Reserving the full size up front keeps emplace_back from moving the entries, so adding a
    // camera does not copy the saved pixels of others.
    if (_kept.capacity() < kMaxKeptCameras) _kept.reserve(kMaxKeptCameras);
    KeptFrame* oldest = nullptr;
    for (KeptFrame& kept : _kept) {
        if (kept.camera == camera) {
            kept.used = _uses;
            return kept;
        }
        if (oldest == nullptr || kept.used < oldest->used) oldest = &kept;
    }
    if (_kept.size() < kMaxKeptCameras) {
        oldest = &_kept.emplace_back();
    } else {
        *oldest = KeptFrame();
    }
    oldest->camera = camera;
    oldest->used = _uses;
    // Both lists get their full length here because GatherLeadingDraws and Same index them
    // directly; how many entries are valid is tracked by `lead` and lastCount.
    oldest->last.resize(kMaxKeptDraws);
    oldest->next.resize(kMaxKeptDraws);
    return *oldest;
}

// Builds the geometry of the leading renderers whose draws may be kept, one after another into
// `kept.nextGeometry` (each draw's indices from its own first vertex), with their looks into
// `kept.next`; returns how many.
std::size_t FrameDrawer::GatherLeadingDraws(KeptFrame& kept, const RenderView& view) {
    // Gathering stops at the first key that cannot be kept instead of skipping it. The saved
    // pixels are a picture after the first n draws, so a draw left out in between would be missing
    // from the comparison yet present in the picture.
    RenderGeometry& pool = kept.nextGeometry;
    pool.Clear();
    std::size_t lead = 0;
    for (; lead < _keys.size() && lead < kMaxKeptDraws; ++lead) {
        const Renderer* renderer = _keys[lead].renderer;
        // A key without a renderer is a canvas, which is not kept, so it ends the leading run.
        if (renderer == nullptr) break;
        const Material* material = renderer->sharedMaterial().Get();
        if (material == nullptr || !Keepable(*material, kMaxKeptPasses)) break;
        KeptDraw& draw = kept.next[lead];
        draw.firstVertex = pool.vertices.size();
        draw.firstIndex = pool.indices.size();
        // Renderers append, indexing from the whole list's start.
        renderer->BuildGeometry(view, pool);
        draw.vertexCount = pool.vertices.size() - draw.firstVertex;
        draw.indexCount = pool.indices.size() - draw.firstIndex;
        const auto base = static_cast<std::uint32_t>(draw.firstVertex);
        // Makes the indices relative to the draw's own vertices, as DrawTriangles expects with the
        // span from Vertices(). If 8 vertices were there before, 8, 9, 10, 8, 10, 11 becomes 0, 1,
        // 2, 0, 2, 3.
        for (std::size_t i = draw.firstIndex; i < pool.indices.size(); ++i) pool.indices[i] -= base;

        DrawLook& look = draw.look;
        // The entry is reused from an earlier frame, so it is reset first; otherwise a draw that
        // now has no texture would keep the old texture's fields.
        look = DrawLook();
        look.renderer = renderer->GetInstanceID();
        const Shader& shader = *material->shader();
        look.shader = shader.GetInstanceID();
        look.passCount = static_cast<std::size_t>(shader.passCount());
        for (std::size_t p = 0; p < look.passCount; ++p) {
            const ShaderPass& pass = shader.pass(static_cast<int>(p));
            // Packs the blend mode above two flag bits. A blend value of 1 with zTest on and
            // zWrite off gives 4 + 2 = 6.
            look.passes[p] = static_cast<std::uint8_t>(static_cast<unsigned>(pass.blend) << 2 |
                                                       (pass.zTest ? 2u : 0u) | (pass.zWrite ? 1u : 0u));
        }
        Texture2D* texture = SpriteTextureOf(*renderer, look.depth);
        const MaterialView materialView(*material, renderer->propertyBlock());
        look.snap = SnapOf(shader, materialView);
        look.tint = BitsOf(TintOf(shader, materialView));
        // Picks the texture in the same order as DrawTriangles: the sprite's own, then the view's
        // _MainTex. The two must agree, or a texture change could go unnoticed.
        if (texture == nullptr) texture = materialView.GetTexture(MainTexId()).Get();
        if (texture != nullptr) {
            const raster::ImageView image = raster::ImageView::Of(*texture);
            look.texture = texture->GetInstanceID();
            // The version and the pixel pointer are stored beside the id, so the same texture
            // object with another version or other storage counts as a change.
            look.textureVersion = texture->version();
            look.pixels = image.pixels;
            look.width = image.width;
            look.height = image.height;
            look.channels = image.channels;
            look.filter = static_cast<int>(image.filter);
            look.wrap = static_cast<int>(image.wrap);
        }
    }
    return lead;
}

// Copies the camera's area out of the target into tightly packed rows. Offsets count pixels: for
// an area at (10, 20) in a target 320 wide, the first row starts at 20 * 320 + 10 = 6410, which is
// byte 25640 of the colours and element 6410 of the depths.
void FrameDrawer::SaveKept(KeptFrame& kept, const raster::Framebuffer& target) {
    const RectInt& a = kept.area;
    const auto row = static_cast<std::size_t>(a.width);
    kept.pixels.resize(row * 4 * static_cast<std::size_t>(a.height));
    kept.depth.resize(kept.depthBuffer ? row * static_cast<std::size_t>(a.height) : 0);
    for (int y = 0; y < a.height; ++y) {
        const std::size_t from =
            static_cast<std::size_t>(a.y + y) * static_cast<std::size_t>(target.width()) +
            static_cast<std::size_t>(a.x);
        const std::size_t to = static_cast<std::size_t>(y) * row;
        std::memcpy(kept.pixels.data() + to * 4, target.pixels().data() + from * 4, row * 4);
        if (kept.depthBuffer)
            std::memcpy(kept.depth.data() + to, target.depth().data() + from, row * sizeof(float));
    }
}

// The reverse of SaveKept. It relies on the area and the presence of a depth buffer being the same
// as at saving time; DrawCamera sets `saved` to 0 when either changes, so it does not get here
// with old pixels.
void FrameDrawer::RestoreKept(const KeptFrame& kept, raster::Framebuffer& target) {
    const RectInt& a = kept.area;
    const auto row = static_cast<std::size_t>(a.width);
    for (int y = 0; y < a.height; ++y) {
        const std::size_t to = static_cast<std::size_t>(a.y + y) * static_cast<std::size_t>(target.width()) +
                               static_cast<std::size_t>(a.x);
        const std::size_t from = static_cast<std::size_t>(y) * row;
        std::memcpy(target.pixels().data() + to * 4, kept.pixels.data() + from * 4, row * 4);
        if (kept.depthBuffer)
            std::memcpy(target.depth().data() + to, kept.depth.data() + from, row * sizeof(float));
    }
}

// Sorts renderers and canvases into one list, then decides how much of last frame's picture can be
// reused. With a usable snapshot it is restored and drawing starts after the draws it contains;
// without one the viewport is cleared as the camera asks and everything is drawn. On the way, the
// picture after the last unchanged draw may be saved, and at the end this frame's draws become the
// ones to compare with next time.
void FrameDrawer::DrawCamera(raster::Framebuffer& target, Camera& camera, std::vector<Renderer*>& renderers,
                             const std::vector<const CanvasDrawList*>& canvases, const RectInt& viewport) {
    const Transform& eye = *camera.transform();
    const Vector3 eyePosition = eye.position();
    const Vector3 forward = eye.forward();
    // Sorting layer, order in layer, farther first, creation order.
    _keys.clear();
    for (Renderer* r : renderers) {
        // Depth is the distance of the bounds' centre along the view direction, not the straight
        // distance to the eye, so objects side by side on a plane facing the camera tie and fall
        // back to their ids.
        _keys.push_back(Key{SortingLayer::GetLayerValueFromID(r->sortingLayerID()), r->sortingOrder(),
                            Vector3::Dot(r->bounds().center() - eyePosition, forward), r->GetInstanceID(), r,
                            nullptr});
    }
    // Camera and world canvases this camera shows sort among its renderers.
    const int cameraId = camera.GetInstanceID();
    for (const CanvasDrawList* list : canvases) {
        // Overlay canvases are left to DrawOverlayCanvases, and a canvas meant for another camera
        // is ignored.
        if (list->mode == CanvasDrawMode::ScreenSpaceOverlay || list->cameraId != cameraId) continue;
        const Matrix4x4 canvasToWorld = FromColumnMajor(list->localToWorld);
        const Vector3 origin = canvasToWorld.MultiplyPoint(Vector3::zero());
        _keys.push_back(Key{SortingLayer::GetLayerValueFromID(list->sortingLayerID), list->sortingOrder,
                            Vector3::Dot(origin - eyePosition, forward), list->canvasId, nullptr, list});
    }
    // Within one layer and order a depth of 12 comes before a depth of 5, so nearer things cover
    // farther ones. The id settles ties, which keeps the order the same from frame to frame;
    // std::sort alone does not preserve the input order of equal keys.
    std::sort(_keys.begin(), _keys.end(), [](const Key& a, const Key& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.id < b.id;
    });

    const Matrix4x4 worldToClip = camera.worldToClipMatrix();
    const RenderView view{eyePosition, forward, camera.orthographic()};
    // `viewport` defines the projection to pixels and may extend past the target, while `area` is
    // the part that exists in it and that can be saved and restored.
    const RectInt area = Intersect(viewport, RectInt(0, 0, target.width(), target.height()));
    const ScreenCull cull{worldToClip, viewport, area};
    // Two views are kept: this one lets renderers leave out hidden geometry, and the plain one is
    // for materials that MayCull rejects. It points to the local `cull`, so it must not be used
    // after this call.
    RenderView culling = view;
    culling.cull = &cull;

    // The leading draws that may be kept, and how many of them match the last frame's.
    const CameraClearFlags flags = camera.clearFlags();
    KeptFrame* kept = nullptr;
    std::size_t lead = 0, same = 0, start = 0;
    // Only a camera that starts from its own clear colour has pixels that follow from its draws.
    // One that clears depth only, or nothing, draws over pixels that may differ each frame, so it
    // keeps none.
    if (flags == CameraClearFlags::Skybox || flags == CameraClearFlags::SolidColor) {
        kept = &KeptFor(cameraId);
        const Color32 clear(camera.backgroundColor());
        // Each of these affects all draws at once, so a change in one discards both the snapshot
        // and the draws to compare with. The matrix is compared by its bytes, so even a tiny
        // camera movement counts.
        if (!kept->started || kept->viewport != viewport || kept->area != area || kept->clear != clear ||
            kept->depthBuffer != target.hasDepth() ||
            std::memcmp(&kept->worldToClip, &worldToClip, sizeof worldToClip) != 0) {
            kept->started = true;
            kept->viewport = viewport;
            kept->area = area;
            kept->clear = clear;
            kept->depthBuffer = target.hasDepth();
            kept->worldToClip = worldToClip;
            kept->lastCount = 0;
            kept->saved = 0;
        }
        // Keepable shaders leave out what the camera cannot show, as below.
        lead = GatherLeadingDraws(*kept, culling);
        while (same < lead && same < kept->lastCount && kept->Same(same)) ++same;
        // The snapshot already contains draws that have changed. With 5 saved and 3 the same,
        // draws 3 and 4 are baked into it, so it is dropped; with 3 saved and 5 the same it is
        // still good, and drawing resumes at draw 3.
        if (kept->saved > same) kept->saved = 0;
        if (kept->saved > 0 && area.width > 0 && area.height > 0) {
            RestoreKept(*kept, target);
            start = kept->saved;
            ++_stats.keptFrames;
            _stats.keptDraws += start;
        }
    }

    // A restored snapshot already includes the clear, and clearing again would wipe it. Cameras
    // without kept frames get here with `start` still 0.
    if (start == 0) {
        switch (flags) {
            case CameraClearFlags::Skybox:
            case CameraClearFlags::SolidColor:
                target.ClearRect(viewport.x, viewport.y, viewport.width, viewport.height,
                                 Color32(camera.backgroundColor()));
                target.ClearDepthRect(viewport.x, viewport.y, viewport.width, viewport.height);
                break;
            case CameraClearFlags::Depth:
                target.ClearDepthRect(viewport.x, viewport.y, viewport.width, viewport.height);
                break;
            case CameraClearFlags::Nothing:
                break;
        }
    }

    for (std::size_t i = start; i < _keys.size(); ++i) {
        const Key& key = _keys[i];
        if (key.canvas != nullptr) {
            DrawCanvas(target, *key.canvas, worldToClip * FromColumnMajor(key.canvas->localToWorld), viewport,
                       false);
            continue;
        }
        Renderer* renderer = key.renderer;
        const Ref<Material> material = renderer->sharedMaterial();
        if (material == nullptr) continue;
        std::span<const RenderVertex> vertices;
        std::span<const std::uint32_t> indices;
        // The geometry of the leading draws was built for the comparison and is used again here.
        // `lead` is above zero only when `kept` is set.
        if (i < lead) {
            vertices = kept->next[i].Vertices(kept->nextGeometry);
            indices = kept->next[i].Indices(kept->nextGeometry);
        } else {
            _geometry.Clear();
            renderer->BuildGeometry(MayCull(*material) ? culling : view, _geometry);
            vertices = _geometry.vertices;
            indices = _geometry.indices;
        }
        bool depth = false;
        Texture2D* texture = SpriteTextureOf(*renderer, depth);
        DrawTriangles(target, vertices, indices, worldToClip, viewport, viewport, *material,
                      renderer->propertyBlock(), depth, texture);
        // The pixels after the draws that two frames share are kept for the next frame.
        if (i + 1 == same && same != kept->saved && area.width > 0 && area.height > 0) {
            // Takes effect from the second matching frame: the first frame has nothing to compare
            // with, the second finds equal draws and saves after the last of them, and the third
            // restores. The save must happen here, before the next draw changes the pixels.
            SaveKept(*kept, target);
            kept->saved = same;
        }
    }
    if (kept != nullptr) {
        // The draws hold offsets into their pool, so the lists and the pools must be swapped
        // together. Swapping also keeps the old buffers for the next frame's gathering.
        std::swap(kept->last, kept->next);
        std::swap(kept->lastGeometry, kept->nextGeometry);
        // Stores the number of draws gathered, not the number that matched, so a draw that changed
        // now can match next frame.
        kept->lastCount = lead;
    }
}

// Canvases are drawn in the order of the given list; unlike in DrawCamera there is no sorting
// here. Their localToWorld leads to screen pixels, which toClip then maps over the whole target.
void FrameDrawer::DrawOverlayCanvases(raster::Framebuffer& target,
                                      const std::vector<const CanvasDrawList*>& canvases) {
    const RectInt whole(0, 0, target.width(), target.height());
    const Matrix4x4 toClip = ScreenToClip(target);
    for (const CanvasDrawList* list : canvases) {
        if (list->mode != CanvasDrawMode::ScreenSpaceOverlay) continue;
        DrawCanvas(target, *list, toClip * FromColumnMajor(list->localToWorld), whole, true);
    }
}

void FrameDrawer::DrawCanvas(raster::Framebuffer& target, const CanvasDrawList& list,
                             const Matrix4x4& canvasToClip, const RectInt& viewport, bool screenSpace) {
    // Created on first use and kept for later calls. If the shader is not found the member stays
    // null, the next call tries again, and items without their own material are skipped until
    // then.
    if (_uiMaterial == nullptr) {
        if (Ref<Shader> shader = Shader::Find("Engine/UI"); shader != nullptr)
            _uiMaterial = Material::Create(shader);
    }
    const Ref<Material> fallback = _uiMaterial;
    const Matrix4x4 canvasToWorld = FromColumnMajor(list.localToWorld);
    for (const CanvasDrawItem& item : list.items) {
        Ref<Material> material = item.material != nullptr ? item.material : fallback;
        if (material == nullptr || item.indices.empty()) continue;
        _geometry.Clear();
        // The item is converted into the shared _geometry, which was cleared just before, so its
        // indices keep counting from zero.
        for (const UIVertex& v : item.vertices)
            _geometry.vertices.push_back(RenderVertex{v.position, v.uv, v.color});
        _geometry.indices.assign(item.indices.begin(), item.indices.end());
        RectInt scissor = viewport;
        // Only for a screen-space canvas does localToWorld give pixels, so only there can the clip
        // rectangle become a scissor; other canvases use the whole viewport.
        if (item.clipped && screenSpace) {
            const Vector3 a =
                canvasToWorld.MultiplyPoint(Vector3(item.clipRect.xMin(), item.clipRect.yMin(), 0.0f));
            const Vector3 b =
                canvasToWorld.MultiplyPoint(Vector3(item.clipRect.xMax(), item.clipRect.yMax(), 0.0f));
            Rect clip;
            // The minimum and the absolute size keep the rectangle valid when a negative scale
            // swaps the corners. At scale 2 without offset, a clip from (10, 10) to (60, 30)
            // becomes (20, 20) to (120, 60), a scissor of 100 by 40.
            clip.x = std::min(a.x, b.x);
            clip.y = std::min(a.y, b.y);
            clip.width = std::abs(b.x - a.x);
            clip.height = std::abs(b.y - a.y);
            scissor = Intersect(viewport, ToPixels(clip));
        }
        // The block is shared by all items, so it is cleared to keep one item's texture from
        // showing up in the next. An empty block is passed as null, which leaves the material's
        // own texture in use.
        _block.Clear();
        if (item.texture != nullptr) _block.SetTexture(MainTexId(), item.texture);
        DrawGeometry(target, _geometry, canvasToClip, viewport, scissor, *material,
                     _block.isEmpty() ? nullptr : &_block, false);
    }
}

// The rectangle is in target pixels with y up, and the corners go round from the bottom left as
// DrawQuad gets them elsewhere. It blends, so overlapping fills with partial alpha add up.
void FrameDrawer::FillRect(raster::Framebuffer& target, const Rect& rect, const Color& color) {
    raster::Rasterizer rasterizer(target);
    raster::DrawState state;
    state.blend = raster::BlendMode::Alpha;
    raster::Vertex v0, v1, v2, v3;
    v0.x = rect.xMin();
    v0.y = rect.yMin();
    v1.x = rect.xMax();
    v1.y = rect.yMin();
    v2.x = rect.xMax();
    v2.y = rect.yMax();
    v3.x = rect.xMin();
    v3.y = rect.yMax();
    for (raster::Vertex* v : {&v0, &v1, &v2, &v3}) v->color = color;
    rasterizer.DrawQuad(v0, v1, v2, v3, state);
}

// Works in two steps: the text is first split into lines with their widths, then each line is
// placed by the alignment and drawn glyph by glyph. Both steps ask for glyphs with the same size
// and style, so the measured widths fit the drawn ones. The rectangle guides wrapping and
// alignment but does not clip the text.
void FrameDrawer::DrawText(raster::Framebuffer& target, const GuiDrawCommand& command, const Rect& rect) {
    if (command.text.empty()) return;
    Font* font = Font::builtin().Get();
    if (font == nullptr) return;
    const int size = command.fontSize > 0 ? command.fontSize : 8;
    // Style 1 is bold, 2 is italic and 3 is both; other values give plain text.
    const bool bold = command.fontStyle == 1 || command.fontStyle == 3;
    const bool italic = command.fontStyle == 2 || command.fontStyle == 3;

    // Lines of code points, wrapped at spaces when asked.
    struct Line {
        std::vector<std::uint32_t> text;
        float width = 0.0f;
    };
    // Starts with one line, so lines.back() is valid from the first character on.
    std::vector<Line> lines(1);
    std::size_t i = 0;
    while (i < command.text.size()) {
        // DecodeUtf8 moves `i` past the character it read; the loop has no other step forward.
        const std::uint32_t cp = DecodeUtf8(command.text, i);
        if (cp == '\n') {
            lines.emplace_back();
            continue;
        }
        const float advance = font->GetGlyph(cp, size, bold, italic).advance;
        Line& line = lines.back();
        // A space does not start a new line and may hang over the edge. The test for an empty line
        // lets a glyph wider than the rectangle stand on a line of its own instead of producing
        // empty lines.
        if (command.wordWrap && line.width + advance > rect.width && !line.text.empty() && cp != ' ') {
            // Move the unfinished word to a new line.
            const auto space =
                std::find(line.text.rbegin(), line.text.rend(), static_cast<std::uint32_t>(' '));
            Line next;
            // space.base() is the position just after the last space, so the word after it moves
            // down and the space itself is dropped. When "e" no longer fits after "ab cd", the
            // line becomes "ab" and the next one "cd", then "cde". Without a space the word is
            // broken before the current character.
            if (space != line.text.rend()) {
                next.text.assign(space.base(), line.text.end());
                line.text.erase(space.base() - 1, line.text.end());
            }
            // Both widths are summed again because characters were moved and the space removed.
            // The current character is not included yet; it is added below.
            line.width = 0.0f;
            for (std::uint32_t c : line.text) line.width += font->GetGlyph(c, size, bold, italic).advance;
            for (std::uint32_t c : next.text) next.width += font->GetGlyph(c, size, bold, italic).advance;
            lines.push_back(std::move(next));
        }
        lines.back().text.push_back(cp);
        lines.back().width += advance;
    }

    Texture2D* atlas = font->atlas().Get();
    if (atlas == nullptr) return;
    const raster::ImageView image = raster::ImageView::Of(*atlas);
    raster::DrawState state;
    state.blend = raster::BlendMode::Alpha;
    state.texture = &image;
    raster::Rasterizer rasterizer(target);
    const Color color = command.textColor * command.contentColor;

    const float lineHeight = font->lineHeight(size);
    const float total = lineHeight * static_cast<float>(lines.size());
    // Alignment counts row by row from the top left: 5 gives column 2 and row 1, which is
    // right-aligned and vertically centred.
    const int column = command.alignment % 3, row = command.alignment / 3;
    float top = rect.yMax();
    // With a height of 100 and 40 of text, the block starts 30 below the top edge. Text taller
    // than the rectangle gives a negative margin and sticks out equally at both ends.
    if (row == 1) top = rect.yMax() - (rect.height - total) * 0.5f;
    if (row == 2) top = rect.yMin() + total;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        float pen = rect.xMin();
        if (column == 1) pen += (rect.width - line.width) * 0.5f;
        if (column == 2) pen += rect.width - line.width;
        // Since y points up, later lines have smaller baselines: each lies one line height below
        // the previous one, and the ascent leads from a line's top to its baseline.
        const float baseline = top - static_cast<float>(l) * lineHeight - font->ascent(size);
        for (std::uint32_t cp : line.text) {
            const GlyphInfo glyph = font->GetGlyph(cp, size, bold, italic);
            const Rect& b = glyph.bounds;
            const Rect& uv = glyph.uv;
            raster::Vertex v[4];
            const float xs[4] = {b.xMin(), b.xMax(), b.xMax(), b.xMin()};
            const float ys[4] = {b.yMin(), b.yMin(), b.yMax(), b.yMax()};
            const float us[4] = {uv.xMin(), uv.xMax(), uv.xMax(), uv.xMin()};
            const float vv[4] = {uv.yMin(), uv.yMin(), uv.yMax(), uv.yMax()};
            for (int k = 0; k < 4; ++k) {
                // Slants the glyph by shifting each corner in proportion to its height above the
                // baseline. Only the corner is rounded to a whole pixel; the pen stays fractional,
                // so rounding errors do not add up along the line.
                v[k].x = std::floor(pen + xs[k] + (ys[k] * glyph.shear) + 0.5f);
                v[k].y = std::floor(baseline + ys[k] + 0.5f);
                v[k].u = us[k];
                v[k].v = vv[k];
                v[k].color = color;
            }
            rasterizer.DrawQuad(v[0], v[1], v[2], v[3], state);
            pen += glyph.advance;
        }
    }
}

// Draws the commands in list order, each over the ones before it.
void FrameDrawer::DrawGui(raster::Framebuffer& target, const std::vector<GuiDrawCommand>& commands) {
    // Needed to turn the y axis round: in a target 600 high, a command at y 10 with height 30 gets
    // its lower edge at 600 - 10 - 30 = 560.
    const float height = static_cast<float>(target.height());
    for (const GuiDrawCommand& command : commands) {
        // Commands measure from the top-left, y down.
        const Rect rect(command.rect.x, height - command.rect.y - command.rect.height, command.rect.width,
                        command.rect.height);
        const Color tint = command.backgroundColor;
        switch (command.kind) {
            case GuiDrawCommand::Kind::Box:
            case GuiDrawCommand::Kind::Button: {
                const bool button = command.kind == GuiDrawCommand::Kind::Button;
                const Color fill =
                    button ? Color(0.32f, 0.32f, 0.36f, 0.9f) : Color(0.12f, 0.12f, 0.14f, 0.8f);
                const Color border(0.7f, 0.7f, 0.75f, 1.0f);
                // The fill goes first, then the border over its outermost pixels, then the text
                // over both.
                FillRect(target, rect, fill * tint);
                FillRect(target, Rect(rect.x, rect.y, rect.width, 1.0f), border * tint);
                FillRect(target, Rect(rect.x, rect.yMax() - 1.0f, rect.width, 1.0f), border * tint);
                // The side borders leave out one pixel at each end, which the bottom and top
                // borders already cover. With a translucent tint those corners would otherwise be
                // blended twice and stand out.
                FillRect(target, Rect(rect.x, rect.y + 1.0f, 1.0f, rect.height - 2.0f), border * tint);
                FillRect(target, Rect(rect.xMax() - 1.0f, rect.y + 1.0f, 1.0f, rect.height - 2.0f),
                         border * tint);
                DrawText(target, command, rect);
                break;
            }
            case GuiDrawCommand::Kind::Label:
                DrawText(target, command, rect);
                break;
            case GuiDrawCommand::Kind::SliderTrack: {
                // Centres a bar 4 pixels high in the rectangle: at y 100 with height 20 it runs
                // from 108 to 112.
                const float y = rect.y + rect.height * 0.5f - 2.0f;
                FillRect(target, Rect(rect.x, y, rect.width, 4.0f), Color(0.2f, 0.2f, 0.22f, 0.9f) * tint);
                break;
            }
            case GuiDrawCommand::Kind::SliderThumb:
                FillRect(target, rect, Color(0.75f, 0.75f, 0.8f, 1.0f) * tint);
                break;
        }
    }
}

}  // namespace eng::detail
