#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/RectInt.h"
#include "engine/render/GuiDrawList.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/RenderGeometry.h"
#include "engine/render/raster/Framebuffer.h"
#include "engine/render/raster/Rasterizer.h"

namespace eng {

class Camera;
class Material;
class Renderer;
class Texture2D;
struct CanvasDrawList;

namespace detail {

/// Turns the frame's renderers, canvases and immediate-mode commands into pixels. Keeps its scratch
/// buffers between frames, so a warm frame allocates nothing.
class FrameDrawer {
public:
    /// Clears the camera's viewport by its flags, then draws the renderers in sorting order and the
    /// camera and world canvases shown by this camera.
    void DrawCamera(raster::Framebuffer& target, Camera& camera, std::vector<Renderer*>& renderers,
                    const std::vector<const CanvasDrawList*>& canvases);
    /// As above into that viewport of the target instead of the camera's own (an effect chain's source).
    void DrawCamera(raster::Framebuffer& target, Camera& camera, std::vector<Renderer*>& renderers,
                    const std::vector<const CanvasDrawList*>& canvases, const RectInt& viewport);
    /// The camera's pixel rect in whole pixels, inside the target.
    static RectInt ViewportOf(const Camera& camera, const raster::Framebuffer& target);
    void DrawOverlayCanvases(raster::Framebuffer& target, const std::vector<const CanvasDrawList*>& canvases);
    void DrawGui(raster::Framebuffer& target, const std::vector<GuiDrawCommand>& commands);

    /// World-space triangles through a projection into a viewport, with a material (block values override
    /// its own; `mainTexture`, when set, overrides both for the main texture, as a sprite's does). `depth`
    /// allows the material's depth test and write.
    void DrawGeometry(raster::Framebuffer& target, const RenderGeometry& geometry,
                      const Matrix4x4& worldToClip, const RectInt& viewport, const RectInt& scissor,
                      const Material& material, const MaterialPropertyBlock* block, bool depth,
                      Texture2D* mainTexture = nullptr);

private:
    void DrawCanvas(raster::Framebuffer& target, const CanvasDrawList& list, const Matrix4x4& canvasToClip,
                    const RectInt& viewport, bool screenSpace);
    void DrawText(raster::Framebuffer& target, const GuiDrawCommand& command, const Rect& rect);
    void FillRect(raster::Framebuffer& target, const Rect& rect, const Color& color);

    struct Key {
        int layer;
        int order;
        float depth;
        int id;
        Renderer* renderer;            // or
        const CanvasDrawList* canvas;  // a camera or world canvas shown by this camera
    };

    RenderGeometry _geometry;
    std::vector<raster::Vertex> _screen;
    std::vector<raster::Vertex> _tinted;
    std::vector<raster::Vertex> _moved;  // a pass's vertices after its vertex program
    std::vector<Key> _keys;
    MaterialPropertyBlock _block;
    MaterialPropertyBlock _passBlock;  // a renderer's block with its sprite texture, for pixel programs
    Ref<Material> _uiMaterial;
};

}  // namespace detail
}  // namespace eng
