/*
 * Checks the way from a rendered frame to a PNG on disk. One test steps a small scene, captures
 * it, decodes the file again and compares its size and three pixels; the other checks that a path
 * in a missing folder makes the capture return false and log an error. Both switch rasterisation
 * on and step the world before they capture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/render/ScreenCapture.h"
#include "engine/render/raster/Png.h"
#include "tests/engine/render/RenderPipelineFixture.h"

namespace eng::test {
namespace {

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ScreenCapture, WritesTheComposedFrameAsPng) {
    TestWorld world;
    world.EnableRasterisation();
    Ref<GameObject> eye = world.Spawn("Camera");
    eye->transform()->SetPosition(Vector3(0.0f, 0.0f, -10.0f));
    Ref<Camera> camera = eye->AddComponent<Camera>();
    camera->SetBackgroundColor(Color::blue());
    // A red square of one unit at the centre: size 5 on 360 pixels gives 36 pixels a unit.
    Ref<GameObject> square = world.Spawn("Square");
    Ref<SpriteRenderer> renderer = square->AddComponent<SpriteRenderer>();
    renderer->SetSprite(SolidSprite(Color32(255, 0, 0, 255), 2, 2, Vector2(0.5f, 0.5f), 2.0f));
    world.Step(3);

    const std::filesystem::path path = std::filesystem::path(world.dataRoot()) / "out.png";
    ASSERT_TRUE(ScreenCapture::CaptureScreenshot(path.string()));
    raster::Framebuffer image;
    ASSERT_TRUE(raster::DecodePng(ReadAll(path), image));
    ASSERT_EQ(image.width(), 640);
    ASSERT_EQ(image.height(), 360);
    EXPECT_EQ(image.GetPixel(320, 180), Color32(255, 0, 0, 255));
    // Near the corner the frame shows the camera's background, far outside the square.
    EXPECT_EQ(image.GetPixel(10, 10), Color32(0, 0, 255, 255));
    // 30 pixels from the centre is past the square's half-height of 18 but within 36, so a square
    // drawn at twice its size would fail here.
    EXPECT_EQ(image.GetPixel(320, 180 + 30), Color32(0, 0, 255, 255));
}

TEST(ScreenCapture, AnUnwritablePathIsAnError) {
    TestWorld world;
    world.EnableRasterisation();
    world.Step();
    world.log().Expect(LogType::Error, "/no/such/folder/out.png");
    EXPECT_FALSE(ScreenCapture::CaptureScreenshot("/no/such/folder/out.png"));
}

}  // namespace
}  // namespace eng::test
