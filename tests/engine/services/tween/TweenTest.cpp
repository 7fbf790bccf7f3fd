/*
 * Drives tweens through a test world, one tick per stepped frame, and checks which values, frames
 * and completions come out. A test starts a tween through Tweens, chains settings onto the
 * returned handle before the next tick, steps the world and reads what the callbacks recorded. The
 * cases cover timing, easing, cancelling, dead targets, time scale, throwing callbacks and
 * rejected timings. The final test swaps in a recording service, which leaves callbacks alone
 * until the test advances or completes a tween by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/services/tween/Ease.h"
#include "engine/services/tween/RecordingTweenService.h"
#include "engine/services/tween/Tweens.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

// A world ticking tweens at 0.25 s per frame, with a recorder for a float tween's calls.
class TweenWorld : public ::testing::Test {
protected:
    TweenWorld() {
        world.engine().Install<Tweens>();
        // Sums of 0.25 are exact in floats, which lets tests compare whole lists of values and
        // frames for equality.
        world.SetDeltaTime(0.25);
    }

    // What one tween did. values and frames grow together, so the same index in both describes one
    // update call.
    struct Calls {
        std::vector<float> values;
        std::vector<int> frames;
        int completions = 0;
        int completionFrame = 0;
    };

    // Starts a float tween whose callbacks write into calls. Both lambdas copy the shared pointer,
    // so the record lives as long as either the tween or the test needs it. With the default empty
    // target the tween is tied to no object.
    Tween Record(float from, float to, float seconds, const std::shared_ptr<Calls>& calls,
                 Ref<Object> target = {}) {
        return Tweens::Value<float>(target, from, to, seconds,
                                    [calls](const float& v) {
                                        calls->values.push_back(v);
                                        calls->frames.push_back(Time::frameCount());
                                    })
            .SetOnComplete([calls] {
                ++calls->completions;
                calls->completionFrame = Time::frameCount();
            });
    }

    TestWorld world;
};

TEST_F(TweenWorld, FloatTweenAdvancesFromTheNextFrameAndEndsExactlyOnTheEndValue) {
    // Uses up frame 1, so the tween starts between frames and its first update is due in frame 2.
    world.Step();
    auto calls = std::make_shared<Calls>();
    const Tween tween = Record(0.0f, 1.0f, 1.0f, calls);
    EXPECT_TRUE(tween.IsTweening());
    // Four frames fill the one second, in frames 2 to 5. The two extra ones would expose a late
    // update or a second completion, and completion must fall in the same frame as the last value.
    world.Step(6);
    EXPECT_EQ(calls->values, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(calls->frames, (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(calls->completions, 1);
    EXPECT_EQ(calls->completionFrame, 5);
    EXPECT_FALSE(tween.IsTweening());
    EXPECT_EQ(Tweens::service().count(), 0);
}

TEST_F(TweenWorld, LastUpdateIsAssignedNotComputed) {
    // 0.1 + (0.7 - 0.1) * 1 is not 0.7 in floats; the last call must still read exactly 0.7.
    auto calls = std::make_shared<Calls>();
    Record(0.1f, 0.7f, 0.3f, calls);
    // At 1/64 s per frame, 0.3 s lasts 19.2 frames, so the end falls between ticks and frame 20
    // overshoots it. The later frames make sure the tween is over before its last value is read.
    world.Step(3, 1.0 / 64.0);
    world.Step(30, 1.0 / 64.0);
    ASSERT_FALSE(calls->values.empty());
    EXPECT_EQ(calls->values.back(), 0.7f);
    EXPECT_EQ(calls->completions, 1);
}

TEST_F(TweenWorld, EaseFourShapesTheValues) {
    auto calls = std::make_shared<Calls>();
    // The ease is chosen after the tween exists, yet it shapes the first value too, since nothing
    // ticks before the Step below.
    Record(0.0f, 1.0f, 1.0f, calls).SetEase(Ease::InOutQuad);
    world.Step(4);
    EXPECT_EQ(calls->values, (std::vector<float>{0.125f, 0.5f, 0.875f, 1.0f}));
}

TEST_F(TweenWorld, ZeroDurationCompletesAtTheFirstTickWithTheEndValue) {
    auto calls = std::make_shared<Calls>();
    Record(3.0f, 5.0f, 0.0f, calls);
    world.Step(3);
    // With no duration there is no progress to divide out: the end value comes once, and the start
    // value 3 is not reported.
    EXPECT_EQ(calls->values, (std::vector<float>{5.0f}));
    EXPECT_EQ(calls->completions, 1);
}

TEST_F(TweenWorld, DelayHoldsTheFirstUpdate) {
    auto calls = std::make_shared<Calls>();
    Record(0.0f, 1.0f, 0.5f, calls).SetDelay(0.5f);
    world.Step(5);
    // Frame 1 reaches 0.25 s and stays silent. Frame 2 just reaches the 0.5 s delay, so progress
    // is 0 and the start value is reported; the 0.5 s duration then takes two more frames.
    EXPECT_EQ(calls->values, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(calls->frames, (std::vector<int>{2, 3, 4}));
}

TEST_F(TweenWorld, VectorAndColourTweensInterpolateAndLandExactly) {
    std::vector<Vector3> positions;
    std::vector<Color> colours;
    const Vector3 to(0.3f, -7.1f, 2.2f);
    const Color endColour(0.1f, 0.7f, 0.3f, 0.9f);
    Tweens::Value<Vector3>(Vector3(1, 2, 3), to, 1.0f, [&](const Vector3& v) { positions.push_back(v); });
    Tweens::Value<Color>(Color(0, 0, 0, 0), endColour, 1.0f, [&](const Color& c) { colours.push_back(c); });
    world.Step(5);
    ASSERT_EQ(positions.size(), 4u);
    ASSERT_EQ(colours.size(), 4u);
    // Index 1 is the second frame, at half progress: x = 1 + (0.3 - 1) * 0.5 = 0.65 and y = 2 +
    // (-7.1 - 2) * 0.5 = -2.55.
    EXPECT_NEAR(positions[1].x, 0.65f, 1e-6);
    EXPECT_NEAR(positions[1].y, -2.55f, 1e-6);
    EXPECT_NEAR(colours[1].g, 0.35f, 1e-6);
    // The last value is compared exactly, in contrast to the tolerance used halfway.
    EXPECT_TRUE(positions[3].x == to.x && positions[3].y == to.y && positions[3].z == to.z);
    EXPECT_TRUE(colours[3].r == endColour.r && colours[3].g == endColour.g && colours[3].a == endColour.a);
}

TEST_F(TweenWorld, CancelFromInsideItsOwnUpdateEndsEveryCallback) {
    std::vector<float> values;
    int completions = 0;
    // Declared before the tween so the lambda can capture it by reference. The callback first runs
    // in Step, after the id has been assigned.
    int id = 0;
    id = Tweens::Value<float>(0.0f, 1.0f, 1.0f, [&](const float& v) {
             values.push_back(v);
             // The cancel arrives while the service is inside this tween's callback. The update in
             // progress may finish, but neither another value nor the completion may follow.
             if (values.size() == 2) Tweens::Cancel(id);
         }).SetOnComplete([&] { ++completions; });
    world.Step(6);
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(Tweens::IsTweening(id));
}

TEST_F(TweenWorld, CancelByTargetAndCancelAll) {
    const Ref<GameObject> a = world.Spawn("A");
    const Ref<GameObject> b = world.Spawn("B");
    auto onA1 = std::make_shared<Calls>();
    auto onA2 = std::make_shared<Calls>();
    auto onB = std::make_shared<Calls>();
    auto free = std::make_shared<Calls>();
    Record(0, 1, 2, onA1, a);
    Record(0, 1, 2, onA2, a);
    Record(0, 1, 2, onB, b);
    Record(0, 1, 2, free);
    int delayedCalls = 0;
    // A delayed call can have a target too, and cancelling by that target must drop it along with
    // the value tweens.
    Tweens::DelayedCall(a, 0.25f, [&] { ++delayedCalls; });
    // Only work tied to this object goes; the tween on b and the one without a target must still
    // tick below.
    Tweens::Cancel(*a);
    world.Step();
    EXPECT_TRUE(onA1->values.empty());
    EXPECT_TRUE(onA2->values.empty());
    EXPECT_EQ(delayedCalls, 0);
    EXPECT_EQ(onB->values.size(), 1u);
    EXPECT_EQ(free->values.size(), 1u);

    Tweens::CancelAll();
    // Eight frames are two seconds, long enough for the surviving tweens to have finished had
    // CancelAll missed them.
    world.Step(8);
    EXPECT_EQ(onB->values.size(), 1u);
    EXPECT_EQ(free->values.size(), 1u);
    EXPECT_EQ(onB->completions + free->completions, 0);
    EXPECT_EQ(Tweens::service().count(), 0);
}

TEST_F(TweenWorld, IdsAreUniqueAndNeverReused) {
    std::vector<int> ids;
    // Tweens of zero length and ones with an empty callback still get real ids. The handle
    // converts to an int here.
    ids.push_back(Tweens::Value<float>(0, 1, 0, {}));
    ids.push_back(Tweens::DelayedCall(0, [] {}));
    Tweens::CancelAll();
    world.Step(2);
    ids.push_back(Tweens::Value<float>(0, 1, 1, {}));
    ids.push_back(Tweens::DelayedCall(1, [] {}));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_NE(ids[i], TweenService::kNoTween);
        if (i > 0) {
            // Strictly rising ids cannot repeat, so this one comparison also proves uniqueness,
            // across the CancelAll in between.
            EXPECT_GT(ids[i], ids[i - 1]);
        }
    }
    // A cancelled id stays dead even though newer tweens run.
    EXPECT_FALSE(Tweens::IsTweening(ids[0]));
    EXPECT_TRUE(Tweens::IsTweening(ids[2]));
}

TEST_F(TweenWorld, ScaledTweensFreezeAtTimeScaleZeroUnscaledOnesRun) {
    auto scaled = std::make_shared<Calls>();
    auto unscaled = std::make_shared<Calls>();
    int scaledDelayed = 0;
    int unscaledDelayed = 0;
    Record(0, 1, 1, scaled);
    Record(0, 1, 1, unscaled).SetIgnoreTimeScale(true);
    Tweens::DelayedCall(0.25f, [&] { ++scaledDelayed; });
    Tweens::DelayedCall(0.25f, [&] { ++unscaledDelayed; }).SetIgnoreTimeScale(true);
    // Even a call due at once waits while its clock is frozen.
    int immediate = 0;
    Tweens::DelayedCall(0.0f, [&] { ++immediate; });
    // The scale is set after the tweens start, so it has to be read at each tick and not captured
    // at creation.
    world.SetTimeScale(0.0f);
    world.Step(2);
    EXPECT_TRUE(scaled->values.empty());
    EXPECT_EQ(scaledDelayed, 0);
    EXPECT_EQ(unscaled->values, (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(unscaledDelayed, 1);
    EXPECT_EQ(immediate, 0);
    world.SetTimeScale(1.0f);
    world.Step();
    // After the freeze the scaled tween continues from where it stood. It shows 0.25 and does not
    // catch up on the two frozen frames.
    EXPECT_EQ(scaled->values, (std::vector<float>{0.25f}));
    EXPECT_EQ(scaledDelayed, 1);
    EXPECT_EQ(immediate, 1);
}

TEST_F(TweenWorld, DestroyedTargetStopsTheTweenSilently) {
    const Ref<GameObject> target = world.Spawn("Bar");
    auto calls = std::make_shared<Calls>();
    const Tween tween = Record(0, 1, 1, calls, target);
    world.Step();
    Object::Destroy(target);
    world.Step(4);
    // The destroy lands at the end of the frame, after that frame's tick.
    EXPECT_EQ(calls->values, (std::vector<float>{0.25f, 0.5f}));
    // Losing the target counts as a cancel, not as finishing, so no completion is reported.
    EXPECT_EQ(calls->completions, 0);
    EXPECT_FALSE(tween.IsTweening());
}

TEST_F(TweenWorld, DelayedCallFiresOnceWhenItsDelayIsReached) {
    std::vector<int> frames;
    world.Step();
    Tweens::DelayedCall(0.5f, [&] { frames.push_back(Time::frameCount()); });
    int cancelledFired = 0;
    const Tween cancelled = Tweens::DelayedCall(0.5f, [&] { ++cancelledFired; });
    Tweens::Cancel(cancelled);
    // The call starts after frame 1, reaches 0.25 s in frame 2 and fires at 0.5 s in frame 3. The
    // remaining frames show that it does not repeat.
    world.Step(6);
    EXPECT_EQ(frames, (std::vector<int>{3}));
    EXPECT_EQ(cancelledFired, 0);
}

TEST_F(TweenWorld, TweensStartedDuringAFrameWaitForTheNextTick) {
    // One tween started in Update (before the tick of that frame), one inside another tween's callback.
    auto fromUpdate = std::make_shared<Calls>();
    auto fromCallback = std::make_shared<Calls>();
    bool started = false;
    world.AddSystem(
        Phase::Update, "starter",
        [&] {
            // The system runs each frame but starts its tween only in frame 2. Ticking in that
            // same frame would put a 2 in the recorded frames.
            if (Time::frameCount() != 2) return;
            Record(0, 1, 1, fromUpdate);
        },
        Engine::SystemOrder::Before);
    Tweens::Value<float>(0, 1, 1, [&](const float&) {
        // Adds a tween while the service is ticking this one. The flag allows a single inner
        // tween, started in frame 1 and first updated in frame 2.
        if (!started) Record(0, 1, 1, fromCallback);
        started = true;
    });
    world.Step(3);
    EXPECT_EQ(fromUpdate->frames, (std::vector<int>{3}));
    EXPECT_EQ(fromCallback->frames, (std::vector<int>{2, 3}));
}

TEST_F(TweenWorld, ScriptErrorInACallbackIsLoggedAndEndsThatTweenOnly) {
    world.log().Expect(LogType::Exception, "bad update");
    int failingCalls = 0;
    int failingCompletions = 0;
    Tweens::Value<float>(0, 1, 1, [&](const float&) {
        ++failingCalls;
        // The throw must end this tween after one call, with no completion, while the healthy
        // tween beside it runs to its end.
        throw InvalidOperationError("bad update");
    }).SetOnComplete([&] { ++failingCompletions; });
    auto healthy = std::make_shared<Calls>();
    Record(0, 1, 1, healthy);
    world.log().Expect(LogType::Exception, "bad completion");
    int delayedCalls = 0;
    Tweens::DelayedCall(0.25f, [&] {
        ++delayedCalls;
        // The delayed call has to be removed even though it threw; otherwise it would fire again
        // in the following frames.
        throw ArgumentError("bad completion");
    });
    world.Step(5);
    EXPECT_EQ(failingCalls, 1);
    EXPECT_EQ(failingCompletions, 0);
    EXPECT_EQ(delayedCalls, 1);
    EXPECT_EQ(healthy->completions, 1);
    EXPECT_EQ(Tweens::service().count(), 0);
}

TEST_F(TweenWorld, BadTimingGivesOneErrorAndNoTween) {
    // NaN is false in every ordered comparison, so a plain check for values below zero would let
    // it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One rejected timing: start takes the row's own counter by reference, and error is text that
    // the logged message must contain.
    struct Row {
        const char* name;
        std::function<Tween(int& calls)> start;
        const char* error;
    };
    const Row rows[] = {
        {"NaN duration",
         [&](int& calls) { return Tweens::Value<float>(0, 1, nan, [&calls](const float&) { ++calls; }); },
         "duration"},
        {"infinite duration",
         [&](int& calls) { return Tweens::Value<float>(0, 1, inf, [&calls](const float&) { ++calls; }); },
         "duration"},
        {"negative duration",
         [&](int& calls) { return Tweens::Value<float>(0, 1, -1, [&calls](const float&) { ++calls; }); },
         "duration"},
        {"negative delay",
         [&](int& calls) {
             // The tween already exists when its delay is refused, so SetDelay has to end it as
             // well as log the error.
             return Tweens::Value<float>(0, 1, 1, [&calls](const float&) { ++calls; }).SetDelay(-0.5f);
         },
         "delay"},
        {"NaN delay",
         [&](int& calls) {
             return Tweens::Value<float>(0, 1, 1, [&calls](const float&) { ++calls; }).SetDelay(nan);
         },
         "delay"},
        {"negative delayed call", [&](int& calls) { return Tweens::DelayedCall(-1, [&calls] { ++calls; }); },
         "delay"},
        {"NaN delayed call", [&](int& calls) { return Tweens::DelayedCall(nan, [&calls] { ++calls; }); },
         "delay"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        world.log().Clear();
        int calls = 0;
        const Tween tween = row.start(calls);
        // Two seconds is longer than the valid durations in the table, so a tween that wrongly
        // survived would have raised calls.
        world.Step(8);
        EXPECT_FALSE(tween.IsTweening());
        EXPECT_EQ(calls, 0);
        // The first count rules out extra errors of any text; the second checks that the single
        // one names the bad argument.
        EXPECT_EQ(world.log().Count(LogType::Error), 1);
        EXPECT_EQ(world.log().Count(LogType::Error, row.error), 1);
        EXPECT_EQ(Tweens::service().count(), 0);
    }
    // The loop clears the log only before a row, so the last row's error is dropped here.
    world.log().Clear();
}

TEST(TweenFacade, WithoutAServiceRaisesInvalidOperation) {
    TestWorld world;
    // The test needs a world without the service. If one is already present, the case cannot be
    // set up and is skipped, not failed.
    if (Tweens::installed()) GTEST_SKIP() << "the host installs the tween service";
    EXPECT_THROW(Tweens::Value<float>(0, 1, 1, {}), InvalidOperationError);
    // Starting a tween needs the service, but cancelling and querying tolerate its absence, so
    // cleanup code may call them at any time.
    EXPECT_NO_THROW(Tweens::Cancel(1));
    EXPECT_FALSE(Tweens::IsTweening(1));
}

TEST_F(TweenWorld, RecordingFakeStandsInForTheService) {
    auto fake = std::make_shared<RecordingTweenService>();
    // Replaces the service the fixture installed. World steps still reach the fake, which counts
    // three ticks but runs no callbacks.
    Tweens::SetService(fake);
    std::vector<float> values;
    int completions = 0;
    const Ref<GameObject> target = world.Spawn("Counter");
    const Tween tween = Tweens::Value<float>(target, 10, 20, 2, [&](const float& v) { values.push_back(v); })
                            .SetEase(Ease::OutSine)
                            .SetIgnoreTimeScale(true)
                            .SetOnComplete([&] { ++completions; });
    world.Step(3);
    EXPECT_EQ(fake->ticks(), 3);
    EXPECT_TRUE(values.empty());
    const RecordingTweenService::Record* record = fake->Find(tween);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->desc.seconds, 2.0f);
    EXPECT_EQ(record->desc.ease, Ease::OutSine);
    EXPECT_TRUE(record->desc.ignoreTimeScale);
    EXPECT_EQ(record->desc.target.id(), target.id());

    // Half progress reports 15, the plain midpoint of 10 and 20. Applying OutSine would give about
    // 17.1, so Advance passes its progress through without easing.
    fake->Advance(tween, 0.5f);
    fake->Complete(tween);
    // Completing again is ignored: 20 appears once and the completion runs once.
    fake->Complete(tween);
    EXPECT_EQ(values, (std::vector<float>{15.0f, 20.0f}));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(Tweens::IsTweening(tween));

    const Tween other = Tweens::DelayedCall(1, [] {});
    Tweens::Cancel(other);
    // Only the explicit cancel is listed, not the tween that completed. The fake keeps the
    // cancelled record, so a test can still look it up.
    EXPECT_EQ(fake->cancelledIds(), (std::vector<int>{other.id()}));
    EXPECT_TRUE(fake->Find(other)->cancelled);
}

}  // namespace
}  // namespace eng::test
