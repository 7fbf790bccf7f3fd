/*
 * Gives textures pixels that can be drawn into, pools short-lived targets and tracks the active
 * one. A target starts as settings only; creating it sizes the buffer, attaches it as the
 * texture's pixels and lists the target, and releasing it undoes this. The list, the pool and the
 * active reference sit in one static state. Pooled targets are marked in use when taken and
 * stamped with the frame when given back, and an end-of-frame system destroys those left idle.
 */
#include "engine/render/targets/RenderTexture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/render/ActiveRenderTarget.h"
#include "engine/render/RenderSystem.h"

namespace eng {

namespace {

constexpr int kFramesBeforeFreed = 3;

struct PoolEntry {
    Ref<RenderTexture> target;
    bool inUse = true;
    int releasedFrame = 0;
};

struct TargetState {
    // Every target whose pixels exist, so a framebuffer can be traced back to its target.
    std::vector<Ref<RenderTexture>> created;
    std::vector<PoolEntry> pool;
    // May be out of date, so active() checks it against the real active buffer.
    Ref<RenderTexture> active;
    // Only compared, not dereferenced: the engine that already runs the ageing system.
    const Engine* ageingEngine = nullptr;
};

TargetState& Targets() {
    static StaticState<TargetState> state;
    return state.get();
}

void CheckSize(int width, int height, const char* what) {
    if (width < 1 || height < 1 || width > RenderTexture::kMaxSize || height > RenderTexture::kMaxSize) {
        throw ArgumentError(std::string(what) + ": the size " + std::to_string(width) + " x " +
                            std::to_string(height) + " is outside 1 x 1 .. 8192 x 8192");
    }
}

// Depths 0 and -1 both mean no depth buffer and share pool entries, while 16 and 24 stay apart.
int DepthKey(int depth) { return depth > 0 ? depth : 0; }

// Phase 12: pooled targets nobody took for kFramesBeforeFreed frames go.
void AgePool() {
    TargetState& state = Targets();
    const int frame = Time::frameCount();
    // Destroyed only after the erase has finished, so nothing a destruction sets off meets a
    // half-changed pool.
    std::vector<Ref<RenderTexture>> expired;
    std::erase_if(state.pool, [&](const PoolEntry& entry) {
        if (entry.target == nullptr) return true;
        // A target released in frame 10 stays through frame 12 and goes at the end of frame 13,
        // when the difference reaches 3.
        if (entry.inUse || frame - entry.releasedFrame < kFramesBeforeFreed) return false;
        expired.push_back(entry.target);
        return true;
    });
    for (const Ref<RenderTexture>& target : expired) Object::DestroyImmediate(target);
}

// Adds the ageing system once per engine; a different current engine gets its own.
void EnsureAgeing() {
    TargetState& state = Targets();
    Engine& engine = Engine::current();
    if (state.ageingEngine == &engine) return;
    state.ageingEngine = &engine;
    engine.AddSystem(Phase::EndOfFrame, "render texture pool", [] { AgePool(); });
}

}  // namespace

RenderTexture::~RenderTexture() {
    // The buffer dies with this object, so the active pointer must not keep its address.
    if (ActiveRenderTarget() == &_buffer) SetActiveRenderTarget(nullptr);
}

Ref<RenderTexture> RenderTexture::Create(int width, int height, int depth, RenderTextureFormat format) {
    CheckSize(width, height, "RenderTexture");
    auto* target = Engine::current().CreateObject<RenderTexture>();
    target->_width = width;
    target->_height = height;
    target->_depth = depth;
    target->_format = format;
    target->SetFilterMode(FilterMode::Bilinear);
    target->SetWrapMode(TextureWrapMode::Clamp);
    return Ref<RenderTexture>(target);
}

Vector2 RenderTexture::texelSize() const {
    return {1.0f / static_cast<float>(_width), 1.0f / static_cast<float>(_height)};
}

bool RenderTexture::Create() {
    // Returning early keeps the pixels and stops the target from being listed twice.
    if (_created) return true;
    _buffer.Resize(_width, _height, hasDepthBuffer());
    AttachFramebuffer(&_buffer);
    _created = true;
    Targets().created.emplace_back(this);
    return true;
}

void RenderTexture::Release() {
    if (!_created) return;
    _created = false;
    // Deactivated and detached before the buffer is emptied, so neither the active pointer nor the
    // texture refers to freed pixels.
    if (ActiveRenderTarget() == &_buffer) SetActiveRenderTarget(nullptr);
    AttachFramebuffer(nullptr);
    _buffer = raster::Framebuffer();
    const int id = GetInstanceID();
    std::erase_if(Targets().created, [id](const Ref<RenderTexture>& t) { return t.id() == id; });
}

raster::Framebuffer& RenderTexture::framebuffer() {
    Create();
    return _buffer;
}

void RenderTexture::MarkWritten() {
    ++_writes;
    MarkChanged();
}

// Finds the target by the address of its buffer. Destroyed targets can still be listed, as the
// destructor does not remove them, so null references are skipped.
RenderTexture* RenderTexture::Owning(const raster::Framebuffer* buffer) {
    if (buffer == nullptr) return nullptr;
    for (const Ref<RenderTexture>& target : Targets().created) {
        RenderTexture* t = target.Get();
        if (t != nullptr && &t->_buffer == buffer) return t;
    }
    return nullptr;
}

Ref<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth, RenderTextureFormat format) {
    CheckSize(width, height, "RenderTexture.GetTemporary");
    EnsureAgeing();
    TargetState& state = Targets();
    for (PoolEntry& entry : state.pool) {
        RenderTexture* t = entry.target.Get();
        // Size and format must match exactly; a larger free target is not used for a smaller
        // request.
        if (entry.inUse || t == nullptr || t->_width != width || t->_height != height ||
            DepthKey(t->_depth) != DepthKey(depth) || t->_format != format) {
            continue;
        }
        entry.inUse = true;
        t->SetFilterMode(FilterMode::Bilinear);
        t->SetWrapMode(TextureWrapMode::Clamp);
        // Needed if the last user released the pixels. Otherwise it does nothing and the target
        // still holds what was drawn before, so callers must not expect it blank.
        t->Create();
        return entry.target;
    }
    Ref<RenderTexture> target = Create(width, height, depth, format);
    target->SetName("TempBuffer " + std::to_string(width) + "x" + std::to_string(height));
    target->Create();
    state.pool.push_back(PoolEntry{target, true, 0});
    return target;
}

void RenderTexture::ReleaseTemporary(Ref<RenderTexture> target) {
    TargetState& state = Targets();
    const auto entry = std::find_if(state.pool.begin(), state.pool.end(), [&](const PoolEntry& e) {
        // The null test stops an empty reference from matching an entry by id.
        return target != nullptr && e.target.id() == target.id();
    });
    if (entry == state.pool.end() || !entry->inUse) {
        Debug::LogWarning(
            "RenderTexture.ReleaseTemporary: the target is not a temporary in use (released twice, or "
            "not from GetTemporary)",
            target.Get());
        return;
    }
    // The entry keeps its pixels and can be taken again at once, even in the same frame.
    entry->inUse = false;
    entry->releasedFrame = Time::frameCount();
}

int RenderTexture::temporaryCount() {
    const std::vector<PoolEntry>& pool = Targets().pool;
    // Targets destroyed elsewhere stay in the pool until the next ageing, so they are left out.
    return static_cast<int>(
        std::count_if(pool.begin(), pool.end(), [](const PoolEntry& e) { return e.target != nullptr; }));
}

Ref<RenderTexture> RenderTexture::active() {
    TargetState& state = Targets();
    RenderTexture* t = state.active.Get();
    // The active buffer can change without SetActive, as in Release(), so the stored target counts
    // only while it is created and its buffer is the active one.
    if (t == nullptr || !t->_created || ActiveRenderTarget() != &t->_buffer) return {};
    return state.active;
}

void RenderTexture::SetActive(Ref<RenderTexture> target) {
    TargetState& state = Targets();
    state.active = target;
    if (RenderTexture* t = target.Get()) {
        SetActiveRenderTarget(&t->framebuffer());
    } else {
        SetActiveRenderTarget(RenderSystem::backBuffer());
    }
}

}  // namespace eng
