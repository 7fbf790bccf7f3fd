#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/PlaySoundOutcome.h"
#include "engine/core/Ref.h"

namespace eng {
class AudioClip;
class AudioSource;
class Object;
class Transform;
}  // namespace eng

namespace audio {

class EventSounds;
class PlaylistPlayer;
class SoundVariation;
struct GroupInfo;
struct SoundBus;

/// The operations of audio packages that are still stubs, in one place. Each stub calls its hook when
/// one is set and otherwise gives its empty result (null, false, nothing); it never reports a success
/// it did not have. Tests install recording fakes here. The hooks are static state, emptied between
/// tests; a package that fills an operation in removes its hook.
struct ForwardCalls {
    struct PlayRequest {
        std::string groupName;
        eng::Ref<eng::Transform> transform;
        float volumePercentage = 1.0f;
        std::optional<float> pitch;
        float delay = 0.0f;
        std::string variationName;
        std::optional<double> scheduledTime;
    };

    // Sound voices and the play decision.
    std::function<std::optional<PlaySoundOutcome>(const PlayRequest&)> playSoundAtTransform;
    std::function<std::optional<PlaySoundOutcome>(const PlayRequest&)> playSoundFollowingTransform;
    std::function<bool(const PlayRequest&)> playSoundAndCheck;
    std::function<void(SoundVariation&)> stopVoice;

    // Voice updater effects, per-frame passes, fades and ducking; group, bus and voice commands.
    std::function<void(std::string_view, bool)> muteSoundGroup;
    std::function<void(GroupInfo&, SoundBus*)> recalculateGroupVolume;
    std::function<void(std::string_view)> stopSoundGroup;

    // Audio clip loading, run-time voice changes, playlist player.
    std::function<void()> resetAllPlayers;
    std::function<std::vector<eng::Ref<PlaylistPlayer>>()> allPlayers;
    std::function<bool(PlaylistPlayer&, std::string_view)> playSongByName;
    std::function<void(std::string_view, eng::Ref<eng::AudioSource>)> addResourceSource;
    std::function<void(std::string_view, eng::Ref<eng::AudioSource>)> addAddressSource;
    std::function<std::string(std::string_view)> localizedPath;
    std::function<void()> clearCaches;
    std::function<void(std::string_view)> releaseResourceClip;

    // Playlist control, sound preferences and custom events.
    std::function<std::optional<float>(std::string_view)> loadGroupVolume;
    std::function<std::optional<float>(std::string_view)> loadBusVolume;
    std::function<void()> applySavedSettings;
    std::function<void(std::string_view, eng::Ref<eng::Transform>)> fireCustomEvent;
    std::function<void(std::string_view)> beginPlaylist;

    // Event sounds and their actions.
    std::function<void(EventSounds&, int)> runEventActions;

    // Ambient sounds and run-time sound groups.
    std::function<void()> initListenerFollower;
    std::function<void()> removeFollowerChildren;

    // The clip-user registry: add a user, remove one (true when none is left).
    std::function<void(const eng::AudioClip&, eng::Ref<eng::Object>)> addClipUser;
    std::function<bool(const eng::AudioClip&, eng::Ref<eng::Object>)> removeClipUser;

    /// The hooks of the current run.
    static ForwardCalls& Get();
};

}  // namespace audio
