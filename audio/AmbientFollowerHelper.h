#pragma once

namespace audio {

/// The object that follows the audio listener for ambient sounds. A stub until the package "Ambient
/// sounds and run-time sound groups".
class AmbientFollowerHelper {
public:
    /// Creates or finds the listener follower and attaches it to the listener.
    static void InitListenerFollower();
    /// Whether the listener follower exists (false until the package fills it in).
    static bool ListenerFollowerExists();
    /// Removes the follower's child objects.
    static void RemoveFollowerChildren();
};

}  // namespace audio
