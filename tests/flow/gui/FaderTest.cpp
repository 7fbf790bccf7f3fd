/*
 * Drives the fader and the screen flash through global events and checks the result frame by
 * frame. An event sets the goal, and stepping the world carries it out. The fader tests watch the
 * canvas group's alpha together with the image and the raycast blocking, which must go on and off
 * as one. The flash test watches the image and the colour of its material.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/math/Color.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "flow/gui/Fader.h"
#include "flow/gui/ScreenFlash.h"
#include "foundation/EventManager.h"
#include "foundation/EventRecords.h"

namespace {

using eng::CanvasGroup;
using eng::Color;
using eng::GameObject;
using eng::Image;
using eng::Ref;
using eng::test::TestWorld;
using foundation::EventManager;

// A fader authored at alpha 0.8, fading 0.2 s on unscaled time, in a paused game.
class FaderTest : public ::testing::Test {
protected:
    // The authored alpha is set before the fader is added, and the step lets the fader start,
    // after which the group is transparent. With the time scale at zero, scaled time stands still,
    // so a fade can only advance on unscaled time.
    FaderTest() {
        Ref<GameObject> object = world.Spawn("Fader", [](GameObject& go) {
            go.AddComponent<eng::RectTransform>();
            go.AddComponent<CanvasGroup>()->SetAlpha(0.8f);
            go.AddComponent<Image>();
            auto fader = go.AddComponent<flow::Fader>();
            fader->Duration = 0.2f;
            fader->Unscaled = true;
        });
        group = object->GetComponent<CanvasGroup>();
        image = object->GetComponent<Image>();
        world.SetTimeScale(0.0f);
        world.Step();
    }

    // Steps until the alpha reaches `target`, checking the image and blocking on every frame.
    int FadeTo(float target, bool coveringWhileFading) {
        // 40 frames are 0.625 s, about three times the fade's 0.2 s. The comparison is exact, so a
        // fade has to land on its target and not just come near it. The frame that arrives returns
        // before the checks, since the covering may change there. A fade that never arrives
        // returns 0, but has already failed the test.
        for (int frame = 1; frame <= 40; ++frame) {
            world.Step();
            if (group->alpha() == target) return frame;
            EXPECT_EQ(image->enabled(), coveringWhileFading) << "frame " << frame;
            EXPECT_EQ(group->blocksRaycasts(), coveringWhileFading) << "frame " << frame;
        }
        ADD_FAILURE() << "never reached " << target;
        return 0;
    }

    TestWorld world;
    Ref<CanvasGroup> group;
    Ref<Image> image;
};

TEST_F(FaderTest, StartsTransparentAndLetsInputThrough) {
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(image->enabled());
    EXPECT_FALSE(group->blocksRaycasts());
}

TEST_F(FaderTest, FadeOutCoversToTheAuthoredAlphaOverItsOwnDurationAndFadeInReleases) {
    // A fade that did take 5 s would need 320 frames and run into the limit of 40 in FadeTo.
    EventManager::TriggerEvent(foundation::SWFadeOutEvent(5.0f));  // the carried duration is ignored
    const int frames = FadeTo(0.8f, true);
    // Frames are whole numbers, so the bound of 14.8 lets at most 14 pass.
    EXPECT_LE(frames, 12.8 + 2);  // 0.2 s at 64 frames a second, plus two frames
    // The cover must hold after the fade has ended, with the image still on and input still
    // blocked.
    world.Step(5);
    EXPECT_EQ(group->alpha(), 0.8f);
    EXPECT_TRUE(image->enabled());
    EXPECT_TRUE(group->blocksRaycasts());

    EventManager::TriggerEvent(foundation::SWFadeInEvent(5.0f));
    world.Step();
    EXPECT_TRUE(image->enabled());
    // One frame of the fade was already stepped above, so this allows 16 in total.
    EXPECT_LE(FadeTo(0.0f, true), 15);
    // FadeTo leaves the arriving frame unchecked; by the frame after it, the image and the
    // blocking must be off.
    world.Step();
    EXPECT_FALSE(image->enabled());
    EXPECT_FALSE(group->blocksRaycasts());
}

TEST_F(FaderTest, FadeRecordGoesToItsTargetOrTheAuthoredAlpha) {
    EventManager::TriggerEvent(foundation::SWFadeEvent(0.3f, 0.5f));
    FadeTo(0.5f, true);
    // A negative target stands for the authored alpha, so this fade climbs from 0.5 to 0.8.
    EventManager::TriggerEvent(foundation::SWFadeEvent(0.3f, -1.0f));
    FadeTo(0.8f, true);
    world.Step(3);
    EXPECT_EQ(group->alpha(), 0.8f);
}

// The group is already at 0, so a fade to 0 has no way to go and must not switch on the image or
// block input even for a frame.
TEST_F(FaderTest, TargetEqualToTheCurrentAlphaStopsWithoutCovering) {
    EventManager::TriggerEvent(foundation::SWFadeEvent(0.3f, 0.0f));
    world.Step();
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(image->enabled());
    EXPECT_FALSE(group->blocksRaycasts());
}

TEST(ScreenFlash, ShowsItsImageInTheFlashColourForTheFramesWithAFlash) {
    TestWorld world;
    Ref<eng::Material> shared = eng::Material::Create(eng::Shader::Find(eng::BuiltinShaderNames::kUI));
    shared->SetColor(Color::gray());
    // The flashing image gets a material of its own, made from the shared one, so that tinting it
    // can be told apart from tinting the shared material.
    Ref<eng::Material> own = eng::Material::Create(*shared);
    Ref<Image> other;
    Ref<Image> image = world
                           .Spawn("Flash",
                                  [&](GameObject& go) {
                                      go.AddComponent<eng::RectTransform>();
                                      go.AddComponent<Image>()->SetMaterial(own);
                                      go.AddComponent<flow::ScreenFlash>();
                                  })
                           ->GetComponent<Image>();
    world.Spawn("Other", [&](GameObject& go) {
        go.AddComponent<eng::RectTransform>();
        other = go.AddComponent<Image>();
        other->SetMaterial(shared);
    });
    world.Step();
    EXPECT_FALSE(image->enabled());

    const Color flash(1, 0.5f, 0, 1);
    EventManager::TriggerEvent(foundation::FlashEvent(flash));
    // The colour is set during the event call, before any step; the image itself is checked after
    // the next frame.
    EXPECT_EQ(own->color(), flash);
    world.Step();
    EXPECT_TRUE(image->enabled());
    // A second flash in the following frame keeps the image on and replaces the colour. The first
    // frame without a flash switches the image off.
    EventManager::TriggerEvent(foundation::FlashEvent(Color::white()));
    world.Step();
    EXPECT_TRUE(image->enabled());
    EXPECT_EQ(own->color(), Color::white());
    world.Step();
    EXPECT_FALSE(image->enabled());
    EXPECT_EQ(shared->color(), Color::gray());  // another image's material is never tinted
}

}  // namespace
