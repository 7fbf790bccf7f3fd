/*
 * Exercises the test harness itself: how a world turns logged problems into test failures, resets
 * static engine state, steps the clocks, spawns objects and runs added systems. Where a world is
 * meant to fail, it is built and destroyed inside gtest's failure-expecting macro, so that a
 * failure raised at its teardown is caught as well. Probe components append their callbacks to one
 * trace shared by the whole process, so tests that read it clear it first.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/DataPaths.h"
#include "engine/core/Debug.h"
#include "engine/core/Errors.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

using Strings = std::vector<std::string>;

// Built on first use and kept until the process ends, so entries pile up across tests until
// someone clears them.
Strings& Trace() {
    static Strings trace;
    return trace;
}

class Probe : public MonoBehaviour {
    ENG_COMPONENT(Probe, MonoBehaviour)
public:
    // Read by Awake, so it has to be set before the object becomes active; "Awake unset" in the
    // trace would mean that Awake ran too early.
    std::string label = "unset";
    int fixedUpdates = 0;
    int updates = 0;
    bool failInUpdate = false;
    void Awake() override { Trace().push_back("Awake " + label); }
    void FixedUpdate() override { ++fixedUpdates; }
    void Update() override {
        ++updates;
        Trace().push_back("Update");
        // Thrown last, so the failing call is still counted and traced.
        if (failInUpdate) throw ScriptError("update failed");
    }
    void OnApplicationPause(bool paused) override { Trace().push_back(paused ? "paused" : "resumed"); }
    void OnApplicationFocus(bool focused) override { Trace().push_back(focused ? "focused" : "unfocused"); }
};

// The label is set in the build callback, while the object is still inactive, so that Awake
// already sees it.
Ref<Probe> SpawnProbe(TestWorld& world, const std::string& label = "p") {
    return world.Spawn("P", [&](GameObject& go) { go.AddComponent<Probe>()->label = label; })
        ->GetComponent<Probe>();
}

TEST(TestWorldLog, AnUnclaimedProblemFailsTheOwningTest) {
    const struct {
        LogType type;
        const char* text;
    } rows[] = {
        {LogType::Error, "an error"},
        {LogType::Exception, "an exception"},
        {LogType::Assert, "an assertion"},
    };
    for (const auto& row : rows) {
        // The macro demands exactly one non-fatal failure whose message contains the row's text,
        // so a problem reported twice would fail here too.
        EXPECT_NONFATAL_FAILURE(
            {
                TestWorld world;
                Debug::Write(row.type, row.text);
            },
            row.text);
    }
}

TEST(TestWorldLog, AScriptErrorInAFrameFailsTheOwningTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            TestWorld world;
            SpawnProbe(world)->failInUpdate = true;
            world.Step();
        },
        "update failed");
}

TEST(TestWorldLog, AClaimedProblemOrAWarningDoesNot) {
    TestWorld world;
    // The claim matches on part of the message: "expected" is found inside "an expected error".
    // The warning and the plain message need no claim.
    world.log().Expect(LogType::Error, "expected");
    Debug::LogError("an expected error");
    Debug::LogWarning("a warning is no failure");
    Debug::Log("nor is a message");
}

// A claim can still be met for as long as the world lives, so the world has to end inside the
// macro for the missing message to count.
TEST(TestWorldLog, AClaimThatNeverCameFailsTheOwningTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            TestWorld world;
            world.log().Expect(LogType::Error, "never logged");
        },
        "never logged");
}

TEST(TestWorldSetUp, SeedsRandomAndResetsStaticState) {
    Random::InitState(1);
    // The first value drawn from seed 1 is the reference: a new world has to draw the same one,
    // although the generator is left on another seed.
    const float first = Random::value();
    Random::InitState(12345);
    Application::SetMobilePlatform(true);
    Screen::SetSize(100, 100);
    // Makes the new size current without running a frame, so that the world has a changed screen
    // to put back to 640.
    Screen::ApplyPending();
    {
        TestWorld world;
        EXPECT_EQ(Random::value(), first);
        EXPECT_FALSE(Application::isMobilePlatform());
        EXPECT_EQ(Screen::width(), 640);
        world.SetPlaying(false);
        Application::SetTargetFrameRate(30);
    }
    EXPECT_TRUE(Application::isPlaying()) << "teardown resets too";
    EXPECT_EQ(Application::targetFrameRate(), -1);
}

TEST(TestWorldSetUp, EachWorldHasAFreshDataRootRemovedAtTeardown) {
    std::string first;
    {
        TestWorld world;
        first = world.dataRoot();
        EXPECT_EQ(DataPaths::root(), first);
        EXPECT_TRUE(std::filesystem::is_directory(DataPaths::persistentDataPath()));
        std::filesystem::create_directories(first + "/nested/deeper");
        // Without write permission on "nested", an ordinary user on a POSIX system cannot delete
        // "deeper" from it, so a plain recursive removal would stop here.
        std::filesystem::permissions(first + "/nested",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    EXPECT_FALSE(std::filesystem::exists(first)) << "removed even with a folder closed to writing";
    EXPECT_NE(DataPaths::root(), first);
    TestWorld second;
    EXPECT_NE(second.dataRoot(), first);
}

TEST(TestWorldSteps, AdvanceTheClocksByTheChosenSteps) {
    // The default frame is 1/64 s, which binary floating point holds exactly. StepSeconds turns a
    // duration into whole frames and rounds up: 0.3 * 64 = 19.2 gives 20 frames, while 0.5 * 64 is
    // exactly 32 and gains none.
    const struct {
        const char* what;
        void (*step)(TestWorld&);
        int frames;
        double unscaled;
    } rows[] = {
        {"Step()", [](TestWorld& w) { w.Step(); }, 1, 1.0 / 64},
        {"Step(3)", [](TestWorld& w) { w.Step(3); }, 3, 3.0 / 64},
        {"Step(2, 0.25)", [](TestWorld& w) { w.Step(2, 0.25); }, 2, 0.5},
        {"StepSeconds(0.5)", [](TestWorld& w) { w.StepSeconds(0.5); }, 32, 0.5},
        {"StepSeconds(0.3) rounds up", [](TestWorld& w) { w.StepSeconds(0.3); }, 20, 20.0 / 64},
        {"SetDeltaTime(0.1), StepSeconds(1)",
         [](TestWorld& w) {
             // Ten additions of 0.1 in double come to slightly less than 1, so a loop that simply
             // adds until it reaches 1.0 would run an eleventh frame. The row insists on 10.
             w.SetDeltaTime(0.1);
             w.StepSeconds(1.0);
         },
         10, 1.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TestWorld world;
        row.step(world);
        EXPECT_EQ(Time::frameCount(), row.frames);
        // The tolerance is for the 0.1 row, whose step is not exact in binary; the other steps
        // are.
        EXPECT_NEAR(world.engine().clocks().unscaledTime, row.unscaled, 1e-12);
    }
}

TEST(TestWorldSteps, StepUntilStopsWhenTheConditionHolds) {
    TestWorld world;
    EXPECT_TRUE(world.StepUntil([] { return true; }, 10));
    EXPECT_EQ(Time::frameCount(), 0) << "a condition already true steps nothing";
    EXPECT_TRUE(world.StepUntil([] { return Time::frameCount() == 5; }, 10));
    EXPECT_EQ(Time::frameCount(), 5);
}

TEST(TestWorldSteps, StepUntilFailsTheTestWhenTheFramesRunOut) {
    TestWorld world;
    // Starts true, so the false checked below can only have come from the call.
    bool met = true;
    EXPECT_NONFATAL_FAILURE(met = world.StepUntil([] { return false; }, 7), "after 7 frames");
    EXPECT_FALSE(met);
    EXPECT_EQ(Time::frameCount(), 7);
}

TEST(TestWorldClocks, LockingPhysicsToFramesRunsOneFixedStepPerFrame) {
    for (bool locked : {true, false}) {
        SCOPED_TRACE(locked);
        TestWorld world;
        world.LockPhysicsToFrames(locked);
        auto probe = SpawnProbe(world);
        world.Step(10);
        // Unlocked, 10 frames of 1/64 s hold 7 whole steps of 0.02 s.
        EXPECT_EQ(probe->fixedUpdates, locked ? 10 : 7);
    }
}

TEST(TestWorldClocks, RealTimeAdvancesAtOnceAndAloneEvenInsideACallback) {
    TestWorld world;
    double before = 0;
    double after = 0;
    float unscaledBefore = 0;
    float unscaledAfter = 0;
    // The system runs in the middle of a frame, so both readings fall in one callback. Real time
    // has to jump between them, while unscaledTime keeps the value it was given for the frame.
    world.AddSystem(Phase::Update, "advance", [&] {
        before = Time::realtimeSinceStartupAsDouble();
        unscaledBefore = Time::unscaledTime();
        world.AdvanceRealTime(0.5);
        after = Time::realtimeSinceStartupAsDouble();
        unscaledAfter = Time::unscaledTime();
    });
    world.Step();
    EXPECT_DOUBLE_EQ(after - before, 0.5);
    EXPECT_EQ(unscaledAfter, unscaledBefore);
    world.Step();
    // The second frame reads the clock before its own advance, so it sees two frames of 1/64 s and
    // only the first 0.5.
    EXPECT_DOUBLE_EQ(before, 2.0 / 64 + 0.5) << "advances accumulate";
}

TEST(TestWorldClocks, TimeScaleGoesToTheEngine) {
    TestWorld world;
    world.SetTimeScale(0.5f);
    EXPECT_EQ(Time::timeScale(), 0.5f);
    world.Step(2);
    // Two frames of 1/64 s at half speed add up to one frame of scaled time.
    EXPECT_DOUBLE_EQ(Time::timeAsDouble(), 1.0 / 64);
}

TEST(TestWorldSpawn, ComponentsWakeWithTheirFieldsSet) {
    TestWorld world;
    Trace().clear();
    // Starts true, so the false checked below proves that the callback ran and saw an inactive
    // object.
    bool activeDuringBuild = true;
    auto object = world.Spawn("P", [&](GameObject& go) {
        activeDuringBuild = go.activeSelf();
        go.AddComponent<Probe>()->label = "configured";
        Trace().push_back("built");
    });
    EXPECT_FALSE(activeDuringBuild);
    EXPECT_TRUE(object->activeInHierarchy());
    EXPECT_EQ(object->name(), "P");
    // Awake comes after the whole callback, not at AddComponent, which is why the label is already
    // "configured".
    EXPECT_EQ(Trace(), (Strings{"built", "Awake configured"}));
    EXPECT_TRUE(world.Spawn("Empty")->activeSelf());
}

TEST(TestWorldSystems, RunInTheirPhaseAroundTheEnginesWork) {
    TestWorld world;
    SpawnProbe(world);
    // Cleared after the spawn, so that the Awake entry does not count.
    Trace().clear();
    world.AddSystem(Phase::Update, "after", [] { Trace().push_back("after"); });
    // Added second but expected first: its place comes from SystemOrder, not from the order of the
    // AddSystem calls.
    world.AddSystem(
        Phase::Update, "before", [] { Trace().push_back("before"); }, Engine::SystemOrder::Before);
    world.Step();
    EXPECT_EQ(Trace(), (Strings{"before", "Update", "after"}));
}

TEST(TestWorldServices, PauseAndFocusReportsReachTheComponentsNextFrame) {
    TestWorld world;
    SpawnProbe(world);
    // Gets the first frame's entries out of the way, so that after the clear the trace holds
    // nothing but what the reports cause.
    world.Step();
    Trace().clear();
    world.ReportPause(true);
    world.ReportFocus(false);
    EXPECT_TRUE(Trace().empty()) << "delivered in the next frame";
    world.Step();
    ASSERT_EQ(Trace().size(), 3u);
    // Of the three entries the last is left out of the count. Finding both reports among the first
    // two leaves Update as the last; which report comes first is not fixed.
    EXPECT_EQ(std::count(Trace().begin(), Trace().end() - 1, "paused"), 1) << "before Update";
    EXPECT_EQ(std::count(Trace().begin(), Trace().end() - 1, "unfocused"), 1) << "before Update";
    EXPECT_EQ(world.pauseReports(), std::vector<bool>{true});
    EXPECT_EQ(world.focusReports(), std::vector<bool>{false});
}

TEST(TestWorldServices, RecordersAreReadThroughTheWorld) {
    TestWorld world;
    // The safe area is 40 pixels shorter than the screen, so a height of 560 cannot be mistaken
    // for the full 600.
    world.SetScreen(800, 600, Rect(0, 0, 800, 560));
    Application::OpenURL("");
    DebugDraw::DrawLine(Vector3::zero(), Vector3::one());
    Gizmos::DrawLine(Vector3::zero(), Vector3::one());
    EXPECT_EQ(world.openedUrls(), Strings{""});
    EXPECT_EQ(world.debugLines().size(), 1u);
    EXPECT_TRUE(world.DrawGizmos().empty()) << "a gizmo pass replaces what was drawn before it";
    world.Step();
    EXPECT_EQ(Screen::safeArea().height, 560.0f);
}

TEST(TestWorld, CullsUntilRasterisationIsEnabled) {
    TestWorld world;
    EXPECT_EQ(RenderSystem::mode(), RenderingMode::CullOnly);
    world.EnableRasterisation();
    EXPECT_EQ(RenderSystem::mode(), RenderingMode::Full);
    world.Restart();
    EXPECT_EQ(RenderSystem::mode(), RenderingMode::Full) << "a restart keeps the choice";
}

}  // namespace
}  // namespace eng::test
