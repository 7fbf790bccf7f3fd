/*
 * Drives the time manager through event bus records and checks the engine time scale frame by
 * frame. Timed scales form a stack: the top entry sets the scale and counts down in unscaled time,
 * and when it is popped the entry below continues, or the normal scale returns if there is none.
 * Pushed entries show in the scale at the next Update, while a direct set or a reset shows at
 * once. The fixture spawns one manager and fixes the frame length, so durations turn into exact
 * frame counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"
#include "foundation/EventManager.h"
#include "foundation/TimeEvents.h"
#include "foundation/TimeManager.h"

namespace {

using eng::GameObject;
using eng::Ref;
using eng::Time;
using eng::test::TestWorld;
using foundation::EventManager;
using foundation::SWFreezeFrameEvent;
using foundation::SWTimeScaleEvent;
using foundation::TimeManager;
using foundation::TimeScaleMethods;
using foundation::TimeScaleProperties;

// A duration of 1 s thus lasts four frames and one of 0.75 s three. Quarters are exact in binary,
// which lets many checks compare floats for equality.
constexpr float kFrame = 0.25f;  // unscaled seconds per frame: four frames a second

SWTimeScaleEvent SetFor(float scale, float duration, bool lerp = false, float lerpSpeed = 0.0f,
                        bool infinite = false) {
    return SWTimeScaleEvent(TimeScaleMethods::SetFor, scale, duration, lerp, lerpSpeed, infinite);
}

// For the methods that need no duration or interpolation; those fields are zero or false.
SWTimeScaleEvent Method(TimeScaleMethods method, float scale = 0.0f) {
    return SWTimeScaleEvent(method, scale, 0.0f, false, 0.0f, false);
}

// A scene with one time manager, stepped four frames a second.
class TimeManagerTest : public ::testing::Test {
protected:
    // No frame is stepped here, so a test can raise records before the manager's Start has run.
    TimeManagerTest() {
        world.SetDeltaTime(kFrame);
        manager = world.Spawn("Time", [](GameObject& go) { go.AddComponent<TimeManager>(); })
                      ->GetComponent<TimeManager>();
    }

    // The engine time scale after the Update of each of the next frames.
    std::vector<float> Scales(int frames) {
        std::vector<float> scales;
        for (int i = 0; i < frames; ++i) {
            world.Step();
            scales.push_back(Time::timeScale());
        }
        return scales;
    }

    TestWorld world;
    Ref<TimeManager> manager;
};

TEST_F(TimeManagerTest, FreezeFrameOverASlowDownResumesItsRemainingTime) {
    // Raised before the manager's Start: kept, not lost.
    EventManager::TriggerEvent(SetFor(0.5f, 1.0f));
    // This frame uses 0.25 s of the slow-down's 1 s. The freeze pushed next stops that countdown
    // for its own two frames, which leaves three frames at 0.5.
    std::vector<float> scales = Scales(1);
    EventManager::TriggerEvent(SWFreezeFrameEvent(0.5f));
    for (float scale : Scales(6)) scales.push_back(scale);

    // The freeze's last frame keeps 0; the slow-down then runs its remaining 0.75 s; the normal scale
    // comes back at once because the slow-down did not interpolate.
    EXPECT_EQ(scales, (std::vector<float>{0.5f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(manager->CurrentTimescale, 1.0f);
    EXPECT_TRUE(manager->timeScaleProperties().empty());
}

TEST_F(TimeManagerTest, PauseHoldsUntilUnfreezeThenRestoresWhatWasBelow) {
    struct Row {
        const char* label;
        bool slowDownBelow;
        float afterUnpause;
    };
    // Both rows use the same world and manager, so each must clear the stack before the next
    // begins.
    for (const Row& row : {Row{"empty below", false, 1.0f}, Row{"slow-down below", true, 0.5f}}) {
        SCOPED_TRACE(row.label);
        if (row.slowDownBelow) EventManager::TriggerEvent(SetFor(0.5f, 100.0f));
        // The infinite flag overrides the duration: with 0 s given, the pause still holds for 20
        // frames, or 5 s.
        EventManager::TriggerEvent(SetFor(0.0f, 0.0f, false, 0.0f, /*infinite=*/true));
        EXPECT_EQ(Scales(20), std::vector<float>(20, 0.0f));

        // The record carries 1, yet the second row returns to 0.5: the scale comes from the entry
        // below, whose 100 s are far from used up.
        EventManager::TriggerEvent(Method(TimeScaleMethods::Unfreeze, 1.0f));
        EXPECT_EQ(Scales(1), std::vector<float>{row.afterUnpause});

        EventManager::TriggerEvent(Method(TimeScaleMethods::SetNow, 1.0f));
        world.Step();
    }
}

TEST_F(TimeManagerTest, EachMethodActsOnTheScaleAndTheStack) {
    struct Row {
        const char* label;
        SWTimeScaleEvent record;
        float scaleAtOnce;
        std::size_t entries;
    };
    // scaleAtOnce is read before another frame runs. Pushing 0.2 or popping the only entry
    // therefore still shows 0.5, while SetNow and Reset have already changed the scale.
    const Row rows[] = {
        {"SetNow clears and sets", Method(TimeScaleMethods::SetNow, 0.3f), 0.3f, 0},
        {"SetFor pushes", SetFor(0.2f, 1.0f), 0.5f, 2},
        {"Reset keeps the entries", Method(TimeScaleMethods::Reset, 0.3f), 0.8f, 1},
        {"Unfreeze pops", Method(TimeScaleMethods::Unfreeze, 0.3f), 0.5f, 0},
        {"an unknown method does nothing", Method(static_cast<TimeScaleMethods>(7), 0.3f), 0.5f, 1},
    };
    // Differs from the 0.3 in the records, so the Reset row can tell the normal scale from the
    // record's own.
    manager->SetNormalTimescale(0.8f);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Returns each row to the same start: an empty stack, then one long entry at 0.5.
        EventManager::TriggerEvent(Method(TimeScaleMethods::SetNow, 1.0f));
        EventManager::TriggerEvent(SetFor(0.5f, 100.0f));
        world.Step();
        ASSERT_FLOAT_EQ(Time::timeScale(), 0.5f);

        EventManager::TriggerEvent(row.record);
        EXPECT_FLOAT_EQ(Time::timeScale(), row.scaleAtOnce);
        EXPECT_EQ(manager->timeScaleProperties().size(), row.entries);
    }
}

TEST_F(TimeManagerTest, UnfreezeWithNoEntryResetsToTheNormalScale) {
    manager->SetNormalTimescale(0.8f);
    // Set behind the manager's back, so the 0.8 below can only come from the reset, which acts
    // without a frame.
    Time::SetTimeScale(0.3f);
    EventManager::TriggerEvent(Method(TimeScaleMethods::Unfreeze));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.8f);
}

TEST_F(TimeManagerTest, FreezeFramePushesAScaleZeroEntryWithoutInterpolation) {
    // The entry below interpolates on purpose: it shows that the freeze does not take over its
    // lerp settings.
    EventManager::TriggerEvent(SetFor(0.5f, 100.0f, /*lerp=*/true, 3.0f));
    EventManager::TriggerEvent(SWFreezeFrameEvent(0.75f));
    ASSERT_EQ(manager->timeScaleProperties().size(), 2u);
    // Examined before any frame is stepped, while the duration is still the full 0.75 s.
    const TimeScaleProperties& top = manager->timeScaleProperties().back();
    EXPECT_EQ(top.TimeScale, 0.0f);
    EXPECT_EQ(top.Duration, 0.75f);
    EXPECT_FALSE(top.Lerp);
    EXPECT_EQ(top.LerpSpeed, 0.0f);
    EXPECT_FALSE(top.Infinite);
    EXPECT_EQ(Scales(3), (std::vector<float>{0.0f, 0.0f, 0.0f}));
}

TEST_F(TimeManagerTest, SetNowDropsEveryStackedEntry) {
    EventManager::TriggerEvent(SetFor(0.5f, 10.0f));
    EventManager::TriggerEvent(SetFor(0.25f, 10.0f));
    EventManager::TriggerEvent(SWFreezeFrameEvent(10.0f));
    world.Step();
    // All three entries have time left, so the frames at 1 below show that none of them comes
    // back.
    EventManager::TriggerEvent(Method(TimeScaleMethods::SetNow, 1.0f));
    EXPECT_TRUE(manager->timeScaleProperties().empty());
    EXPECT_EQ(Scales(3), (std::vector<float>{1.0f, 1.0f, 1.0f}));
}

TEST_F(TimeManagerTest, EasesDownHoldsAndEasesBack) {
    // The level manager's game-over slow motion: 0.25 for 5 s at lerp speed 2.
    EventManager::TriggerEvent(SetFor(0.25f, 5.0f, /*lerp=*/true, 2.0f));
    const std::vector<float> scales = Scales(24);
    // Each frame moves half way (factor 0.25 s × 2).
    EXPECT_FLOAT_EQ(scales[0], 0.625f);
    // Half of the remaining 0.375 down to 0.25 is 0.1875, and 0.625 less 0.1875 gives 0.4375.
    EXPECT_FLOAT_EQ(scales[1], 0.4375f);
    for (int i = 1; i < 20; ++i) EXPECT_LT(scales[i], scales[i - 1]) << "frame " << i + 1;
    // The distance to the target halves every frame, so after 20 frames 0.75 has shrunk to under a
    // millionth.
    EXPECT_NEAR(scales[19], 0.25f, 1e-4f);
    // Run out after 20 frames: back towards 1 with the same interpolation.
    EXPECT_FLOAT_EQ(scales[20], (scales[19] + 1.0f) / 2.0f);
    for (int i = 21; i < 24; ++i) EXPECT_GT(scales[i], scales[i - 1]) << "frame " << i + 1;
    // The way back from 0.25 runs through about 0.625, 0.8125 and 0.906 to 0.953, so four frames
    // do not reach 1.
    EXPECT_LT(scales[23], 1.0f);
}

TEST_F(TimeManagerTest, LeavesAnOutsideScaleAloneWithNoEntry) {
    // Without an entry the manager adopts this value as its current scale. Its target stays at 1,
    // but nothing pulls the scale towards it.
    world.SetTimeScale(0.7f);
    EXPECT_EQ(Scales(5), std::vector<float>(5, 0.7f));
    EXPECT_FLOAT_EQ(manager->CurrentTimescale, 0.7f);
    EXPECT_FLOAT_EQ(manager->TargetTimescale, 1.0f);
}

TEST_F(TimeManagerTest, RecordsRaisedWhileDisabledAreLost) {
    world.Step();
    // Disabling takes the manager off the bus, and records raised in the meantime are not
    // delivered later.
    manager->SetEnabled(false);
    EventManager::TriggerEvent(SetFor(0.25f, 10.0f));
    EventManager::TriggerEvent(SWFreezeFrameEvent(10.0f));
    EXPECT_TRUE(manager->timeScaleProperties().empty());

    manager->SetEnabled(true);
    EXPECT_EQ(Scales(2), (std::vector<float>{1.0f, 1.0f}));
    EventManager::TriggerEvent(SWFreezeFrameEvent(10.0f));
    EXPECT_EQ(Scales(1), std::vector<float>{0.0f}) << "subscribed again once enabled";
}

TEST_F(TimeManagerTest, TestButtonGoesThroughTheEventBus) {
    manager->TestButtonToSlowDownTime();
    ASSERT_EQ(manager->timeScaleProperties().size(), 1u);
    const TimeScaleProperties& entry = manager->timeScaleProperties().back();
    EXPECT_EQ(entry.TimeScale, 0.5f);
    EXPECT_EQ(entry.Duration, 3.0f);
    EXPECT_TRUE(entry.Lerp);
    EXPECT_EQ(entry.LerpSpeed, 1.0f);
    EXPECT_FALSE(entry.Infinite);

    // With the manager disabled the button adds no second entry, which shows that it raises a
    // record instead of pushing directly.
    manager->SetEnabled(false);
    manager->TestButtonToSlowDownTime();
    EXPECT_EQ(manager->timeScaleProperties().size(), 1u);
}

// A subclass sees every pop, whether a record or a run-out entry asks for it.
class CountingTimeManager : public TimeManager {
    ENG_COMPONENT(CountingTimeManager, TimeManager)
public:
    int unfreezes = 0;
    // Counts first and then hands over to the base, so the stack is still popped as usual.
    void Unfreeze() override {
        ++unfreezes;
        TimeManager::Unfreeze();
    }
};

TEST(TimeManagerOverrides, HandlersAndUpdateCallTheOverridableOperations) {
    TestWorld world;
    world.SetDeltaTime(kFrame);
    const Ref<CountingTimeManager> manager =
        world.Spawn("Time", [](GameObject& go) { go.AddComponent<CountingTimeManager>(); })
            ->GetComponent<CountingTimeManager>();
    // Counts once even though the stack is empty. The freeze of 0.25 s then runs out within the
    // single frame stepped below, and that pop brings the count to 2.
    EventManager::TriggerEvent(Method(TimeScaleMethods::Unfreeze));
    EventManager::TriggerEvent(SWFreezeFrameEvent(0.25f));
    world.Step();
    EXPECT_EQ(manager->unfreezes, 2);
}

}  // namespace
