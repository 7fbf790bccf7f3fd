#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/mixer/PlaybackCursor.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Declare.h"
#include "engine/core/Ref.h"

namespace eng {

enum class AudioRolloffMode : int { Logarithmic = 0, Linear = 1, Custom = 2 };

/// Plays a clip at the object's position. Its state is a function of the DSP clock: every read
/// evaluates the source at the current DSP time, and every command takes effect at it (within a frame,
/// the start of the block the audio phase renders next).
///
/// States: stopped, scheduled, playing, paused; isPlaying() is true while scheduled and while playing.
/// A non-looping source that reaches its clip's end stops with its position back at 0; a looping one
/// wraps. With a negative pitch it plays backwards: from position 0 it starts at the clip's end, a loop
/// wraps from 0 up to the end, and a non-looping source stops with its position at the clip's length
/// (Stop() still sets 0). Disabling the source, deactivating its object or assigning another clip
/// stops it.
class AudioSource : public Behaviour {
    ENG_OBJECT(AudioSource, Behaviour)
public:
    /// Stored settings (copied by Instantiate).
    struct Settings {
        Ref<AudioClip> clip;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool mute = false;
        bool playOnAwake = true;
        int priority = 128;
        float panStereo = 0.0f;
        float spatialBlend = 0.0f;
        bool spatialize = false;
        bool spatializePostEffects = false;
        Ref<AudioMixerGroup> outputAudioMixerGroup;
        float minDistance = 1.0f;
        float maxDistance = 500.0f;
        int rolloffMode = 0;
        ENG_RECORD_FIELDS(clip, volume, pitch, loop, mute, playOnAwake, priority, panStereo, spatialBlend,
                          spatialize, spatializePostEffects, outputAudioMixerGroup, minDistance, maxDistance,
                          rolloffMode)
    };

    AudioSource() = default;

    /// Null when none is set or the clip was destroyed.
    Ref<AudioClip> clip() const;
    /// A different clip stops the source first.
    void SetClip(Ref<AudioClip> clip);
    float volume() const { return _s.volume; }
    /// Clamped to 0..1.
    void SetVolume(float value);
    float pitch() const { return _s.pitch; }
    /// Clamped to -3..3.
    void SetPitch(float value);
    bool loop() const { return _s.loop; }
    void SetLoop(bool value);
    /// Renders silence; the position still advances.
    bool mute() const { return _s.mute; }
    void SetMute(bool value) { _s.mute = value; }
    bool playOnAwake() const { return _s.playOnAwake; }
    void SetPlayOnAwake(bool value) { _s.playOnAwake = value; }
    /// Stored only (clamped 0..256): no voice is ever stolen.
    int priority() const { return _s.priority; }
    void SetPriority(int value);
    float panStereo() const { return _s.panStereo; }
    /// Clamped to -1..1.
    void SetPanStereo(float value);
    float spatialBlend() const { return _s.spatialBlend; }
    /// Clamped to 0..1 (0 is 2D, 1 fully 3D).
    void SetSpatialBlend(float value);
    bool spatialize() const { return _s.spatialize; }
    void SetSpatialize(bool value) { _s.spatialize = value; }
    bool spatializePostEffects() const { return _s.spatializePostEffects; }
    void SetSpatializePostEffects(bool value) { _s.spatializePostEffects = value; }
    /// Null routes straight to the output.
    Ref<AudioMixerGroup> outputAudioMixerGroup() const;
    void SetOutputAudioMixerGroup(Ref<AudioMixerGroup> group) { _s.outputAudioMixerGroup = group; }
    float minDistance() const { return _s.minDistance; }
    void SetMinDistance(float value);
    float maxDistance() const { return _s.maxDistance; }
    void SetMaxDistance(float value);
    AudioRolloffMode rolloffMode() const { return static_cast<AudioRolloffMode>(_s.rolloffMode); }
    void SetRolloffMode(AudioRolloffMode mode) { _s.rolloffMode = static_cast<int>(mode); }

    bool isPlaying() const;
    /// Seconds into the clip: position / frequency.
    float time() const;
    /// Clamped to [0, length]: the start offset after PlayScheduled, a seek while playing.
    void SetTime(float seconds);
    /// The position's floor in clip samples.
    int timeSamples() const;
    void SetTimeSamples(int samples);

    /// From stopped: starts at the current position; from paused: resumes; from playing or scheduled:
    /// restarts at 0. A disabled source does not play (one warning).
    void Play();
    /// Stopped, position 0, scheduled times cleared, one-shots ended.
    void Stop();
    /// Playing or scheduled → paused, position kept.
    void Pause();
    /// Paused → playing.
    void UnPause();
    /// Starts at DSP time `time` exactly (isPlaying from the call); a stopped source keeps its position
    /// as the start offset, a playing or paused one is stopped first.
    void PlayScheduled(double time);
    /// Stops at DSP time `time` (position 0); ignored on a stopped source.
    void SetScheduledEndTime(double time);
    /// Moves a scheduled start (only while scheduled).
    void SetScheduledStartTime(double time);
    /// An independent voice of `clip` layered on the source (its volume, pitch, filters and routing);
    /// leaves clip, position and isPlaying alone. Stop() ends it.
    void PlayOneShot(Ref<AudioClip> clip, float volumeScale = 1.0f);

    const Settings& settings() const { return _s; }
    ENG_FIELDS(_s)

    /// Internal (mixer): brings the voices to output frame `now` without rendering.
    void SyncTo(std::int64_t now) const;
    /// Internal (mixer): the voices were advanced to `now` while rendering.
    void MarkSynced(std::int64_t now) const { _synced = now; }
    struct OneShot {
        Ref<AudioClip> clip;
        float volumeScale = 1.0f;
        mix::PlaybackCursor cursor;
    };
    mix::PlaybackCursor& cursor() const { return _cursor; }
    std::vector<OneShot>& oneShots() const { return _oneShots; }
    /// Internal: the pitch product of the groups on the route (1 without a mixer).
    float RoutePitch() const;
    /// Internal: called by the audio system when the source stops being active and enabled.
    void OnDeactivated();
    void OnActivated();
    /// Internal: the mixer's clip-rate multiplier, signed: pitch × route pitch × clip frequency.
    double RateHz(const AudioClip& clip) const;

private:
    void ResetFilters();
    const AudioClip* PlayableClip() const;

    Settings _s;
    // Run-time state, advanced lazily to the DSP clock (reads are const).
    mutable mix::PlaybackCursor _cursor;
    mutable std::vector<OneShot> _oneShots;
    mutable std::int64_t _synced = 0;
};

}  // namespace eng
