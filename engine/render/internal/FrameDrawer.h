#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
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
///
/// A camera that clears its viewport keeps the pixels its leading draws left there: when the first
/// renderers in sorting order draw with shaders that run no programs, and their geometry, look and
/// the camera are bit for bit those of the frame before, the frame starts from the kept pixels
/// instead of the clear and those draws. Such draws are a function of exactly those inputs, so the
/// pixels are the same as drawing them again.
class FrameDrawer {
public:
    /// Work counters since construction, for tests and benchmarks.
    struct Stats {
        /// Camera frames that started from kept pixels.
        std::uint64_t keptFrames = 0;
        /// The draws those frames did not repeat.
        std::uint64_t keptDraws = 0;
    };
    const Stats& stats() const { return _stats; }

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
    void DrawTriangles(raster::Framebuffer& target, std::span<const RenderVertex> vertices,
                       std::span<const std::uint32_t> indices, const Matrix4x4& worldToClip,
                       const RectInt& viewport, const RectInt& scissor, const Material& material,
                       const MaterialPropertyBlock* block, bool depth, Texture2D* mainTexture);
    void DrawCanvas(raster::Framebuffer& target, const CanvasDrawList& list, const Matrix4x4& canvasToClip,
                    const RectInt& viewport, bool screenSpace);
    void DrawText(raster::Framebuffer& target, const GuiDrawCommand& command, const Rect& rect);
    void FillRect(raster::Framebuffer& target, const Rect& rect, const Color& color);

    static constexpr std::size_t kMaxKeptPasses = 4;
    static constexpr std::size_t kMaxKeptDraws = 64;
    static constexpr std::size_t kMaxKeptCameras = 4;

    // Everything a draw without shader programs reads besides its geometry and the camera.
    struct DrawLook {
        int renderer = 0;
        int shader = 0;
        std::size_t passCount = 0;
        std::array<std::uint8_t, kMaxKeptPasses> passes{};  // blend, z test and z write of each
        bool depth = false;
        bool snap = false;
        std::array<std::uint32_t, 4> tint{};  // the bits of the colour
        int texture = 0;
        std::uint64_t textureVersion = 0;
        const std::uint8_t* pixels = nullptr;
        int width = 0, height = 0, channels = 0, filter = 0, wrap = 0;
        bool operator==(const DrawLook&) const = default;
    };
    // A leading draw: its look and where its geometry lies in its frame's shared list.
    struct KeptDraw {
        DrawLook look;
        std::size_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        std::span<const RenderVertex> Vertices(const RenderGeometry& pool) const;
        std::span<const std::uint32_t> Indices(const RenderGeometry& pool) const;
    };
    // One camera's leading draws of its last frame, and the viewport's pixels after the first `saved`.
    struct KeptFrame {
        int camera = 0;
        std::uint64_t used = 0;
        bool started = false;
        RectInt viewport;
        RectInt area;  // the viewport inside the target
        Color32 clear;
        bool depthBuffer = false;
        Matrix4x4 worldToClip;
        std::vector<KeptDraw> last, next;
        RenderGeometry lastGeometry, nextGeometry;
        std::size_t lastCount = 0;
        std::size_t saved = 0;
        std::vector<std::uint8_t> pixels;
        std::vector<float> depth;
        /// Whether leading draw i of this frame is that of the last, bit for bit.
        bool Same(std::size_t i) const;
    };
    KeptFrame& KeptFor(int camera);
    std::size_t GatherLeadingDraws(KeptFrame& kept, const RenderView& view);
    static void SaveKept(KeptFrame& kept, const raster::Framebuffer& target);
    static void RestoreKept(const KeptFrame& kept, raster::Framebuffer& target);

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
    std::vector<KeptFrame> _kept;
    std::uint64_t _uses = 0;
    Stats _stats;
};

}  // namespace detail
}  // namespace eng
