/*
 * Turns the live particles of the system on the same object into camera-facing quads in world
 * space. BuildGeometry and ComputeBounds both call Refresh first, which keeps the centres and
 * their box in mutable members, so whichever runs first after a change pays for the work. Sizes
 * and colours are not cached: they are read from the system's arrays, where entry i belongs to
 * centre i.
 */
#include "engine/particles/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Matrix4x4.h"
#include "engine/particles/ParticleSystem.h"

namespace eng {

Ref<Material> ParticleSystemRenderer::defaultMaterial() const { return Material::DefaultSprite(); }

const ParticleSystem* ParticleSystemRenderer::Refresh() const {
    const ParticleSystem* system = GetComponent<ParticleSystem>().Get();
    if (system == nullptr) {
        _seenSystem = 0;
        _centres.clear();
        _box.reset();
        return nullptr;
    }
    const Transform& t = *transform();
    const bool local = system->main().simulationSpace == ParticleSystemSimulationSpace::Local;
    const int space = local ? 0 : 1;
    // World-space particles stay put when the object moves, so the pose is pinned to 0 and a
    // moving transform does not invalidate the cache.
    const std::uint64_t pose = local ? t.changeCount() : 0;
    if (system->GetInstanceID() == _seenSystem && system->particleVersion() == _seenVersion &&
        pose == _seenPose && space == _seenSpace) {
        return system;
    }
    _seenSystem = system->GetInstanceID();
    _seenVersion = system->particleVersion();
    _seenPose = pose;
    _seenSpace = space;

    const ParticleSystem::ParticleArrays& a = system->particleArrays();
    const std::size_t n = a.count();
    _centres.resize(n);
    if (local) {
        const Matrix4x4 toWorld = t.localToWorldMatrix();
        for (std::size_t i = 0; i < n; ++i)
            _centres[i] = toWorld.MultiplyPoint3x4(Vector3(a.px[i], a.py[i], a.pz[i]));
    } else {
        for (std::size_t i = 0; i < n; ++i) _centres[i] = Vector3(a.px[i], a.py[i], a.pz[i]);
    }
    // Reset before the early return, so a system whose last particle died reports no box instead
    // of the previous one.
    _box.reset();
    if (n == 0) return system;
    // Each particle is a square of its size in the XY plane about its centre.
    Vector3 lo = _centres[0], hi = _centres[0];
    for (std::size_t i = 0; i < n; ++i) {
        // A negative size would turn the box inside out, hence fabs: sizes 2 and -2 at x = 3 both
        // span 2 to 4.
        const float h = std::fabs(a.size[i]) * 0.5f;
        const Vector3& c = _centres[i];
        lo = Vector3(std::min(lo.x, c.x - h), std::min(lo.y, c.y - h), std::min(lo.z, c.z));
        hi = Vector3(std::max(hi.x, c.x + h), std::max(hi.y, c.y + h), std::max(hi.z, c.z));
    }
    Bounds box;
    box.SetMinMax(lo, hi);
    _box = box;
    return system;
}

void ParticleSystemRenderer::BuildGeometry(const RenderView& view, RenderGeometry& out) const {
    const ParticleSystem* system = Refresh();
    if (system == nullptr || _centres.empty()) return;
    Vector3 right = Vector3::Cross(Vector3::up(), view.cameraForward).normalized();
    // A camera looking straight along the up axis makes the cross product zero, which would
    // collapse each quad to no width.
    if (right.sqrMagnitude() == 0.0f) right = Vector3::right();
    const Vector3 up = Vector3::Cross(view.cameraForward, right).normalized();
    const ParticleSystem::ParticleArrays& a = system->particleArrays();
    const std::size_t n = _centres.size();
    const std::size_t firstVertex = out.vertices.size(), firstIndex = out.indices.size();
    out.vertices.resize(firstVertex + 4 * n);
    out.indices.resize(firstIndex + 6 * n);
    // Taken after both resizes, since growing a vector may move its storage.
    RenderVertex* v = out.vertices.data() + firstVertex;
    std::uint32_t* index = out.indices.data() + firstIndex;
    // Indices count from the start of the shared buffer: with 8 vertices already there, the first
    // quad uses 8, 9, 10, 8, 10, 11.
    auto base = static_cast<std::uint32_t>(firstVertex);
    // The quads AddQuad would append: corners counter-clockwise from the bottom left.
    for (std::size_t i = 0; i < n; ++i, v += 4, index += 6, base += 4) {
        const float h = a.size[i] * 0.5f;
        const Color& color = a.color[i];
        const Vector3& c = _centres[i];
        const Vector3 r = right * h, u = up * h;
        v[0] = RenderVertex{c - r - u, Vector2(0, 0), color};
        v[1] = RenderVertex{c + r - u, Vector2(1, 0), color};
        v[2] = RenderVertex{c + r + u, Vector2(1, 1), color};
        v[3] = RenderVertex{c - r + u, Vector2(0, 1), color};
        const std::uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        std::copy(quad, quad + 6, index);
    }
}

std::optional<Bounds> ParticleSystemRenderer::ComputeBounds() const {
    Refresh();
    return _box;
}

}  // namespace eng
