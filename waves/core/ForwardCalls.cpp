/*
 * Keeps the shared hooks in a function-local static, built on first use.
 */
#include "waves/core/ForwardCalls.h"

#include "engine/core/StaticState.h"

namespace waves {

ForwardCalls& ForwardCalls::Get() {
    static eng::StaticState<ForwardCalls> calls;
    return calls.get();
}

}  // namespace waves
