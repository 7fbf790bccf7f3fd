/*
 * Plays a flipbook through an animator into a real sprite renderer on the same object, the path
 * that the clip tests cover with a recording target. The renderer is added after the animator has
 * been given its controller, so it must be picked up late.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/anim/AnimFixture.h"

namespace eng::test {
namespace {

class AnimatorSpriteRenderer : public AnimFixture {};

TEST_F(AnimatorSpriteRenderer, FlipbookDrivesTheSpriteRendererOfItsObject) {
    world.SetDeltaTime(1.0 / 64.0);
    Ref<Texture2D> sheet = Texture2D::Create(64, 16);
    std::vector<Ref<Sprite>> frames;
    for (int i = 0; i < 4; ++i) {
        // Cuts the 64 by 16 sheet into four tiles of 16 pixels, starting at x = 0, 16, 32 and 48.
        frames.push_back(Sprite::Create(sheet, Rect(16.0f * static_cast<float>(i), 0, 16, 16), {0.5f, 0.5f}));
    }
    auto controller = std::make_shared<AnimatorController>();
    const int layer = controller->AddLayer("Base Layer");
    AnimatorState run;
    run.name = "Run";
    run.motion = AnimationClip::Flipbook("Run", frames, 8.0f);
    controller->AddState(layer, run);
    SpawnAnimator(controller);
    Ref<SpriteRenderer> renderer = object->AddComponent<SpriteRenderer>();
    // Set before playing, so that a sprite write that also reset the flip would be noticed.
    renderer->SetFlipX(true);

    // Forty steps are one loop of 32 and 8 more: step 9 shows the second sprite and step 33 the
    // first again.
    for (int frame = 1; frame <= 40; ++frame) {
        world.Step();
        // 8 frames a second at 64 steps a second: each sprite shows for 8 steps, from the first step.
        const int expected = ((frame - 1) / 8) % 4;
        ASSERT_TRUE(renderer->sprite() == frames[static_cast<std::size_t>(expected)]) << "step " << frame;
    }
    // Only the sprite changes: the renderer's own settings stay.
    EXPECT_TRUE(renderer->flipX());
    // Never set by this test, so it must still be the renderer's initial colour.
    EXPECT_EQ(renderer->color(), Color::white());
}

}  // namespace
}  // namespace eng::test
