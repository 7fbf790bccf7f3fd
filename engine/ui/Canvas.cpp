/*
 * Turns the graphics below a root canvas into a draw list. Enabled canvases sit in a registry;
 * UpdateRootPlacement fits a root's rect to the screen or camera, and RebuildGeometryIfChanged
 * walks the hierarchy, compares a signature per graphic with the last build and regenerates the
 * meshes only on a difference or when a setter raised _dirty. GetRootDrawLists then hands out the
 * stored lists in drawing order. Nested canvases have no list of their own built here: their
 * graphics go into the root's, and mode, camera and pixel rect are also read from the root.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Screen.h"
#include "engine/core/StaticState.h"
#include "engine/math/Mathf.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/CameraCanvasAdapter.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ComponentKind.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"

namespace eng {

namespace {

std::vector<Ref<Canvas>>& Registry() {
    static StaticState<std::vector<Ref<Canvas>>> canvases;
    return *canvases;
}

// Names of the sorting layers after "Default" (id 0), in the order first used.
std::vector<std::string>& SortingLayerNames() {
    static StaticState<std::vector<std::string>> names;
    return *names;
}

// State handed down the hierarchy while walking a root canvas.
struct WalkState {
    // Passed by value through Visit, so what one object changes reaches its descendants but not
    // its siblings.
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool clipped = false;
    Rect clip;
    bool inside = false;        // under the canvas that collects
    bool nestedCanvas = false;  // under a canvas other than the collecting one
};

// Unlike WalkState, these members are shared by the whole walk; depth in particular keeps counting
// across branches.
struct Walker {
    const Canvas* collector = nullptr;
    bool includeNested = false;
    Matrix4x4 rootWorldToLocal;
    std::vector<CanvasGraphic>* out = nullptr;
    int depth = 0;

    // Takes the bounds of the four corners in canvas space, so a rotated mask clips to its
    // enclosing upright box: a 100 by 100 square turned by 45 degrees gives about 141 by 141.
    Rect ClipOf(const RectTransform& rect) const {
        const auto corners = rect.GetWorldCorners();
        float xMin = Mathf::Infinity, yMin = Mathf::Infinity;
        float xMax = Mathf::NegativeInfinity, yMax = Mathf::NegativeInfinity;
        for (const Vector3& c : corners) {
            const Vector3 p = rootWorldToLocal.MultiplyPoint3x4(c);
            xMin = std::min(xMin, p.x);
            yMin = std::min(yMin, p.y);
            xMax = std::max(xMax, p.x);
            yMax = std::max(yMax, p.y);
        }
        return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
    }

    // Visits parents before children and children in order, which makes depth the painting order.
    // Components are scanned twice, so a group or mask affects a graphic on the same object
    // whichever was added first.
    void Visit(Transform& t, WalkState state, bool isRoot) {
        GameObject* object = t.owner();
        // An inactive object ends the walk for its whole subtree, and its graphics take no depth
        // numbers.
        if (!object->activeInHierarchy()) return;
        const auto& components = object->components();
        // Groups, nested canvases and masks first: they apply to the graphics of their own object.
        bool restart = false;
        float groupAlpha = 1.0f;
        bool groupBlocks = true;
        bool anyGroup = false;
        for (Component* c : components) {
            const detail::UIKind kind = detail::KindOf(*c);
            if (kind == detail::UIKind::CanvasGroup) {
                auto* group = static_cast<CanvasGroup*>(c);
                // A disabled group is skipped entirely, including its ignoreParentGroups flag.
                if (!group->enabled()) continue;
                anyGroup = true;
                groupAlpha *= group->alpha();
                groupBlocks = groupBlocks && group->blocksRaycasts();
                restart = restart || group->ignoreParentGroups();
            } else if (kind == detail::UIKind::Canvas) {
                auto* canvas = static_cast<Canvas*>(c);
                if (!canvas->enabled()) continue;
                // Reaching the collector clears nestedCanvas, which a canvas between it and the
                // root may have set. The root object's own canvas never counts as nested.
                if (canvas == collector) {
                    state.inside = true;
                    state.nestedCanvas = false;
                } else if (!isRoot) {
                    state.nestedCanvas = true;
                }
            } else if (kind == detail::UIKind::RectMask) {
                auto* mask = static_cast<RectMask2D*>(c);
                auto* rect = dynamic_cast<RectTransform*>(&t);
                if (!mask->enabled() || rect == nullptr) continue;
                const Rect r = ClipOf(*rect);
                // Nested masks intersect: x from 0 to 100 inside x from 50 to 200 leaves 50 to
                // 100.
                if (state.clipped) {
                    state.clip = Rect::MinMaxRect(
                        std::max(state.clip.xMin(), r.xMin()), std::max(state.clip.yMin(), r.yMin()),
                        std::min(state.clip.xMax(), r.xMax()), std::min(state.clip.yMax(), r.yMax()));
                } else {
                    state.clip = r;
                    state.clipped = true;
                }
            }
        }
        if (anyGroup) {
            // Under a parent alpha of 0.5, a group of 0.5 yields 0.25; if the group ignores its
            // parents it stays at 0.5. Several groups on one object multiply first, and one
            // ignoring group is enough to restart them all.
            state.alpha = restart ? groupAlpha : state.alpha * groupAlpha;
            state.blocksRaycasts = restart ? groupBlocks : state.blocksRaycasts && groupBlocks;
        }
        for (Component* c : components) {
            if (detail::KindOf(*c) != detail::UIKind::Graphic) continue;
            auto* graphic = static_cast<Graphic*>(c);
            if (!graphic->enabled()) continue;
            // The number is taken before the filter below, so a graphic gets the same depth
            // whichever canvas under this root is collecting.
            const int at = depth++;
            graphic->SetDepthInternal(at);
            if (!state.inside || (state.nestedCanvas && !includeNested)) continue;
            CanvasGraphic entry;
            entry.graphic = graphic;
            entry.depth = at;
            entry.alpha = state.alpha;
            entry.blocksRaycasts = state.blocksRaycasts;
            entry.clipped = state.clipped;
            entry.clipRect = state.clip;
            out->push_back(entry);
        }
        // Children may be added by callbacks elsewhere, never during this walk: iterate by index anyway.
        const auto& children = t.children();
        for (std::size_t i = 0; i < children.size(); ++i) Visit(*children[i], state, false);
    }
};

// Canvas space: the root's own space moved so its rect's bottom-left is the origin (for an overlay,
// screen pixels divided by the scale factor).
Vector2 CanvasOrigin(const Transform& root) {
    // The rect is relative to the pivot: an 800 by 600 root with a centred pivot has its minimum
    // at (-400, -300).
    if (const auto* rect = dynamic_cast<const RectTransform*>(&root)) return rect->rect().min();
    return Vector2::zero();
}

Matrix4x4 WorldToCanvasSpace(const Transform& root) {
    const Vector2 origin = CanvasOrigin(root);
    // The right factor applies first: world to root space, then the shift. With an origin of
    // (-400, -300), the root's pivot lands at (400, 300).
    return Matrix4x4::Translate(Vector3(-origin.x, -origin.y, 0.0f)) * root.worldToLocalMatrix();
}

}  // namespace

void Canvas::SetRenderMode(RenderMode mode) {
    _renderMode = mode;
    // The signatures in RebuildGeometryIfChanged don't cover the canvas's own settings, so this
    // setter and the ones for camera, plane distance and sorting must raise the flag to get the
    // draw list refreshed.
    _dirty = true;
}

void Canvas::SetWorldCamera(std::shared_ptr<CanvasCamera> camera) {
    _worldCamera = std::move(camera);
    _dirty = true;
}

void Canvas::SetWorldCamera(Ref<Camera> camera) { SetWorldCamera(CanvasCameraOf(camera)); }

void Canvas::SetPlaneDistance(float distance) {
    _planeDistance = distance;
    _dirty = true;
}

void Canvas::SetSortingLayerID(int id) {
    _sortingLayerID = id;
    _dirty = true;
}

std::string Canvas::sortingLayerName() const {
    if (_sortingLayerID == 0) return "Default";
    const auto& names = SortingLayerNames();
    // Ids are one-based positions in the name list, 0 being reserved for "Default". Negative ids
    // and ids past the end give an empty name.
    if (_sortingLayerID > 0 && static_cast<std::size_t>(_sortingLayerID) <= names.size()) {
        return names[static_cast<std::size_t>(_sortingLayerID) - 1];
    }
    return {};
}

void Canvas::SetSortingLayerName(const std::string& name) {
    if (name == "Default") {
        SetSortingLayerID(0);
        return;
    }
    auto& names = SortingLayerNames();
    const auto found = std::find(names.begin(), names.end(), name);
    if (found != names.end()) {
        SetSortingLayerID(static_cast<int>(found - names.begin()) + 1);
        return;
    }
    // An unknown name is registered on first use, so the first one gets id 1 and the next new one
    // id 2. Removing or reordering names would change what stored ids mean.
    names.push_back(name);
    SetSortingLayerID(static_cast<int>(names.size()));
}

void Canvas::SetSortingOrder(int order) {
    _sortingOrder = order;
    _dirty = true;
}

void Canvas::SetOverrideSorting(bool value) {
    _overrideSorting = value;
    _dirty = true;
}

void Canvas::SetScaleFactor(float factor) {
    // Written as a negation so that NaN is rejected along with zero and negative factors;
    // UpdateRootPlacement divides by this value.
    if (!(factor > 0.0f)) return;
    if (!isRootCanvas() || _renderMode == RenderMode::WorldSpace) {
        _scaleFactor = 1.0f;
        return;
    }
    _scaleFactor = factor;
}

RenderMode Canvas::effectiveRenderMode() const {
    Ref<Canvas> root = rootCanvas();
    const Canvas* r = root ? root.Get() : this;
    // Tests only whether a CanvasCamera is set. An adapter whose scene camera was destroyed still
    // counts as one, so the mode stays ScreenSpaceCamera.
    if (r->_renderMode == RenderMode::ScreenSpaceCamera && !r->_worldCamera) {
        return RenderMode::ScreenSpaceOverlay;
    }
    return r->_renderMode;
}

Rect Canvas::pixelRect() const {
    Ref<Canvas> root = rootCanvas();
    const Canvas* r = root ? root.Get() : this;
    if (r->_renderMode == RenderMode::ScreenSpaceCamera && r->_worldCamera)
        return r->_worldCamera->pixelRect();
    return {0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

bool Canvas::isRootCanvas() const {
    if (owner() == nullptr) return true;
    // Looks at every ancestor, not just the parent, since plain objects may lie between canvases.
    // Disabled canvases don't count, so disabling an outer canvas can turn an inner one into a
    // root.
    for (const Transform* t = owner()->transform()->parentUnchecked(); t != nullptr;
         t = t->parentUnchecked()) {
        for (Component* c : t->owner()->components()) {
            auto* canvas = dynamic_cast<Canvas*>(c);
            if (canvas != nullptr && canvas->enabled()) return false;
        }
    }
    return true;
}

Ref<Canvas> Canvas::rootCanvas() const {
    const Canvas* root = this;
    if (owner() != nullptr) {
        for (const Transform* t = owner()->transform()->parentUnchecked(); t != nullptr;
             t = t->parentUnchecked()) {
            for (Component* c : t->owner()->components()) {
                auto* canvas = dynamic_cast<Canvas*>(c);
                if (canvas != nullptr && canvas->enabled()) {
                    // Only the component loop stops here. The climb goes on, so the topmost
                    // enabled canvas wins, or this canvas if no ancestor has one.
                    root = canvas;
                    break;
                }
            }
        }
    }
    return Ref<Canvas>(const_cast<Canvas*>(root));
}

const CanvasCamera* Canvas::eventCamera() const {
    if (effectiveRenderMode() == RenderMode::ScreenSpaceOverlay) return nullptr;
    // Can still be null in world space, where a missing camera doesn't change the mode.
    return rootCanvas()->_worldCamera.get();
}

Ref<RectTransform> Canvas::rectTransform() const {
    if (owner() == nullptr) return {};
    return Ref<RectTransform>(dynamic_cast<RectTransform*>(owner()->transform().Get()));
}

void Canvas::CollectGraphics(std::vector<CanvasGraphic>& out, bool includeNested) const {
    out.clear();
    Ref<Canvas> root = rootCanvas();
    if (!root || root->owner() == nullptr) return;
    Transform* rootTransform = root->owner()->transform().Get();
    Walker walker;
    walker.collector = this;
    walker.includeNested = includeNested;
    walker.rootWorldToLocal = WorldToCanvasSpace(*rootTransform);
    walker.out = &out;
    WalkState state;
    // The walk starts at the root even when a nested canvas collects, because alpha, clipping and
    // depth build up from the ancestors.
    walker.Visit(*rootTransform, state, true);
}

void Canvas::GetActiveCanvases(std::vector<Canvas*>& out) {
    out.clear();
    auto& registry = Registry();
    std::erase_if(registry, [](const Ref<Canvas>& c) { return !c.IsAlive(); });
    for (const Ref<Canvas>& c : registry) out.push_back(c.Get());
}

void Canvas::GetRootDrawLists(std::vector<const CanvasDrawList*>& out) {
    out.clear();
    // Every rasterised frame: the lists are kept, so they allocate nothing once grown.
    static std::vector<Canvas*> canvases;
    static std::vector<Canvas*> roots;
    GetActiveCanvases(canvases);
    roots.clear();
    for (Canvas* c : canvases) {
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    }
    const auto before = [](const Canvas* a, const Canvas* b) {
        const bool aOverlay = a->effectiveRenderMode() == RenderMode::ScreenSpaceOverlay;
        const bool bOverlay = b->effectiveRenderMode() == RenderMode::ScreenSpaceOverlay;
        // Overlays go after all other canvases so that they're drawn on top; within each of the
        // two sets a lower sorting order comes first.
        if (aOverlay != bOverlay) return !aOverlay;
        return a->_sortingOrder < b->_sortingOrder;
    };
    // A stable insertion sort of the few roots (std::stable_sort takes a buffer from the heap).
    for (std::size_t i = 1; i < roots.size(); ++i) {
        Canvas* const c = roots[i];
        std::size_t j = i;
        // The comparison is strict, so equal canvases never pass each other: orders 2, 0, 2 become
        // 0, 2, 2 with both 2s still in the order they were enabled.
        for (; j > 0 && before(c, roots[j - 1]); --j) roots[j] = roots[j - 1];
        roots[j] = c;
    }
    // The pointers refer to members of the canvases, so they hold only while those canvases live,
    // and a later rebuild changes what they show.
    for (const Canvas* c : roots) out.push_back(&c->_drawList);
}

void Canvas::OnEnable() {
    Registry().push_back(Ref<Canvas>(this));
    _dirty = true;
}

void Canvas::OnDisable() {
    auto& registry = Registry();
    std::erase_if(registry, [this](const Ref<Canvas>& c) { return !c.IsAlive() || c.Get() == this; });
}

void Canvas::UpdateRootPlacement() {
    RectTransform* rect = rectTransform().Get();
    if (rect == nullptr) return;
    if (!isRootCanvas() || _renderMode == RenderMode::WorldSpace) {
        // Nested and world space canvases keep their own placement, so the size set while the
        // canvas was a screen root is released.
        rect->ClearDriven();
        if (isRootCanvas()) _scaleFactor = 1.0f;
        return;
    }
    const Rect pixels = pixelRect();
    const float scale = _scaleFactor;
    // Size is divided by the factor and the scale below multiplies it back: 1920 by 1080 pixels at
    // factor 2 make a rect of 960 by 540 units that still fills the screen.
    rect->SetDrivenSize(pixels.size() / scale);
    // The transform's position is its pivot, so the pivot's pixel is what gets placed: (960, 540)
    // for a centred pivot on 1920 by 1080.
    const Vector2 pivotScreen = pixels.min() + pixels.size() * rect->pivot();
    Vector3 position(pivotScreen.x, pivotScreen.y, 0.0f);
    Quaternion rotation = Quaternion::identity();
    float worldScale = scale;
    if (effectiveRenderMode() == RenderMode::ScreenSpaceCamera) {
        position = _worldCamera->ScreenToWorldPoint({pivotScreen.x, pivotScreen.y, _planeDistance});
        // One pixel to the right at the same distance measures a pixel's world size. If that is
        // 0.01 units and the factor is 2, the canvas scale becomes 0.02.
        const Vector3 oneRight =
            _worldCamera->ScreenToWorldPoint({pivotScreen.x + 1.0f, pivotScreen.y, _planeDistance});
        worldScale = scale * Vector3::Distance(position, oneRight);
        rotation = _worldCamera->rotation();
    }
    // The signatures compare transform change counts, so position, rotation and scale are written
    // only when they differ.
    if (rect->position() != position) rect->SetPosition(position);
    if (rect->rotation() != rotation) rect->SetRotation(rotation);
    const Vector3 localScale(worldScale, worldScale, worldScale);
    if (rect->localScale() != localScale) rect->SetLocalScale(localScale);
}

bool Canvas::RebuildGeometryIfChanged() {
    if (!isRootCanvas() || owner() == nullptr) return false;
    CollectGraphics(_scratch, true);
    _scratchSignatures.clear();
    // The list is compared in walk order, so adding, removing or reordering graphics shows up as
    // well as a change to a single one.
    for (const CanvasGraphic& g : _scratch) {
        Signature s;
        s.graphicId = g.graphic->GetInstanceID();
        s.transformChanges = g.graphic->owner()->transform()->changeCount();
        s.graphicVersion = g.graphic->version();
        s.tint = g.graphic->tintColor();
        s.alpha = g.alpha;
        s.clipped = g.clipped;
        s.clipRect = g.clipRect;
        _scratchSignatures.push_back(s);
    }
    if (!_dirty && _scratchSignatures == _signatures) return false;
    _dirty = false;
    // The swap keeps both buffers for reuse and leaves the current values in _signatures, where
    // the item loop below reads tint and id by the same index.
    _signatures.swap(_scratchSignatures);

    Transform* rootTransform = owner()->transform().Get();
    const Matrix4x4 rootWorldToLocal = WorldToCanvasSpace(*rootTransform);
    _drawList.canvasId = GetInstanceID();
    // The cast relies on RenderMode and CanvasDrawMode numbering their modes alike; change them
    // together.
    _drawList.mode = static_cast<CanvasDrawMode>(static_cast<int>(effectiveRenderMode()));
    _drawList.cameraId =
        _drawList.mode == CanvasDrawMode::ScreenSpaceOverlay || !_worldCamera ? 0 : _worldCamera->cameraId();
    _drawList.sortingLayerID = _sortingLayerID;
    _drawList.sortingOrder = _sortingOrder;
    const Vector2 origin = CanvasOrigin(*rootTransform);
    // The inverse of WorldToCanvasSpace: the origin is added back first, then root space goes to
    // world.
    const Matrix4x4 rootToWorld =
        rootTransform->localToWorldMatrix() * Matrix4x4::Translate(Vector3(origin.x, origin.y, 0.0f));
    for (int i = 0; i < 16; ++i) _drawList.localToWorld[i] = rootToWorld[i];
    // Surplus items are dropped and missing ones appended, so the remaining items keep their
    // vertex and index buffers between rebuilds.
    if (_drawList.items.size() > _scratch.size()) _drawList.items.resize(_scratch.size());
    while (_drawList.items.size() < _scratch.size()) _drawList.items.emplace_back();
    for (std::size_t i = 0; i < _scratch.size(); ++i) {
        const CanvasGraphic& g = _scratch[i];
        CanvasDrawItem& item = _drawList.items[i];
        _helper.Clear();
        g.graphic->OnPopulateMesh(_helper);
        // Takes vertices from the graphic's own space through world into canvas space, the same
        // space clipRect is in.
        const Matrix4x4 toRoot = rootWorldToLocal * g.graphic->owner()->transform()->localToWorldMatrix();
        const Color tint = _signatures[i].tint;
        item.vertices.clear();
        for (const UIVertex& v : _helper.vertices) {
            UIVertex out = v;
            out.position = toRoot.MultiplyPoint3x4(v.position);
            // The group alpha scales only the alpha channel: vertex alpha 1, tint alpha 0.5 and
            // group alpha 0.5 give 0.25.
            out.color = Color(v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b,
                              v.color.a * tint.a * g.alpha);
            item.vertices.push_back(out);
        }
        item.indices.assign(_helper.indices.begin(), _helper.indices.end());
        item.texture = g.graphic->mainTexture();
        item.material = g.graphic->material();
        item.clipped = g.clipped;
        item.clipRect = g.clipRect;
        item.graphicId = _signatures[i].graphicId;
    }
    // Goes up only on a real rebuild, so an unchanged number means unchanged list contents.
    ++_drawList.version;
    return true;
}

}  // namespace eng
