#pragma once

#include "audio/SoundloomScriptOrder.h"
#include "engine/core/MonoBehaviour.h"

namespace audio {

/// An ambient sound's follower that keeps to the point of its area closest to the listener. Only what
/// the manager's follower pass calls so far; the ambient sounds package fills it in, until then it goes
/// through ForwardCalls.
class ClosestPointFollower : public eng::MonoBehaviour {
    ENG_COMPONENT(ClosestPointFollower, eng::MonoBehaviour,
                  eng::ExecOrder(SoundloomScriptOrder::kAmbientSound))
public:
    /// Moves the follower; 1 when it did work, 0 otherwise.
    int UpdatePosition();
};

}  // namespace audio
