/*
 * Exercises Event, which calls two kinds of listener: persistent ones, stored as a target object
 * plus a method or message name, and run-time ones, added as callables and removed by token.
 * Listener components and small lambdas write each call into the shared trace; TakeTrace reads and
 * empties it, so a comparison covers the calls made since the previous one. The tests cover call
 * order, changes made during a call, lookup by name, errors, introspection and the copying of
 * event fields between components.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/runtime/NumberText.h"
#include "tests/engine/core/CoreFixture.h"

namespace eng::test {
namespace {

using Strings = std::vector<std::string>;

// Records "<object>.<method>(<arguments>)"; Take runs `action` afterwards.
class Listener : public MonoBehaviour {
    ENG_COMPONENT(Listener, MonoBehaviour)
public:
    // Take is not in the message table, so it can be reached through a member pointer but not by
    // name; the last row of the lookup test relies on that.
    ENG_MESSAGES(Ping, Value)
    void Take(int count, float amount) {
        Trace().push_back(name() + ".Take(" + std::to_string(count) + "," + FormatFloat(amount) + ")");
        if (action) action();
    }
    void Ping() { Trace().push_back(name() + ".Ping"); }
    void Value(float amount) { Trace().push_back(name() + ".Value(" + FormatFloat(amount) + ")"); }

    std::function<void()> action;
};

class EventHolder : public MonoBehaviour {
    ENG_COMPONENT(EventHolder, MonoBehaviour)
public:
    // Being in the field list is what makes the event part of the type's copyFields, which the
    // copy test calls directly.
    Event<int> onHit;
    ENG_FIELDS(onHit)
};

// Maps one original to its copy, as Instantiate's copier does for objects inside the copied tree.
class OneCopier : public FieldCopier {
public:
    // Both pointers are borrowed and must stay valid while the copier is in use. An object other
    // than the original is handed back as it came, so references leaving the copied tree keep
    // their target.
    OneCopier(Object* original, Object* copy) : _original(original), _copy(copy) {}
    Object* Remap(Object* original) override { return original == _original ? _copy : original; }

private:
    Object* _original;
    Object* _copy;
};

class EventTest : public CoreTest {
protected:
    EventTest() { Trace().clear(); }
    ~EventTest() override { Trace().clear(); }

    static Strings TakeTrace() {
        Strings trace = Trace();
        Trace().clear();
        return trace;
    }
    static Ref<Listener> MakeListener(const std::string& name) {
        return GameObject::Create(name)->AddComponent<Listener>();
    }
    // The text is captured by value because the returned callable outlives this call's parameter.
    static std::function<void()> Record(std::string text) {
        return [text] { Trace().push_back(text); };
    }
};

TEST_F(EventTest, CallsPersistentThenRunTimeListenersInOrderOverTheListsAsTheyWere) {
    auto a = MakeListener("A");
    auto b = MakeListener("B");
    auto c = MakeListener("C");
    Event<int, float> onHit;
    onHit.AddPersistentListener(a, &Listener::Take);
    onHit.AddPersistentListener(b, &Listener::Take);
    onHit.AddListener([](int count, float amount) {
        Trace().push_back("first(" + std::to_string(count) + "," + FormatFloat(amount) + ")");
    });
    onHit.AddPersistentListener(c, &Listener::Take);  // persistent listeners still come first
    const DelegateToken second = onHit.AddListener([](int, float) { Trace().push_back("second"); });
    // Runs in the middle of the first Invoke, while A is being called. The call works from the
    // lists as they stood at its start, so second still runs although removed, and late waits for
    // the next Invoke.
    a->action = [&] {
        onHit.AddListener([](int, float) { Trace().push_back("late"); });
        onHit.RemoveListener(second);
        a->action = nullptr;
    };

    onHit.Invoke(1, 2.5f);
    EXPECT_EQ(TakeTrace(),
              (Strings{"A.Take(1,2.5)", "B.Take(1,2.5)", "C.Take(1,2.5)", "first(1,2.5)", "second"}));

    Object::Destroy(b);
    engine->Step();
    onHit.Invoke(2, 0.5f);
    EXPECT_EQ(TakeTrace(), (Strings{"A.Take(2,0.5)", "C.Take(2,0.5)", "first(2,0.5)", "late"}));
    EXPECT_EQ(onHit.GetPersistentEventCount(), 3);  // kept as data, skipped while its target is gone

    // A target destroyed by an earlier listener of the same call is skipped too.
    a->action = [&] { Object::DestroyImmediate(c->gameObject()); };
    // C is alive when the call begins and gone by its turn, so the target has to be checked just
    // before each listener is called, not once at the start.
    onHit.Invoke(3, 1.0f);
    EXPECT_EQ(TakeTrace(), (Strings{"A.Take(3,1)", "first(3,1)", "late"}));
}

TEST_F(EventTest, ListenersNamedByMessageResolveThroughTheTargetsMessageTable) {
    struct Row {
        const char* name;
        std::function<void(const Ref<Listener>&)> run;  // adds the named listener, then "after", and invokes
        Strings trace;
        const char* error;  // a text the one error contains, or null for none
    };
    // Arguments are matched against the handler's own parameters: an int converts for a float, a
    // handler without parameters drops them all, and one parameter accepts exactly one argument. A
    // mismatch or unknown name logs one error and the call moves on to the next listener, which is
    // why after appears in each trace.
    const Row rows[] = {
        {"no argument",
         [](const Ref<Listener>& l) {
             Event<> e;
             e.AddPersistentListener(l, "Ping");
             e.AddListener(Record("after"));
             e.Invoke();
         },
         {"A.Ping", "after"},
         nullptr},
        {"int for a float parameter",
         [](const Ref<Listener>& l) {
             Event<int> e;
             e.AddPersistentListener(l, "Value");
             e.AddListener([](int) { Trace().push_back("after"); });
             e.Invoke(3);
         },
         {"A.Value(3)", "after"},
         nullptr},
        {"arguments for a parameterless handler",
         [](const Ref<Listener>& l) {
             Event<float, int> e;
             e.AddPersistentListener(l, "Ping");
             e.AddListener([](float, int) { Trace().push_back("after"); });
             e.Invoke(1.0f, 2);
         },
         {"A.Ping", "after"},
         nullptr},
        {"unsuitable argument",
         [](const Ref<Listener>& l) {
             Event<std::string> e;
             e.AddPersistentListener(l, "Value");
             e.AddListener([](std::string) { Trace().push_back("after"); });
             e.Invoke("x");
         },
         {"after"},
         "Value"},
        {"two arguments for one parameter",
         [](const Ref<Listener>& l) {
             Event<int, float> e;
             e.AddPersistentListener(l, "Value");
             e.AddListener([](int, float) { Trace().push_back("after"); });
             e.Invoke(1, 2.0f);
         },
         {"after"},
         "Value"},
        {"no argument for one parameter",
         [](const Ref<Listener>& l) {
             Event<> e;
             e.AddPersistentListener(l, "Value");
             e.AddListener(Record("after"));
             e.Invoke();
         },
         {"after"},
         "Value"},
        {"a method not in the table",
         [](const Ref<Listener>& l) {
             Event<int, float> e;
             e.AddPersistentListener(l, "Take");
             e.AddListener([](int, float) { Trace().push_back("after"); });
             e.Invoke(1, 2.0f);
         },
         {"after"},
         "Take"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto listener = MakeListener("A");
        row.run(listener);
        EXPECT_EQ(TakeTrace(), row.trace);
        EXPECT_EQ(log.Count(LogType::Error), row.error != nullptr ? 1 : 0);
        // EXPECT does not stop the test, so the check for entries keeps back() from being called
        // on an empty log when the error is absent.
        if (row.error != nullptr && !log.entries().empty()) {
            EXPECT_EQ(log.Count(LogType::Error, row.error), 1);
            EXPECT_EQ(log.entries().back().context, listener->GetInstanceID());
        }
        // Log and listener are dropped per row, so the counts above never include an earlier row's
        // error.
        log.Clear();
        Object::DestroyImmediate(listener->gameObject());
    }
}

TEST_F(EventTest, AnErrorThrownByAListenerReachesTheInvoker) {
    auto a = MakeListener("A");
    Event<> onFire;
    onFire.AddPersistentListener(a, "Ping");
    // Unlike a name that cannot be resolved, an exception from a listener is neither caught nor
    // logged: it ends the call, and after is not reached.
    onFire.AddListener([] { throw InvalidOperationError("listener failed"); });
    onFire.AddListener(Record("after"));

    EXPECT_THROW(onFire.Invoke(), InvalidOperationError);
    EXPECT_EQ(TakeTrace(), Strings{"A.Ping"});
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(EventTest, ReportsPersistentListenersAndRemovesOnlyRunTimeOnes) {
    auto a = MakeListener("A");
    auto b = MakeListener("B");
    Event<int> onHit;
    // A appears twice, and the entries are not merged: one Invoke calls it once per entry, in
    // order of registration.
    onHit.AddPersistentListener(a, &Listener::Value, "Value");
    onHit.AddPersistentListener(b, "Ping");
    onHit.AddPersistentListener(a, &Listener::Value);
    const DelegateToken token = onHit.AddListener([](int) { Trace().push_back("run-time"); });
    onHit.AddListener([](int) { Trace().push_back("other"); });

    ASSERT_EQ(onHit.GetPersistentEventCount(), 3);
    // Indices count persistent listeners alone, in the order added, so 0 to 2 are valid here
    // although five listeners exist.
    EXPECT_EQ(onHit.GetPersistentTarget(0), a);
    EXPECT_EQ(onHit.GetPersistentTarget(1), b);
    EXPECT_EQ(onHit.GetPersistentMethodName(0), "Value");
    EXPECT_EQ(onHit.GetPersistentMethodName(1), "Ping");
    EXPECT_EQ(onHit.GetPersistentMethodName(2), "");  // a member pointer carries no name
    EXPECT_THROW(onHit.GetPersistentTarget(3), IndexOutOfRangeError);
    EXPECT_THROW(onHit.GetPersistentMethodName(-1), IndexOutOfRangeError);

    EXPECT_TRUE(onHit.RemoveListener(token));
    EXPECT_FALSE(onHit.RemoveListener(token));
    onHit.Invoke(1);
    EXPECT_EQ(TakeTrace(), (Strings{"A.Value(1)", "B.Ping", "A.Value(1)", "other"}));

    onHit.RemoveAllListeners();
    onHit.Invoke(2);
    EXPECT_EQ(TakeTrace(), (Strings{"A.Value(2)", "B.Ping", "A.Value(2)"}));
    EXPECT_EQ(onHit.GetPersistentEventCount(), 3);
}

TEST_F(EventTest, HasListenersCountsBothKinds) {
    Event<int> runTimeOnly;
    EXPECT_FALSE(runTimeOnly.HasListeners());
    const DelegateToken token = runTimeOnly.AddListener([](int) {});
    EXPECT_TRUE(runTimeOnly.HasListeners());
    runTimeOnly.RemoveListener(token);
    EXPECT_FALSE(runTimeOnly.HasListeners());

    Event<int> persistentOnly;
    persistentOnly.AddPersistentListener(MakeListener("A"), "Ping");
    EXPECT_TRUE(persistentOnly.HasListeners());
    persistentOnly.RemoveAllListeners();
    EXPECT_TRUE(persistentOnly.HasListeners());
}

TEST_F(EventTest, AFieldCopyRemapsPersistentTargetsAndLeavesRunTimeListenersBehind) {
    auto a = MakeListener("A");
    auto aCopy = MakeListener("A copy");
    auto b = MakeListener("B");
    auto gone = MakeListener("Gone");
    auto original = GameObject::Create("Original")->AddComponent<EventHolder>();
    auto copy = GameObject::Create("Copy")->AddComponent<EventHolder>();
    original->onHit.AddPersistentListener(a, &Listener::Value, "Value");
    original->onHit.AddPersistentListener(b, "Ping");
    original->onHit.AddPersistentListener(gone, "Ping");
    original->onHit.AddListener([](int) { Trace().push_back("original's run-time"); });
    copy->onHit.AddListener([](int) { Trace().push_back("copy's own"); });
    // Gone dies before the copy, so one entry has a target that no longer exists; it must still be
    // carried over with its identity, which SameObject compares.
    Object::DestroyImmediate(gone->gameObject());

    // The field list's copy, as Instantiate runs it.
    OneCopier copier(a.Get(), aCopy.Get());
    // Destination comes first, then source. The persistent entries are taken over with remapped
    // targets, while the copy's own run-time listener stays.
    EventHolder::StaticType().copyFields()(*copy, *original, copier);

    ASSERT_EQ(copy->onHit.GetPersistentEventCount(), 3);
    EXPECT_EQ(copy->onHit.GetPersistentTarget(0), aCopy);
    EXPECT_EQ(copy->onHit.GetPersistentMethodName(0), "Value");
    EXPECT_EQ(copy->onHit.GetPersistentTarget(1), b);
    EXPECT_TRUE(copy->onHit.GetPersistentTarget(2).SameObject(gone));
    copy->onHit.Invoke(4);
    EXPECT_EQ(TakeTrace(), (Strings{"A copy.Value(4)", "B.Ping", "copy's own"}));

    // Copying must leave the source alone: the original still calls A, not the copy.
    original->onHit.Invoke(5);
    EXPECT_EQ(TakeTrace(), (Strings{"A.Value(5)", "B.Ping", "original's run-time"}));
}

}  // namespace
}  // namespace eng::test
