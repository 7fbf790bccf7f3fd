#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/Dispatch.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineObserver.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/math/GeometryUtility.h"
#include "engine/math/Numeric.h"
#include "engine/render/ActiveRenderTarget.h"
#include "engine/render/Camera.h"
#include "engine/render/CanvasDrawList.h"
#include "engine/render/GuiDrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/effects/ImageEffectChain.h"
#include "engine/render/internal/FrameDrawer.h"
#include "engine/render/targets/RenderTexture.h"

namespace eng {

namespace {

// Instance ids grow with creation, so they order renderers by creation.
bool ByCreation(const Ref<Renderer>& a, const Ref<Renderer>& b) { return a.id() < b.id(); }

// Receiver lists for SendToBehaviours, kept so messages allocate nothing once warm; one list per
// nesting level, since a callback may render another camera.
struct ReceiverLists {
    std::vector<std::unique_ptr<std::vector<Ref<MonoBehaviour>>>> levels;
    std::size_t depth = 0;
};

// Renderer instance ids seen in this frame. An id keeps its entry between frames, marked with the
// frame it was last seen in, so a warm frame inserts no node; entries go when their renderer does.
class SeenSet {
public:
    void Clear() { ++_now; }
    // True when the id was not seen yet in this frame.
    bool Insert(int id) {
        std::uint64_t& mark = _marks[id];
        if (mark == _now) return false;
        mark = _now;
        return true;
    }
    bool Contains(int id) const {
        const auto it = _marks.find(id);
        return it != _marks.end() && it->second == _now;
    }
    void Erase(int id) {
        if (const auto it = _marks.find(id); it != _marks.end()) it->second = 0;
    }
    void Forget(int id) { _marks.erase(id); }

private:
    std::unordered_map<int, std::uint64_t> _marks;
    std::uint64_t _now = 1;
};

}  // namespace

// One engine's rendering state; its module owns it.
struct detail::PipelineState final : EngineObserver {
    explicit PipelineState(Engine& e) : engine(e) {}
    ~PipelineState() override {
        if (ActiveRenderTarget() == &screen) SetActiveRenderTarget(nullptr);
    }
    PipelineState(const PipelineState&) = delete;
    PipelineState& operator=(const PipelineState&) = delete;

    Engine& engine;
    RenderingMode mode = RenderingMode::Full;
    raster::Framebuffer screen;
    // Enabled renderers on active objects; sorted by creation when `activeDirty`.
    std::vector<Ref<Renderer>> active;
    bool activeDirty = false;
    // Bumped by every change of `active`, so the frame's snapshot can follow changes made in callbacks.
    std::uint64_t activeVersion = 0;
    std::uint64_t snapshotVersion = ~std::uint64_t{0};
    // Renderers seen by some camera after the last render phase, by instance id.
    std::unordered_map<int, Ref<Renderer>> visible;
    // Nodes of renderers that went out of sight, filled again when one comes into sight.
    std::vector<std::unordered_map<int, Ref<Renderer>>::node_type> spareVisible;
    std::unordered_map<int, bool> forced;
    RenderSystem::CameraImageHook imageHook;
    // Reused every frame so a frame allocates nothing once warm.
    std::vector<Ref<Renderer>> activeSnapshot;
    std::vector<Renderer*> culled;
    // The culled list and effect chain of a camera rendered by hand, kept between calls so such a call
    // allocates nothing once warm.
    std::vector<Renderer*> spareCulled;
    detail::ImageEffectChain spareChain;
    SeenSet seenNow;
    std::vector<Ref<Renderer>> seenList;  // seenNow's renderers, in the order first seen
    std::vector<const CanvasDrawList*> canvases;
    std::vector<Ref<Renderer>> changed;
    std::vector<Ref<Camera>> cameras;
    detail::FrameDrawer drawer;
    detail::ImageEffectChain chain;
    ReceiverLists receivers;
    std::vector<Ref<Renderer>> willRender;  // OnWillRenderObject receivers, reused like `receivers`

    void OnComponentEnabled(Component& component) override {
        auto* renderer = dynamic_cast<Renderer*>(&component);
        if (renderer == nullptr || renderer->owner()->isAsset()) return;
        active.emplace_back(renderer);
        activeDirty = true;
        ++activeVersion;
    }
    void OnComponentDisabled(Component& component) override {
        if (auto* renderer = dynamic_cast<Renderer*>(&component)) Remove(*renderer);
    }
    void OnObjectDestroying(Object& object) override {
        auto* renderer = dynamic_cast<Renderer*>(&object);
        if (renderer == nullptr) return;
        Remove(*renderer);
        visible.erase(renderer->GetInstanceID());
        forced.erase(renderer->GetInstanceID());
        seenNow.Forget(renderer->GetInstanceID());
        for (const Ref<Material>& owned : renderer->ownedMaterials()) {
            if (owned != nullptr) Object::Destroy(owned);
        }
    }
    void Remove(Renderer& renderer) {
        const int id = renderer.GetInstanceID();
        if (std::erase_if(active, [id](const Ref<Renderer>& r) { return r.id() == id; }) > 0) ++activeVersion;
    }
    // The enabled renderers on active objects as they are now, in creation order.
    void TakeSnapshot() {
        if (snapshotVersion == activeVersion) return;
        SortActive();
        activeSnapshot.assign(active.begin(), active.end());
        snapshotVersion = activeVersion;
    }
    void SortActive() {
        if (!activeDirty) return;
        std::sort(active.begin(), active.end(), ByCreation);
        activeDirty = false;
    }
};

namespace {

using detail::PipelineState;

// Set once by the interface module; it outlives the engines.
RenderSystem::CanvasSource& CanvasSourceSlot() {
    static RenderSystem::CanvasSource source;
    return source;
}

// The behaviours whose type overrides `message`: the rest would run the empty default (every visible
// renderer's object is asked each frame, so the test is by type, not by cast).
template <class F>
void SendToBehaviours(ReceiverLists& lists, GameObject& object, bool enabledOnly, Message message, F&& call) {
    if (lists.depth == lists.levels.size()) {
        lists.levels.push_back(std::make_unique<std::vector<Ref<MonoBehaviour>>>());
    }
    std::vector<Ref<MonoBehaviour>>& receivers = *lists.levels[lists.depth];
    ++lists.depth;
    struct Release {
        ReceiverLists& lists;
        std::vector<Ref<MonoBehaviour>>& receivers;
        ~Release() {
            receivers.clear();
            --lists.depth;
        }
    } release{lists, receivers};
    for (Component* component : object.components()) {
        if (!component->GetType().Overrides(message)) continue;
        if (auto* behaviour = dynamic_cast<MonoBehaviour*>(component)) receivers.emplace_back(behaviour);
    }
    for (const Ref<MonoBehaviour>& ref : receivers) {
        MonoBehaviour* behaviour = ref.Get();
        if (behaviour == nullptr || behaviour->IsPendingDestroy()) continue;
        if (enabledOnly && !behaviour->isActiveAndEnabled()) continue;
        detail::GuardedCall(*behaviour, [&] { call(*behaviour); });
    }
}

bool Drawable(const Renderer* renderer) {
    return renderer != nullptr && !renderer->IsPendingDestroy() && renderer->enabled() &&
           renderer->owner()->activeInHierarchy();
}

void EnsureScreen(PipelineState& s) {
    if (s.screen.width() != Screen::width() || s.screen.height() != Screen::height() ||
        !s.screen.hasDepth()) {
        s.screen.Resize(Screen::width(), Screen::height(), true);
    }
}

// The pixels the camera draws into: its target texture or the back buffer.
raster::Framebuffer& TargetOf(PipelineState& s, Camera& camera) {
    if (RenderTexture* target = camera.targetTexture().Get()) return target->framebuffer();
    return s.screen;
}

// `manual`: Camera::Render, which draws a disabled camera too and restores the current camera.
void RunCamera(PipelineState& s, Camera& camera, bool full, bool manual = false) {
    Ref<Camera> ref(&camera);
    const Ref<Camera> previous = Camera::current();
    const auto done = [&] { Camera::SetCurrent(manual ? previous : Ref<Camera>()); };
    Camera::SetCurrent(ref);
    if (GameObject* object = camera.owner()) {
        SendToBehaviours(s.receivers, *object, true, Message::OnPreCull,
                         [](MonoBehaviour& b) { b.OnPreCull(); });
    }
    Camera::onPreCull().Invoke(ref);
    if (ref == nullptr || (!manual && !camera.isActiveAndEnabled())) {
        done();
        return;
    }

    // Cull. The snapshot holds exactly the enabled renderers on active objects.
    s.TakeSnapshot();
    const auto planes = GeometryUtility::CalculateFrustumPlanes(camera);
    const int mask = camera.cullingMask();
    s.culled.clear();
    for (const Ref<Renderer>& r : s.activeSnapshot) {
        Renderer* renderer = r.Get();
        if (renderer == nullptr || !InMask(mask, renderer->owner()->layer())) continue;
        if (!GeometryUtility::TestPlanesAABB(planes, renderer->bounds())) continue;
        s.culled.push_back(renderer);
        if (s.seenNow.Insert(renderer->GetInstanceID())) s.seenList.emplace_back(renderer);
    }

    if (GameObject* object = camera.owner()) {
        SendToBehaviours(s.receivers, *object, true, Message::OnPreRender,
                         [](MonoBehaviour& b) { b.OnPreRender(); });
    }
    Camera::onPreRender().Invoke(ref);
    {
        // Handles, so a renderer destroyed by an earlier receiver is skipped. Camera::Render from a
        // receiver gets a list of its own.
        std::vector<Ref<Renderer>> will;
        will.swap(s.willRender);
        will.assign(s.culled.begin(), s.culled.end());
        for (const Ref<Renderer>& r : will) {
            if (Renderer* renderer = r.Get()) {
                SendToBehaviours(s.receivers, *renderer->owner(), true, Message::OnWillRenderObject,
                                 [](MonoBehaviour& b) { b.OnWillRenderObject(); });
            }
        }
        will.clear();
        if (s.willRender.capacity() < will.capacity()) s.willRender.swap(will);
    }

    bool effects = false;
    raster::Framebuffer* target = nullptr;
    if (full && ref != nullptr) {
        // Renderers are read now, so changes made in the callbacks above show in this image.
        std::erase_if(s.culled, [](Renderer* r) { return !Drawable(r); });
        target = &TargetOf(s, camera);
        effects = s.chain.Collect(camera, *target);
        if (effects) {
            s.drawer.DrawCamera(s.chain.Source(), camera, s.culled, s.canvases, s.chain.sourceViewport());
        } else {
            s.drawer.DrawCamera(*target, camera, s.culled, s.canvases);
            if (RenderTexture* texture = camera.targetTexture().Get()) texture->MarkWritten();
        }
    }

    if (ref != nullptr) {
        if (GameObject* object = camera.owner()) {
            SendToBehaviours(s.receivers, *object, true, Message::OnPostRender,
                             [](MonoBehaviour& b) { b.OnPostRender(); });
        }
    }
    Camera::onPostRender().Invoke(ref);
    // The effects come after the post-render callbacks, which may still change what they read.
    if (effects) s.chain.Run(camera);
    if (target != nullptr && ref != nullptr && s.imageHook) s.imageHook(camera, TargetOf(s, camera));
    done();
}

void UpdateVisibility(PipelineState& s) {
    for (const auto& [id, value] : s.forced) {
        if (value) {
            if (s.seenNow.Insert(id)) {
                for (const Ref<Renderer>& r : s.activeSnapshot) {
                    if (r.id() == id) s.seenList.push_back(r);
                }
            }
        } else {
            s.seenNow.Erase(id);
        }
    }
    // Became invisible: seen before, not now (also disabled or deactivated ones).
    s.changed.clear();
    for (const auto& [id, ref] : s.visible) {
        if (!s.seenNow.Contains(id)) s.changed.push_back(ref);
    }
    std::sort(s.changed.begin(), s.changed.end(), ByCreation);
    for (const Ref<Renderer>& ref : s.changed) {
        if (auto node = s.visible.extract(ref.id())) s.spareVisible.push_back(std::move(node));
        Renderer* renderer = ref.Get();
        if (renderer == nullptr) continue;
        renderer->SetVisible(false);
        SendToBehaviours(s.receivers, *renderer->owner(), false, Message::OnBecameInvisible,
                         [](MonoBehaviour& b) { b.OnBecameInvisible(); });
    }
    // Became visible, in creation order.
    s.changed.clear();
    for (const Ref<Renderer>& ref : s.seenList) {
        const int id = ref.id();
        if (s.seenNow.Contains(id) && !s.visible.contains(id)) s.changed.push_back(ref);
    }
    std::sort(s.changed.begin(), s.changed.end(), ByCreation);
    for (const Ref<Renderer>& ref : s.changed) {
        Renderer* renderer = ref.Get();
        if (renderer == nullptr) continue;
        if (s.spareVisible.empty()) {
            s.visible.emplace(ref.id(), ref);
        } else {
            auto node = std::move(s.spareVisible.back());
            s.spareVisible.pop_back();
            node.key() = ref.id();
            node.mapped() = ref;
            s.visible.insert(std::move(node));
        }
        renderer->SetVisible(true);
        SendToBehaviours(s.receivers, *renderer->owner(), false, Message::OnBecameVisible,
                         [](MonoBehaviour& b) { b.OnBecameVisible(); });
    }
}

void RenderFrame(PipelineState& s) {
    const bool full = s.mode == RenderingMode::Full;
    EnsureScreen(s);
    // ReadPixels and immediate drawing read the back buffer.
    SetActiveRenderTarget(full ? &s.screen : nullptr);
    s.TakeSnapshot();
    s.seenNow.Clear();
    s.seenList.clear();
    s.canvases.clear();
    if (full && CanvasSourceSlot()) CanvasSourceSlot()(s.canvases);

    // Areas no camera covers stay black.
    if (full) s.screen.Clear(Color32(0, 0, 0, 255));

    Camera::GetAllCameras(s.cameras);
    // By depth, ties in creation order (ids grow with creation).
    std::sort(s.cameras.begin(), s.cameras.end(), [](const Ref<Camera>& a, const Ref<Camera>& b) {
        const float da = a->depth(), db = b->depth();
        return da != db ? da < db : a.id() < b.id();
    });
    for (const Ref<Camera>& camera : s.cameras) {
        if (Camera* c = camera.Get(); c != nullptr && c->isActiveAndEnabled()) RunCamera(s, *c, full);
    }
    if (full) s.drawer.DrawOverlayCanvases(s.screen, s.canvases);
    UpdateVisibility(s);
}

void DrawGui(PipelineState& s) {
    if (s.mode != RenderingMode::Full) return;
    s.drawer.DrawGui(s.screen, GuiDrawList::current().commands());
}

const raster::Framebuffer& EmptyScreen() {
    static const raster::Framebuffer empty;
    return empty;
}

}  // namespace

RenderSystem::RenderSystem(Engine& engine, RenderingMode mode)
    : _state(std::make_unique<PipelineState>(engine)) {
    PipelineState* state = _state.get();
    state->mode = mode;
    engine.AddObserver(state);
    engine.JoinEnabledComponents(*state, {&Renderer::StaticType()});
    engine.AddSystem(Phase::Render, "render", [state] { RenderFrame(*state); });
    engine.AddSystem(Phase::Gui, "render.gui", [state] { DrawGui(*state); });
}

RenderSystem::~RenderSystem() = default;

PipelineState* RenderSystem::Current() {
    const Engine* engine = Engine::currentOrNull();
    const RenderSystem* system = engine != nullptr ? engine->Find<RenderSystem>() : nullptr;
    return system != nullptr ? system->_state.get() : nullptr;
}

RenderingMode RenderSystem::mode() {
    PipelineState* state = Current();
    return state ? state->mode : RenderingMode::CullOnly;
}

void RenderSystem::SetMode(RenderingMode mode) {
    if (PipelineState* state = Current()) state->mode = mode;
}

const raster::Framebuffer& RenderSystem::screen() {
    PipelineState* state = Current();
    return state ? state->screen : EmptyScreen();
}

raster::Framebuffer* RenderSystem::backBuffer() {
    PipelineState* state = Current();
    if (!state || state->mode != RenderingMode::Full) return nullptr;
    EnsureScreen(*state);
    return &state->screen;
}

void RenderSystem::RenderCamera(Camera& camera) {
    PipelineState* state = Current();
    if (!state) return;
    const bool full = state->mode == RenderingMode::Full;
    if (full) EnsureScreen(*state);
    // A camera rendered from inside another camera's callbacks keeps that camera's lists intact.
    std::vector<Renderer*> culled = std::move(state->spareCulled);
    culled.clear();
    culled.swap(state->culled);
    detail::ImageEffectChain chain = std::move(state->chain);
    state->chain = std::move(state->spareChain);
    RunCamera(*state, camera, full, true);
    state->culled.swap(culled);
    state->spareCulled = std::move(culled);
    state->spareChain = std::move(state->chain);
    state->chain = std::move(chain);
}

void RenderSystem::SetCanvasSource(CanvasSource source) { CanvasSourceSlot() = std::move(source); }

void RenderSystem::SetCameraImageHook(CameraImageHook hook) {
    if (PipelineState* state = Current()) state->imageHook = std::move(hook);
}

void RenderSystem::ForceVisibility(Ref<Renderer> renderer, std::optional<bool> visible) {
    PipelineState* state = Current();
    if (!state || renderer == nullptr) return;
    if (visible) {
        state->forced[renderer.id()] = *visible;
    } else {
        state->forced.erase(renderer.id());
    }
}

std::vector<Ref<Renderer>> RenderSystem::activeRenderers() {
    PipelineState* state = Current();
    if (!state) return {};
    state->SortActive();
    return state->active;  // sorted copy
}

}  // namespace eng
