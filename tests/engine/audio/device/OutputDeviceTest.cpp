/*
 * Checks the frame queue used for audio output and the SDL device that takes the engine's mix. The
 * device tests choose an SDL driver through environment variables, which must be set before the
 * device is opened. One names a driver that does not exist and expects the virtual device to stay
 * in use; the other lets SDL write to a file and reads the sound back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/AudioSettings.h"
#include "engine/audio/device/FrameRing.h"
#include "engine/backend/SdlAudioDevice.h"
#include "tests/engine/audio/AudioFixture.h"

namespace eng::test {
namespace {

TEST(FrameRing, KeepsOrderAcrossTheWrapAndRefusesWhatDoesNotFit) {
    FrameRing ring(6);  // rounded up to 8
    EXPECT_EQ(ring.capacity(), 8u);
    std::vector<float> in(40);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(i);
    EXPECT_EQ(ring.Push(in.data(), 6), 6u);
    std::vector<float> out(20, -1.0f);
    EXPECT_EQ(ring.Pop(out.data(), 4), 4u);
    EXPECT_EQ(out[7], 7.0f);
    // The source pointer skips 12 samples, which is 6 stereo frames. Only 6 of the 8 frames
    // offered are accepted, and they run past the end of the storage and on from its start.
    EXPECT_EQ(ring.Push(in.data() + 12, 8), 6u);  // 2 left + 6 fill it
    EXPECT_EQ(ring.size(), 8u);
    EXPECT_EQ(ring.Pop(out.data(), 10), 8u);
    // Frames 4 and 5 of the first push, then frames 6..11 of the second (samples 12..23).
    const float expected[] = {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(out[i], expected[i]) << i;
}

// Sets an environment variable for the scope of a test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : _name(name) { setenv(name, value.c_str(), 1); }
    // The variable ends up unset, whatever it held before the test.
    ~ScopedEnv() { unsetenv(_name); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Holds the pointer, not a copy, so the name must outlive the object; the tests pass literals.
    const char* _name;
};

using SdlOutput = AudioTest;

TEST_F(SdlOutput, WithoutADriverItLogsOneLineAndStaysOnTheVirtualDevice) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    EXPECT_FALSE(SdlAudioDevice::Use(world.engine()));
    EXPECT_EQ(world.log().Count(LogType::Log, "virtual device"), 1);
    world.Step(2);
    // One step is 1/64 s, or 750 frames at 48 kHz, so two steps make 1500.
    EXPECT_EQ(AudioSettings::dspTime() * 48000.0, 1500.0);
}

TEST_F(SdlOutput, TheDiskDriverReceivesTheMixAndTheClockCountsTheQueuedFrames) {
    const std::string file = world.dataRoot() + "/out.raw";
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv output("SDL_DISKAUDIOFILE", file);
    std::unique_ptr<SdlAudioDevice> opened = SdlAudioDevice::Open();
    if (!opened) GTEST_SKIP() << "SDL has no disk audio driver here";
    // Ownership moves into the engine on the next line. This pointer is valid until the output is
    // replaced below.
    SdlAudioDevice* device = opened.get();
    Audio::SetOutput(world.engine(), std::move(opened));

    SpawnSource(Sine(440.0, 0.25, 48000, 0.5f))->Play();
    // Feed the device until it has taken the whole sine; bounded so a stuck driver cannot hang the test.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The sine is 0.25 s, or 12000 frames; the further 2048 leave room for frames played before or
    // around it.
    while (device->framesPlayed() < 12000 + 2048 && std::chrono::steady_clock::now() < giveUp) {
        world.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(AudioSettings::dspTime() * 48000.0, static_cast<double>(device->framesQueued()));
    // Releases the device before its file is read; device must not be used after this.
    Audio::SetOutput(world.engine(), nullptr);

    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    float sample = 0.0f;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
    ASSERT_FALSE(samples.empty());
    EXPECT_GE(FirstNonZero(samples, 0), 0);
}

}  // namespace
}  // namespace eng::test
