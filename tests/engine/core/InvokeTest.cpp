/*
 * Tests delayed and repeating calls of component methods by name. A Caller's methods append a Fire
 * to one shared list through FireNow, and Labels and FramesOf reduce that list to what a test
 * compares. Requests are made either directly between frames or from a one-shot callback inside
 * Update or LateUpdate, because the point in the frame decides when a zero delay fires. The list
 * outlives each test, so the fixture clears it, and tests that loop over cases with a fresh engine
 * clear it again for each case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"
#include "tests/engine/core/CoreFixture.h"

namespace eng::test {
namespace {

using Strings = std::vector<std::string>;

// One recorded call, with the frame, phase and time read at the moment it ran.
struct Fire {
    int frame;
    Phase phase;
    double time;
    std::string label;
};

// A function-local static lets component methods and test bodies share the list without passing it
// around.
std::vector<Fire>& Fires() {
    static std::vector<Fire> fires;
    return fires;
}

void FireNow(const std::string& label) {
    Fires().push_back({Time::frameCount(), Engine::current().phase(), Time::timeAsDouble(), label});
}

Strings Labels() {
    Strings labels;
    for (const Fire& fire : Fires()) labels.push_back(fire.label);
    return labels;
}

std::vector<int> FramesOf(const std::string& label) {
    std::vector<int> frames;
    for (const Fire& fire : Fires()) {
        if (fire.label == label) frames.push_back(fire.frame);
    }
    return frames;
}

class Caller : public MonoBehaviour {
    ENG_COMPONENT(Caller, MonoBehaviour)
public:
    std::function<void(Caller&)> onUpdate;      // runs once, in the next Update
    std::function<void(Caller&)> onLateUpdate;  // runs once, in the next LateUpdate

    // These are the names Invoke can look up from a string. Takes and Later are listed too, so
    // that they are refused for their signature and not as unknown names.
    ENG_MESSAGES(M, N, A, B, C, D, E, F, G, Again, Fail, Takes, Later)
    void M() { FireNow("M"); }
    void N() { FireNow("N"); }
    void A() { FireNow("A"); }
    void B() { FireNow("B"); }
    void C() { FireNow("C"); }
    void D() { FireNow("D"); }
    void E() { FireNow("E"); }
    void F() { FireNow("F"); }
    void G() { FireNow("G"); }
    // Asks for itself again while it is running. With a zero delay this must wait for the next
    // frame, or the phase would never end.
    void Again() {
        FireNow("Again");
        Invoke("Again", 0.0f);
    }
    // Records before throwing, so that a failed call still shows up among the labels.
    void Fail() {
        FireNow("Fail");
        throw InvalidOperationError("invoke failed");
    }
    void Takes(int) {}
    // The co_yield makes this a coroutine, which is what Invoke must refuse.
    Routine Later() { co_yield nullptr; }

    void Update() override {
        // std::exchange empties the member before the callback runs, so it runs once even if it
        // throws, and it may set a new onUpdate without destroying the function being executed.
        if (onUpdate) std::exchange(onUpdate, nullptr)(*this);
    }
    void LateUpdate() override {
        if (onLateUpdate) std::exchange(onLateUpdate, nullptr)(*this);
    }
};

// Yields once, so a routine started in Update leaves its mark in the next frame.
Routine MarksNextFrame() {
    co_yield nullptr;
    FireNow("routine");
}

class Invokes : public CoreTest {
protected:
    Invokes() { Fires().clear(); }

    static Ref<Caller> NewCaller() { return GameObject::Create("caller")->AddComponent<Caller>(); }
    void Frames(int count, double dt) {
        for (int i = 0; i < count; ++i) engine->Step(dt);
    }
};

TEST_F(Invokes, AnInvokeFiresInPhase6OfTheFirstFrameItsDelayHasPassed) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        const char* method;
        float delay;
        double dt;
        bool fromLateUpdate;  // else from Update, both in frame 1
        int frames;
        std::vector<int> expected;
    };
    // The request is made in frame 1, so the expected frame is 1 + delay / dt: 1.0 / 0.25 gives
    // frame 5, and 0.5 / (1/64) = 32 gives frame 33. These steps are exact in binary, so no
    // rounding can shift a result by a frame.
    const std::vector<Case> cases = {
        {"one second at dt 0.25: four frames later", "M", 1.0f, 0.25, false, 8, {5}},
        {"half a second at dt 1/64", "M", 0.5f, 1.0 / 64.0, false, 40, {33}},
        {"zero before phase 6: this frame", "M", 0.0f, 0.25, false, 3, {1}},
        {"negative before phase 6: this frame", "M", -1.0f, 0.25, false, 3, {1}},
        {"zero after phase 6: the next frame", "M", 0.0f, 0.25, true, 3, {2}},
        {"zero from inside the invoke: the next frame", "Again", 0.0f, 0.25, false, 3, {1, 2, 3}},
        {"infinity: never", "M", infinity, 0.25, false, 8, {}},
        {"NaN: never", "M", nan, 0.25, false, 8, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A new engine for each row, because the expected frame numbers count from 1.
        engine.reset();
        engine.emplace();
        Fires().clear();
        Ref<Caller> caller = NewCaller();
        const auto request = [&row](Caller& c) { c.Invoke(row.method, row.delay); };
        if (row.fromLateUpdate) {
            caller->onLateUpdate = request;
        } else {
            caller->onUpdate = request;
        }
        Frames(row.frames, row.dt);
        EXPECT_EQ(FramesOf(row.method), row.expected);
        for (const Fire& fire : Fires()) EXPECT_EQ(fire.phase, Phase::Routines);
    }
}

TEST_F(Invokes, DueInvokesRunAfterTheRoutinesByDueTimeThenRequestOrder) {
    Ref<Caller> caller = NewCaller();
    caller->onUpdate = [](Caller& c) {
        // Started before the invokes are requested, and resumed in the same frame in which they
        // fall due.
        c.StartCoroutine(MarksNextFrame());
        const std::vector<std::pair<const char*, float>> requests = {
            {"A", 0.2f}, {"B", 0.1f}, {"C", 0.15f}, {"D", 0.1f}, {"E", 0.1f}, {"F", 0.15f}, {"G", 0.1f}};
        // With a step of 0.25 these delays are all over by frame 2, so one frame has to sort them:
        // B, D, E, G at 0.1 in request order, then C, F at 0.15, then A at 0.2.
        for (const auto& [method, delay] : requests) c.Invoke(method, delay);
        // Equal requests are not merged: three for M give three calls, placed after G because they
        // are also due at 0.1 but were requested later.
        for (int i = 0; i < 3; ++i) c.Invoke("M", 0.1f);
    };
    Frames(3, 0.25);
    EXPECT_EQ(Labels(), (Strings{"routine", "B", "D", "E", "G", "M", "M", "M", "C", "F", "A"}));
    for (const Fire& fire : Fires()) EXPECT_EQ(fire.frame, 2);
}

TEST_F(Invokes, InvokeRepeatingFiresAtTheDelayThenEveryRate) {
    Ref<Caller> caller = NewCaller();
    double requested = 0.0;
    caller->onUpdate = [&requested](Caller& c) {
        requested = Time::timeAsDouble();
        c.InvokeRepeating("M", 0.5f, 0.25f);
    };
    // The request comes in frame 1, so the calls fall in frames 3, 4 and 5, at 0.5, 0.75 and 1.0
    // seconds after it.
    Frames(5, 0.25);
    ASSERT_EQ(Fires().size(), 3U);
    EXPECT_EQ(Fires()[0].time - requested, 0.5);
    EXPECT_EQ(Fires()[1].time - requested, 0.75);
    EXPECT_EQ(Fires()[2].time - requested, 1.0);
    EXPECT_TRUE(caller->IsInvoking("M"));
    caller->CancelInvoke("M");
    Frames(3, 0.25);
    EXPECT_EQ(Fires().size(), 3U);
}

TEST_F(Invokes, ARepeatFasterThanTheFrameFiresOncePerFrame) {
    Ref<Caller> caller = NewCaller();
    // Five due times fit into each step of 0.25, but they must not be made up for with several
    // calls in one frame.
    caller->onUpdate = [](Caller& c) { c.InvokeRepeating("M", 0.0f, 0.05f); };
    Frames(4, 0.25);
    EXPECT_EQ(FramesOf("M"), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(Invokes, CancelAndIsInvokingByName) {
    Ref<Caller> caller = NewCaller();
    for (const char* method : {"M", "N", "M"}) caller->Invoke(method, 0.5f);
    EXPECT_TRUE(caller->IsInvoking());
    // Removes both pending calls of M and leaves N alone.
    caller->CancelInvoke("M");
    EXPECT_FALSE(caller->IsInvoking("M"));
    EXPECT_TRUE(caller->IsInvoking("N"));
    // 40 steps of 1/64 are 0.625 seconds, enough to pass the delay of 0.5.
    Frames(40, 1.0 / 64.0);
    EXPECT_EQ(Labels(), (Strings{"N"}));
    EXPECT_FALSE(caller->IsInvoking());

    caller->Invoke("M", 0.5f);
    caller->InvokeRepeating("N", 0.5f, 1.0f);
    caller->CancelInvoke();
    EXPECT_FALSE(caller->IsInvoking());
    Frames(40, 1.0 / 64.0);
    EXPECT_EQ(Labels(), (Strings{"N"}));
    // Asks the scheduler as well as the component, so that a cancelled request left in its count
    // would show.
    EXPECT_EQ(engine->routines().pendingInvokeCount(), 0);
}

TEST_F(Invokes, PendingInvokesSurviveDisablingAndDeactivationButNotDestructionOrAPause) {
    struct Case {
        const char* name;
        float delay;
        std::function<void(Caller&)> act;         // right after the request, between frames
        std::function<void(Caller&)> inDueFrame;  // in the Update of the frame the invoke is due
        bool fires;
        bool stillPending;
    };
    // A delay of 0.25 requested between frames is due in frame 1 at this step, so the callback put
    // in onUpdate runs earlier in that very frame.
    const std::vector<Case> cases = {
        {"disabled", 0.25f, [](Caller& c) { c.SetEnabled(false); }, nullptr, true, false},
        {"deactivated", 0.25f, [](Caller& c) { c.gameObject()->SetActive(false); }, nullptr, true, false},
        {"destroyed", 0.25f, [](Caller& c) { Object::Destroy(RefTo(c)); }, nullptr, false, false},
        {"its object destroyed", 0.25f, [](Caller& c) { Object::Destroy(c.gameObject()); }, nullptr, false,
         false},
        {"pending destruction in the due frame", 0.25f, nullptr,
         [](Caller& c) { Object::Destroy(c.gameObject()); }, false, false},
        {"paused", 0.25f, [](Caller&) { Time::SetTimeScale(0.0f); }, nullptr, false, true},
        {"paused, with no delay", 0.0f, [](Caller&) { Time::SetTimeScale(0.0f); }, nullptr, false, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        engine.reset();
        engine.emplace();
        Fires().clear();
        Ref<Caller> caller = NewCaller();
        caller->Invoke("M", row.delay);
        if (row.act) row.act(*caller);
        if (row.inDueFrame) caller->onUpdate = row.inDueFrame;
        Frames(4, 0.25);
        EXPECT_EQ(Fires().size(), row.fires ? 1U : 0U);
        // In the destruction cases the reference reads null by now, so only the scheduler's count
        // below can show that nothing is left.
        if (caller) {
            EXPECT_EQ(caller->IsInvoking(), row.stillPending);
        }
        EXPECT_EQ(engine->routines().pendingInvokeCount(), row.stillPending ? 1 : 0);
    }
}

TEST_F(Invokes, AnUnsuitableRequestLogsOneErrorAndSchedulesNothing) {
    struct Case {
        const char* name;
        std::function<void(Caller&)> request;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"unknown name", [](Caller& c) { c.Invoke("Missing", 1.0f); }, "no method named 'Missing'"},
        {"unknown repeating", [](Caller& c) { c.InvokeRepeating("Missing", 1.0f, 1.0f); }, "no method named"},
        {"zero rate", [](Caller& c) { c.InvokeRepeating("M", 1.0f, 0.0f); }, "must be positive"},
        {"negative rate", [](Caller& c) { c.InvokeRepeating("M", 1.0f, -1.0f); }, "must be positive"},
        {"NaN rate", [](Caller& c) { c.InvokeRepeating("M", 1.0f, std::numeric_limits<float>::quiet_NaN()); },
         "must be positive"},
        {"a method with a parameter", [](Caller& c) { c.Invoke("Takes", 1.0f); }, "takes a parameter"},
        {"a routine", [](Caller& c) { c.Invoke("Later", 1.0f); }, "is a routine"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The log keeps growing over the rows, so each row compares with the counts taken just
        // before its request.
        const int errors = log.Count(LogType::Error);
        const int matching = log.Count(LogType::Error, row.error);
        Ref<Caller> caller = NewCaller();
        row.request(*caller);
        EXPECT_EQ(log.Count(LogType::Error), errors + 1);
        EXPECT_EQ(log.Count(LogType::Error, row.error), matching + 1);
        EXPECT_FALSE(caller->IsInvoking());
    }
    // Eight steps of 0.25 are two seconds, well past the one-second delays, so a request wrongly
    // accepted would have fired.
    Frames(8, 0.25);
    EXPECT_TRUE(Fires().empty());
    // The totals follow from the rows: two unknown names and three bad rates.
    log.Expect(LogType::Error, "no method named", 2);
    log.Expect(LogType::Error, "must be positive", 3);
    log.Expect(LogType::Error, "takes a parameter");
    log.Expect(LogType::Error, "is a routine");
}

TEST_F(Invokes, AScriptErrorInAnInvokedMethodIsLoggedAndTheOthersStillRun) {
    Ref<Caller> caller = NewCaller();
    caller->InvokeRepeating("Fail", 0.25f, 0.25f);
    caller->Invoke("M", 0.25f);
    Frames(2, 0.25);
    // Fail and M are both due in frame 1, and the throw must not keep M from running. The second
    // Fail, in frame 2, shows that a repeat goes on after an error.
    EXPECT_EQ(Labels(), (Strings{"Fail", "M", "Fail"}));
    ASSERT_EQ(log.Count(LogType::Exception, "invoke failed"), 2);
    EXPECT_EQ(log.entries().back().context, caller->GetInstanceID());
    log.Expect(LogType::Exception, "invoke failed", 2);
}

// Cancelled invokes leave stale timers behind; the live ones must still fire on time.
TEST_F(Invokes, TimersKeepTheirOrderWhenManyInvokesAreCancelled) {
    Ref<Caller> cancelled = NewCaller();
    Ref<Caller> kept = NewCaller();
    for (int i = 0; i < 300; ++i) {
        // Spreads the delays over 1 to 13 frames out of order: i = 1 gives 8 and i = 2 gives 15 %
        // 13 + 1 = 3. Dividing by 64 is exact in a float.
        const int frames = 1 + (i * 7) % 13;
        (i % 3 == 0 ? kept : cancelled)->Invoke(i % 2 == 0 ? "M" : "N", frames / 64.0f);
    }
    cancelled->CancelInvoke();
    Frames(14, 1.0 / 64.0);
    // Every third of the 300 requests went to kept, which makes 100; the other 200 were cancelled.
    ASSERT_EQ(Fires().size(), 100U);
    for (std::size_t i = 1; i < Fires().size(); ++i) EXPECT_LE(Fires()[i - 1].frame, Fires()[i].frame);
    std::vector<int> expected;
    for (int i = 0; i < 300; i += 3) expected.push_back(1 + (i * 7) % 13);
    // A delay of n / 64 requested before the first step fires in frame n, so the sorted delays are
    // also the expected sequence of frames.
    std::sort(expected.begin(), expected.end());
    std::vector<int> frames;
    for (const Fire& fire : Fires()) frames.push_back(fire.frame);
    EXPECT_EQ(frames, expected);
}

}  // namespace
}  // namespace eng::test
