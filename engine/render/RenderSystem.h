#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"
#include "engine/render/raster/Framebuffer.h"

namespace eng {

class Camera;
class Engine;
class Renderer;
struct CanvasDrawList;
namespace detail {
struct PipelineState;
}

enum class RenderingMode {
    /// Every camera, canvas and immediate-mode command is rasterised into the back buffer.
    Full,
    /// Cameras cull and send their callbacks and visibility messages; nothing is drawn.
    CullOnly,
};

/// The frame's drawing, in the render phase: cameras by depth (ties by creation), each with its
/// callbacks, culling, clearing and sorted renderers; then overlay canvases; the immediate-mode commands
/// after the GUI phase. Everything lands in one back buffer of the screen's size. As a module
/// (Engine::Install<RenderSystem>(mode)) it adds the render and GUI phase work to an engine; the static
/// functions act on the current engine's.
class RenderSystem final : public EngineModule {
public:
    /// Takes in the renderers already enabled. Install's later calls keep the first mode: SetMode
    /// changes it.
    RenderSystem(Engine& engine, RenderingMode mode);
    ~RenderSystem() override;

    /// The current engine's mode (cull-only without rendering).
    static RenderingMode mode();
    static void SetMode(RenderingMode mode);
    /// The composited back buffer of the last frame (Screen::width() × Screen::height()).
    static const raster::Framebuffer& screen();
    /// The back buffer to draw into: null when nothing is drawn (cull-only, or not installed).
    static raster::Framebuffer* backBuffer();
    /// One camera's whole sequence at once (Camera::Render): callbacks, cull, draw, post-render and
    /// image effects, with Camera::current() set to it. Nothing draws in the cull-only mode.
    static void RenderCamera(Camera& camera);

    /// Where the interface module hands over its root canvases' draw lists (overlay last).
    using CanvasSource = std::function<void(std::vector<const CanvasDrawList*>&)>;
    static void SetCanvasSource(CanvasSource source);
    /// Runs after each camera's drawing, its post-render callbacks and its image effects, with the
    /// pixels it drew into (none: nothing happens).
    using CameraImageHook = std::function<void(Camera&, raster::Framebuffer&)>;
    static void SetCameraImageHook(CameraImageHook hook);

    /// Tests: a renderer's visibility decided by the test instead of the cameras (none: the cameras
    /// decide again).
    static void ForceVisibility(Ref<Renderer> renderer, std::optional<bool> visible);
    /// Enabled renderers on active objects, in creation order.
    static std::vector<Ref<Renderer>> activeRenderers();

private:
    /// The current engine's rendering state, or null.
    static detail::PipelineState* Current();

    std::unique_ptr<detail::PipelineState> _state;
};

}  // namespace eng
