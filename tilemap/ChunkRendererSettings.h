#pragma once

#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

namespace tilemap {

/// Renderer settings every chunk of a tilemap copies to its mesh renderer.
struct ChunkRendererSettings {
    eng::ShadowCastingMode shadowCastingMode = eng::ShadowCastingMode::Off;
    bool receiveShadows = false;
    eng::LightProbeUsage lightProbeUsage = eng::LightProbeUsage::Off;
    eng::ReflectionProbeUsage reflectionProbeUsage = eng::ReflectionProbeUsage::Off;
    eng::Ref<eng::Transform> probeAnchor;

    ENG_RECORD_FIELDS(shadowCastingMode, receiveShadows, lightProbeUsage, reflectionProbeUsage, probeAnchor)
};

}  // namespace tilemap
