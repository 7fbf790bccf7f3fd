/*
 * Checks when a camera texture may start, when a pushed frame becomes visible and when capturing
 * ends. A fake provider with one back camera stands in for the device, so the tests can compare
 * the texture's state with what the provider is really capturing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color32.h"
#include "engine/services/devicecamera/FakeCameraProvider.h"
#include "engine/services/devicecamera/WebCamTexture.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

// No provider is set here, so the device list must be empty.
TEST(WebCamTexture, ADesktopHasNoCamera) {
    TestWorld world;
    EXPECT_TRUE(WebCamTexture::devices().empty());
}

class CameraWorld : public ::testing::Test {
protected:
    CameraWorld() { DeviceCamera::SetProvider(fake); }
    TestWorld world;
    std::shared_ptr<FakeCameraProvider> fake =
        std::make_shared<FakeCameraProvider>(std::vector<WebCamDevice>{{"Back", false}});
};

TEST_F(CameraWorld, StartsOnlyOnceTheUserAllowedIt) {
    const std::vector<WebCamDevice> devices = WebCamTexture::devices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].name, "Back");
    EXPECT_FALSE(devices[0].isFrontFacing);

    Ref<WebCamTexture> texture = WebCamTexture::Create("Back");
    world.log().Expect(LogType::Warning, "until the user allows it");
    texture->Play();
    texture->Play();
    EXPECT_FALSE(texture->isPlaying());
    EXPECT_FALSE(fake->isCapturing("Back"));

    // Permission is granted after the refused calls, and Play is then called again to start the
    // capture.
    DeviceCamera::SetUserAllowed(true);
    texture->Play();
    EXPECT_TRUE(texture->isPlaying());
    EXPECT_TRUE(fake->isCapturing("Back"));
}

TEST_F(CameraWorld, APushedFrameShowsFromTheNextFrameAndDestroyingStops) {
    DeviceCamera::SetUserAllowed(true);
    Ref<WebCamTexture> texture = WebCamTexture::Create("Back");
    texture->Play();
    // A 4 x 4 frame takes 16 pixels. The texture picks them up at the next Step, not during the
    // push.
    fake->PushFrame("Back", 4, 4, std::vector<Color32>(16, Color32(255, 0, 0, 255)));
    EXPECT_NE(texture->width(), 4) << "not before the next frame";
    world.Step();
    ASSERT_EQ(texture->width(), 4);
    ASSERT_EQ(texture->height(), 4);
    EXPECT_TRUE(texture->didUpdateThisFrame());
    for (const Color32& c : texture->GetPixels32()) EXPECT_EQ(c, Color32(255, 0, 0, 255));
    world.Step();
    EXPECT_FALSE(texture->didUpdateThisFrame()) << "no new frame";

    texture->Stop();
    EXPECT_FALSE(fake->isCapturing("Back"));
    // Capturing again before the destroy, so that the last check tests the destroy and not the
    // Stop above.
    texture->Play();
    Object::Destroy(texture);
    world.Step();
    EXPECT_FALSE(fake->isCapturing("Back"));
}

}  // namespace
}  // namespace eng::test
