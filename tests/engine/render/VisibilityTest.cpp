/*
 * Checks when a renderer's scripts hear that it has come into or gone out of view. A VisibilityLog
 * on the sprite's object appends each callback to a vector held by the test, which then moves,
 * disables or forces the sprite, steps the world and compares the sequence. Each case runs in both
 * rendering modes and must give the same result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "tests/engine/render/RenderPipelineFixture.h"

namespace eng::test {
namespace {

class VisibilityLog : public MonoBehaviour {
    ENG_COMPONENT(VisibilityLog, MonoBehaviour)
public:
    // Not owned. Both callbacks use it unchecked, so a test sets it before the first step.
    std::vector<std::string>* log = nullptr;
    void OnBecameVisible() override { log->push_back("visible"); }
    void OnBecameInvisible() override { log->push_back("invisible"); }
};

// The same sequence whether the frame is drawn or only culled.
class Visibility : public RenderFixture, public ::testing::WithParamInterface<RenderingMode> {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // Set after the base SetUp, so that nothing done there can replace the parameter.
        RenderSystem::SetMode(GetParam());
    }
};

TEST_P(Visibility, FollowsTheUnionOfCameras) {
    // Two cameras side by side in the world: x 0..64 and x 64..128.
    AddCamera("Left");
    Ref<Camera> right = AddCamera("Right");
    right->transform()->SetPosition(Vector3(96.0f, 18.0f, -10.0f));
    std::vector<std::string> log;
    Ref<SpriteRenderer> sprite = AddSprite("Mover", SolidSprite(kRed), Vector3(-50.0f, 10.0f, 0.0f));
    sprite->gameObject()->AddComponent<VisibilityLog>()->log = &log;
    world.Step();
    // A renderer that starts out of view gets no callback, not even an "invisible" one.
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(sprite->isVisible());

    const std::vector<float> path = {10.0f, 60.0f, 100.0f, 300.0f};
    std::vector<std::vector<std::string>> seen;
    // One step per position, so each entry of seen holds a single frame's callbacks. At 60 the
    // sprite reaches across the border at x 64, so no frame passes unseen on the way from the left
    // camera to the right.
    for (float x : path) {
        sprite->transform()->SetPosition(Vector3(x, 10.0f, 0.0f));
        world.Step();
        seen.push_back(log);
        log.clear();
    }
    EXPECT_EQ(seen[0], std::vector<std::string>{"visible"});    // into the left view
    EXPECT_TRUE(seen[1].empty());                               // seen by both
    EXPECT_TRUE(seen[2].empty());                               // the right one only
    EXPECT_EQ(seen[3], std::vector<std::string>{"invisible"});  // out of both
    EXPECT_FALSE(sprite->isVisible());
}

// Each change gets a step of its own. The last "invisible" must reach a script on an object that
// is already inactive.
TEST_P(Visibility, DisablingOrDeactivatingAVisibleRendererMakesItInvisible) {
    AddCamera();
    std::vector<std::string> log;
    Ref<SpriteRenderer> sprite = AddSprite("Sprite", SolidSprite(kRed), Vector3(10.0f, 10.0f, 0.0f));
    sprite->gameObject()->AddComponent<VisibilityLog>()->log = &log;
    world.Step();
    sprite->SetEnabled(false);
    world.Step();
    sprite->SetEnabled(true);
    world.Step();
    sprite->gameObject()->SetActive(false);
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"visible", "invisible", "visible", "invisible"}));
}

TEST_P(Visibility, TestsCanForceIt) {
    std::vector<std::string> log;
    Ref<SpriteRenderer> sprite = AddSprite("Sprite", SolidSprite(kRed), Vector3(10.0f, 10.0f, 0.0f));
    sprite->gameObject()->AddComponent<VisibilityLog>()->log = &log;
    // There is no camera here, so only the forced value can make the sprite visible. Two steps
    // give one "visible", since callbacks mark changes, not frames.
    RenderSystem::ForceVisibility(sprite, true);
    world.Step(2);
    RenderSystem::ForceVisibility(sprite, std::nullopt);  // no camera: not seen
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"visible", "invisible"}));
}

INSTANTIATE_TEST_SUITE_P(Modes, Visibility, ::testing::Values(RenderingMode::Full, RenderingMode::CullOnly),
                         [](const auto& info) {
                             return info.param == RenderingMode::Full ? "Full" : "CullOnly";
                         });

}  // namespace
}  // namespace eng::test
