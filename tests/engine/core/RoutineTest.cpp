/*
 * The tests cover routines written as C++ coroutines in two stages. The first group steps a
 * Routine by hand through MoveNext and Current, without an engine. The second starts routines on a
 * Host component and lets the engine's scheduler resume them frame by frame. Scheduled routines,
 * Host callbacks and destructors all report through MarkNow, which appends the frame, phase and
 * label to one shared list, and the tests compare that list with the expected trace. The list and
 * the engine carry over between table rows, so loops clear the one and, where absolute frame
 * numbers matter, rebuild the other.
 */
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/engine/core/CoreFixture.h"

namespace eng::test {
namespace {

using Strings = std::vector<std::string>;
using Log = std::shared_ptr<Strings>;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// A power of two is exact in binary floating point, so sums of frame times carry no rounding error
// and a wait of 0.5 s ends after exactly 32 frames.
constexpr double kFrame = 1.0 / 64.0;

// ---- plain stepping ----

// Records its own disposal.
struct Trail {
    Log log;
    // As a local of a coroutine it runs when the body ends or when the suspended routine is
    // destroyed, so its entry marks the moment of disposal.
    ~Trail() { log->push_back("disposed"); }
};

Routine Inner(Log log) {
    log->push_back("inner");
    // An int is none of the wait types, so it reaches the caller wrapped in a std::any.
    co_yield 7;
}

// Never finishes, which does no harm in plain stepping: nobody waits there, the caller just asks
// for the next step.
class PendingOperation : public AsyncOperationBase {
public:
    bool isDone() const override { return false; }
};

// Parameters are taken by value so that the coroutine frame holds its own copies. The body does
// not start until the first MoveNext, when a reference to a caller's temporary would already
// dangle.
Routine Outer(Log log, std::shared_ptr<PendingOperation> operation) {
    log->push_back("a");
    co_yield nullptr;
    co_yield operation;
    co_yield WaitForSeconds{0.5f};
    co_yield std::string("payload");
    // Creates the inner routine and hands it over without running it; whoever steps the outer one
    // decides when it runs.
    co_yield Inner(log);
    log->push_back("b");
}

TEST(RoutineStepping, PlainCodeSeesEveryYieldedValueAndTheNestedRoutine) {
    const auto log = std::make_shared<Strings>();
    const auto operation = std::make_shared<PendingOperation>();
    Routine routine = Outer(log, operation);
    EXPECT_TRUE(log->empty()) << "a routine starts lazily";

    ASSERT_TRUE(routine.MoveNext());
    EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(routine.Current()));
    ASSERT_TRUE(routine.MoveNext());
    // The pointer form of get_if gives null for another alternative instead of throwing, so the
    // assertion below can report it.
    const auto* yielded = std::get_if<std::shared_ptr<AsyncOperationBase>>(&routine.Current());
    ASSERT_NE(yielded, nullptr) << "an operation of a derived type is yielded as an operation";
    EXPECT_EQ(yielded->get(), operation.get());
    ASSERT_TRUE(routine.MoveNext());
    ASSERT_TRUE(std::holds_alternative<WaitForSeconds>(routine.Current()));
    EXPECT_EQ(std::get<WaitForSeconds>(routine.Current()).seconds, 0.5f);
    ASSERT_TRUE(routine.MoveNext());
    ASSERT_TRUE(std::holds_alternative<std::any>(routine.Current()));
    EXPECT_EQ(std::any_cast<std::string>(std::get<std::any>(routine.Current())), "payload");

    ASSERT_TRUE(routine.MoveNext());
    // Points into the outer routine's current value, which still owns the inner routine. Once the
    // outer one is stepped again that value is replaced, so the pointer must not be used after
    // that.
    Routine* inner = std::get_if<Routine>(&routine.Current());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(*log, (Strings{"a"})) << "the nested routine has not run yet";
    ASSERT_TRUE(inner->MoveNext());
    EXPECT_EQ(std::any_cast<int>(std::get<std::any>(inner->Current())), 7);
    EXPECT_FALSE(inner->MoveNext());

    // This step runs the code after the last yield, logs b and reaches the end of the body, so
    // there is no further value to report.
    EXPECT_FALSE(routine.MoveNext());
    EXPECT_TRUE(routine.IsDone());
    // After the end, Current falls back to nullptr and does not keep the last yielded value.
    EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(routine.Current()));
    EXPECT_FALSE(routine.MoveNext()) << "an ended routine stays ended";
    EXPECT_EQ(*log, (Strings{"a", "inner", "b"}));
}

Routine Guarded(Log log) {
    // Lives in the coroutine frame, so destroying the suspended routine runs its destructor
    // although the body never gets to its end.
    const Trail trail{log};
    log->push_back("first");
    co_yield nullptr;
    log->push_back("never");
}

TEST(RoutineStepping, DestroyingARoutineDisposesOfItWithoutRunningTheRest) {
    const auto log = std::make_shared<Strings>();
    {
        Routine routine = Guarded(log);
        ASSERT_TRUE(routine.MoveNext());
        // Moving hands over the coroutine frame. Both variables are destroyed at the end of the
        // block, yet the log shows a single disposal.
        Routine moved = std::move(routine);
        EXPECT_FALSE(routine.MoveNext())
            << "a moved-from routine is empty";  // NOLINT(bugprone-use-after-move)
        EXPECT_EQ(*log, (Strings{"first"}));
    }
    EXPECT_EQ(*log, (Strings{"first", "disposed"}));
}

// The first step succeeds and the second throws, so the error comes from a resumed body and not
// from the start.
Routine Throws() {
    co_yield nullptr;
    throw InvalidOperationError("broken");
}

TEST(RoutineStepping, AnErrorInTheBodyComesOutOfMoveNextAndEndsTheRoutine) {
    Routine routine = Throws();
    ASSERT_TRUE(routine.MoveNext());
    // The exception passes through MoveNext to the caller once. From then on the routine counts as
    // ended, and another step returns false without throwing again.
    EXPECT_THROW(routine.MoveNext(), InvalidOperationError);
    EXPECT_TRUE(routine.IsDone());
    EXPECT_FALSE(routine.MoveNext());
}

struct Blinker {
    WaitForSeconds wait{0.25f};
    // A member coroutine keeps just the this pointer, so the Blinker has to outlive the routine
    // and later changes to its members are visible inside.
    Routine Blink() {
        co_yield wait;
        co_yield wait;
    }
};

TEST(RoutineStepping, YieldingAMemberWaitCopiesItAtEachYield) {
    Blinker blinker;
    Routine routine = blinker.Blink();
    ASSERT_TRUE(routine.MoveNext());
    // Changed between two yields: the value already handed out stays at 0.25, and the next yield
    // reads the member afresh and gives 1.0.
    blinker.wait.seconds = 1.0f;
    EXPECT_EQ(std::get<WaitForSeconds>(routine.Current()).seconds, 0.25f);
    ASSERT_TRUE(routine.MoveNext());
    EXPECT_EQ(std::get<WaitForSeconds>(routine.Current()).seconds, 1.0f);
}

// ---- scheduled routines ----

struct Mark {
    // Frame and phase are taken when the mark is made, so a trace proves when something ran and
    // not just that it ran.
    int frame;
    Phase phase;
    std::string label;
    bool operator==(const Mark&) const = default;
};

// GoogleTest prints a Mark with this operator when a comparison fails. The phase appears as its
// number.
std::ostream& operator<<(std::ostream& out, const Mark& mark) {
    return out << "{frame " << mark.frame << ", phase " << static_cast<int>(mark.phase) << ", " << mark.label
               << "}";
}

// One list for the whole program, so coroutines, callbacks and destructors can write to it without
// being handed a log. It outlives each test and each engine.
std::vector<Mark>& Marks() {
    static std::vector<Mark> marks;
    return marks;
}

void MarkNow(const std::string& label) {
    // Asks the current engine for its phase, so marks may only be made while an engine exists.
    // That includes marks made by destructors during disposal.
    Marks().push_back({Time::frameCount(), Engine::current().phase(), label});
}

Strings Labels() {
    Strings labels;
    for (const Mark& mark : Marks()) labels.push_back(mark.label);
    return labels;
}

// The flag is public so that a test can finish the operation while a routine is already waiting on
// it.
class FakeOperation : public AsyncOperationBase {
public:
    explicit FakeOperation(bool finished) : done(finished) {}
    bool isDone() const override { return done; }
    bool done;
};

struct MarkOnDisposal {
    std::string label;
    // Runs when the coroutine frame holding it is destroyed, so the label's place in the trace
    // shows when disposal happened.
    ~MarkOnDisposal() { MarkNow(label); }
};

// The component on which the scheduled tests run their routines. Its behaviour is set from outside
// through onUpdate and the two mark flags, all off by default so that a plain Host leaves no marks
// of its own.
class Host : public MonoBehaviour {
    ENG_COMPONENT(Host, MonoBehaviour)
public:
    std::string label = "host";
    std::function<void(Host&)> onUpdate;  // runs once, in the next Update
    bool markLate = false;
    bool markFixed = false;
    // Eight frames at 1/64 s.
    WaitForSeconds pause{0.125f};
    Coroutine saved;

    // Makes these methods reachable by name. Poke returns no Routine: it serves as a target for
    // Invoke and as a name that StartCoroutine must refuse.
    ENG_MESSAGES(Ticker, Tick, Poke)
    void Poke() {}

    Routine Ticker() {
        for (;;) {
            // Yields before the first mark, so starting it leaves no trace until a frame has run.
            // Tick, in contrast, marks at the start.
            co_yield nullptr;
            MarkNow("tick");
        }
    }
    // Taken by value, so the name lives in the coroutine frame for as long as the routine does.
    Routine Tick(std::string name) {
        MarkNow(name + " started");
        for (;;) {
            co_yield nullptr;
            MarkNow(name);
        }
    }
    Routine PauseTwice() {
        co_yield pause;
        MarkNow("first pause");
        co_yield pause;
        MarkNow("second pause");
    }
    // Reads this component's own members each frame, also once it is destroyed.
    Routine Watch() {
        for (;;) {
            co_yield nullptr;
            try {
                // Called for its check alone: it throws MissingReferenceError once this component
                // is destroyed, while the plain member label can still be read in the handler.
                transform();
                MarkNow(label + " whole");
            } catch (const MissingReferenceError&) {
                MarkNow(label + " destroyed");
            }
        }
    }
    Routine DestroysItsObject() {
        const MarkOnDisposal disposal{"disposed"};
        co_yield nullptr;
        // Destroys the host in the middle of the routine's own step. The coroutine frame must
        // survive until the next yield, or the following line would run on freed memory.
        Object::DestroyImmediate(gameObject());
        MarkNow("rest of the step");
        co_yield nullptr;
        MarkNow("never");
    }
    Routine StopsItself() {
        const MarkOnDisposal disposal{"disposed"};
        co_yield nullptr;
        // Stops the routine that is running right now. It still finishes the step and is disposed
        // of at the next yield, so the last mark is never made.
        StopAllCoroutines();
        MarkNow("rest of the step");
        co_yield nullptr;
        MarkNow("never");
    }

    void Update() override {
        // Empties onUpdate before calling what it held, so the action runs once and may itself set
        // a new one. The callable stays alive in a temporary until the call returns.
        if (onUpdate) std::exchange(onUpdate, nullptr)(*this);
    }
    void LateUpdate() override {
        if (markLate) MarkNow("LateUpdate");
    }
    void FixedUpdate() override {
        if (markFixed) MarkNow("FixedUpdate");
    }
};

// Takes a factory instead of a finished value: the wait is made in the routine's first step, and a
// table row can be run without being used up.
Routine YieldOnce(std::function<Yield()> make) {
    co_yield make();
    MarkNow("resumed");
}

// The co_return is what makes this a coroutine; it ends in its first step without yielding.
Routine EndsAtOnce() { co_return; }

Routine Forever() {
    for (;;) co_yield nullptr;
}

class Routines : public CoreTest {
protected:
    // The list is static and would otherwise still hold the marks of the test before.
    Routines() { Marks().clear(); }

    static Ref<Host> NewHost(const std::string& label = "host") {
        Ref<Host> host = GameObject::Create(label)->AddComponent<Host>();
        host->label = label;
        return host;
    }
    // Steps the engine by the same exact frame time unless a test asks for another.
    void Frames(int count, double dt = kFrame) {
        for (int i = 0; i < count; ++i) engine->Step(dt);
    }
    RoutineScheduler& scheduler() { return engine->routines(); }
};

struct WaitCase {
    const char* name;
    std::function<Yield()> make;
    float timeScale;
    int frame;  // 0: never within the run
    Phase phase;
};

// Each routine yields in the Update of frame 1, at dt 1/64 with fixed steps of 0.02 s.
TEST_F(Routines, EachYieldResumesInItsFrameAndPhase) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // At scale 1 half a second is 32 frames, so a start in frame 1 resumes in frame 33; at half
    // speed it is 64 frames, hence 65. Real-time waits ignore the scale. Zero and negative waits
    // resume in the next frame even if scaled time stands still, while infinite and NaN waits
    // never end. Fixed steps come before Update in a frame, so that wait resumes in frame 2 at the
    // earliest, and never at scale 0, where no fixed step runs.
    const std::vector<WaitCase> cases = {
        {"nullptr", [] { return Yield(nullptr); }, 1.0f, 2, Phase::Routines},
        {"any other value", [] { return Yield(std::any(42)); }, 1.0f, 2, Phase::Routines},
        {"zero seconds", [] { return Yield(WaitForSeconds{0.0f}); }, 1.0f, 2, Phase::Routines},
        {"negative seconds", [] { return Yield(WaitForSeconds{-1.0f}); }, 1.0f, 2, Phase::Routines},
        {"half a second", [] { return Yield(WaitForSeconds{0.5f}); }, 1.0f, 33, Phase::Routines},
        {"half a second at half speed", [] { return Yield(WaitForSeconds{0.5f}); }, 0.5f, 65,
         Phase::Routines},
        {"half a second at scale 0", [] { return Yield(WaitForSeconds{0.5f}); }, 0.0f, 0, Phase::None},
        {"zero seconds at scale 0", [] { return Yield(WaitForSeconds{0.0f}); }, 0.0f, 2, Phase::Routines},
        {"infinite seconds", [] { return Yield(WaitForSeconds{kInfinity}); }, 1.0f, 0, Phase::None},
        {"NaN seconds", [=] { return Yield(WaitForSeconds{nan}); }, 1.0f, 0, Phase::None},
        {"real time at scale 0", [] { return Yield(WaitForSecondsRealtime{0.5f}); }, 0.0f, 33,
         Phase::Routines},
        {"infinite real time", [] { return Yield(WaitForSecondsRealtime{kInfinity}); }, 1.0f, 0, Phase::None},
        {"end of frame", [] { return Yield(WaitForEndOfFrame{}); }, 1.0f, 1, Phase::EndOfFrame},
        {"fixed update", [] { return Yield(WaitForFixedUpdate{}); }, 1.0f, 2, Phase::FixedSteps},
        {"fixed update at scale 0", [] { return Yield(WaitForFixedUpdate{}); }, 0.0f, 0, Phase::None},
        {"wait until true", [] { return Yield(WaitUntil{[] { return true; }}); }, 1.0f, 2, Phase::Routines},
        {"wait while false", [] { return Yield(WaitWhile{[] { return false; }}); }, 1.0f, 2, Phase::Routines},
        {"an empty handle", [] { return Yield(Coroutine{}); }, 1.0f, 2, Phase::Routines},
        {"a finished operation",
         [] { return Yield(std::shared_ptr<AsyncOperationBase>(std::make_shared<FakeOperation>(true))); },
         1.0f, 2, Phase::Routines},
        {"a null operation", [] { return Yield(std::shared_ptr<AsyncOperationBase>()); }, 1.0f, 2,
         Phase::Routines},
        {"an inner routine that ends in its first step", [] { return Yield(EndsAtOnce()); }, 1.0f, 2,
         Phase::Routines},
    };
    for (const WaitCase& row : cases) {
        SCOPED_TRACE(row.name);
        // A new engine counts its frames from the start again, which the absolute frame numbers in
        // the table depend on.
        engine.reset();
        engine.emplace();
        Marks().clear();
        Time::SetTimeScale(row.timeScale);
        Ref<Host> host = NewHost();
        // Starting from within Update fixes the point in the frame at which the wait begins. The
        // row is captured by reference and outlives the frames run below.
        host->onUpdate = [&row](Host& h) { h.StartCoroutine(YieldOnce(row.make)); };
        // Well past frame 65, the latest resumption in the table, so a row that expects none
        // cannot pass by stopping too early.
        Frames(100);
        if (row.frame == 0) {
            EXPECT_TRUE(Marks().empty());
        } else {
            // Comparing the whole list also shows that the routine was resumed just once.
            EXPECT_EQ(Marks(), (std::vector<Mark>{{row.frame, row.phase, "resumed"}}));
        }
    }
}

Routine TwoSteps() {
    MarkNow("one");
    co_yield nullptr;
    MarkNow("two");
}

TEST_F(Routines, StartCoroutineRunsTheFirstStepBeforeReturning) {
    Ref<Host> host = NewHost();
    // The first step runs inside StartCoroutine, before any frame.
    const Coroutine handle = host->StartCoroutine(TwoSteps());
    EXPECT_EQ(Labels(), (Strings{"one"}));
    EXPECT_TRUE(handle.IsRunning());
    Frames(1);
    // Started between frames, the routine is already resumed in frame 1. One started in the Update
    // of frame 1 has to wait until frame 2.
    EXPECT_EQ(Marks().back(), (Mark{1, Phase::Routines, "two"}));
    EXPECT_FALSE(handle.IsRunning());
    // IsSet says that the handle was given a routine, IsRunning that the routine has not ended, so
    // the first stays true afterwards.
    EXPECT_TRUE(handle.IsSet());
    EXPECT_EQ(scheduler().routineCount(), 0);
}

TEST_F(Routines, AMemberWaitYieldedTwiceWaitsTwice) {
    Ref<Host> host = NewHost();
    host->StartCoroutine(host->PauseTwice());
    Frames(20);
    // 0.125 s is 8 frames of 1/64 s.
    EXPECT_EQ(Marks(), (std::vector<Mark>{{8, Phase::Routines, "first pause"},
                                          {16, Phase::Routines, "second pause"}}));
}

// The second yield is made while the end-of-frame pass is still running, which is the case that
// could wrongly resume twice in one frame.
Routine TwoEndsOfFrame() {
    co_yield WaitForEndOfFrame{};
    MarkNow("resumed");
    co_yield WaitForEndOfFrame{};
    MarkNow("resumed");
}

Routine TwoFixedUpdates() {
    co_yield WaitForFixedUpdate{};
    MarkNow("resumed");
    co_yield WaitForFixedUpdate{};
    MarkNow("resumed");
}

// Yielded again from inside its own resumption pass, a wait lasts until the next pass.
TEST_F(Routines, EndOfFrameAndFixedUpdateWaitsComeAfterTheirCallbacks) {
    struct Case {
        const char* name;
        std::function<Routine()> make;
        std::vector<Mark> expected;
    };
    // The routine starts in the Update of frame 1. End of frame is still ahead then, so it resumes
    // in frames 1 and 2, and frame 3 shows the callback alone. The fixed steps of frame 1 are
    // already over, so that routine resumes in frames 2 and 3, each time after the FixedUpdate
    // callback.
    const std::vector<Case> cases = {
        {"end of frame",
         TwoEndsOfFrame,
         {{1, Phase::Late, "LateUpdate"},
          {1, Phase::EndOfFrame, "resumed"},
          {2, Phase::Late, "LateUpdate"},
          {2, Phase::EndOfFrame, "resumed"},
          {3, Phase::Late, "LateUpdate"}}},
        {"fixed update",
         TwoFixedUpdates,
         {{1, Phase::FixedSteps, "FixedUpdate"},
          {2, Phase::FixedSteps, "FixedUpdate"},
          {2, Phase::FixedSteps, "resumed"},
          {3, Phase::FixedSteps, "FixedUpdate"},
          {3, Phase::FixedSteps, "resumed"}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        engine.reset();
        engine.emplace();
        Marks().clear();
        // Gives one fixed step per frame, as the expected trace needs. Steps of 0.02 s would not
        // line up with frames of 1/64 s.
        engine->clocks().lockPhysicsToFrames = true;
        Ref<Host> host = NewHost();
        // The first expected label decides which callback leaves marks; the other stays silent.
        host->markLate = row.expected.front().label == "LateUpdate";
        host->markFixed = !host->markLate;
        host->onUpdate = [&row](Host& h) { h.StartCoroutine(row.make()); };
        Frames(3);
        EXPECT_EQ(Marks(), row.expected);
    }
}

Routine InnerToEndOfFrame() {
    MarkNow("inner first step");
    co_yield WaitForEndOfFrame{};
    MarkNow("inner end");
}

Routine OuterAround() {
    MarkNow("outer first step");
    // Yielding a routine makes the scheduler start the inner one at once, so its first mark falls
    // in the same Update as the outer one's.
    co_yield InnerToEndOfFrame();
    MarkNow("outer resumed");
}

TEST_F(Routines, ANestedRoutineStartsAtOnceAndItsOuterResumesInThePhaseWhereItEnds) {
    Ref<Host> host = NewHost();
    host->onUpdate = [this](Host& h) {
        h.StartCoroutine(OuterAround());
        // Both count, because the inner routine is scheduled as one of its own. Its first step has
        // already run when StartCoroutine returns.
        EXPECT_EQ(scheduler().routineCount(), 2);
    };
    // The second frame would show a late or repeated resumption; the trace must end with frame 1.
    Frames(2);
    EXPECT_EQ(Marks(), (std::vector<Mark>{{1, Phase::Update, "outer first step"},
                                          {1, Phase::Update, "inner first step"},
                                          {1, Phase::EndOfFrame, "inner end"},
                                          {1, Phase::EndOfFrame, "outer resumed"}}));
    EXPECT_EQ(scheduler().routineCount(), 0);
}

Routine InnerTicks(int count) {
    for (int i = 0; i < count; ++i) {
        co_yield nullptr;
        MarkNow("inner tick");
    }
}

Routine OuterOfTicks() {
    co_yield InnerTicks(3);
    MarkNow("outer resumed");
}

TEST_F(Routines, StoppingTheOuterRoutineLeavesTheInnerOneRunningToItsEnd) {
    Ref<Host> host = NewHost();
    const Coroutine outer = host->StartCoroutine(OuterOfTicks());
    // The inner routine was started along with the outer one and does not depend on it, so it
    // still ticks three times. The mark after the yield in the outer one never appears.
    host->StopCoroutine(outer);
    EXPECT_FALSE(outer.IsRunning());
    Frames(5);
    EXPECT_EQ(Labels(), (Strings{"inner tick", "inner tick", "inner tick"}));
    EXPECT_EQ(scheduler().routineCount(), 0);
}

// Waits on a routine started elsewhere and named by its handle, which it does not own.
Routine WaitFor(Coroutine handle) {
    co_yield handle;
    MarkNow("waiter resumed");
}

Routine EndsAtEndOfFrame() { co_yield WaitForEndOfFrame{}; }

Routine FailsNextFrame() {
    co_yield nullptr;
    throw InvalidOperationError("target failed");
}

Routine WaitsForever() { co_yield WaitForSeconds{kInfinity}; }

TEST_F(Routines, AWaitOnAHandleResumesWhenThatRoutineEndsFailsOrIsStopped) {
    struct Case {
        const char* name;
        std::function<Routine()> target;
        std::function<void(Host&)> inFrame2;  // done in frame 2's Update to the target's host
        Mark expected;
    };
    // A target that ends or fails by itself resumes its waiter straight away, in the phase where
    // that happened. A target stopped from outside, here in the Update of frame 2, leaves the
    // waiter to the Routines phase of the same frame.
    const std::vector<Case> cases = {
        {"ends: right after, in that phase",
         EndsAtEndOfFrame,
         nullptr,
         {1, Phase::EndOfFrame, "waiter resumed"}},
        {"fails: as if it ended", FailsNextFrame, nullptr, {1, Phase::Routines, "waiter resumed"}},
        {"stopped: in the next phase 6",
         WaitsForever,
         [](Host& h) { h.StopAllCoroutines(); },
         {2, Phase::Routines, "waiter resumed"}},
        {"host deactivated: in the next phase 6",
         WaitsForever,
         [](Host& h) { h.gameObject()->SetActive(false); },
         {2, Phase::Routines, "waiter resumed"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        engine.reset();
        engine.emplace();
        Marks().clear();
        // Owner and waiter are separate hosts, so stopping or deactivating the owner does not
        // touch the waiting routine.
        Ref<Host> owner = NewHost("owner");
        Ref<Host> waiter = NewHost("waiter");
        const Coroutine target = owner->StartCoroutine(row.target());
        waiter->StartCoroutine(WaitFor(target));
        Frames(1);
        // Set after frame 1 has run, so the action falls in the Update of frame 2. Rows whose
        // target ends by itself have none.
        if (row.inFrame2) owner->onUpdate = row.inFrame2;
        Frames(2);
        EXPECT_EQ(Marks(), (std::vector<Mark>{row.expected}));
    }
    // Accounts for the one exception logged by the failing row.
    log.Expect(LogType::Exception, "target failed");
}

TEST_F(Routines, StopRules) {
    struct Case {
        const char* name;
        std::function<void(Host&)> start;
        std::function<void(Host&)> act;
        Strings afterwards;  // over the next three frames
    };
    // Most rows use Tick, which marks every frame, so a routine that survives the action shows up
    // as three marks and a stopped one as none.
    const std::vector<Case> cases = {
        {"deactivation stops them and reactivation restarts nothing",
         [](Host& h) { h.StartCoroutine(h.Tick("a")); },
         [](Host& h) {
             h.gameObject()->SetActive(false);
             // The object is active again before the next frame, so the missing marks can only
             // come from the deactivation itself.
             h.gameObject()->SetActive(true);
         },
         {}},
        {"deactivating an ancestor stops them",
         [](Host& h) { h.StartCoroutine(h.Tick("a")); },
         [](Host& h) {
             Ref<GameObject> parent = GameObject::Create("parent");
             h.transform()->SetParent(parent->transform());
             // The host's own active flag is untouched; being inactive through a parent is enough
             // to stop its routines.
             parent->SetActive(false);
         },
         {}},
        {"disabling the component stops nothing",
         [](Host& h) { h.StartCoroutine(h.Tick("a")); },
         [](Host& h) { h.SetEnabled(false); },
         {"a", "a", "a"}},
        {"destroying the host stops them, and it gets no step while pending",
         [](Host& h) { h.StartCoroutine(h.Tick("a")); },
         [](Host& h) { Object::Destroy(RefTo(h)); },
         {}},
        {"destroying its object stops them",
         [](Host& h) { h.StartCoroutine(h.Tick("a")); },
         [](Host& h) { Object::Destroy(h.gameObject()); },
         {}},
        {"StopAllCoroutines",
         [](Host& h) {
             h.StartCoroutine(h.Tick("a"));
             h.StartCoroutine(h.Tick("b"));
         },
         [](Host& h) { h.StopAllCoroutines(); },
         {}},
        {"StopCoroutine(handle) stops that one only",
         [](Host& h) {
             h.saved = h.StartCoroutine(h.Tick("a"));
             h.StartCoroutine(h.Tick("b"));
         },
         [](Host& h) { h.StopCoroutine(h.saved); },
         {"b", "b", "b"}},
        {"StopCoroutine(name) stops those started by that name",
         [](Host& h) {
             // Started by name, unlike b below, which runs the same method but was started from a
             // Routine object. Stopping by name must therefore leave b alone.
             h.StartCoroutine("Tick", std::string("a"));
             h.StartCoroutine(h.Tick("b"));
         },
         [](Host& h) { h.StopCoroutine("Tick"); },
         {"b", "b", "b"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Ref<Host> host = NewHost();
        row.start(*host);
        Frames(1);
        row.act(*host);
        // Drops the marks of the start, of frame 1 and of the action itself, so that the three
        // frames below are judged alone.
        Marks().clear();
        Frames(3);
        EXPECT_EQ(Labels(), row.afterwards);
        // The rows share one engine, so a routine left running would write into the next row's
        // trace. Rows that destroyed the host leave a dead handle, hence the checks.
        if (host) host->StopAllCoroutines();
        if (host) Object::Destroy(host->gameObject());
        Frames(1);
    }
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefusedWithOneErrorButADisabledComponentStarts) {
    Ref<Host> inactive = NewHost();
    inactive->gameObject()->SetActive(false);
    // One error for each of the two refused starts, by Routine and by name.
    log.Expect(LogType::Error, "inactive", 2);
    // A refused routine does not get even its first step, and activating the object later does not
    // bring it back: the marks stay empty.
    EXPECT_FALSE(inactive->StartCoroutine(TwoSteps()).IsSet());
    EXPECT_FALSE(inactive->StartCoroutine("Ticker").IsSet());
    inactive->gameObject()->SetActive(true);
    Frames(2);
    EXPECT_TRUE(Marks().empty());
    EXPECT_EQ(scheduler().routineCount(), 0);

    Ref<Host> disabled = NewHost();
    // Being disabled stops callbacks such as Update but not routines, so both steps run as usual.
    disabled->SetEnabled(false);
    EXPECT_TRUE(disabled->StartCoroutine(TwoSteps()).IsSet());
    Frames(1);
    EXPECT_EQ(Labels(), (Strings{"one", "two"}));
}

Routine FailsInAStep() {
    co_yield nullptr;
    throw InvalidOperationError("routine failed");
}

Routine FailsInAPredicate() {
    // The error is thrown while the scheduler tests the predicate, not in the routine's body, and
    // has to be handled the same way.
    co_yield WaitUntil{[]() -> bool { throw InvalidOperationError("routine failed"); }};
    MarkNow("never");
}

TEST_F(Routines, AScriptErrorIsLoggedOnceWithTheHostAndEndsThatRoutineOnly) {
    struct Case {
        const char* name;
        std::function<Routine()> failing;
    };
    const std::vector<Case> cases = {{"in a step", FailsInAStep}, {"in a wait predicate", FailsInAPredicate}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Marks().clear();
        // The log keeps the entries of earlier rows, so the count is taken before each run.
        const std::size_t logged = log.entries().size();
        Ref<Host> host = NewHost();
        host->StartCoroutine(row.failing());
        host->StartCoroutine(host->Tick("sibling"));
        Frames(3);
        // One mark at the start and one for each of three frames: the failure next to it cost the
        // sibling nothing.
        EXPECT_EQ(Labels(), (Strings{"sibling started", "sibling", "sibling", "sibling"}));
        ASSERT_EQ(log.entries().size(), logged + 1);
        const LogEntry& entry = log.entries().back();
        EXPECT_EQ(entry.type, LogType::Exception);
        EXPECT_EQ(entry.text, "routine failed");
        // The entry names the host as its context, so a reader of the log can find the object
        // whose routine failed.
        EXPECT_EQ(entry.context, host->GetInstanceID());
        EXPECT_EQ(scheduler().routineCount(), 1);
        Object::Destroy(host->gameObject());
        Frames(1);
    }
    log.Expect(LogType::Exception, "routine failed", 2);
}

TEST_F(Routines, ARoutineMadeByOneComponentLivesAndDiesWithTheHostItRunsOn) {
    Ref<Host> maker = NewHost("maker");
    Ref<Host> runner = NewHost("runner");
    // The coroutine's this is the maker, but it is scheduled on the runner, whose state alone
    // decides how long it goes on.
    runner->StartCoroutine(maker->Watch());
    Object::Destroy(maker->gameObject());
    Frames(2);
    // Destroyed at the end of frame 1, the maker stays reachable through `this`.
    EXPECT_EQ(Labels(), (Strings{"maker whole", "maker destroyed"}));
    // Stops the routine through its host. The mark count then stays at two and nothing is left in
    // the scheduler.
    runner->gameObject()->SetActive(false);
    Frames(2);
    EXPECT_EQ(Marks().size(), 2U);
    EXPECT_EQ(scheduler().routineCount(), 0);
}

TEST_F(Routines, ARoutineThatStopsItselfFinishesItsStepAndIsThenDisposedOf) {
    struct Case {
        const char* name;
        // A pointer to member, because the routine has to be made on a host that does not exist
        // until the loop creates it.
        Routine (Host::*make)();
    };
    const std::vector<Case> cases = {{"StopAllCoroutines", &Host::StopsItself},
                                     {"destroying its own object at once", &Host::DestroysItsObject}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Marks().clear();
        Ref<Host> host = NewHost();
        host->StartCoroutine((host.Get()->*row.make)());
        Frames(3);
        // The order is the point: disposal comes after the rest of the step, and the code after
        // the next yield never runs.
        EXPECT_EQ(Labels(), (Strings{"rest of the step", "disposed"}));
        EXPECT_EQ(scheduler().routineCount(), 0);
        // In the second row the routine has already destroyed the object.
        if (host) Object::Destroy(host->gameObject());
    }
}

Routine Numbered(int number, std::function<Yield()> make) {
    co_yield make();
    MarkNow(std::to_string(number));
}

// Five kinds of wait on two hosts all come due in frame 1. Neither the kind of wait nor the host
// may change the order in which they were started.
TEST_F(Routines, RoutinesDueInPhase6ResumeInStartOrderWhateverTheyWaitOn) {
    Ref<Host> first = NewHost();
    Ref<Host> second = NewHost();
    auto operation = std::make_shared<FakeOperation>(false);
    // One frame long and started before frame 1, so it is due in that same frame.
    first->StartCoroutine(Numbered(1, [] { return Yield(WaitForSeconds{1.0f / 64.0f}); }));
    second->StartCoroutine(Numbered(2, [] { return Yield(WaitForSecondsRealtime{1.0f / 64.0f}); }));
    first->StartCoroutine(
        Numbered(3, [operation] { return Yield(std::shared_ptr<AsyncOperationBase>(operation)); }));
    second->StartCoroutine(Numbered(4, [] { return Yield(WaitUntil{[] { return true; }}); }));
    first->StartCoroutine(Numbered(5, [] { return Yield(nullptr); }));
    // Finished before the frame runs, so this routine is due together with the others.
    operation->done = true;
    Frames(1);
    EXPECT_EQ(Labels(), (Strings{"1", "2", "3", "4", "5"}));
}

TEST_F(Routines, AnOperationResumesItsRoutineInPhase6OfTheFrameItIsDone) {
    Ref<Host> host = NewHost();
    auto operation = std::make_shared<FakeOperation>(false);
    host->StartCoroutine(
        YieldOnce([operation] { return Yield(std::shared_ptr<AsyncOperationBase>(operation)); }));
    Frames(3);
    EXPECT_TRUE(Marks().empty());
    operation->done = true;
    Frames(1);
    // Three frames pass without a mark. The operation is finished between frames, and the Routines
    // phase of frame 4 picks it up.
    EXPECT_EQ(Marks(), (std::vector<Mark>{{4, Phase::Routines, "resumed"}}));
}

TEST_F(Routines, PredicatesAreTestedInPhase6FromTheNextFrame) {
    struct Case {
        const char* name;
        std::function<Yield()> make;
    };
    // Leaves a mark at each evaluation, so the trace also shows how often and when the predicate
    // is asked. It turns true in frame 3.
    const auto test = [] {
        MarkNow("test");
        return Time::frameCount() >= 3;
    };
    const std::vector<Case> cases = {
        {"WaitUntil", [test] { return Yield(WaitUntil{test}); }},
        {"WaitWhile", [test] { return Yield(WaitWhile{[test] { return !test(); }}); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        engine.reset();
        engine.emplace();
        Marks().clear();
        Ref<Host> host = NewHost();
        host->onUpdate = [&row](Host& h) { h.StartCoroutine(YieldOnce(row.make)); };
        Frames(5);
        // No test happens in frame 1, where the routine starts. Frame 2 asks once and gets false;
        // frame 3 asks once, gets true and resumes the routine in the same phase.
        EXPECT_EQ(Marks(), (std::vector<Mark>{{2, Phase::Routines, "test"},
                                              {3, Phase::Routines, "test"},
                                              {3, Phase::Routines, "resumed"}}));
    }
}

TEST_F(Routines, StartingByNameGoesThroughTheMessageTable) {
    struct Case {
        const char* name;
        std::function<Coroutine(Host&)> start;
        std::string firstMark;  // empty: refused with `error`
        std::string error;
    };
    // Text is accepted for Tick's string parameter, but an int or no argument at all is refused.
    // Poke is a known message, yet it gets the same error as an unknown name because it returns no
    // Routine.
    const std::vector<Case> cases = {
        {"no parameter", [](Host& h) { return h.StartCoroutine("Ticker"); }, "tick", ""},
        {"a string", [](Host& h) { return h.StartCoroutine("Tick", std::string("x")); }, "x started", ""},
        {"text", [](Host& h) { return h.StartCoroutine("Tick", "y"); }, "y started", ""},
        {"an unsuitable argument", [](Host& h) { return h.StartCoroutine("Tick", 5); }, "", "cannot take"},
        {"a missing argument", [](Host& h) { return h.StartCoroutine("Tick"); }, "", "cannot take"},
        {"an unknown name", [](Host& h) { return h.StartCoroutine("Missing"); }, "",
         "no routine named 'Missing'"},
        {"a method that is no routine", [](Host& h) { return h.StartCoroutine("Poke"); }, "",
         "no routine named 'Poke'"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Marks().clear();
        // Errors from earlier rows stay in the log, so both counts are taken before the start and
        // compared as differences.
        const int errors = log.Count(LogType::Error);
        const int matching = row.error.empty() ? 0 : log.Count(LogType::Error, row.error);
        Ref<Host> host = NewHost();
        const Coroutine handle = row.start(*host);
        Frames(1);
        if (row.firstMark.empty()) {
            EXPECT_FALSE(handle.IsSet());
            EXPECT_TRUE(Marks().empty());
            // One new error in total and one that matches the text, so the refusal is reported
            // once and with the right reason.
            EXPECT_EQ(log.Count(LogType::Error), errors + 1);
            EXPECT_EQ(log.Count(LogType::Error, row.error), matching + 1);
        } else {
            EXPECT_TRUE(handle.IsRunning());
            ASSERT_FALSE(Marks().empty());
            // Tick makes its first mark on starting and Ticker in the first frame, which is why
            // the row runs a frame before looking.
            EXPECT_EQ(Marks().front().label, row.firstMark);
            EXPECT_EQ(log.Count(LogType::Error), errors);
        }
        Object::Destroy(host->gameObject());
        Frames(1);
    }
    log.Expect(LogType::Error, "cannot take", 2);
    log.Expect(LogType::Error, "no routine named", 2);
}

// Many stopped timers leave stale heap entries behind; the live ones must still resume on time.
TEST_F(Routines, TimersKeepTheirOrderWhenManyWaitingRoutinesAreStopped) {
    Ref<Host> stopped = NewHost();
    Ref<Host> kept = NewHost();
    for (int i = 0; i < 300; ++i) {
        // Since 7 and 13 share no factor, the waits run through all lengths from 1 to 13 frames in
        // scattered order: 1, 8, 2, 9 and so on. Timers are therefore not added in the order in
        // which they end.
        const int frames = 1 + (i * 7) % 13;
        // Every third routine goes to the kept host: 100 stay and 200 are stopped.
        Host& host = i % 3 == 0 ? *kept : *stopped;
        host.StartCoroutine(Numbered(frames, [frames] { return Yield(WaitForSeconds{frames / 64.0f}); }));
    }
    stopped->StopAllCoroutines();
    // One frame more than the longest wait.
    Frames(14);
    ASSERT_EQ(Marks().size(), 100U);
    // The label is the wait's length in frames. With a start before frame 1, a wait of n frames
    // must resume in frame n.
    for (const Mark& mark : Marks()) EXPECT_EQ(std::to_string(mark.frame), mark.label);
    EXPECT_EQ(scheduler().routineCount(), 0);
}

Routine DisposalMarked() {
    // Its mark needs a current engine, so disposal has to happen while there still is one.
    const MarkOnDisposal disposal{"disposed"};
    for (;;) co_yield WaitForSeconds{1.0f};
}

TEST_F(Routines, ShutdownDisposesOfEveryRoutineWhileTheEngineStillExists) {
    Ref<Host> host = NewHost();
    host->StartCoroutine(DisposalMarked());
    // Adds a nested pair, where the inner routine still has ticks to come when the scheduler is
    // shut down.
    host->StartCoroutine(OuterOfTicks());
    host->Invoke("Poke", 1.0f);
    Frames(1);
    // Called directly, with the engine alive, so the disposal mark can be made and checked before
    // anything else is torn down.
    scheduler().Shutdown();
    EXPECT_EQ(Labels(), (Strings{"inner tick", "disposed"}));
    EXPECT_EQ(scheduler().routineCount(), 0);
    // A delayed Invoke is dropped along with the routines; Poke was due after 1 s, and only one
    // frame has passed.
    EXPECT_EQ(scheduler().pendingInvokeCount(), 0);
    // Further frames must neither resume anything nor dispose of it a second time.
    Frames(5);
    EXPECT_EQ(Labels(), (Strings{"inner tick", "disposed"}));
}

TEST_F(Routines, EngineTeardownDisposesOfRoutinesStillRunning) {
    Ref<Host> host = NewHost();
    // This routine refers to its host through this, so its frame and the component depend on each
    // other during teardown.
    host->StartCoroutine(host->Watch());
    host->StartCoroutine(Forever());
    host->Invoke("Poke", 1.0f);
    Frames(1);
    engine.reset();  // the sanitizer build reports a leak or a use after free here
    // Leaves the fixture with a working engine, as the test found it.
    engine.emplace();
}

}  // namespace
}  // namespace eng::test
