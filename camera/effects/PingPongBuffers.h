#pragma once

#include "engine/core/Ref.h"
#include "engine/render/targets/RenderTexture.h"

namespace camera {

/// The two render targets every pass reads from and writes into, shared by every profile and camera
/// for the run. Source() is the last written one.
class PingPongBuffers {
public:
    static eng::Ref<eng::RenderTexture> Source();
    static void SetSource(eng::Ref<eng::RenderTexture> target);
    static eng::Ref<eng::RenderTexture> Destination();
    static void SetDestination(eng::Ref<eng::RenderTexture> target);
    static void Swap();
};

}  // namespace camera
