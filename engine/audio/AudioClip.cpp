/*
 * Holds sound samples and moves them between the states of loading. Clips made from code are
 * loaded from the start, whereas clips from a file or bytes remember their source and decode it on
 * request, so they can be unloaded and decoded again. Samples sit either in the clip's own vector
 * or in a shared read-only buffer, which is copied into the clip before the first write. Offsets
 * are counted in frames and turned into positions by multiplying with the channel count.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "engine/audio/decode/AudioDecoder.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/runtime/Format.h"
#include "engine/resources/Resources.h"

namespace eng {

namespace {

// Gives the extension with its dot in ASCII lower case, so "sfx/Hit.OGG" yields ".ogg". A dot
// before the last slash belongs to a folder: "pack.v1/hit" has no extension and yields an empty
// string.
std::string LowerExtension(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return ext;
}

// Drops the folders and the last extension only: "music/theme.v2.ogg" becomes "theme.v2". A
// leading dot is kept as part of the name, so ".ogg" does not turn into an empty one.
std::string LastPart(const std::string& path) {
    const auto slash = path.find_last_of('/');
    std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = leaf.find_last_of('.');
    if (dot != std::string::npos && dot > 0) leaf.resize(dot);
    return leaf;
}

void CheckFormat(const char* what, int channels, int frequency) {
    if (channels < 1 || channels > 2) throw ArgumentError(Format("{0}: 1 or 2 channels are supported", what));
    if (frequency < 1 || frequency > 192000)
        throw ArgumentError(Format("{0}: the frequency must be 1..192000", what));
}

}  // namespace

Ref<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
    if (lengthSamples < 1) throw ArgumentError("AudioClip.Create: the length must be at least 1 sample");
    CheckFormat("AudioClip.Create", channels, frequency);
    auto* clip = Engine::current().CreateObject<AudioClip>();
    clip->SetName(std::move(name));
    clip->_frames = lengthSamples;
    clip->_channels = channels;
    clip->_frequency = frequency;
    // Both factors are widened first, because the product for a long stereo clip can exceed an
    // int.
    clip->_data.assign(static_cast<std::size_t>(lengthSamples) * static_cast<std::size_t>(channels), 0.0f);
    clip->_state = AudioDataLoadState::Loaded;
    return Ref<AudioClip>(clip);
}

Ref<AudioClip> AudioClip::CreateShared(std::string name,
                                       std::shared_ptr<const std::vector<float>> interleaved, int channels,
                                       int frequency) {
    CheckFormat("AudioClip.CreateShared", channels, frequency);
    if (interleaved == nullptr || interleaved->empty())
        throw ArgumentError("AudioClip.CreateShared: the clip needs at least 1 sample");
    // Seven samples in two channels leave a remainder of 1 and are refused. The second test keeps
    // the frame count within the int that stores it.
    if (interleaved->size() % static_cast<std::size_t>(channels) != 0 ||
        interleaved->size() / static_cast<std::size_t>(channels) > static_cast<std::size_t>(INT_MAX))
        throw ArgumentError("AudioClip.CreateShared: the samples are not a whole number of frames");
    auto* clip = Engine::current().CreateObject<AudioClip>();
    clip->SetName(std::move(name));
    clip->_frames = static_cast<int>(interleaved->size() / static_cast<std::size_t>(channels));
    clip->_channels = channels;
    clip->_frequency = frequency;
    clip->_shared = std::move(interleaved);
    clip->_state = AudioDataLoadState::Loaded;
    return Ref<AudioClip>(clip);
}

Ref<AudioClip> AudioClip::FromFile(const std::string& path, bool preload) {
    auto* clip = Engine::current().CreateObject<AudioClip>();
    clip->SetName(LastPart(path));
    clip->_origin = Origin::File;
    clip->_path = path;
    clip->_preload = preload;
    if (preload) clip->LoadAudioData();
    return Ref<AudioClip>(clip);
}

Ref<AudioClip> AudioClip::FromMemory(std::string name, std::span<const std::uint8_t> bytes, bool preload) {
    auto* clip = Engine::current().CreateObject<AudioClip>();
    clip->SetName(std::move(name));
    clip->_origin = Origin::Memory;
    clip->_preload = preload;
    // Tested before the copy, so oversized input is never stored. The caller still gets a clip, in
    // the Failed state, not a null reference.
    if (bytes.size() > AudioDecoder::kMaxInputBytes) {
        clip->Fail(Format("{0} bytes exceed the limit of {1}", bytes.size(), AudioDecoder::kMaxInputBytes));
        return Ref<AudioClip>(clip);
    }
    clip->_encoded.assign(bytes.begin(), bytes.end());
    if (preload) clip->LoadAudioData();
    return Ref<AudioClip>(clip);
}

// The extension is checked at registration, so a wrong type throws here and not at the first load.
// The file itself is not opened until the loader runs.
void AudioClip::RegisterResource(std::string resourcePath, std::string filePath, bool preload) {
    const std::string ext = LowerExtension(filePath);
    if (ext != ".wav" && ext != ".flac" && ext != ".ogg" && ext != ".opus") {
        throw ArgumentError(Format("AudioClip: '{0}' is not a .wav, .flac, .ogg or .opus file", filePath));
    }
    // Taken before resourcePath is moved into the call below.
    std::string name = LastPart(resourcePath);
    Resources::Register(std::move(resourcePath),
                        [filePath = std::move(filePath), name, preload]() -> Ref<Object> {
                            Ref<AudioClip> clip = FromFile(filePath, preload);
                            // Replaces the name FromFile took from the file. A decode error during
                            // preloading is logged before this, so it shows the file's name.
                            clip->SetName(name);
                            return clip;
                        });
}

float AudioClip::length() const {
    // Divides in double and narrows afterwards: 66150 frames at 44100 give 1.5 seconds. The rate
    // is 0 until a file or memory clip has been decoded, which gives length 0.
    return _frequency > 0 ? static_cast<float>(static_cast<double>(_frames) / _frequency) : 0.0f;
}

// Decodes the whole clip before returning. The Loaded test comes first so that clips made from
// code, which have nothing to decode, still report success.
bool AudioClip::LoadAudioData() {
    if (_state == AudioDataLoadState::Loaded) return true;
    if (_origin == Origin::Code) return false;
    // A failed decode is reported once; it is not retried at every play.
    if (_state == AudioDataLoadState::Failed) return false;
    _state = AudioDataLoadState::Loading;
    DecodedAudio decoded;
    std::string error;
    const bool ok = _origin == Origin::File ? AudioDecoder::DecodeFile(_path, decoded, error)
                                            : AudioDecoder::Decode(_encoded, decoded, error);
    if (!ok) {
        Fail(error);
        return false;
    }
    // The format comes from the decoded data, so channels, rate and frame count are known only
    // after the first successful load.
    _channels = decoded.channels;
    _frequency = decoded.frequency;
    _frames = decoded.frames();
    _data = std::move(decoded.samples);
    _shared.reset();
    _state = AudioDataLoadState::Loaded;
    return true;
}

// Keeps the path or encoded bytes for a later load, and also the frame count and format, so
// length() still answers. Samples written with SetData are lost, since loading decodes the source
// again. A Failed clip stays Failed, so unloading does not allow another attempt.
bool AudioClip::UnloadAudioData() {
    if (_origin == Origin::Code) return false;
    _data.clear();
    // clear() alone keeps the capacity, so the memory would stay reserved.
    _data.shrink_to_fit();
    _shared.reset();
    if (_state == AudioDataLoadState::Loaded) _state = AudioDataLoadState::Unloaded;
    return true;
}

void AudioClip::Fail(const std::string& reason) {
    _state = AudioDataLoadState::Failed;
    _data.clear();
    _shared.reset();
    // With no frames, length() is 0 for a failed clip.
    _frames = 0;
    Debug::LogError(Format("AudioClip '{0}' could not be loaded: {1}", name(), reason), this);
}

bool AudioClip::SetData(std::span<const float> interleaved, int offsetSamples) {
    if (!hasData() || offsetSamples < 0 || offsetSamples >= _frames) {
        Debug::LogError(Format("AudioClip.SetData on '{0}': offset {1} is outside the clip ({2} samples)",
                               name(), offsetSamples, _frames),
                        this);
        return false;
    }
    // Must run before the sizes are read: while the clip uses a shared buffer, _data is empty and
    // the subtraction below would wrap around.
    OwnData();
    const std::size_t begin = static_cast<std::size_t>(offsetSamples) * static_cast<std::size_t>(_channels);
    // In a stereo clip of 100 frames, offset 90 begins at sample 180 and leaves room for 20, so an
    // input of 50 samples is cut to 20 and the call still returns true.
    const std::size_t count = std::min(interleaved.size(), _data.size() - begin);
    std::copy_n(interleaved.begin(), count, _data.begin() + static_cast<std::ptrdiff_t>(begin));
    return true;
}

// Leaves the shared buffer itself untouched, so other clips reading it keep their sound. Once the
// clip has its own copy, further calls return at once.
void AudioClip::OwnData() {
    if (_shared == nullptr) return;
    _data = *_shared;
    _shared.reset();
}

bool AudioClip::GetData(std::span<float> interleaved, int offsetSamples) const {
    if (!hasData() || offsetSamples < 0 || offsetSamples >= _frames) {
        Debug::LogError(Format("AudioClip.GetData on '{0}': offset {1} is outside the clip ({2} samples)",
                               name(), offsetSamples, _frames),
                        this);
        return false;
    }
    const std::size_t begin = static_cast<std::size_t>(offsetSamples) * static_cast<std::size_t>(_channels);
    const std::vector<float>& samples = data();
    // When the output is longer than the rest of the clip, the elements past this count keep their
    // old values.
    const std::size_t count = std::min(interleaved.size(), samples.size() - begin);
    std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(begin), count, interleaved.begin());
    return true;
}

}  // namespace eng
