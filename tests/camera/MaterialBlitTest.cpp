/*
 * Checks that MaterialBlit leaves the camera's picture alone without a material and otherwise
 * draws it through each pass of the material. A frame taken before the component is added serves
 * as the reference. RecordingShader logs the passes and paints a fixed colour, so both calls and
 * pixels can be compared.
 */
#include <gtest/gtest.h>

#include "camera/MaterialBlit.h"
#include "engine/render/Material.h"
#include "tests/camera/effects/ScreenTestSupport.h"

namespace camera::test {
namespace {

using eng::Ref;
using eng::test::RecordingShader;
using eng::test::ShaderRecord;

class MaterialBlitTest : public ScreenTest {};

TEST_F(MaterialBlitTest, WithoutAMaterialThePictureIsUnchanged) {
    const Ref<eng::Camera> camera = SpawnScene();
    const std::vector<std::uint8_t> plain = Frame();
    // Makes sure the scene is visible, since two blank frames would be equal too.
    ASSERT_EQ(Pixel(25, 25), kSceneRed);
    ASSERT_NE(camera->gameObject()->AddComponent<MaterialBlit>(), nullptr);
    EXPECT_EQ(Frame(), plain);
}

TEST_F(MaterialBlitTest, EveryPassRunsOncePerFrameOnTheCameraImage) {
    const Ref<eng::Camera> camera = SpawnScene();
    const std::vector<std::uint8_t> plain = Frame();
    RecordingShader::Register("Test/TwoPasses", {}, 2, eng::Color(0.0f, 1.0f, 0.0f, 1.0f));
    const Ref<MaterialBlit> blit = camera->gameObject()->AddComponent<MaterialBlit>();
    blit->material = eng::Material::Create(eng::Shader::Find("Test/TwoPasses"));
    RecordingShader::Clear();
    world.Step(2);
    const std::vector<ShaderRecord>& log = RecordingShader::log();
    // Two frames with two passes each give four records, with pass 0 at even indices and pass 1 at
    // odd ones.
    ASSERT_EQ(log.size(), 4u);
    for (std::size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].pass, static_cast<int>(i % 2));
        EXPECT_NE(log[i].sourceId, 0);
        EXPECT_EQ(log[i].sourceWidth, kWidth);
        EXPECT_EQ(log[i].sourceHeight, kHeight);
        EXPECT_EQ(log[i].destination, "viewport of camera Main");
    }
    EXPECT_EQ(Pixel(25, 25), eng::Color32(0, 255, 0, 255)) << "the material's output is on screen";

    blit->SetEnabled(false);
    // Emptied again, so records of the enabled frames cannot be mistaken for new ones.
    RecordingShader::Clear();
    EXPECT_EQ(Frame(), plain);
    EXPECT_TRUE(RecordingShader::log().empty());
}

}  // namespace
}  // namespace camera::test
