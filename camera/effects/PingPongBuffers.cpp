/*
 * Holds two render targets and an index of 0 or 1 that says which of them is the destination; the
 * other is the source. Swap flips the index, so the roles change without copying pixels. The
 * setters replace whichever slot has that role at the moment of the call.
 */
#include "camera/effects/PingPongBuffers.h"

#include <cstdint>
#include <utility>

#include "engine/core/StaticState.h"

namespace camera {
namespace {

struct PingPongState {
    std::uint8_t index = 0;
    eng::Ref<eng::RenderTexture> targets[2];
};

PingPongState& PingPong() {
    static eng::StaticState<PingPongState> state;
    return *state;
}

}  // namespace

eng::Ref<eng::RenderTexture> PingPongBuffers::Source() { return PingPong().targets[PingPong().index ^ 1]; }
void PingPongBuffers::SetSource(eng::Ref<eng::RenderTexture> target) {
    PingPong().targets[PingPong().index ^ 1] = std::move(target);
}
eng::Ref<eng::RenderTexture> PingPongBuffers::Destination() { return PingPong().targets[PingPong().index]; }
void PingPongBuffers::SetDestination(eng::Ref<eng::RenderTexture> target) {
    PingPong().targets[PingPong().index] = std::move(target);
}
void PingPongBuffers::Swap() { PingPong().index ^= 1; }

}  // namespace camera
