/*
 * Runs the flicker routine on a sprite's material and reads the colour back between frames. The
 * fixture puts the renderer and a host component on one object and sets the starting colour; each
 * test then starts the routine on the host and steps the world. The routine takes its first action
 * inside StartCoroutine, so a colour change is visible before any step.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/TestWorld.h"
#include "foundation/ImageFlicker.h"

namespace {

using eng::Color;
using eng::GameObject;
using eng::Ref;
using eng::SpriteRenderer;
using eng::test::TestWorld;
using foundation::ImageFlicker;

// StartCoroutine is called on a component, so this empty one exists to carry the routine.
class FlickerHost : public eng::MonoBehaviour {
    ENG_COMPONENT(FlickerHost, eng::MonoBehaviour)
};

const Color Hit = Color::red();
const Color Initial = Color(0.2f, 0.4f, 0.6f, 1.0f);

// A sprite renderer on the default sprite material (which declares _Color) and a host for the routine.
class ImageFlickerTest : public ::testing::Test {
protected:
    ImageFlickerTest() {
        const Ref<GameObject> object = world.Spawn("Hero", [](GameObject& go) {
            go.AddComponent<SpriteRenderer>();
            go.AddComponent<FlickerHost>();
        });
        renderer = object->GetComponent<SpriteRenderer>();
        host = object->GetComponent<FlickerHost>();
        renderer->material()->SetColor(Initial);
        world.Step();
    }

    Color Current() { return renderer->material()->color(); }

    TestWorld world;
    Ref<SpriteRenderer> renderer;
    Ref<FlickerHost> host;
};

TEST_F(ImageFlickerTest, AlternatesEveryFlickerSpeedAndEndsOnTheInitialColour) {
    host->StartCoroutine(ImageFlicker::Flicker(renderer, Initial, Hit, 0.05f, 0.2f));
    for (int frame = 0; frame < 24; ++frame) {
        // At 64 frames a second 0.05 s is 3.2 frames, so each wait ends on the fourth frame: Hit
        // for 0 to 3, Initial for 4 to 7, Hit for 8 to 11. The next Hit would fall on frame 16,
        // past the 0.2 s (12.8 frames).
        const bool flickering = frame < 4 || (frame >= 8 && frame < 12);
        EXPECT_EQ(Current(), flickering ? Hit : Initial) << "frame " << frame << " after the call";
        world.Step();
    }
}

TEST_F(ImageFlickerTest, EqualColoursAMissingRendererOrNoColourPropertyLeaveTheColourAlone) {
    host->StartCoroutine(ImageFlicker::Flicker(renderer, Hit, Hit, 0.05f, 0.2f));
    EXPECT_EQ(Current(), Initial);
    host->StartCoroutine(ImageFlicker::Flicker(nullptr, Initial, Hit, 0.05f, 0.2f));

    eng::ShaderDesc desc;
    desc.name = "Test/Colourless";
    desc.passes.emplace_back();
    const Ref<eng::Material> colourless = eng::Material::Create(eng::Shader::Register(desc));
    colourless->SetColor(Initial);  // stored, though the shader does not declare it
    renderer->SetSharedMaterial(colourless);
    host->StartCoroutine(ImageFlicker::Flicker(renderer, Initial, Hit, 0.05f, 0.2f));
    // Frame 3 still belongs to the first Hit stretch of a running flicker, so a wrong write would
    // show.
    world.Step(3);
    EXPECT_EQ(renderer->material()->GetColor("_Color"), Initial);
}

TEST_F(ImageFlickerTest, ARendererDestroyedMidFlickerEndsTheRoutineQuietly) {
    host->StartCoroutine(ImageFlicker::Flicker(renderer, Initial, Hit, 0.05f, 0.2f));
    // After five frames the routine is waiting in an Initial stretch, with its next Hit due at
    // frame 8, when the renderer is gone.
    world.Step(5);
    eng::Object::Destroy(renderer);
    world.Step(20);
    EXPECT_EQ(renderer, nullptr);
    EXPECT_TRUE(world.log().entries().empty());
}

}  // namespace
