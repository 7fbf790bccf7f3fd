#include "engine/particles/ParticleSystemRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/particles/ParticleSystem.h"

namespace eng {
namespace {

template <class F>
void ForEachParticle(const Component& renderer, F&& fn) {
    const ParticleSystem* system = renderer.GetComponent<ParticleSystem>().Get();
    if (system == nullptr) return;
    const bool local = system->main().simulationSpace == ParticleSystemSimulationSpace::Local;
    const Transform& t = *renderer.transform();
    for (const ParticleSystem::Particle& p : system->particles())
        fn(local ? t.TransformPoint(p.position) : p.position, p);
}

}  // namespace

Ref<Material> ParticleSystemRenderer::defaultMaterial() const { return Material::DefaultSprite(); }

void ParticleSystemRenderer::BuildGeometry(const RenderView& view, RenderGeometry& out) const {
    Vector3 right = Vector3::Cross(Vector3::up(), view.cameraForward).normalized();
    if (right.sqrMagnitude() == 0.0f) right = Vector3::right();
    const Vector3 up = Vector3::Cross(view.cameraForward, right).normalized();
    ForEachParticle(*this, [&](const Vector3& c, const ParticleSystem::Particle& p) {
        const float h = p.size * 0.5f;
        const Vector3 r = right * h, u = up * h;
        out.AddQuad(
            RenderVertex{c - r - u, Vector2(0, 0), p.color}, RenderVertex{c + r - u, Vector2(1, 0), p.color},
            RenderVertex{c + r + u, Vector2(1, 1), p.color}, RenderVertex{c - r + u, Vector2(0, 1), p.color});
    });
}

std::optional<Bounds> ParticleSystemRenderer::ComputeBounds() const {
    std::optional<Bounds> box;
    ForEachParticle(*this, [&](const Vector3& c, const ParticleSystem::Particle& p) {
        const Bounds b(c, Vector3(p.size, p.size, 0.0f));
        if (box) {
            box->Encapsulate(b);
        } else {
            box = b;
        }
    });
    return box;
}

}  // namespace eng
