#pragma once

#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/RectInt.h"
#include "engine/render/raster/Framebuffer.h"
#include "engine/render/targets/RenderTexture.h"

namespace eng {

class Camera;

namespace detail {

/// A camera's OnRenderImage components and the pooled targets between them, for one camera pass.
///
/// Collect finds the enabled effects on the camera's object in component order. When there are any,
/// the camera draws into Source() (a pooled target of its viewport size with a 24-bit depth buffer,
/// starting cleared or, for cameras that clear depth only or nothing, as a copy of the viewport they
/// draw over). Run then calls effect i with (source i, destination i): each destination but the last is
/// a pooled target of the same size, the last the camera's targetTexture or none for its viewport. A
/// destination an effect did not write (it did nothing, or threw) receives a copy of its source. The
/// targets go back to the pool afterwards. Reused from camera to camera, so a warm frame allocates
/// nothing.
class ImageEffectChain {
public:
    /// True when the camera has at least one effect and a viewport of at least one pixel.
    bool Collect(Camera& camera, raster::Framebuffer& target);
    /// The pixels the camera draws into while its effects are collected.
    raster::Framebuffer& Source();
    /// The viewport inside Source(): all of it.
    RectInt sourceViewport() const;
    /// Runs the effects (Camera::current() must be the camera) and returns the targets to the pool.
    void Run(Camera& camera);

private:
    std::vector<Ref<MonoBehaviour>> _effects;
    std::vector<Ref<RenderTexture>> _temporaries;
    Ref<RenderTexture> _source;
    int _width = 0;
    int _height = 0;
};

}  // namespace detail
}  // namespace eng
