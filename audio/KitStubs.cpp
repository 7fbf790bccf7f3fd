// The stubbed operations of AmbientFollowerHelper and ClosestPointFollower: each calls its forward hook when
// set, else gives its empty result.
#include <utility>

#include "audio/AmbientFollowerHelper.h"
#include "audio/ClosestPointFollower.h"
#include "audio/ForwardCalls.h"

namespace audio {

// Filled by the package "Ambient sounds and run-time sound groups".
void AmbientFollowerHelper::InitListenerFollower() {
    if (const auto& hook = ForwardCalls::Get().initListenerFollower) hook();
}

bool AmbientFollowerHelper::ListenerFollowerExists() {
    const auto& hook = ForwardCalls::Get().listenerFollowerExists;
    return hook && hook();
}

int ClosestPointFollower::UpdatePosition() {
    const auto& hook = ForwardCalls::Get().followerUpdatePosition;
    return hook ? hook(*this) : 0;
}

void AmbientFollowerHelper::RemoveFollowerChildren() {
    if (const auto& hook = ForwardCalls::Get().removeFollowerChildren) hook();
}

}  // namespace audio
