/*
 * The fixture sets up a world that really draws, so a test can put an effect on the spawned camera
 * and judge it by the resulting pixels. SpawnScene comes first, Frame then steps the world and
 * renders, and Pixel reads what that last step left on the screen. The shader recorder is static
 * and outlives a test, so the constructor clears it.
 */
#pragma once

// A small rasterised screen (180 × 90) showing a two-coloured scene through one orthographic camera,
// for the tests of the camera's image effects.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Color32.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/effects/RecordingShader.h"
#include "engine/testing/TestWorld.h"

namespace camera::test {

class ScreenTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 180;
    static constexpr int kHeight = 90;

    ScreenTest() {
        world.SetDeltaTime(0.02);
        world.SetScreen(kWidth, kHeight);
        world.EnableRasterisation();
        eng::test::RecordingShader::Clear();
    }

    /// A camera showing world (0, 0)..(180, 90) at a pixel a unit, cleared blue, over a red square.
    eng::Ref<eng::Camera> SpawnScene(const std::string& name = "Main") {
        // The sprite's pivot is its lower left corner and a pixel is one unit, so 30 pixels from
        // (20, 20) cover 20 to 50 on both axes.
        world.Spawn("Square", [](eng::GameObject& go) {
            const eng::Ref<eng::Texture2D> texture = eng::Texture2D::Create(30, 30);
            texture->SetFilterMode(eng::FilterMode::Point);
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 30; ++x) texture->SetPixel32(x, y, eng::Color32(255, 0, 0, 255));
            go.transform()->SetPosition({20.0f, 20.0f, 0.0f});
            go.AddComponent<eng::SpriteRenderer>()->SetSprite(
                eng::Sprite::Create(texture, eng::Rect(0.0f, 0.0f, 30.0f, 30.0f), {0.0f, 0.0f}, 1.0f));
        });
        eng::Ref<eng::Camera> camera;
        world.Spawn(name, [&](eng::GameObject& go) {
            go.transform()->SetPosition({90.0f, 45.0f, -10.0f});
            camera = go.AddComponent<eng::Camera>();
            camera->SetOrthographic(true);
            camera->SetOrthographicSize(45.0f);
            camera->SetClearFlags(eng::CameraClearFlags::SolidColor);
            camera->SetBackgroundColor(eng::Color(0.0f, 0.0f, 1.0f, 1.0f));
        });
        return camera;
    }

    // Copies the pixels out, so frames taken before and after a change can be compared.
    std::vector<std::uint8_t> Frame() {
        world.Step();
        return eng::RenderSystem::screen().pixels();
    }
    static eng::Color32 Pixel(int x, int y) { return eng::RenderSystem::screen().GetPixel(x, y); }

    eng::test::TestWorld world;
};

// The two colours of an unaltered frame; they must match the texture and the clear colour in
// SpawnScene.
inline constexpr eng::Color32 kSceneRed{255, 0, 0, 255};
inline constexpr eng::Color32 kSceneBlue{0, 0, 255, 255};

}  // namespace camera::test
