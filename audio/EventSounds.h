#pragma once

#include "audio/EventSoundSetting.h"
#include "audio/SoundloomScriptOrder.h"
#include "engine/core/MonoBehaviour.h"

namespace audio {

/// Plays sounds on engine and interface events. So far only the step the manager's start-up runs;
/// the event sounds package fills in the rest.
class EventSounds : public eng::MonoBehaviour {
    ENG_COMPONENT(EventSounds, eng::MonoBehaviour, eng::ExecOrder(SoundloomScriptOrder::kEventSounds))
public:
    /// Event number of particle collisions, which the manager's warm-up runs once.
    static constexpr int kParticleCollisionEvent = 16;

    EventSoundSetting particleCollisionSound;
    ENG_FIELDS(particleCollisionSound)

    /// Runs the actions of one event; while the manager is warming, one default action. A stub until
    /// the event sounds package: it only calls its forward hook.
    void RunEventActions(int eventNumber, EventSoundSetting& setting);
};

}  // namespace audio
