#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "audio/AudioConstants.h"
#include "audio/CustomEventReceiver.h"
#include "engine/core/MonoBehaviour.h"

namespace audio {

/// The audio demo's custom-event receiver: logs a line when the demo player starts or stops moving.
class DemoEventReceiver : public eng::MonoBehaviour, public ICustomEventReceiver {
    ENG_COMPONENT(DemoEventReceiver, eng::MonoBehaviour)
public:
    /// The events it registers for.
    std::vector<std::string> eventsToListenTo{std::string(text::kDemoStartedMovingEvent),
                                              std::string(text::kDemoStoppedMovingEvent)};
    ENG_FIELDS(eventsToListenTo)

    /// Logs an error for each listed event the manager does not define.
    void CheckForIllegalCustomEvents() override;
    /// Logs a line for the two demo events; other names are ignored.
    void ReceiveEvent(std::string_view eventName, const eng::Vector3& origin) override;
    bool SubscribesToEvent(std::string_view eventName) override;
    void RegisterReceiver() override;
    void UnregisterReceiver() override;
    std::vector<EventSoundSetting> GetAllEvents() override;

protected:
    void Start() override { CheckForIllegalCustomEvents(); }
    void OnEnable() override { RegisterReceiver(); }
    void OnDisable() override;
};

}  // namespace audio
