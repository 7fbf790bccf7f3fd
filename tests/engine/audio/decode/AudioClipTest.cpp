/*
 * Checks how audio clips get and give their samples: decoding files and memory blocks, creation
 * from code, buffers shared between clips, late loading and loading by resource name. The
 * file-based tests first write a known stereo signal into the world's data root with libsndfile,
 * then open it through the engine and compare shape, state and samples. Bad input is expected to
 * end in a failed state and a logged error, while bad arguments to the creating calls throw.
 * Several tests also play the clip through a source, because load state and playback affect each
 * other.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/decode/AudioDecoder.h"
#include "engine/resources/Resources.h"
#include "tests/engine/audio/AudioFixture.h"

namespace eng::test {
namespace {

// 4410 frames at 44100 Hz last 0.1 s, the length the decode test expects.
constexpr int kRate = 44100;
constexpr int kFrames = 4410;

// The channels differ in both frequency and level, so swapped or merged channels would fail a
// per-sample comparison. The peaks of 0.5 and 0.25 stay well inside full scale, so 16-bit formats
// do not clip them.
std::vector<float> StereoSine() {
    std::vector<float> data(kFrames * 2);
    for (int i = 0; i < kFrames; ++i) {
        data[2 * i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * i / kRate));
        data[2 * i + 1] = static_cast<float>(0.25 * std::sin(2.0 * std::numbers::pi * 660.0 * i / kRate));
    }
    return data;
}

// Writes interleaved frames with the codec library (test paths only).
void WriteSound(const std::string& path, int format, const std::vector<float>& data, int channels, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // A fatal assertion in a helper returns from the helper alone. The calling test records the
    // failure but runs on, so later checks on the same path may fail too.
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    // The call counts frames, not floats: 8820 interleaved values over 2 channels are 4410 frames.
    sf_writef_float(file, data.data(), static_cast<sf_count_t>(data.size()) / channels);
    // Closing completes the header and flushes the data. It has to happen before returning,
    // because callers open the same path straight away.
    sf_close(file);
}

// Returns the whole file unchanged. A path that cannot be opened gives an empty vector and no
// failure here, so callers that patch the bytes check them first.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using Clips = AudioTest;

TEST_F(Clips, DecodesEachFormatWithItsShape) {
    struct Row {
        std::string file;
        int format;
        double tolerance;  // per sample; lossy formats are checked by level
    };
    // One 16-bit step is 1/32768, about 0.00003, so 1e-4 allows roughly three steps of rounding.
    // The negative tolerance of the Vorbis row is a marker that selects the level check below.
    const Row rows[] = {
        {"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1e-4},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1e-6},
        {"lossless.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1e-4},
        {"lossy.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, -1.0},
    };
    const std::vector<float> written = StereoSine();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const std::string path = world.dataRoot() + "/" + row.file;
        WriteSound(path, row.format, written, 2, kRate);
        Ref<AudioClip> clip = AudioClip::FromFile(path);
        // Fatal on purpose: the shape and sample checks below mean nothing for a clip that did not
        // load.
        ASSERT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
        EXPECT_EQ(clip->samples(), kFrames);
        EXPECT_EQ(clip->frequency(), kRate);
        EXPECT_EQ(clip->channels(), 2);
        EXPECT_FLOAT_EQ(clip->length(), 0.1f);
        // The clip is named after the file without its folder or extension, so "pcm16.wav" becomes
        // "pcm16".
        EXPECT_EQ(clip->name(), row.file.substr(0, row.file.find('.')));
        std::vector<float> read(written.size());
        ASSERT_TRUE(clip->GetData(read, 0));
        if (row.tolerance > 0.0) {
            double worst = 0.0;
            for (std::size_t i = 0; i < read.size(); ++i)
                worst = std::max(worst, double(std::fabs(read[i] - written[i])));
            EXPECT_LE(worst, row.tolerance);
        } else {
            const std::vector<float> left(read.begin(), read.end());
            // The RMS of a sine is its peak over the square root of 2, here 0.5 / 1.41421 =
            // 0.35355. The slack of 0.05 absorbs what the lossy codec changes.
            EXPECT_NEAR(Rms(left, 0, 1000), 0.5 / std::sqrt(2.0), 0.05);
        }
    }
}

TEST_F(Clips, BadBytesFailWithOneErrorNamingTheClip) {
    const std::string wav = world.dataRoot() + "/good.wav";
    WriteSound(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, StereoSine(), 2, kRate);
    const std::vector<std::uint8_t> good = ReadBytes(wav);

    // The first half keeps the intact header, which now announces more sample data than follows
    // it.
    std::vector<std::uint8_t> truncated(good.begin(),
                                        good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));

    std::vector<std::uint8_t> noise(5000);
    // The fixed seed yields the same bytes on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());

    const std::string five = world.dataRoot() + "/five.wav";
    // A well-formed file of 500 values, or 100 frames. Only its channel count sets it apart from
    // input that loads.
    WriteSound(five, SF_FORMAT_WAV | SF_FORMAT_PCM_16, std::vector<float>(5 * 100, 0.1f), 5, kRate);

    // A 64-bit container whose header claims 2^40 frames of 16-bit stereo.
    const std::string w64 = world.dataRoot() + "/huge.w64";
    WriteSound(w64, SF_FORMAT_W64 | SF_FORMAT_PCM_16, StereoSine(), 2, kRate);
    std::vector<std::uint8_t> huge = ReadBytes(w64);
    // A frame takes 4 bytes (2 channels of 2 bytes). The 24 added bytes are the chunk's own
    // header, a 16-byte id and an 8-byte size, which this container includes in the chunk size.
    const std::uint64_t claimed = (std::uint64_t{1} << 40) * 4 + 24;
    bool patched = false;
    // The bound keeps the 8-byte write at offset 16 inside the buffer for every position tried.
    for (std::size_t at = 0; at + 24 <= huge.size(); ++at) {
        if (std::memcmp(&huge[at], "data", 4) == 0) {
            std::memcpy(&huge[at + 16], &claimed, sizeof claimed);
            patched = true;
            break;
        }
    }
    // Without a patch the bytes would still be a good file, and the "huge header" row would no
    // longer test an oversized claim.
    ASSERT_TRUE(patched);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } rows[] = {
        {"truncated", truncated}, {"noise", noise}, {"five channels", ReadBytes(five)},
        {"huge header", huge},    {"empty", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        world.log().Expect(LogType::Error, std::string("AudioClip '") + row.name + "'");
        Ref<AudioClip> clip = AudioClip::FromMemory(row.name, row.bytes);
        EXPECT_EQ(clip->loadState(), AudioDataLoadState::Failed);
        EXPECT_EQ(clip->samples(), 0);
        // A failed clip does not play and is not decoded again.
        Ref<AudioSource> source = SpawnSource(clip);
        source->Play();
        EXPECT_FALSE(source->isPlaying());
    }
}

// The header walk of a 64-bit container must end even when a chunk's size is near 2^64 (rounding it
// up to a multiple of 8 wraps to 0); the codec library then reads the file as it is.
TEST_F(Clips, AChunkOfEndlessSizeEndsTheHeaderWalk) {
    const std::string w64 = world.dataRoot() + "/endless.w64";
    WriteSound(w64, SF_FORMAT_W64 | SF_FORMAT_PCM_16, StereoSine(), 2, kRate);
    // An unknown chunk after the format whose size rounds up to zero.
    std::vector<std::uint8_t> endless = ReadBytes(w64);
    // The reads below reach up to byte 64: the size field starts at 56 and is 8 bytes long.
    ASSERT_GE(endless.size(), 64u);
    // The first chunk starts at 40, after a 16-byte file id, an 8-byte file size and a 16-byte
    // type id.
    ASSERT_EQ(std::memcmp(&endless[40], "fmt ", 4), 0);
    std::uint64_t formatSize = 0;
    std::memcpy(&formatSize, &endless[56], sizeof formatSize);
    std::vector<std::uint8_t> junk(24, 0);
    std::memcpy(junk.data(), "junk", 4);
    // This is 2^64 - 4. Rounding up adds 7, which wraps to 3, and clearing the low three bits
    // leaves 0, so a walk that trusted the result would never advance.
    const std::uint64_t endlessSize = ~std::uint64_t{0} - 3;
    std::memcpy(&junk[16], &endlessSize, sizeof endlessSize);
    // The stored size counts the chunk's header, so 40 + formatSize is the first byte after the
    // format chunk.
    endless.insert(endless.begin() + static_cast<std::ptrdiff_t>(40 + formatSize), junk.begin(), junk.end());
    Ref<AudioClip> clip = AudioClip::FromMemory("endless", endless);
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
    EXPECT_EQ(clip->samples(), kFrames);
}

TEST_F(Clips, TheDecoderRefusesOversizedInputBeforeReadingIt) {
    DecodedAudio out;
    std::string error;
    // One byte over the limit. Zeros are not a valid sound file either, so the error text is
    // checked to tell a size refusal from a format failure.
    const std::vector<std::uint8_t> tooMany(AudioDecoder::kMaxInputBytes + 1, 0);
    EXPECT_FALSE(AudioDecoder::Decode(tooMany, out, error));
    EXPECT_NE(error.find("limit"), std::string::npos);
}

TEST_F(Clips, CreateSetDataAndGetDataRoundTrip) {
    Ref<AudioClip> clip = AudioClip::Create("made", 100, 2, 22050);
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
    EXPECT_FLOAT_EQ(clip->length(), 100.0f / 22050.0f);
    std::vector<float> data(40);
    // Multiples of 1/64 are exact in a float, which lets the round trip be compared with
    // EXPECT_EQ.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<float>(i) / 64.0f;
    ASSERT_TRUE(clip->SetData(data, 90));  // only 10 frames fit
    // No written value is negative, so a remaining -1 marks a place that GetData left alone. Of
    // the 20 frames asked for, frames 90 to 99 exist, which fills 20 floats and leaves back[20] as
    // it was.
    std::vector<float> back(40, -1.0f);
    ASSERT_TRUE(clip->GetData(back, 90));
    for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(back[i], data[i]);
    EXPECT_EQ(back[20], -1.0f);

    world.log().Expect(LogType::Error, "outside the clip", 2);
    // Offset 100 is one past the last frame and -1 is before the first. Both are refused with the
    // same error, hence the count of 2.
    EXPECT_FALSE(clip->SetData(data, 100));
    EXPECT_FALSE(clip->GetData(back, -1));
    EXPECT_THROW(AudioClip::Create("bad", 10, 3, 48000), ArgumentError);
}

// Clips made from one buffer read it in place; a write gives the written clip a copy of its own, so
// neither the buffer nor the other clips change.
TEST_F(Clips, SharedClipsReadOneBufferUntilOneIsWritten) {
    auto samples = std::make_shared<std::vector<float>>(StereoSine());
    // A separate copy, since comparing the shared buffer with itself could not reveal a change.
    const std::vector<float> original = *samples;
    const Ref<AudioClip> first = AudioClip::CreateShared("first", samples, 2, kRate);
    const Ref<AudioClip> second = AudioClip::CreateShared("second", samples, 2, kRate);
    EXPECT_EQ(first->loadState(), AudioDataLoadState::Loaded);
    EXPECT_EQ(first->samples(), kFrames);
    EXPECT_EQ(first->channels(), 2);
    EXPECT_EQ(first->frequency(), kRate);
    // Equal addresses show that the clip reads the caller's buffer and made no copy.
    EXPECT_EQ(first->data().data(), samples->data());
    EXPECT_FALSE(first->UnloadAudioData());  // made from code: the data stays

    const std::vector<float> written(8, 0.75f);
    // Eight floats are four stereo frames, 10 to 13, or floats 20 to 27. Reading 12 floats from
    // frame 9 covers floats 18 to 29, so back[2] to back[9] are new and the values around them are
    // original.
    ASSERT_TRUE(first->SetData(written, 10));
    std::vector<float> back(12);
    ASSERT_TRUE(first->GetData(back, 9));
    EXPECT_EQ(back[0], original[18]);
    EXPECT_EQ(back[1], original[19]);
    for (std::size_t i = 2; i < 10; ++i) EXPECT_EQ(back[i], 0.75f) << i;
    EXPECT_EQ(back[10], original[28]);
    EXPECT_EQ(*samples, original);
    EXPECT_EQ(second->data(), original);
    ASSERT_TRUE(second->GetData(back, 9));
    EXPECT_EQ(back[2], original[20]);

    // A played shared clip sounds as a copied one does.
    const Ref<AudioClip> copied = AudioClip::Create("copied", kFrames, 2, kRate);
    ASSERT_TRUE(copied->SetData(original, 0));
    const Ref<AudioSource> fromShared = SpawnSource(second);
    fromShared->Play();
    const std::vector<float> sharedOut = device().Render(0.02);
    // Stopped before the copy plays, so that each render holds one source and the two buffers can
    // match exactly.
    fromShared->Stop();
    const Ref<AudioSource> fromCopy = SpawnSource(copied);
    fromCopy->Play();
    const std::vector<float> copiedOut = device().Render(0.02);
    EXPECT_GT(Rms(sharedOut, 0), 0.1);
    EXPECT_EQ(sharedOut, copiedOut);

    EXPECT_THROW(AudioClip::CreateShared("none", nullptr, 1, kRate), ArgumentError);
    EXPECT_THROW(AudioClip::CreateShared("empty", std::make_shared<std::vector<float>>(), 1, kRate),
                 ArgumentError);
    // Three floats do not divide into whole stereo frames.
    EXPECT_THROW(AudioClip::CreateShared("odd", std::make_shared<std::vector<float>>(3, 0.0f), 2, kRate),
                 ArgumentError);
    EXPECT_THROW(AudioClip::CreateShared("rate", samples, 2, 0), ArgumentError);
}

TEST_F(Clips, AClipThatDoesNotPreloadDecodesOnLoadOrFirstPlay) {
    const std::string path = world.dataRoot() + "/later.wav";
    WriteSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, StereoSine(), 2, kRate);
    // With false the samples are not decoded yet; Play below decodes them before it returns.
    Ref<AudioClip> clip = AudioClip::FromFile(path, false);
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded);
    Ref<AudioSource> source = SpawnSource(clip);
    source->Play();
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
    EXPECT_TRUE(source->isPlaying());
    // Unloading stops the source that plays the clip. It succeeds here because the file can be
    // decoded again, unlike the clip made from code above.
    EXPECT_TRUE(clip->UnloadAudioData());
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(clip->LoadAudioData());
    EXPECT_EQ(clip->samples(), kFrames);
}

TEST_F(Clips, ResourcesLoadRegisteredFilesAndUnloadingStopsTheirSources) {
    const std::string path = world.dataRoot() + "/jump.flac";
    WriteSound(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, StereoSine(), 2, kRate);
    AudioClip::RegisterResource("Sounds/Jump", path);
    EXPECT_THROW(AudioClip::RegisterResource("Sounds/Bad", world.dataRoot() + "/x.mp4"), ArgumentError);

    Ref<AudioClip> clip = Resources::Load<AudioClip>("Sounds/Jump");
    ASSERT_NE(clip, nullptr);
    // The name is the last part of the resource path; the file itself is spelled "jump".
    EXPECT_EQ(clip->name(), "Jump");
    EXPECT_EQ(clip->samples(), kFrames);
    Ref<AudioSource> source = SpawnSource(clip);
    source->Play();
    Resources::UnloadAsset(clip);
    world.Step();
    EXPECT_EQ(source->clip(), nullptr);
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace eng::test
