/*
 * Plays clips through a real animator at 64 steps a second and checks what arrives at a component
 * on the same object. Each test builds a controller, spawns the animator and then adds a recording
 * target, which receives sprites and named float values as the world steps. The first step enters
 * the state at time zero, so after n steps the clip stands at (n - 1) / 64 s. The expected frames
 * and curve values all rest on that offset.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/IAnimatedFloats.h"
#include "engine/anim/ISpriteTarget.h"
#include "engine/render/Sprite.h"
#include "tests/engine/anim/AnimFixture.h"

namespace eng::test {
namespace {

// A recording stand-in for whatever renders the object's sprite and owns its animated values.
class FakeSpriteTarget : public MonoBehaviour, public ISpriteTarget, public IAnimatedFloats {
    ENG_COMPONENT(FakeSpriteTarget, MonoBehaviour)
public:
    // Holds the last sprite written, while `sets` counts the writes, repeats included.
    Ref<Sprite> sprite;
    int sets = 0;
    std::vector<std::pair<std::string, float>> floats;
    void SetSprite(Ref<Sprite> value) override {
        sprite = value;
        ++sets;
    }
    // The name arrives as a view, so it is copied into a string that stays valid after the call.
    // Calls are kept in order, which lets a test read the last writer of a frame from the back.
    void SetAnimatedFloat(std::string_view property, float value) override {
        floats.emplace_back(std::string(property), value);
    }
};

class AnimationClips : public AnimFixture {
protected:
    // A step of 1/64 s is exact in binary, so summed times carry no rounding error and frame
    // borders fall on whole steps. Six sprites give four for a flipbook and two more to tell
    // layers apart.
    AnimationClips() {
        world.SetDeltaTime(1.0 / 64.0);
        for (int i = 0; i < 6; ++i) sprites.emplace_back(world.engine().CreateObject<Sprite>());
    }

    // Needs SpawnAnimator first, since that call sets `object`.
    Ref<FakeSpriteTarget> AddTarget() { return object->AddComponent<FakeSpriteTarget>(); }

    std::vector<Ref<Sprite>> sprites;
};

TEST_F(AnimationClips, FlipbookShowsTheFrameOfItsTime) {
    auto controller = std::make_shared<AnimatorController>();
    const int layer = controller->AddLayer("Base Layer");
    AnimatorState walk;
    walk.name = "Walk";
    walk.motion = AnimationClip::Flipbook("Walk", {sprites[0], sprites[1], sprites[2], sprites[3]}, 8.0f);
    controller->AddState(layer, walk);
    SpawnAnimator(controller);
    auto target = AddTarget();
    // Four frames of 8 steps make a loop of 32, so 80 steps cover two and a half loops and test
    // the wrap: step 33 gives (32 / 8) % 4 = 0.
    for (int frame = 1; frame <= 80; ++frame) {
        world.Step();
        // Elapsed time since entering is (frame - 1) / 64 s; at 8 fps a frame lasts 8 of them.
        const int expected = ((frame - 1) / 8) % 4;
        ASSERT_TRUE(target->sprite == sprites[static_cast<std::size_t>(expected)]) << "frame " << frame;
    }
    // The sprite is written on every step, even when it is the same as before.
    EXPECT_EQ(target->sets, 80);
}

TEST_F(AnimationClips, NonLoopingFlipbookHoldsItsLastFrame) {
    auto controller = std::make_shared<AnimatorController>();
    const int layer = controller->AddLayer("Base Layer");
    AnimatorState die;
    die.name = "Die";
    die.motion = AnimationClip::Flipbook("Die", {sprites[0], sprites[1]}, 8.0f, /*loop=*/false);
    controller->AddState(layer, die);
    Ref<Animator> animator = SpawnAnimator(controller);
    auto target = AddTarget();
    // Two frames at 8 fps last 0.25 s, and 64 steps reach 63/64 s, well past the end. The sprite
    // stays on the last frame while normalizedTime keeps counting beyond 1.
    world.Step(64);
    EXPECT_TRUE(target->sprite == sprites[1]);
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
}

TEST_F(AnimationClips, CurvesWriteTheirPropertyAndLaterLayersOverride) {
    auto base = AnimationClip::Empty("Fade", 1.0f);
    // Rises from 0 to 8 over one second, so a quarter of the way in it gives 2.
    base->curves.push_back({"alpha", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 8.0f)});
    base->spriteKeys.push_back({0.0f, sprites[4]});
    auto top = AnimationClip::Empty("Flash", 1.0f);
    top->curves.push_back({"alpha", AnimationCurve::Constant(0.0f, 1.0f, -1.0f)});
    top->spriteKeys.push_back({0.0f, sprites[5]});

    auto controller = std::make_shared<AnimatorController>();
    AnimatorState fade;
    fade.name = "Fade";
    fade.motion = base;
    AnimatorState flash;
    flash.name = "Flash";
    flash.motion = top;
    controller->AddState(controller->AddLayer("Base Layer"), fade);
    // Starts at weight zero, so the base layer's value and sprite must come through first although
    // this layer is evaluated later.
    controller->AddState(controller->AddLayer("Top", false, 0.0f), flash);
    Ref<Animator> animator = SpawnAnimator(controller);
    auto target = AddTarget();

    world.Step(17);  // 16 frames after entering: 0.25 s
    ASSERT_FALSE(target->floats.empty());
    EXPECT_EQ(target->floats.back(), (std::pair<std::string, float>("alpha", 2.0f)));
    EXPECT_TRUE(target->sprite == sprites[4]);

    animator->SetLayerWeight(1, 1.0f);
    // Emptied so that the last entry can only come from the next step.
    target->floats.clear();
    world.Step();
    EXPECT_EQ(target->floats.back(), (std::pair<std::string, float>("alpha", -1.0f)));
    EXPECT_TRUE(target->sprite == sprites[5]);
}

}  // namespace
}  // namespace eng::test
