#pragma once

#include <string_view>
#include <vector>

#include "audio/EventSoundSetting.h"
#include "engine/math/Vector3.h"

namespace audio {

/// A component that receives custom events fired through SoundDirector::FireCustomEvent.
///
/// How a receiver takes part:
/// - In OnEnable it calls SoundDirector::RegisterEventReceiver(this, its transform) (its
///   RegisterReceiver); the manager then lists it under every name of GetAllEvents for which
///   SubscribesToEvent is true. In OnDisable it calls SoundDirector::UnregisterEventReceiver(this)
///   (its UnregisterReceiver) when a manager exists and the application is not quitting.
/// - The registered transform is the one the distance modes and the closest filter measure; the
///   hierarchy modes (child, parent) find receivers as components in the origin's hierarchy instead,
///   and for those the component's own transform counts.
/// - ReceiveEvent is called synchronously from FireCustomEvent, at most once per event name and
///   frame. It may fire other custom events; an exception it raises is not caught, and the receivers
///   after it are not called for that firing.
/// - A receiver whose object is destroyed without unregistering is skipped, never called.
///
/// The implementing class must be an engine component (the registry keeps it by reference and tests
/// whether it is still alive).
class ICustomEventReceiver {
public:
    /// Reports through the log every custom event the receiver uses that the manager does not define.
    virtual void CheckForIllegalCustomEvents() = 0;
    /// The event arrived; `origin` is the origin transform's position when it was fired.
    virtual void ReceiveEvent(std::string_view eventName, const eng::Vector3& origin) = 0;
    /// Whether the receiver wants events of this name.
    virtual bool SubscribesToEvent(std::string_view eventName) = 0;
    /// Registers with the manager (normally from OnEnable).
    virtual void RegisterReceiver() = 0;
    /// Unregisters from the manager (normally from OnDisable).
    virtual void UnregisterReceiver() = 0;
    /// The entries the receiver answers; the registry reads only their `customEventName`.
    virtual std::vector<EventSoundSetting> GetAllEvents() = 0;

protected:
    ICustomEventReceiver() = default;
    ICustomEventReceiver(const ICustomEventReceiver&) = default;
    ICustomEventReceiver& operator=(const ICustomEventReceiver&) = default;
    ~ICustomEventReceiver() = default;
};

}  // namespace audio
