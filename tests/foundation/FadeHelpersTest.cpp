/*
 * Runs fade coroutines frame by frame and checks the alpha or colour they write. A separate host
 * object runs the routines, and the tests step the world and read the target between frames.
 * Frames last 1/64 s, so a one-second fade writes its final value on frame 64. Canvas groups can
 * fade on unscaled time, while the image and text fades are shown to stop when the time scale is
 * 0. Targets destroyed on the way and materials shared between sprites are covered too.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/FadeHelpers.h"

namespace {

using eng::CanvasGroup;
using eng::Color;
using eng::Coroutine;
using eng::GameObject;
using eng::Mathf;
using eng::Pinned;
using eng::Ref;
using eng::test::TestWorld;
using foundation::FadeHelpers;

// A component to host the routines, on an object of its own so the fade target can die alone.
class Host : public eng::MonoBehaviour {
    ENG_COMPONENT(Host, eng::MonoBehaviour)
};

class FadeHelpersTest : public ::testing::Test {
protected:
    FadeHelpersTest() {
        host = world.Spawn("Host", [](GameObject& go) { go.AddComponent<Host>(); })->GetComponent<Host>();
        world.Step();  // so the clocks hold a frame's delta when the fades start
    }

    // Builds a fresh object with a rect transform first, then the requested UI component. T has to
    // be a component type.
    template <class T>
    Ref<T> Ui(const std::string& name) {
        return world
            .Spawn(name,
                   [](GameObject& go) {
                       go.AddComponent<eng::RectTransform>();
                       go.AddComponent<T>();
                   })
            ->template GetComponent<T>();
    }

    TestWorld world;
    Ref<Host> host;
};

TEST_F(FadeHelpersTest, UnscaledCanvasGroupFadeFollowsTheSmoothStepWhilePausedAndEndsExactly) {
    Ref<CanvasGroup> group = Ui<CanvasGroup>("Group");
    group->SetAlpha(0.0f);
    // With the scale at 0 scaled time stands still, so progress can come from the unscaled clock
    // alone.
    world.SetTimeScale(0.0f);
    const Coroutine fade = host->StartCoroutine(FadeHelpers::FadeCanvasGroup(group, 1.0f, 1.0f, true));
    for (int frame = 1; frame < 64; ++frame) {
        world.Step();
        // Exact comparison works because 1/64 and its multiples have exact float values, so the
        // summed time equals frame / 64 without rounding.
        ASSERT_EQ(group->alpha(), Mathf::SmoothStep(0.0f, 1.0f, frame / 64.0f)) << "frame " << frame;
        ASSERT_TRUE(fade.IsRunning());
    }
    // Frame 63 is still short of the target; the next step makes the final assignment and ends the
    // routine.
    EXPECT_LT(group->alpha(), 1.0f);
    world.Step();
    EXPECT_EQ(group->alpha(), 1.0f);
    EXPECT_FALSE(fade.IsRunning());
}

TEST_F(FadeHelpersTest, ZeroDurationReachesTheTargetAfterOneFrame) {
    for (bool unscaled : {false, true}) {
        SCOPED_TRACE(unscaled);
        Ref<CanvasGroup> group = Ui<CanvasGroup>("Group");
        host->StartCoroutine(FadeHelpers::FadeCanvasGroup(group, 0.0f, 0.25f, unscaled));
        // A new group has alpha 1, and starting the routine does not change that: even with a
        // duration of 0 the target is written one frame later, for both clocks.
        EXPECT_EQ(group->alpha(), 1.0f);
        world.Step();
        EXPECT_EQ(group->alpha(), 0.25f);
    }
}

// The target dies mid-fade, or just before the frame of the final assignment: the routine ends
// without writing and without an error (the world fails the test on any logged error).
TEST_F(FadeHelpersTest, DestroyedTargetEndsTheFadeWithoutAWrite) {
    struct Row {
        const char* kind;
        int framesBeforeDestroy;
    };
    // The fades last 64 frames, so 10 falls in the middle and 63 is the last frame on which the
    // routine is still running before its final write.
    for (const Row& row : {Row{"group", 10}, Row{"group", 63}, Row{"image", 10}, Row{"image", 63},
                           Row{"text", 63}, Row{"sprite", 10}, Row{"sprite", 63}}) {
        SCOPED_TRACE(std::string(row.kind) + " " + std::to_string(row.framesBeforeDestroy));
        const std::string kind = row.kind;
        Ref<GameObject> target;
        Coroutine fade;
        std::function<float()> alpha;
        if (kind == "group") {
            // Pinned, because the lambda below reads the component again after its object has been
            // destroyed.
            Pinned<CanvasGroup> group = Ui<CanvasGroup>("Group");
            fade = host->StartCoroutine(FadeHelpers::FadeCanvasGroup(group, 1.0f, 0.0f, false));
            alpha = [group] { return group->alpha(); };
            target = group->gameObject();
        } else if (kind == "sprite") {
            Pinned<eng::SpriteRenderer> sprite =
                world.Spawn("Sprite", [](GameObject& go) { go.AddComponent<eng::SpriteRenderer>(); })
                    ->GetComponent<eng::SpriteRenderer>();
            // The sprite fade writes to the renderer's own material instance, so that instance is
            // held here and read in place of the renderer.
            Pinned<eng::Material> material = sprite->material();
            fade = host->StartCoroutine(FadeHelpers::FadeSprite(sprite, 1.0f, Color(1, 1, 1, 0)));
            alpha = [material] { return material->color().a; };
            target = sprite->gameObject();
        } else {
            Pinned<eng::Graphic> graphic = kind == "image" ? Ref<eng::Graphic>(Ui<eng::Image>("Image"))
                                                           : Ref<eng::Graphic>(Ui<eng::Text>("Text"));
            fade = host->StartCoroutine(
                kind == "image"
                    ? FadeHelpers::FadeImage(eng::RefCast<eng::Image>(graphic.ref()), 1.0f, Color(1, 1, 1, 0))
                    : FadeHelpers::FadeText(eng::RefCast<eng::Text>(graphic.ref()), 1.0f, Color(1, 1, 1, 0)));
            alpha = [graphic] { return graphic->color().a; };
            target = graphic->gameObject();
        }
        world.Step(row.framesBeforeDestroy);
        ASSERT_TRUE(fade.IsRunning());
        const float before = alpha();
        // The fades head for 0. A value above 0 at this point means that a late write of the
        // target would change it and be caught below.
        ASSERT_GT(before, 0.0f);
        eng::Object::DestroyImmediate(target);
        // The host is still alive, so the routine does get resumed and has to notice by itself
        // that its target is gone.
        world.Step(2);
        EXPECT_EQ(alpha(), before);
        EXPECT_FALSE(fade.IsRunning());
    }
}

TEST_F(FadeHelpersTest, GraphicFadesShowTheTargetColourAtOnceAndStandStillWhilePaused) {
    const Color target(0.25f, 0.5f, 0.75f, 0.0f);
    for (const char* kind : {"image", "text"}) {
        SCOPED_TRACE(kind);
        // Set again for each kind, since the previous pass leaves the scale at 1.
        world.SetTimeScale(0.0f);
        Ref<eng::Graphic> graphic = std::string(kind) == "image" ? Ref<eng::Graphic>(Ui<eng::Image>("Image"))
                                                                 : Ref<eng::Graphic>(Ui<eng::Text>("Text"));
        graphic->SetColor(Color(1, 0, 0, 1));
        world.Step();
        const Coroutine fade =
            host->StartCoroutine(std::string(kind) == "image"
                                     ? FadeHelpers::FadeImage(eng::RefCast<eng::Image>(graphic), 0.5f, target)
                                     : FadeHelpers::FadeText(eng::RefCast<eng::Text>(graphic), 0.5f, target));
        // Red, green and blue jump to the target as soon as the routine starts, while alpha stays
        // at 1; only alpha is left to fade.
        EXPECT_EQ(graphic->color(), Color(0.25f, 0.5f, 0.75f, 1.0f));
        world.Step(10);
        // Ten frames pass without scaled time, so the fade must not have moved.
        EXPECT_EQ(graphic->color(), Color(0.25f, 0.5f, 0.75f, 1.0f));

        world.SetTimeScale(1.0f);
        world.Step(2);
        EXPECT_LT(graphic->color().a, 1.0f);
        // Half a second is 32 frames, so a limit of 40 leaves room for the end without letting a
        // stuck fade run on.
        world.StepUntil([&] { return !fade.IsRunning(); }, 40);
        EXPECT_EQ(graphic->color(), target);
    }
}

TEST_F(FadeHelpersTest, SpriteFadeChangesOnlyItsRenderersMaterialInstance) {
    Ref<eng::Material> shared = eng::Material::Create(*eng::Material::DefaultSprite());
    shared->SetColor(Color::white());
    // Both renderers start on the same material, so a fade that wrote to it directly would tint
    // the other sprite too.
    auto spawn = [&](const char* name) {
        return world
            .Spawn(name,
                   [&](GameObject& go) { go.AddComponent<eng::SpriteRenderer>()->SetSharedMaterial(shared); })
            ->GetComponent<eng::SpriteRenderer>();
    };
    Ref<eng::SpriteRenderer> faded = spawn("Faded");
    Ref<eng::SpriteRenderer> other = spawn("Other");
    const Coroutine fade = host->StartCoroutine(FadeHelpers::FadeSprite(faded, 0.25f, Color(0, 1, 0, 0.5f)));
    world.StepUntil([&] { return !fade.IsRunning(); }, 40);

    // The faded renderer has switched to an instance of its own, which carries the target colour.
    // The shared material stays white and the other renderer still uses it.
    EXPECT_NE(faded->sharedMaterial(), shared);
    EXPECT_EQ(faded->sharedMaterial()->color(), Color(0, 1, 0, 0.5f));
    EXPECT_EQ(shared->color(), Color::white());
    EXPECT_EQ(other->sharedMaterial(), shared);
}

}  // namespace
