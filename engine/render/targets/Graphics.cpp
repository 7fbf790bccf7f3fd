/*
 * Draws one texture over a whole render target, camera viewport or back buffer: as a plain copy,
 * through a material's passes, or through several passes folded into byte tables. The source gets
 * its pixels first, then the destination is resolved to a framebuffer and a rectangle, and last
 * come the row copies or a quad drawn over that rectangle. The material routes share one static
 * property block, filled with the source before the passes and cleared after them. BlitChain can
 * give up even after drawing some rows, so its result has to be checked.
 */
#include "engine/render/targets/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/StaticState.h"
#include "engine/math/Numeric.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MaterialView.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/internal/FrameDrawer.h"
#include "engine/render/raster/ChannelTable.h"
#include "engine/render/raster/Rasterizer.h"
#include "engine/render/raster/Sampler.h"
#include "engine/render/targets/RenderTexture.h"

namespace eng {

namespace {

struct BlitState {
    // Goes up for each null destination resolved, even when there turns out to be no frame to draw
    // into.
    std::uint64_t viewportWrites = 0;
    // Reused so steady-state blits allocate nothing.
    MaterialPropertyBlock binding;
    // Stands in for a source that is also the destination; kept between blits and resized only
    // when the size differs.
    Ref<Texture2D> snapshot;
};

BlitState& Blits() {
    static StaticState<BlitState> state;
    return state.get();
}

// The destination's pixels and area; marks it written.
detail::BlitTarget Resolve(RenderTexture* destination) {
    // framebuffer() creates missing pixels, so the size read below is valid. The write is counted
    // here, before anything is drawn, so a caller that stops afterwards has still marked the
    // target.
    if (destination != nullptr) {
        raster::Framebuffer& pixels = destination->framebuffer();
        destination->MarkWritten();
        return {&pixels, RectInt(0, 0, pixels.width(), pixels.height())};
    }
    ++Blits().viewportWrites;
    return detail::ViewportTarget();
}

// Gives a render texture that holds no pixels yet its blank ones, so that reading it as a source
// works. Null and plain textures pass through untouched, as the cast yields null for them.
void EnsureCreated(Texture2D* texture) {
    if (auto* target = dynamic_cast<RenderTexture*>(texture)) target->Create();
}

// Draws the quad over the whole area, from uv (0, 0) at its bottom-left to (1, 1); a vertex program
// sees the corners on the unit square and may move them.
void DrawAreaQuad(raster::Framebuffer& pixels, const RectInt& a, const raster::DrawState& state,
                  const VertexProgram* vertex = nullptr, const MaterialView* view = nullptr) {
    raster::Rasterizer rasterizer(pixels);
    // A vertex program may move corners outside the area; the scissor keeps the drawing inside it.
    rasterizer.SetScissor(a);
    raster::Vertex v[4];
    const float us[4] = {0.0f, 1.0f, 1.0f, 0.0f}, vs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int k = 0; k < 4; ++k) {
        ShaderVertex corner;
        corner.position = Vector3(us[k], vs[k], 0.0f);
        corner.uv = Vector2(us[k], vs[k]);
        // The view is read only here, so a caller that passes a vertex program must pass a view
        // too.
        if (vertex != nullptr) (*vertex)(corner, *view);
        // Whole corners stay exact: a.x + 1 * width is the right edge.
        v[k].x = static_cast<float>(a.x) + corner.position.x * static_cast<float>(a.width);
        v[k].y = static_cast<float>(a.y) + corner.position.y * static_cast<float>(a.height);
        v[k].u = corner.uv.x;
        v[k].v = corner.uv.y;
        v[k].color = corner.color;
    }
    rasterizer.DrawQuad(v[0], v[1], v[2], v[3], state);
}

void RunPass(const Shader& shader, int index, Material& material, const Texture2D* source,
             const detail::BlitTarget& target) {
    const ShaderPass& pass = shader.pass(index);
    // The source is bound through the shared block, so the material itself is not written.
    const MaterialView view(material, &Blits().binding);
    // The hook runs before the area is checked, so it is called for an empty area as well, and the
    // quad is still drawn after it.
    if (pass.onRun) {
        PassRun run;
        run.shader = &shader;
        run.pass = index;
        run.view = &view;
        run.source = source;
        run.destination = target.pixels;
        run.area = target.area;
        pass.onRun(run);
    }
    const RectInt& a = target.area;
    if (a.width <= 0 || a.height <= 0) return;
    raster::DrawState state;
    state.blend = pass.blend;
    detail::BindPrograms(pass, view, state);
    DrawAreaQuad(*target.pixels, a, state, pass.vertex ? &pass.vertex : nullptr, &view);
}

// Runs one pass, or every pass when the index is negative. The material, shader and pass are
// checked before the destination is resolved, so an error or an unsupported shader leaves it
// unmarked.
void MaterialBlit(Ref<Texture2D> source, Ref<RenderTexture> destination, Ref<Material> material, int pass) {
    Material* m = material.Get();
    if (m == nullptr) throw ArgumentError("Graphics.Blit: the material is null");
    const Shader* shader = m->shader().Get();
    if (shader == nullptr) throw ArgumentError("Graphics.Blit: the material has no shader");
    if (pass >= 0) static_cast<void>(shader->pass(pass));  // raises for a pass it does not have
    if (!detail::CheckSupported(*shader)) return;

    Texture2D* src = source.Get();
    EnsureCreated(src);
    BlitState& state = Blits();
    Ref<Texture2D> bound = source;
    if (src != nullptr && destination != nullptr && source.id() == destination.id()) {
        // The passes read what the destination held before the blit.
        if (state.snapshot == nullptr) {
            state.snapshot = Texture2D::Create(src->width(), src->height());
            state.snapshot->SetHideFlags(HideFlags::HideAndDontSave);
        } else if (state.snapshot->width() != src->width() || state.snapshot->height() != src->height()) {
            state.snapshot->Reinitialize(src->width(), src->height(), TextureFormat::RGBA32);
        }
        // Only a render texture can be its own destination, and its one format stores r, g, b, a
        // bytes, so they are taken over unchanged. Filter and wrap follow, so that sampling the
        // snapshot gives what sampling the source would.
        state.snapshot->rawDataForWrite() = src->rawData();
        state.snapshot->SetFilterMode(src->filterMode());
        state.snapshot->SetWrapMode(src->wrapMode());
        bound = state.snapshot;
    }
    const detail::BlitTarget target = Resolve(destination.Get());
    if (target.pixels == nullptr) return;

    // Cleared here as well as at the end, because a pass that throws skips the later clear.
    state.binding.Clear();
    state.binding.SetTexture(ShaderIDs::mainTex(), bound);
    // For a shader with three passes, -1 gives 0 to 2 and 1 gives 1 to 1. A shader without passes
    // gives 0 to -1, so the loop does not run.
    const int first = pass >= 0 ? pass : 0;
    const int last = pass >= 0 ? pass : shader->passCount() - 1;
    for (int p = first; p <= last; ++p) RunPass(*shader, p, *m, bound.Get(), target);
    state.binding.Clear();
}

// A chain's tables composed for a row, kept per thread by row while the tables they came from are
// current (the same stamps).
struct ComposedRow {
    // Zero marks a slot not composed yet, so a chain of one or more passes does not match it and
    // fills it.
    std::size_t count = 0;
    std::uint64_t stamps[Graphics::kMaxChainPasses] = {};
    raster::ChannelTable table;
};

constexpr int kComposedRows = 512;

// A chain's passes drawn as one: each row's texels turned through their tables composed. Kept in one
// place so the byte program holds a single pointer.
struct FusedChain {
    std::size_t count = 0;
    // Borrowed from BlitChain's local array, so the chain must not outlive that call.
    const ShaderPass* const* passes = nullptr;
    // Optional so the array can exist before the materials are known; only the first count entries
    // are filled.
    std::optional<MaterialView> views[Graphics::kMaxChainPasses];
    std::uint64_t draws[Graphics::kMaxChainPasses] = {};
    raster::ImageView image;
    bool failed = false;

    // Asks each pass for its table for this row, composes them in pass order or reuses the
    // composition kept from before, and turns the source bytes through the result in one go.
    void Row(const raster::Span& span, std::uint8_t* out) {
        thread_local std::vector<ComposedRow> rows(kComposedRows);
        thread_local raster::ChannelTable fresh[2];
        constexpr std::size_t kMaxChainPasses = Graphics::kMaxChainPasses;
        const std::uint8_t* texels = failed ? nullptr : raster::OneToOneTexels(image, span);
        if (texels == nullptr) {
            // After one failure the remaining rows return here with their output unwritten;
            // BlitChain then returns false and its caller redraws the whole area.
            failed = true;
            return;
        }
        raster::Span own = span;
        const auto tablesOf = [&](std::size_t k) {
            // Each pass sees the span under its own draw key, as it would if it were drawn
            // separately.
            own.draw = draws[k];
            return passes[k]->tables(own, *views[k]);
        };
        const raster::ChannelTable* tables[kMaxChainPasses];
        std::uint64_t stamps[kMaxChainPasses];
        bool held = true;  // no pass's table was remade by a later pass of the same program
        for (std::size_t k = 0; k < count; ++k) {
            tables[k] = tablesOf(k);
            if (tables[k] == nullptr) {
                failed = true;
                return;
            }
            stamps[k] = tables[k]->stamp;
        }
        // Checked only after all the calls. If two passes return the same table, with stamp 7 for
        // the first and 8 once the second has remade it, the first now reads 8 against its
        // recorded 7, and the tables cannot be composed together.
        for (std::size_t k = 0; k < count; ++k) held = held && tables[k]->stamp == stamps[k];
        const raster::ChannelTable* turn = nullptr;
        if (held) {
            // Rows 512 apart share a slot: y 3 and y 515 both use slot 3. The stamps decide
            // whether its content still fits, so a clash costs a recomposition, not a wrong
            // colour.
            ComposedRow& row = rows[static_cast<std::size_t>(span.y) % kComposedRows];
            if (row.count != count || !std::equal(stamps, stamps + count, row.stamps)) {
                raster::ComposeTables(tables, count, row.table);
                row.count = count;
                std::copy(stamps, stamps + count, row.stamps);
            }
            turn = &row.table;
        } else {
            // One pass at a time, each table used before the next call can remake it.
            int at = 0;
            for (std::size_t k = 0; k < count; ++k) {
                const raster::ChannelTable* next = tablesOf(k);
                if (next == nullptr) {
                    failed = true;
                    return;
                }
                // The two tables take turns as input and output, and fresh[at] is the latest
                // result. The first pass is composed alone into fresh[1], the second with fresh[1]
                // into fresh[0], the third into fresh[1] again. The first skips fresh[at], which
                // still holds an earlier row's result.
                const raster::ChannelTable* pair[2] = {&fresh[at], next};
                raster::ComposeTables(pair + (k == 0 ? 1 : 0), k == 0 ? 1 : 2, fresh[at ^ 1]);
                at ^= 1;
            }
            turn = &fresh[at];
        }
        raster::TurnBytes(*turn, texels, out, static_cast<std::size_t>(span.count));
    }
};

}  // namespace

// Flattens the steps into one list of passes and refuses unsuitable ones before the destination is
// resolved, so those refusals leave it unmarked.
bool Graphics::BlitChain(Ref<Texture2D> source, Ref<RenderTexture> destination,
                         std::span<const BlitStep> steps) {
    Texture2D* src = source.Get();
    if (src == nullptr || steps.empty() || (destination != nullptr && source.id() == destination.id()))
        return false;
    const ShaderPass* passes[kMaxChainPasses];
    const Material* materials[kMaxChainPasses];
    std::size_t count = 0;
    for (const BlitStep& step : steps) {
        const Material* m = step.material.Get();
        const Shader* shader = m != nullptr ? m->shader().Get() : nullptr;
        // A bad pass index is refused here, not raised as in Blit; -1 is the only negative value
        // accepted.
        if (shader == nullptr || !shader->isSupported() || step.pass < -1 || step.pass >= shader->passCount())
            return false;
        const int first = step.pass >= 0 ? step.pass : 0;
        const int last = step.pass >= 0 ? step.pass : shader->passCount() - 1;
        for (int p = first; p <= last; ++p) {
            const ShaderPass& pass = shader->pass(p);
            // The limit is tested before the arrays are written, so a ninth pass is refused
            // without going past their end.
            if (!pass.tables || !pass.bytes || !pass.span || pass.vertex || pass.onRun ||
                pass.blend != raster::BlendMode::Opaque || count == kMaxChainPasses)
                return false;
            passes[count] = &pass;
            materials[count] = m;
            ++count;
        }
    }
    EnsureCreated(src);
    if (src->width() <= 0 || src->height() <= 0) return false;
    const detail::BlitTarget target = Resolve(destination.Get());
    if (target.pixels == nullptr) return true;  // no frame: nothing to draw into
    // The destination is already marked as written at this point, so this refusal counts as a
    // write although nothing was drawn.
    if (target.area.width != src->width() || target.area.height != src->height()) return false;

    BlitState& state = Blits();
    // The views made below point at this block, so it has to stay filled until the draw is over.
    state.binding.Clear();
    state.binding.SetTexture(ShaderIDs::mainTex(), source);
    // Each pass reads the source as its image (the sizes are the same) and has a draw of its own.
    FusedChain chain;
    chain.count = count;
    chain.passes = passes;
    for (std::size_t k = 0; k < count; ++k) {
        chain.views[k].emplace(*materials[k], &state.binding);
        chain.draws[k] = raster::NewColumnKey();
    }
    chain.image = raster::ImageView::Of(*src);
    raster::DrawState draw;
    draw.blend = raster::BlendMode::Opaque;
    // Rows the rasteriser hands to other programs than the byte one are not drawn through tables.
    draw.fragment = [failed = &chain.failed](const raster::Fragment&) {
        *failed = true;
        return Color::clear();
    };
    // Both fallbacks still write clear colours, so the output is defined even though the caller
    // has to redraw it.
    draw.span = [failed = &chain.failed](const raster::Span& span, Color* out) {
        *failed = true;
        std::fill(out, out + span.count, Color::clear());
    };
    draw.bytes = [chain = &chain](const raster::Span& span, std::uint8_t* out) { chain->Row(span, out); };
    DrawAreaQuad(*target.pixels, target.area, draw);
    state.binding.Clear();
    return !chain.failed;
}

std::uint64_t Graphics::viewportWriteCount() { return Blits().viewportWrites; }

void Graphics::Blit(Ref<Texture2D> source, Ref<RenderTexture> destination) {
    Texture2D* src = source.Get();
    EnsureCreated(src);
    // Resolved before the source is looked at, so a blit from null or onto itself still counts as
    // a write.
    const detail::BlitTarget target = Resolve(destination.Get());
    if (target.pixels == nullptr || src == nullptr) return;
    if (src == static_cast<Texture2D*>(destination.Get())) return;  // a copy onto itself changes nothing
    detail::CopyInto(*src, *target.pixels, target.area);
}

void Graphics::Blit(Ref<Texture2D> source, Ref<RenderTexture> destination, Ref<Material> material) {
    MaterialBlit(source, destination, material, -1);
}

void Graphics::Blit(Ref<Texture2D> source, Ref<RenderTexture> destination, Ref<Material> material, int pass) {
    // MaterialBlit takes a negative index as every pass, so the shader is asked for it here to
    // raise the range error. A null material or shader falls through to MaterialBlit, which raises
    // its own error.
    if (pass < 0) {
        const Material* m = material.Get();
        const Shader* shader = m != nullptr ? m->shader().Get() : nullptr;
        if (shader != nullptr) static_cast<void>(shader->pass(pass));  // raises
    }
    MaterialBlit(source, destination, material, pass);
}

namespace detail {

// A camera with a target texture draws into that texture, which is marked as written like an
// explicit destination; one without draws into the back buffer. Either way only the camera's
// viewport is covered. Null pixels tell the callers to stop.
BlitTarget ViewportTarget() {
    if (Camera* camera = Camera::current().Get()) {
        raster::Framebuffer* pixels = nullptr;
        if (RenderTexture* target = camera->targetTexture().Get()) {
            pixels = &target->framebuffer();
            target->MarkWritten();
        } else {
            pixels = RenderSystem::backBuffer();
        }
        if (pixels == nullptr) return {};
        return {pixels, FrameDrawer::ViewportOf(*camera, *pixels)};
    }
    raster::Framebuffer* pixels = RenderSystem::backBuffer();
    if (pixels == nullptr) return {};
    return {pixels, RectInt(0, 0, pixels->width(), pixels->height())};
}

// The copying paths do not clip, so with equal sizes the area must lie inside the destination.
void CopyInto(const Texture2D& source, raster::Framebuffer& destination, const RectInt& area) {
    const int w = source.width(), h = source.height();
    if (w <= 0 || h <= 0 || area.width <= 0 || area.height <= 0) return;
    const std::uint8_t* from = source.rawData().data();
    std::uint8_t* to = destination.pixels().data();
    const auto stride = static_cast<std::size_t>(destination.width()) * 4;
    if (w == area.width && h == area.height && source.bytesPerPixel() == 4) {
        const auto row = static_cast<std::size_t>(w) * 4;
        // The copied width equals the destination's here, so an area inside it starts at x 0 and
        // needs no column offset.
        if (row == stride) {  // whole rows: one block
            std::memcpy(to + static_cast<std::size_t>(area.y) * stride, from,
                        row * static_cast<std::size_t>(h));
            return;
        }
        // With a destination 640 wide (stride 2560) and an area 100 wide at (10, 5), the first row
        // goes to byte 5 * 2560 + 40 = 12840 from source byte 0, the next to 15400 from byte 400.
        for (int y = 0; y < h; ++y) {
            std::memcpy(
                to + static_cast<std::size_t>(area.y + y) * stride + static_cast<std::size_t>(area.x) * 4,
                from + static_cast<std::size_t>(y) * row, row);
        }
        return;
    }
    // Resampled as the "Engine/Blit" pass draws it: the quad over the area, rounded to nearest.
    const raster::ImageView image = raster::ImageView::Of(source);
    raster::DrawState state;
    state.blend = raster::BlendMode::Opaque;
    state.fragment = [&image](const raster::Fragment& f) { return raster::Sample(image, f.u, f.v); };
    state.span = [&image](const raster::Span& span, Color* out) {
        raster::SampleFixedRow(image, span.u, span.v, span.count, out, span.columns);
    };
    DrawAreaQuad(destination, area, state);
}

}  // namespace detail

}  // namespace eng
