#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/render/CanvasDrawList.h"
#include "engine/ui/CanvasCamera.h"
#include "engine/ui/VertexHelper.h"

namespace eng {

class Camera;
class Graphic;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

/// A graphic of a canvas as the last walk of the hierarchy found it (pointers valid within one call).
struct CanvasGraphic {
    Graphic* graphic = nullptr;
    /// Drawing order within the root canvas: later is on top.
    int depth = 0;
    /// Product of the canvas group alphas above it.
    float alpha = 1.0f;
    /// False under a canvas group that stops raycasts.
    bool blocksRaycasts = true;
    /// Clipping by the rect masks above it, in canvas space (see CanvasDrawList).
    bool clipped = false;
    Rect clipRect;
};

/// The root of interface drawing. A root overlay or camera canvas drives its own rect: size = pixel size
/// ÷ scale factor, local scale = scale factor, the rect's bottom-left at the bottom-left of the screen
/// (overlay: child world positions are screen pixels) or of the camera's view at planeDistance.
/// A camera canvas without a camera behaves as an overlay.
class Canvas : public MonoBehaviour {
    ENG_COMPONENT(Canvas, MonoBehaviour)
public:
    RenderMode renderMode() const { return _renderMode; }
    void SetRenderMode(RenderMode mode);
    /// The camera of a camera canvas, and the event camera of a world canvas.
    std::shared_ptr<CanvasCamera> worldCamera() const { return _worldCamera; }
    void SetWorldCamera(std::shared_ptr<CanvasCamera> camera);
    /// Shows the canvas through a scene camera, followed while it lives (see CameraCanvasAdapter).
    void SetWorldCamera(Ref<Camera> camera);
    /// No camera (keeps `SetWorldCamera(nullptr)` unambiguous between the two above).
    void SetWorldCamera(std::nullptr_t) { SetWorldCamera(std::shared_ptr<CanvasCamera>()); }
    float planeDistance() const { return _planeDistance; }
    void SetPlaneDistance(float distance);
    int sortingLayerID() const { return _sortingLayerID; }
    void SetSortingLayerID(int id);
    /// "Default" is layer 0; other names map to ids in the order first seen.
    std::string sortingLayerName() const;
    void SetSortingLayerName(const std::string& name);
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order);
    /// A nested canvas with overrideSorting sorts by its own order for raycasts.
    bool overrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool value);
    float scaleFactor() const { return _scaleFactor; }
    /// Ignored (kept at 1) on a world canvas and on nested canvases.
    void SetScaleFactor(float factor);
    float referencePixelsPerUnit() const { return _referencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float value) { _referencePixelsPerUnit = value; }

    /// The mode in effect: a camera canvas without a camera is an overlay; a nested canvas takes its root's.
    RenderMode effectiveRenderMode() const;
    /// The screen for overlay, the camera's pixel rect for a camera canvas; for a world canvas, the
    /// screen.
    Rect pixelRect() const;
    bool isRootCanvas() const;
    /// The outermost enabled canvas up the chain (this one when it is the root).
    Ref<Canvas> rootCanvas() const;
    /// The camera that raycasts into this canvas: none for overlay.
    const CanvasCamera* eventCamera() const;
    Ref<RectTransform> rectTransform() const;

    /// Walks this canvas's hierarchy now and lists its active, enabled graphics in drawing order, with
    /// depths counted over the whole root canvas; graphics of nested canvases are left out unless
    /// `includeNested`.
    void CollectGraphics(std::vector<CanvasGraphic>& out, bool includeNested = false) const;

    /// Root canvases only: geometry as of the last layout pass.
    const CanvasDrawList& drawList() const { return _drawList; }
    /// Bumped by every geometry rebuild of this root canvas.
    std::uint64_t rebuildCount() const { return _drawList.version; }
    /// Something under this canvas changed: rebuild its geometry at the next layout pass.
    void SetDirty() { _dirty = true; }

    /// Enabled canvases in the order they were enabled (pointers valid within one call).
    static void GetActiveCanvases(std::vector<Canvas*>& out);
    /// Root canvases' draw lists: overlay last, by sorting order within a mode.
    static void GetRootDrawLists(std::vector<const CanvasDrawList*>& out);

    /// Internal, for the layout pass: places a root canvas's rect from the screen or camera.
    void UpdateRootPlacement();
    /// Internal, for the layout pass: rebuilds the geometry when something changed. True when it did.
    bool RebuildGeometryIfChanged();

    ENG_FIELDS(_renderMode, _planeDistance, _sortingLayerID, _sortingOrder, _overrideSorting,
               _referencePixelsPerUnit)

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Signature {
        int graphicId = 0;
        std::uint64_t transformChanges = 0;
        std::uint64_t dimensions = 0;
        std::uint64_t graphicVersion = 0;
        Color tint;
        float alpha = 1.0f;
        bool clipped = false;
        Rect clipRect;
        bool operator==(const Signature&) const = default;
    };

    RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
    std::shared_ptr<CanvasCamera> _worldCamera;
    float _planeDistance = 100.0f;
    int _sortingLayerID = 0;
    int _sortingOrder = 0;
    bool _overrideSorting = false;
    float _scaleFactor = 1.0f;
    float _referencePixelsPerUnit = 100.0f;

    bool _dirty = true;
    CanvasDrawList _drawList;
    std::vector<CanvasGraphic> _scratch;
    std::vector<Signature> _signatures;
    std::vector<Signature> _scratchSignatures;
    VertexHelper _helper;
};

}  // namespace eng
