#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

namespace eng {

/// One vertex of interface geometry: position in canvas space (the root canvas's rect with its
/// bottom-left at the origin; for an overlay canvas, screen pixels divided by the scale factor), UV, and
/// the colour with every group alpha applied.
struct UIVertex {
    Vector3 position;
    Vector2 uv;
    Color color;
};

/// One graphic's geometry: triangles as index triples into `vertices`.
struct CanvasDrawItem {
    /// Sprite texture, font atlas, or none (draw white).
    Ref<Texture2D> texture;
    /// None: the shared default interface material.
    Ref<Material> material;
    /// Drawing is limited to clipRect (canvas space) when `clipped`.
    bool clipped = false;
    Rect clipRect;
    std::vector<UIVertex> vertices;
    std::vector<std::uint32_t> indices;
    /// Instance id of the graphic that made it.
    int graphicId = 0;
};

/// How a canvas is drawn.
enum class CanvasDrawMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

/// The geometry of one root canvas, in drawing order (first item drawn first).
struct CanvasDrawList {
    int canvasId = 0;
    CanvasDrawMode mode = CanvasDrawMode::ScreenSpaceOverlay;
    /// Instance id of the camera drawing a camera or world canvas; 0 for overlay.
    int cameraId = 0;
    int sortingLayerID = 0;
    int sortingOrder = 0;
    /// Canvas space to world space (screen pixels for overlay), column-major 4×4.
    float localToWorld[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<CanvasDrawItem> items;
    /// Bumped by every rebuild, so drawers can cache.
    std::uint64_t version = 0;
};

}  // namespace eng
