#pragma once

#include <optional>

#include "engine/render/Renderer.h"

namespace eng {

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
};

}  // namespace eng
