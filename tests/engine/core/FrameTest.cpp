/*
 * Pins what happens inside one Engine::Step and in which order: clocks first, then fixed steps,
 * updates, routines and invokes, late updates, and destruction near the end. FrameRecorder and
 * RoutineProbe write their callbacks into the shared trace, ClockReader stores the times it reads,
 * and systems registered in the phases mark the places between them. The trace tests set up
 * objects, discard what the setup recorded, step the engine and compare. Others cover time scale,
 * the cap on long frames, timed destruction, quitting and pausing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"
#include "tests/engine/core/CoreFixture.h"

namespace eng::test {
namespace {

using Strings = std::vector<std::string>;
using Order = Engine::SystemOrder;

class FrameRecorder : public MonoBehaviour {
    ENG_COMPONENT(FrameRecorder, MonoBehaviour)
public:
    std::string label = "c";
    ENG_FIELDS(label)
    void Start() override { Trace().push_back(label + ".Start"); }
    void FixedUpdate() override { Trace().push_back(label + ".FixedUpdate"); }
    void Update() override { Trace().push_back(label + ".Update"); }
    void LateUpdate() override { Trace().push_back(label + ".LateUpdate"); }
    void OnDisable() override { Trace().push_back(label + ".OnDisable"); }
    void OnDestroy() override { Trace().push_back(label + ".OnDestroy"); }
    void OnApplicationQuit() override {
        Trace().push_back(label + (Engine::current().isQuitting() ? ".Quit(quitting)" : ".Quit"));
    }
    void OnApplicationPause(bool paused) override {
        Trace().push_back(label + (paused ? ".Pause" : ".Resume"));
    }
};

// Sets up, in one frame, routines and an invoke that come due in the next.
class RoutineProbe : public MonoBehaviour {
    ENG_COMPONENT(RoutineProbe, MonoBehaviour)
public:
    bool arm = false;
    ENG_MESSAGES(M)
    void M() { Trace().push_back("invoke"); }
    // Update runs after the frame's fixed steps, so all three routines wait for a point in the
    // next frame. LateUpdate clears arm, which limits this to one round.
    void Update() override {
        if (!arm) return;
        StartCoroutine(AfterFixedStep());
        StartCoroutine(NextFrame());
        StartCoroutine(EndOfNextFrame());
    }
    void LateUpdate() override {
        if (!arm) return;
        arm = false;
        // A zero-delay invoke set up in Update could still come due in the same frame, because
        // invokes run before LateUpdate. From here the next chance is one frame later.
        Invoke("M", 0.0f);
    }

private:
    Routine AfterFixedStep() {
        co_yield WaitForFixedUpdate{};
        Trace().push_back("fixed step resumption");
    }
    Routine NextFrame() {
        co_yield nullptr;
        Trace().push_back("routine resumption");
    }
    Routine EndOfNextFrame() {
        // The first yield moves on to the next frame; waiting for the end of frame alone would
        // resume in the frame that started the routine.
        co_yield nullptr;
        co_yield WaitForEndOfFrame{};
        Trace().push_back("end of frame resumption");
    }
};

class Frame : public CoreTest {
protected:
    Frame() { Trace().clear(); }
    // The component is added while its object is inactive, so the label is in place before
    // activation and no callback is traced under the default c.
    Ref<FrameRecorder> Spawn(const std::string& label) {
        auto object = GameObject::Create(label);
        object->SetActive(false);
        auto recorder = object->AddComponent<FrameRecorder>();
        recorder->label = label;
        object->SetActive(true);
        return recorder;
    }
    // After places the system behind the components' own callbacks of that phase, Before ahead of
    // them: in the expected trace UI events precede the Update calls and tweens follow them.
    void Record(Phase phase, const std::string& name, Order order = Order::After) {
        engine->AddSystem(
            phase, name, [name] { Trace().push_back(name); }, order);
    }
    Strings TakeTrace() {
        Strings t = Trace();
        Trace().clear();
        return t;
    }
};

TEST_F(Frame, PhasesRunInTheirOrder) {
    Record(Phase::Clocks, "clocks");
    Record(Phase::Scenes, "scene work");
    Record(Phase::Input, "input");
    Record(Phase::FixedSteps, "physics");
    Record(Phase::FixedSteps, "collision callbacks");
    Record(Phase::FixedSteps, "trigger callbacks");
    Record(Phase::Update, "UI events", Order::Before);
    Record(Phase::Update, "tweens");
    Record(Phase::Routines, "async completions", Order::Before);
    Record(Phase::Animation, "animation");
    Record(Phase::Audio, "audio");
    Record(Phase::Render, "render");
    Record(Phase::Gui, "GUI");
    Record(Phase::EndOfFrame, "present");
    // Ties the fixed steps to frames, so that the trace holds exactly one round of FixedUpdate.
    engine->clocks().lockPhysicsToFrames = true;

    auto timed = Spawn("timed");
    auto pending = Spawn("pending");
    Spawn("c");
    auto probe = GameObject::Create("probe")->AddComponent<RoutineProbe>();
    engine->Step();  // starts them
    probe->arm = true;
    engine->Step();  // arms the routines and the invoke
    // Both go at the end of the next frame but differ until then: timed, whose delay runs out
    // during that frame, still gets its callbacks, while pending, already marked, gets none before
    // OnDisable.
    Object::Destroy(timed->gameObject(), 1.0f / 128);
    Object::Destroy(pending->gameObject());
    TakeTrace();
    Spawn("new");
    engine->Step();
    EXPECT_EQ(TakeTrace(), (Strings{"clocks",
                                    "scene work",
                                    "input",
                                    "new.Start",
                                    "timed.FixedUpdate",
                                    "c.FixedUpdate",
                                    "new.FixedUpdate",
                                    "physics",
                                    "collision callbacks",
                                    "trigger callbacks",
                                    "fixed step resumption",
                                    "UI events",
                                    "timed.Update",
                                    "c.Update",
                                    "new.Update",
                                    "tweens",
                                    "async completions",
                                    "routine resumption",
                                    "invoke",
                                    "animation",
                                    "timed.LateUpdate",
                                    "c.LateUpdate",
                                    "new.LateUpdate",
                                    "audio",
                                    "render",
                                    "GUI",
                                    "end of frame resumption",
                                    "timed.OnDisable",
                                    "timed.OnDestroy",
                                    "pending.OnDisable",
                                    "pending.OnDestroy",
                                    "present"}));
}

TEST_F(Frame, FixedStepsFollowTheScaledClock) {
    Spawn("c");
    int steps = 0;
    engine->AddSystem(Phase::FixedSteps, "count", [&] { ++steps; });
    // 100 frames of 1/64 s make 1.5625 s, and 78 steps agree with a fixed step of 0.02 s (78.125
    // would fit).
    for (int i = 0; i < 100; ++i) engine->Step(1.0 / 64);
    EXPECT_EQ(steps, 78);

    steps = 0;
    Time::SetTimeScale(0.0f);
    TakeTrace();
    for (int i = 0; i < 100; ++i) engine->Step(1.0 / 64);
    EXPECT_EQ(steps, 0);
    for (const std::string& entry : TakeTrace()) EXPECT_NE(entry, "c.FixedUpdate");

    // A long frame is capped at the maximum step and its fixed steps.
    Time::SetTimeScale(1.0f);
    steps = 0;
    const float before = Time::time();
    // One second is cut to 1/3 s, room for 16 steps of 0.02 s even with the 0.0025 s left over
    // from before.
    engine->Step(1.0);
    EXPECT_FLOAT_EQ(Time::time() - before, 1.0f / 3.0f);
    EXPECT_EQ(steps, 16);
}

// Reads the clocks in its callbacks.
class ClockReader : public MonoBehaviour {
    ENG_COMPONENT(ClockReader, MonoBehaviour)
public:
    struct Reading {
        int frame;
        float time, deltaTime, unscaledTime, realtime;
    };
    std::vector<Reading> starts, updates;
    std::vector<std::pair<float, float>> fixed;  // (deltaTime - fixedDeltaTime, time - fixedTime)
    std::function<void(int)> onUpdate;
    Reading Read() const {
        return {Time::frameCount(), Time::time(), Time::deltaTime(), Time::unscaledTime(),
                Time::realtimeSinceStartup()};
    }
    void Start() override { starts.push_back(Read()); }
    void Update() override {
        updates.push_back(Read());
        if (onUpdate) onUpdate(Time::frameCount());
    }
    void FixedUpdate() override {
        // Inside a fixed step the ordinary clock reads as the fixed one, so both differences are
        // expected to be exactly zero.
        fixed.emplace_back(Time::deltaTime() - Time::fixedDeltaTime(), Time::time() - Time::fixedTime());
    }
};

TEST_F(Frame, ClocksAdvanceBeforeAnythingRunsAndScaleChangesWaitAFrame) {
    auto reader = GameObject::Create("R")->AddComponent<ClockReader>();
    float readBack = 0;
    // The new scale reads back at once but first shapes the delta of frame 3: 0.25 + 0.25 + 0.125
    // gives a time of 0.625, while the unscaled clock reaches 0.75.
    reader->onUpdate = [&](int frame) {
        if (frame == 2) {
            Time::SetTimeScale(0.5f);
            readBack = Time::timeScale();
        }
    };
    for (int i = 0; i < 3; ++i) engine->Step(0.25);
    ASSERT_EQ(reader->starts.size(), 1u);
    EXPECT_EQ(reader->starts[0].frame, 1);
    EXPECT_FLOAT_EQ(reader->starts[0].time, 0.25f);
    EXPECT_FLOAT_EQ(reader->updates[0].time, 0.25f);
    EXPECT_FLOAT_EQ(readBack, 0.5f);
    EXPECT_FLOAT_EQ(reader->updates[1].deltaTime, 0.25f);
    EXPECT_FLOAT_EQ(reader->updates[2].deltaTime, 0.125f);
    EXPECT_FLOAT_EQ(reader->updates[2].time, 0.625f);
    EXPECT_FLOAT_EQ(reader->updates[2].unscaledTime, 0.75f);
    ASSERT_FALSE(reader->fixed.empty());
    for (const auto& [deltaDiff, timeDiff] : reader->fixed) {
        EXPECT_EQ(deltaDiff, 0.0f);
        EXPECT_EQ(timeDiff, 0.0f);
    }
}

TEST_F(Frame, AtScaleZeroOnlyTheUnscaledClocksMove) {
    auto reader = GameObject::Create("R")->AddComponent<ClockReader>();
    engine->Step(0.25);
    Time::SetTimeScale(0.0f);
    float realBefore = 0, realAfter = 0, unscaledBefore = 0, unscaledAfter = 0;
    reader->onUpdate = [&](int frame) {
        if (frame != 3) return;
        realBefore = Time::realtimeSinceStartup();
        unscaledBefore = Time::unscaledTime();
        // Simulates real time passing inside frame 3: realtimeSinceStartup follows at once,
        // whereas unscaledTime is fixed for the frame.
        engine->clocks().realAdvanced += 0.5;
        realAfter = Time::realtimeSinceStartup();
        unscaledAfter = Time::unscaledTime();
    };
    engine->Step(0.25);
    engine->Step(0.25);
    const auto& last = reader->updates.back();
    EXPECT_FLOAT_EQ(last.time, 0.25f);
    EXPECT_EQ(last.deltaTime, 0.0f);
    EXPECT_FLOAT_EQ(last.unscaledTime, 0.75f);
    EXPECT_FLOAT_EQ(realAfter - realBefore, 0.5f);
    EXPECT_EQ(unscaledAfter, unscaledBefore);
}

TEST_F(Frame, SmoothingWithoutAStepUsesTheFramesDeltaTime) {
    float value = 0, velocity = 0;
    Vector3 position, positionVelocity;
    // Neither call is given a step, so they have to run inside a frame to pick up its 0.1 s. The
    // vector call also limits speed to 2, which with a smoothing time of 1 shortens the distance
    // of 10 to 2; its results are therefore one fifth of the scalar ones, 0.034527 against
    // 0.172634.
    engine->AddSystem(Phase::Update, "smooth", [&] {
        value = Mathf::SmoothDamp(0.0f, 10.0f, velocity, 1.0f);
        position = Vector3::SmoothDamp(Vector3::zero(), {10, 0, 0}, positionVelocity, 1.0f, 2.0f);
    });
    engine->Step(0.1);
    EXPECT_NEAR(value, 0.172634f, 1e-5f);
    EXPECT_NEAR(velocity, 3.275789f, 1e-5f);
    EXPECT_NEAR(position.x, 0.034527f, 1e-5f);
    EXPECT_NEAR(positionVelocity.x, 0.655158f, 1e-5f);
}

TEST_F(Frame, InvalidTimeScalesAreRefused) {
    Time::SetTimeScale(2.0f);
    // Both errors are announced before the calls that cause them. NaN is a case of its own because
    // a test such as less than zero is false for it.
    log.Expect(LogType::Error, "timeScale", 2);
    Time::SetTimeScale(-1.0f);
    Time::SetTimeScale(std::nanf(""));
    EXPECT_EQ(Time::timeScale(), 2.0f);
}

TEST_F(Frame, TimedDestructionWaitsForScaledTime) {
    auto object = GameObject::Create("A");
    engine->Step(0.25);
    // Set at 0.25 s with a delay of 0.5 s, so it falls due at 0.75 s: alive after the second step,
    // gone after the third.
    Object::Destroy(object, 0.5f);
    engine->Step(0.25);
    EXPECT_TRUE(object);
    engine->Step(0.25);
    EXPECT_FALSE(object);

    auto frozen = GameObject::Create("B");
    Object::Destroy(frozen, 0.5f);
    Time::SetTimeScale(0.0f);
    // Ten steps pass 2.5 s of unscaled time, yet the delay does not run down; the undelayed
    // Destroy below works at scale 0 all the same.
    for (int i = 0; i < 10; ++i) engine->Step(0.25);
    EXPECT_TRUE(frozen);
    Object::Destroy(frozen);
    Object::Destroy(frozen, 1.0f);  // harmless once destroyed
    engine->Step(0.25);
    EXPECT_FALSE(frozen);
}

TEST_F(Frame, QuitFinishesTheFrameThenTellsAndDestroysEverything) {
    auto first = Spawn("a");
    Spawn("b");
    engine->Step();
    TakeTrace();
    // Shares the object of a but is newer than b. Frame callbacks follow component age (a, b, c),
    // while teardown goes object by object: a and c are both disabled, then both destroyed, before
    // b.
    first->gameObject()->AddComponent<FrameRecorder>();  // labelled "c", created last
    TakeTrace();
    // The request is made during the update phase, yet the LateUpdate calls of that frame still
    // run before the quit callbacks.
    engine->AddSystem(Phase::Update, "quit", [&] { engine->RequestQuit(); });
    engine->Step();
    EXPECT_TRUE(engine->hasQuit());
    // c was added between frames: it starts before this frame's first fixed step.
    EXPECT_EQ(TakeTrace(),
              (Strings{"c.Start", "a.FixedUpdate", "b.FixedUpdate", "c.FixedUpdate", "a.Update", "b.Update",
                       "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate", "a.Quit(quitting)",
                       "b.Quit(quitting)", "c.Quit(quitting)", "a.OnDisable", "c.OnDisable", "a.OnDestroy",
                       "c.OnDestroy", "b.OnDisable", "b.OnDestroy"}));
    engine->Step();  // the loop has stopped
    EXPECT_TRUE(Trace().empty());
}

TEST_F(Frame, PauseReportsReachActiveComponentsInTheNextFrame) {
    Spawn("a");
    auto inactive = Spawn("i");
    inactive->gameObject()->SetActive(false);
    engine->Step();
    TakeTrace();
    // The report is held back: the next step delivers it ahead of the other traced callbacks, and
    // the inactive object gets none.
    engine->ReportPause(true);
    EXPECT_TRUE(TakeTrace().empty());
    engine->Step();
    const Strings trace = TakeTrace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), "a.Pause");
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "i.Pause"), 0);
}

}  // namespace
}  // namespace eng::test
