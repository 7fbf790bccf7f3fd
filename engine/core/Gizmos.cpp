/*
 * Records gizmo shapes for later use instead of drawing them. Each Draw call appends a record
 * stamped with the current colour and matrix, then fills in the fields its shape uses, so later
 * pen changes leave earlier shapes alone. Engine::DrawGizmos empties the record, gathers the
 * behaviours that override OnDrawGizmos and runs them one by one, each with a fresh pen. Pen and
 * record share one static state.
 */
#include "engine/core/Gizmos.h"

#include "engine/core/Dispatch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/StaticState.h"

namespace eng {

namespace {

struct GizmoState {
    Color color = Color::white();
    Matrix4x4 matrix = Matrix4x4::identity();
    std::vector<GizmoRecord> recorded;
};

GizmoState& State() {
    static StaticState<GizmoState> state;
    return *state;
}

// The returned reference points into the vector, so the caller must finish filling it before the
// next Record call, which may reallocate the storage.
GizmoRecord& Record(GizmoKind kind) {
    GizmoState& state = State();
    GizmoRecord& record = state.recorded.emplace_back();
    record.kind = kind;
    record.color = state.color;
    record.matrix = state.matrix;
    return record;
}

void ResetPen() {
    State().color = Color::white();
    State().matrix = Matrix4x4::identity();
}

}  // namespace

Color Gizmos::color() { return State().color; }
void Gizmos::SetColor(const Color& color) { State().color = color; }
Matrix4x4 Gizmos::matrix() { return State().matrix; }
void Gizmos::SetMatrix(const Matrix4x4& matrix) { State().matrix = matrix; }

void Gizmos::DrawLine(const Vector3& from, const Vector3& to) {
    GizmoRecord& r = Record(GizmoKind::Line);
    r.start = from;
    r.end = to;
}

void Gizmos::DrawRay(const Vector3& from, const Vector3& direction) {
    GizmoRecord& r = Record(GizmoKind::Ray);
    r.start = from;
    // Stored as an end point, not a direction: from (1,0,0) with direction (0,2,0) gives end
    // (1,2,0).
    r.end = from + direction;
}

void Gizmos::DrawWireSphere(const Vector3& center, float radius) {
    GizmoRecord& r = Record(GizmoKind::WireSphere);
    r.center = center;
    r.radius = radius;
}

void Gizmos::DrawSphere(const Vector3& center, float radius) {
    GizmoRecord& r = Record(GizmoKind::Sphere);
    r.center = center;
    r.radius = radius;
}

void Gizmos::DrawWireCube(const Vector3& center, const Vector3& size) {
    GizmoRecord& r = Record(GizmoKind::WireCube);
    r.center = center;
    r.size = size;
}

void Gizmos::DrawCube(const Vector3& center, const Vector3& size) {
    GizmoRecord& r = Record(GizmoKind::Cube);
    r.center = center;
    r.size = size;
}

void Gizmos::DrawIcon(const Vector3& center, const std::string& name, bool allowScaling) {
    GizmoRecord& r = Record(GizmoKind::Icon);
    r.center = center;
    r.icon = name;
    r.allowScaling = allowScaling;
}

// A live view, not a copy: further drawing appends to it and Clear empties it.
const std::vector<GizmoRecord>& Gizmos::Recorded() { return State().recorded; }

void Gizmos::Clear() {
    State().recorded.clear();
    ResetPen();
}

void Engine::DrawGizmos() {
    Gizmos::Clear();
    // A snapshot: OnDrawGizmos may create or destroy objects.
    std::vector<Ref<MonoBehaviour>> drawers;
    ForEachObject([&](Object& object) {
        auto* behaviour = dynamic_cast<MonoBehaviour*>(&object);
        // Behaviours that do not override the message are left out, which spares calls to the
        // empty base version.
        if (behaviour != nullptr && behaviour->GetType().Overrides(Message::OnDrawGizmos)) {
            drawers.emplace_back(behaviour);
        }
    });
    for (const Ref<MonoBehaviour>& ref : drawers) {
        MonoBehaviour* behaviour = ref.Get();
        // An earlier drawer in this pass may have destroyed this one, so the handle is resolved
        // again just before use.
        if (behaviour == nullptr || behaviour->IsPendingDestroy()) continue;
        const GameObject* owner = behaviour->owner();
        // Activity is tested here, not while gathering, so an object deactivated by an earlier
        // drawer is skipped.
        if (owner == nullptr || owner->isAsset() || !owner->activeInHierarchy()) continue;
        // Colour and matrix never leak from one component's drawing into the next.
        ResetPen();
        detail::GuardedCall(*behaviour, [behaviour] { behaviour->OnDrawGizmos(); });
    }
    // Drawing done after the pass would otherwise inherit the last component's colour and matrix.
    ResetPen();
}

}  // namespace eng
