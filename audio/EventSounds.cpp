#include "audio/EventSounds.h"

#include "audio/ForwardCalls.h"

namespace audio {

// Filled by the package "Event sounds, event-sound actions, interface relays, footsteps and
// animator-state sounds".
void EventSounds::RunEventActions(int eventNumber, EventSoundSetting& /*setting*/) {
    if (const auto& hook = ForwardCalls::Get().runEventActions) hook(*this, eventNumber);
}

}  // namespace audio
