#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

class ParticleSystem;

/// Draws the particle system on its object: one camera-facing quad per particle, of its size and
/// colour, with the default sprite material unless one is set. No particle: nothing to draw.
class ParticleSystemRenderer : public Renderer {
    ENG_OBJECT(ParticleSystemRenderer, Renderer)
public:
    ParticleSystemRenderer() = default;
    void BuildGeometry(const RenderView& view, RenderGeometry& out) const override;
    bool usesDepth() const override { return false; }
    Ref<Material> defaultMaterial() const override;

protected:
    std::optional<Bounds> ComputeBounds() const override;

private:
    /// The system, with the particles' world centres and their box made again only when the
    /// particles, the pose or the simulation space changed since the last call (culling, sorting and
    /// drawing each read them in one frame).
    const ParticleSystem* Refresh() const;

    mutable std::vector<Vector3> _centres;
    mutable std::optional<Bounds> _box;
    mutable int _seenSystem = 0;
    mutable std::uint64_t _seenVersion = 0, _seenPose = 0;
    mutable int _seenSpace = -1;
};

}  // namespace eng
