/*
 * Builds a chain of full-viewport image passes from the behaviours on a camera's object and runs
 * it. The calls go in a fixed order for each camera: Collect, then the camera's drawing into
 * Source(), then Run. Source() dereferences the target that Collect acquires, so it may be used
 * only after Collect returned true and before Run, which gives the target back. Each pass reads
 * what the previous one wrote, and write counters tell Run whether an effect produced anything or
 * its input has to be passed on.
 */
#include "engine/render/effects/ImageEffectChain.h"

#include <cstring>

#include "engine/core/Dispatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/Camera.h"
#include "engine/render/internal/FrameDrawer.h"
#include "engine/render/targets/Graphics.h"

namespace eng::detail {

namespace {

constexpr int kSourceDepthBits = 24;

// A null destination stands for the viewport, which has its own counter in Graphics. Run reads the
// count on both sides of an effect, and an equal count means that nothing was written.
std::uint64_t WriteCount(const RenderTexture* destination) {
    return destination != nullptr ? destination->writeCount() : Graphics::viewportWriteCount();
}

// The viewport's pixels of the target into the whole of the source.
void CopyRegion(const raster::Framebuffer& from, const RectInt& area, raster::Framebuffer& to) {
    // Rows of `to` are packed at the area's width, so `to` must be exactly as wide as the area.
    // For an area at (10, 5) in a target 320 pixels wide, the first row is read from byte 5 * 1280
    // + 40 = 6440.
    const auto fromStride = static_cast<std::size_t>(from.width()) * 4;
    const auto row = static_cast<std::size_t>(area.width) * 4;
    for (int y = 0; y < area.height; ++y) {
        std::memcpy(to.pixels().data() + static_cast<std::size_t>(y) * row,
                    from.pixels().data() + static_cast<std::size_t>(area.y + y) * fromStride +
                        static_cast<std::size_t>(area.x) * 4,
                    row);
    }
}

}  // namespace

bool ImageEffectChain::Collect(Camera& camera, raster::Framebuffer& target) {
    _effects.clear();
    _temporaries.clear();
    _source = {};
    GameObject* object = camera.owner();
    if (object == nullptr) return false;
    for (Component* component : object->components()) {
        auto* behaviour = dynamic_cast<MonoBehaviour*>(component);
        if (behaviour == nullptr || behaviour->IsPendingDestroy() || !behaviour->isActiveAndEnabled())
            continue;
        if (!behaviour->GetType().Overrides(Message::OnRenderImage)) continue;
        _effects.emplace_back(behaviour);
    }
    if (_effects.empty()) return false;
    const RectInt viewport = FrameDrawer::ViewportOf(camera, target);
    if (viewport.width <= 0 || viewport.height <= 0) {
        // Run tests the list for emptiness, so leaving the effects here would contradict the false
        // result.
        _effects.clear();
        return false;
    }
    _width = viewport.width;
    _height = viewport.height;
    _source = RenderTexture::GetTemporary(_width, _height, kSourceDepthBits);
    raster::Framebuffer& source = _source->framebuffer();
    const CameraClearFlags flags = camera.clearFlags();
    if (flags == CameraClearFlags::Depth || flags == CameraClearFlags::Nothing) {
        // Layered cameras draw over what is there, with or without effects.
        CopyRegion(target, viewport, source);
    }
    return true;
}

raster::Framebuffer& ImageEffectChain::Source() { return _source->framebuffer(); }

RectInt ImageEffectChain::sourceViewport() const { return RectInt(0, 0, _width, _height); }

void ImageEffectChain::Run(Camera& camera) {
    if (_effects.empty() || _source == nullptr) return;
    _source->MarkWritten();
    // The last effect writes the camera's target texture when the viewport covers it, else the viewport.
    Ref<RenderTexture> last;
    if (RenderTexture* target = camera.targetTexture().Get()) {
        if (target->width() == _width && target->height() == _height) last = camera.targetTexture();
    }
    Ref<RenderTexture> source = _source;
    const std::size_t count = _effects.size();
    for (std::size_t i = 0; i < count; ++i) {
        // With three effects the chain is source to t0, t0 to t1, t1 to `last`; a null `last`
        // leaves the final one writing to the viewport.
        Ref<RenderTexture> destination = last;
        if (i + 1 < count) {
            destination = RenderTexture::GetTemporary(_width, _height, 0);
            _temporaries.push_back(destination);
        }
        const std::uint64_t before = WriteCount(destination.Get());
        if (MonoBehaviour* effect = _effects[i].Get(); effect != nullptr && !effect->IsPendingDestroy()) {
            GuardedCall(*effect, [&] { effect->OnRenderImage(source, destination); });
        }
        // This also covers an effect destroyed since Collect: the call is skipped, the count stays
        // equal and the image still reaches the next effect.
        if (WriteCount(destination.Get()) == before) Graphics::Blit(source, destination);
        source = destination;
    }
    // Nothing is released inside the loop, because each temporary is still the next effect's
    // source.
    RenderTexture::ReleaseTemporary(_source);
    for (const Ref<RenderTexture>& temporary : _temporaries) RenderTexture::ReleaseTemporary(temporary);
    _temporaries.clear();
    _effects.clear();
    _source = {};
}

}  // namespace eng::detail
