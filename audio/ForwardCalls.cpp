/*
 * Creates the one shared hook set on the first call.
 */
#include "audio/ForwardCalls.h"

#include "engine/core/StaticState.h"

namespace audio {

ForwardCalls& ForwardCalls::Get() {
    static eng::StaticState<ForwardCalls> calls;
    return calls.get();
}

}  // namespace audio
