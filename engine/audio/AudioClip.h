#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace eng {

/// How a clip would be kept in memory; only reported: clips are always decoded whole.
enum class AudioClipLoadType : int { DecompressOnLoad = 0, CompressedInMemory = 1, Streaming = 2 };
enum class AudioDataLoadState : int { Unloaded = 0, Loading = 1, Loaded = 2, Failed = 3 };

/// Sound data: interleaved float frames of one or two channels at the clip's own rate. A clip is
/// made from code (Create), from a file, or from encoded bytes; one clip may play on many sources.
/// Destroying it stops every source that held it.
class AudioClip : public Object {
    ENG_OBJECT(AudioClip, Object)
public:
    AudioClip() = default;

    /// A silent loaded clip. A length below 1, a channel count other than 1 or 2, or a rate outside
    /// 1..192000 raise ArgumentError.
    static Ref<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency);
    /// A loaded clip that reads `interleaved` (frames × channels samples) in place: clips made from one
    /// buffer share it, and the first SetData on a clip gives it a copy of its own. An empty or null
    /// buffer, a channel count other than 1 or 2, a rate outside 1..192000 or a length that is not a
    /// whole number of frames raise ArgumentError.
    static Ref<AudioClip> CreateShared(std::string name,
                                       std::shared_ptr<const std::vector<float>> interleaved, int channels,
                                       int frequency);
    /// A clip decoded from a file. With `preload` false nothing is read until LoadAudioData() or the
    /// first play. A failed decode leaves the clip in the Failed state with one error naming it.
    static Ref<AudioClip> FromFile(const std::string& path, bool preload = true);
    /// A clip decoded from encoded bytes (copied; at most AudioDecoder::kMaxInputBytes are kept). The
    /// name is only a label.
    static Ref<AudioClip> FromMemory(std::string name, std::span<const std::uint8_t> bytes,
                                     bool preload = true);
    /// Lets Resources::Load(resourcePath) make the clip from that file (.wav, .flac, .ogg or .opus; any
    /// other extension raises ArgumentError). The clip is named after the last part of the resource
    /// path; Resources::UnloadAsset destroys it, which releases its data.
    static void RegisterResource(std::string resourcePath, std::string filePath, bool preload = true);

    /// Seconds: samples / frequency.
    float length() const;
    /// Frames per channel.
    int samples() const { return _frames; }
    int frequency() const { return _frequency; }
    int channels() const { return _channels; }
    AudioClipLoadType loadType() const { return _loadType; }
    void SetLoadType(AudioClipLoadType type) { _loadType = type; }
    bool preloadAudioData() const { return _preload; }
    AudioDataLoadState loadState() const { return _state; }

    /// Decodes the data when the clip is not loaded yet; true when it is loaded afterwards.
    bool LoadAudioData();
    /// Frees the data of a clip made from a file or bytes (it can be loaded again); a clip made from
    /// code keeps its data and returns false.
    bool UnloadAudioData();

    /// Copies interleaved samples into the clip from frame `offsetSamples` on, as many as fit; false
    /// with an error when the offset lies outside the clip or it has no data.
    bool SetData(std::span<const float> interleaved, int offsetSamples);
    /// Copies interleaved samples out of the clip from frame `offsetSamples` on, as many as fit.
    bool GetData(std::span<float> interleaved, int offsetSamples) const;

    /// Internal (mixer): the interleaved frames; empty unless loaded.
    const std::vector<float>& data() const { return _shared ? *_shared : _data; }
    bool hasData() const { return _state == AudioDataLoadState::Loaded; }

private:
    enum class Origin : std::uint8_t { Code, File, Memory };
    void Fail(const std::string& reason);
    // Gives the clip a copy of the shared samples it reads, before they are written.
    void OwnData();

    Origin _origin = Origin::Code;
    std::string _path;
    std::vector<std::uint8_t> _encoded;
    std::vector<float> _data;
    std::shared_ptr<const std::vector<float>> _shared;  // read instead of _data when set
    int _frames = 0;
    int _frequency = 0;
    int _channels = 0;
    AudioClipLoadType _loadType = AudioClipLoadType::DecompressOnLoad;
    AudioDataLoadState _state = AudioDataLoadState::Unloaded;
    bool _preload = true;
};

}  // namespace eng
