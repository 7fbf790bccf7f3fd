#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Text.h"
#include "foundation/debug/FpsCounter.h"
#include "foundation/debug/FrameRateSetter.h"

namespace {

using eng::GameObject;
using eng::Ref;
using eng::Text;
using eng::test::TestWorld;
using foundation::FpsCounter;

constexpr double kSixteenFps = 0.0625;
constexpr std::string_view kUntouched = "untouched";

// A counter on an object with a text component (reading kUntouched until the counter writes it).
class FpsCounterTest : public ::testing::Test {
protected:
    FpsCounterTest() {
        world.SetDeltaTime(kSixteenFps);
        const Ref<GameObject> object = world.Spawn("Fps", [](GameObject& go) {
            go.AddComponent<Text>()->SetText(std::string(kUntouched));
            go.AddComponent<FpsCounter>();
        });
        text = object->GetComponent<Text>();
    }

    // Steps frame by frame and gives the frames (1-based) on which the text changed to `shown`.
    std::vector<int> FramesShowing(int frames, const std::string& shown) {
        std::vector<int> out;
        for (int frame = 1; frame <= frames; ++frame) {
            world.Step();
            if (text->text() == shown) {
                out.push_back(frame);
                text->SetText(std::string(kUntouched));
            }
        }
        return out;
    }

    TestWorld world;
    Ref<Text> text;
};

TEST_F(FpsCounterTest, ShowsTheRateAtEachIntervalOfScaledTime) {
    struct Row {
        float timeScale;
        std::vector<int> frames;
    };
    // At 16 frames a second the 0.3 s interval ends on every 5th frame; at half speed, every 10th.
    for (const Row& row : {Row{1.0f, {5, 10, 15, 20}}, Row{0.5f, {10, 20}}}) {
        SCOPED_TRACE(row.timeScale);
        world.SetTimeScale(row.timeScale);
        EXPECT_EQ(FramesShowing(20, "16"), row.frames);
    }
}

TEST_F(FpsCounterTest, APauseFreezesTheTextThenShowsZeroForOneInterval) {
    world.Step(5);
    ASSERT_EQ(text->text(), "16");
    text->SetText(std::string(kUntouched));

    world.SetTimeScale(0.0f);
    world.Step(20);
    EXPECT_EQ(text->text(), kUntouched);

    world.SetTimeScale(1.0f);
    world.Step(5);
    EXPECT_EQ(text->text(), "0");  // the paused frames put NaN in the mean
    world.Step(5);
    EXPECT_EQ(text->text(), "16");
}

TEST_F(FpsCounterTest, RatesAboveTheTableShowItsLastText) {
    world.SetDeltaTime(1.0 / 512.0);
    world.StepUntil([&] { return text->text() != kUntouched; }, 400);
    EXPECT_EQ(text->text(), "300");
    EXPECT_EQ(FpsCounter::rateTexts().size(), 301u);
    EXPECT_EQ(FpsCounter::rateTexts()[0], "0");
    EXPECT_EQ(FpsCounter::rateTexts()[300], "300");
}

TEST(FpsCounterWithoutText, WarnsOnceAndStaysIdle) {
    TestWorld world;
    const Ref<GameObject> object = world.Spawn("Fps", [](GameObject& go) { go.AddComponent<FpsCounter>(); });
    world.Step(40);
    EXPECT_EQ(world.log().Count(eng::LogType::Warning), 1);
    EXPECT_EQ(world.log().Count(eng::LogType::Warning, "Text component"), 1);
    // A text added later is never written: the counter looked once, at start.
    object->AddComponent<Text>()->SetText("later");
    world.Step(40);
    EXPECT_EQ(object->GetComponent<Text>()->text(), "later");
    EXPECT_EQ(world.log().Count(eng::LogType::Warning), 1);
}

TEST(FrameRateSetter, RaisesTheTargetFrameRateWhenItStarts) {
    TestWorld world;
    world.Spawn("Rate", [](GameObject& go) { go.AddComponent<foundation::FrameRateSetter>(); });
    world.Step();
    EXPECT_EQ(eng::Application::targetFrameRate(), 300);
}

}  // namespace
