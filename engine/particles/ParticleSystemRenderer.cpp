#include "engine/particles/ParticleSystemRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/particles/ParticleSystem.h"

namespace eng {
namespace {

// Calls fn(world centre, index) for each live particle of the renderer's system.
template <class F>
void ForEachParticle(const Component& renderer, F&& fn) {
    const ParticleSystem* system = renderer.GetComponent<ParticleSystem>().Get();
    if (system == nullptr) return;
    const ParticleSystem::ParticleArrays& a = system->particleArrays();
    const bool local = system->main().simulationSpace == ParticleSystemSimulationSpace::Local;
    const std::size_t n = a.count();
    if (local) {
        const Transform& t = *renderer.transform();
        for (std::size_t i = 0; i < n; ++i) fn(t.TransformPoint(Vector3(a.px[i], a.py[i], a.pz[i])), a, i);
    } else {
        for (std::size_t i = 0; i < n; ++i) fn(Vector3(a.px[i], a.py[i], a.pz[i]), a, i);
    }
}

}  // namespace

Ref<Material> ParticleSystemRenderer::defaultMaterial() const { return Material::DefaultSprite(); }

void ParticleSystemRenderer::BuildGeometry(const RenderView& view, RenderGeometry& out) const {
    Vector3 right = Vector3::Cross(Vector3::up(), view.cameraForward).normalized();
    if (right.sqrMagnitude() == 0.0f) right = Vector3::right();
    const Vector3 up = Vector3::Cross(view.cameraForward, right).normalized();
    ForEachParticle(*this, [&](const Vector3& c, const ParticleSystem::ParticleArrays& a, std::size_t i) {
        const float h = a.size[i] * 0.5f;
        const Color color = a.color[i];
        const Vector3 r = right * h, u = up * h;
        out.AddQuad(
            RenderVertex{c - r - u, Vector2(0, 0), color}, RenderVertex{c + r - u, Vector2(1, 0), color},
            RenderVertex{c + r + u, Vector2(1, 1), color}, RenderVertex{c - r + u, Vector2(0, 1), color});
    });
}

std::optional<Bounds> ParticleSystemRenderer::ComputeBounds() const {
    std::optional<Bounds> box;
    ForEachParticle(*this, [&](const Vector3& c, const ParticleSystem::ParticleArrays& a, std::size_t i) {
        const Bounds b(c, Vector3(a.size[i], a.size[i], 0.0f));
        if (box) {
            box->Encapsulate(b);
        } else {
            box = b;
        }
    });
    return box;
}

}  // namespace eng
