/*
 * Checks how EngineHost paces, limits and ends a run, and which settings it refuses. Most tests
 * build their host with NewHost, whose clock and sleeper are lambdas over the fixture's `now`, so
 * time passes only when a sleep or a system adds to it and no test waits for real. During Run
 * those lambdas and a recording system fill `sleeps`, `frameStarts` and `frameDts`, which the test
 * then compares with worked-out values. The target frame rate is set through a static call and
 * holds for the hosts built after it, so static state is reset around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/backend/EngineHost.h"
#include "engine/core/Application.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/LogCapture.h"

namespace eng {
namespace {

// Hosts on a fake clock that only the sleeper and the frames' own work move.
class EngineHostTest : public ::testing::Test {
protected:
    EngineHostTest() { ResetStaticState(); }
    // Members are destroyed only after this body has run, so the host is dropped by hand here;
    // otherwise it would outlive the reset of the static state.
    ~EngineHostTest() override {
        host.reset();
        ResetStaticState();
    }
    void TearDown() override {
        for (const LogEntry& entry : log.Unexpected())
            ADD_FAILURE() << "unexpected log entry: " << entry.text;
    }

    // A fresh host (the previous one goes first: one engine at a time) and fresh records. It records
    // the clock at the start of each frame (phase 0) and each frame's unscaled dt; each frame's own
    // work takes `work` seconds on the fake clock.
    EngineHost& NewHost(double work = 0.0) {
        host.reset();
        sleeps.clear();
        frameStarts.clear();
        frameDts.clear();
        EngineHost::Settings headless;
        headless.display = DisplayMode::Headless;
        host.emplace(
            headless,
            [this] {
                // Counted so that a fixed-step run can prove it never asks for the time.
                ++clockReads;
                return now;
            },
            [this](double seconds) {
                // Moving the clock by exactly the time asked for makes a sleep visible to the next
                // frame's measured dt, as a perfect sleeper would.
                sleeps.push_back(seconds);
                now += seconds;
            });
        // Phase::Clocks comes before the work in Phase::Update, so the recorded start does not
        // include the frame's own work.
        host->engine().AddSystem(Phase::Clocks, "record", [this] {
            frameStarts.push_back(now);
            frameDts.push_back(host->engine().clocks().unscaledDeltaTime);
        });
        // `work` is captured by value because the system runs after this call has returned.
        if (work > 0.0) host->engine().AddSystem(Phase::Update, "work", [this, work] { now += work; });
        return *host;
    }

    test::LogCapture log;
    double now = 100.0;
    int clockReads = 0;
    std::vector<double> sleeps;
    std::vector<double> frameStarts;
    std::vector<double> frameDts;
    // Its lambdas hold `this` and write to the members above, so those must outlive it; being
    // declared last, it is also destroyed first.
    std::optional<EngineHost> host;
};

// Without work of its own, each frame but the last sleeps 1/60 s: 61 frames have 60 gaps, so the
// clock goes from 100 to 101. The tolerance absorbs the rounding of 60 additions.
TEST_F(EngineHostTest, HoldsTheTargetFrameRate) {
    Application::SetTargetFrameRate(60);
    EngineHost& h = NewHost();
    h.SetFrameLimit(61);
    const EngineHost::RunResult result = h.Run();
    EXPECT_EQ(result.frames, 61);
    ASSERT_EQ(frameStarts.size(), 61u);
    // 60 frames span one second: frame 61 starts 1 s after frame 1.
    EXPECT_NEAR(frameStarts.back() - frameStarts.front(), 1.0, 1e-9);
    for (std::size_t i = 1; i < frameDts.size(); ++i) EXPECT_NEAR(frameDts[i], 1.0 / 60.0, 1e-9) << i;
    EXPECT_NEAR(frameDts[0], 1.0 / 60.0, 1e-9) << "the first frame steps one nominal period";
    EXPECT_EQ(sleeps.size(), 60u) << "no sleep after the last frame";
}

// Three frames have two gaps, hence at most two sleeps. With 0.005 s of work each sleep is 1/60 -
// 0.005, about 0.01167 s; work that fills or exceeds the period leaves nothing to sleep.
TEST_F(EngineHostTest, SleepsOnlyWhatTheFrameLeaves) {
    const double period = 1.0 / 60.0;
    const struct {
        double work;
        std::vector<double> sleeps;
    } rows[] = {
        {0.005, {period - 0.005, period - 0.005}},
        {period, {}},
        {0.05, {}},  // behind: no sleep, and no racing to catch up either
    };
    Application::SetTargetFrameRate(60);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.work);
        EngineHost& h = NewHost(row.work);
        h.SetFrameLimit(3);
        h.Run();
        ASSERT_EQ(sleeps.size(), row.sleeps.size());
        for (std::size_t i = 0; i < sleeps.size(); ++i) EXPECT_NEAR(sleeps[i], row.sleeps[i], 1e-9);
        // A measured frame lasts the longer of its work and the period.
        for (std::size_t i = 1; i < frameDts.size(); ++i) {
            EXPECT_NEAR(frameDts[i], std::max(row.work, period), 1e-9);
        }
    }
}

TEST_F(EngineHostTest, DoesNotRaceToCatchUpAfterSlowFrames) {
    const double period = 1.0 / 60.0;
    Application::SetTargetFrameRate(60);
    EngineHost& h = NewHost();
    // Frames 1 to 3 take 0.1 s each, six periods apiece, which puts the run about 0.25 s behind
    // schedule. If that debt were carried over, the remaining frames would not sleep at all; frame
    // 8 is the last and never sleeps, which leaves four sleeps.
    h.engine().AddSystem(Phase::Update, "slow start", [&] {
        if (Time::frameCount() <= 3) now += 0.1;
    });
    h.SetFrameLimit(8);
    h.Run();
    // Frames 4 to 7 sleep a whole period each, as if the slow frames never happened.
    ASSERT_EQ(sleeps.size(), 4u);
    for (double s : sleeps) EXPECT_NEAR(s, period, 1e-9);
}

TEST_F(EngineHostTest, NeverSleepsWithoutAFrameRate) {
    // Both values mean that no rate is asked for, so frames follow each other directly and each
    // lasts its 0.004 s of work.
    for (int fps : {-1, 0}) {
        SCOPED_TRACE(fps);
        Application::SetTargetFrameRate(fps);
        EngineHost& h = NewHost(0.004);
        h.SetFrameLimit(5);
        EXPECT_EQ(h.Run().frames, 5);
        EXPECT_TRUE(sleeps.empty());
        // The measured dt is the time the frames took.
        ASSERT_EQ(frameDts.size(), 5u);
        for (std::size_t i = 1; i < frameDts.size(); ++i) EXPECT_NEAR(frameDts[i], 0.004, 1e-9);
    }
}

// Real time has to be read from the clock at each call, not once per frame, or both reads would
// give the same value. The clock starts at 100 here, yet the first read is 0, since the run's
// start is subtracted.
TEST_F(EngineHostTest, RealTimeMovesWithinAFrame) {
    EngineHost& h = NewHost();
    double before = 0.0;
    double after = 0.0;
    h.engine().AddSystem(Phase::Update, "read", [&] {
        before = Time::realtimeSinceStartupAsDouble();
        now += 0.25;
        after = Time::realtimeSinceStartupAsDouble();
    });
    h.SetFrameLimit(1);
    h.Run();
    EXPECT_DOUBLE_EQ(after - before, 0.25);
    EXPECT_DOUBLE_EQ(before, 0.0) << "real time counts from the start of the run";
}

// No limit is set, so Quit alone ends the loop, with measured time and with fixed steps. The frame
// that calls Quit is finished and counted, which gives 3.
TEST_F(EngineHostTest, QuitEndsTheRunWithoutALimit) {
    for (bool fixed : {false, true}) {
        SCOPED_TRACE(fixed);
        EngineHost& local = NewHost();
        if (fixed) local.UseFixedStep(0.25);
        int frames = 0;
        local.engine().AddSystem(Phase::Update, "quit", [&] {
            if (++frames == 3) Application::Quit();
        });
        const EngineHost::RunResult result = local.Run();
        EXPECT_EQ(result.frames, 3);
        EXPECT_TRUE(result.quit);
        EXPECT_TRUE(local.engine().hasQuit());
        EXPECT_EQ(local.Run().frames, 0) << "a host that has quit runs no more frames";
    }
}

TEST_F(EngineHostTest, FixedStepsNeitherReadTheClockNorSleep) {
    // In a measured run this rate would cause sleeps; a fixed step has to ignore it.
    Application::SetTargetFrameRate(60);
    EngineHost& h = NewHost();
    h.UseFixedStep(0.1);
    // Adding 0.1 ten times in doubles gives slightly less than 1.0, so a bare comparison of such a
    // sum with the limit would let an eleventh frame run.
    h.SetSecondsLimit(1.0);
    // Taken after the host is built, so that only reads made by the run itself count.
    const int readsBefore = clockReads;
    double realAtEnd = 0.0;
    h.engine().AddSystem(Phase::EndOfFrame, "real",
                         [&] { realAtEnd = Time::realtimeSinceStartupAsDouble(); });
    const EngineHost::RunResult result = h.Run();
    EXPECT_EQ(result.frames, 10) << "ten steps of 0.1 reach one second despite rounding";
    EXPECT_NEAR(result.gameTime, 1.0, 1e-9);
    EXPECT_FALSE(result.quit);
    EXPECT_EQ(clockReads, readsBefore);
    EXPECT_TRUE(sleeps.empty());
    EXPECT_DOUBLE_EQ(realAtEnd, h.engine().clocks().unscaledTime) << "real time follows the steps";
}

// A step of 1/64 is exact in binary, so game time and dt can be compared without a tolerance. With
// 0.005 s of work each of the three gaps sleeps 0.015625 - 0.005 = 0.010625 s.
TEST_F(EngineHostTest, PacedFixedStepsWaitForTheWallClockButNeverMergeOrSkipSteps) {
    const double step = 1.0 / 64.0;
    const struct {
        double work;  // each frame's own work on the fake clock
        std::vector<double> sleeps;
    } rows[] = {
        {0.005, {step - 0.005, step - 0.005, step - 0.005}},
        {step, {}},
        {0.05, {}},  // drawing behind: the frames still step one by one
    };
    // A period of 1/30 s is longer than the step, so if this rate had a say the sleeps would come
    // out longer than the rows expect.
    Application::SetTargetFrameRate(30);  // the step alone paces a fixed-step run
    for (const auto& row : rows) {
        SCOPED_TRACE(row.work);
        EngineHost& h = NewHost(row.work);
        h.UseFixedStep(step, EngineHost::Pacing::WallClock);
        double realAtEnd = 0.0;
        h.engine().AddSystem(Phase::EndOfFrame, "real",
                             [&] { realAtEnd = Time::realtimeSinceStartupAsDouble(); });
        h.SetFrameLimit(4);
        const EngineHost::RunResult result = h.Run();
        EXPECT_EQ(result.frames, 4);
        EXPECT_EQ(result.gameTime, 4 * step);
        for (double dt : frameDts) EXPECT_EQ(dt, step);
        ASSERT_EQ(sleeps.size(), row.sleeps.size());
        for (std::size_t i = 0; i < sleeps.size(); ++i) EXPECT_NEAR(sleeps[i], row.sleeps[i], 1e-9);
        ASSERT_EQ(frameStarts.size(), 4u);
        for (std::size_t i = 1; i < frameStarts.size(); ++i)
            EXPECT_NEAR(frameStarts[i] - frameStarts[i - 1], std::max(row.work, step), 1e-9) << i;
        // Holds for the slow row too: its four frames take 0.2 s on the fake clock, while real
        // time as the game sees it is only 4/64 = 0.0625 s.
        EXPECT_DOUBLE_EQ(realAtEnd, h.engine().clocks().unscaledTime) << "real time follows the steps";
    }
}

// The first run covers 120/64 = 1.875 s. Were the second limit counted from the engine's start,
// 0.5 s would already have passed; counted from the run's start it allows 0.5 * 64 = 32 frames.
TEST_F(EngineHostTest, LimitsCountFromTheStartOfEachRun) {
    EngineHost& h = NewHost();
    h.UseFixedStep(1.0 / 64.0);
    h.SetFrameLimit(120);
    EXPECT_EQ(h.Run().frames, 120);
    EXPECT_EQ(h.engine().clocks().unscaledTime, 1.875);
    // Removes the frame limit, so that the seconds limit alone ends the second run.
    h.SetFrameLimit(std::nullopt);
    h.SetSecondsLimit(0.5);
    const EngineHost::RunResult second = h.Run();
    EXPECT_EQ(second.frames, 32);
    EXPECT_EQ(second.gameTime, 0.5);
}

TEST_F(EngineHostTest, RefusesAStepThatIsNotPositive) {
    EngineHost& h = NewHost();
    // NaN is the subtle one: every ordered comparison with it is false, so a check written as dt
    // <= 0 would let it through.
    for (double dt : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(h.UseFixedStep(dt), std::invalid_argument) << dt;
}

TEST_F(EngineHostTest, InstallsRenderingInTheModeAsked) {
    for (RenderingMode mode : {RenderingMode::Full, RenderingMode::CullOnly}) {
        // The old host must go before the next is built, as there is one engine at a time. This
        // test skips NewHost because it needs its own settings; the fixed step keeps the frame
        // from depending on the real clock.
        host.reset();
        EngineHost::Settings settings;
        settings.display = DisplayMode::Headless;
        settings.rendering = mode;
        host.emplace(settings);
        EXPECT_NE(host->engine().Find<RenderSystem>(), nullptr);
        EXPECT_EQ(RenderSystem::mode(), mode);
        host->UseFixedStep(1.0 / 64.0);
        host->SetFrameLimit(1);
        host->Run();
        EXPECT_EQ(RenderSystem::screen().width(), 640) << "the render phase runs";
    }
}

TEST_F(EngineHostTest, RefusesAScaleBelowOne) {
    // The scale is checked even though a headless host shows nothing. The smallest int is included
    // because it has no positive counterpart.
    for (int scale : {0, -1, std::numeric_limits<int>::min()}) {
        EngineHost::Settings settings;
        settings.display = DisplayMode::Headless;
        settings.scale = scale;
        EXPECT_THROW(EngineHost{settings}, std::invalid_argument) << scale;
    }
    EngineHost::Settings settings;
    settings.display = DisplayMode::Headless;
    settings.scale = 1;
    EXPECT_NO_THROW(EngineHost{settings});
}

}  // namespace
}  // namespace eng
