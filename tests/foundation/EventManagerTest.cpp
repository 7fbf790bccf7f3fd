/*
 * Raises records through the static event registry and checks who is called, in what order, and
 * what stays registered. Listeners append a line to one shared trace, which a test takes and
 * empties after a raise, so each comparison covers what happened since the last one. Hooks on the
 * listeners let a test subscribe, unsubscribe, destroy, raise again or throw in the middle of a
 * delivery. The later tests cover lifetimes: destroyed components, expired weak pointers, scene
 * loads and the static reset.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/core/StaticState.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/testing/TestWorld.h"
#include "foundation/EventManager.h"
#include "foundation/EventRecords.h"
#include "foundation/GameEventNames.h"

namespace foundation {
namespace {

using eng::GameObject;
using eng::Ref;
using Strings = std::vector<std::string>;

// Two unrelated record types with the same layout, so that a mix-up between their registry entries
// would show in the trace.
struct R {
    int value = 0;
};
struct S {
    int value = 0;
};

// Static, so it outlives a single test; users clear it before they start.
Strings& Trace() {
    static Strings trace;
    return trace;
}

// Swapping hands over the lines and leaves the shared trace empty in one step, so the next
// comparison starts from nothing.
Strings TakeTrace() {
    Strings trace;
    trace.swap(Trace());
    return trace;
}

// Records "<name>:<value>", spoils its own copy, then runs its hook.
class RListener : public eng::MonoBehaviour, public IEventListener<R> {
    ENG_COMPONENT(RListener, eng::MonoBehaviour)
public:
    void OnEvent(R record) override {
        Trace().push_back(name() + ":" + std::to_string(record.value));
        seen = record.value;
        // The record arrives by value. If listeners shared one record, the next one would trace 99
        // instead of the raised value.
        record.value = 99;
        // Runs last, after the trace line and `seen` are set, so a hook can decide by the value
        // just received even though its argument already holds 99.
        if (hook) hook(record);
    }
    std::function<void(R&)> hook;
    int seen = 0;
};

// Listens to two record types; subscribes itself while enabled.
class TwoTypeListener : public eng::MonoBehaviour, public IEventListener<R>, public IEventListener<S> {
    ENG_COMPONENT(TwoTypeListener, eng::MonoBehaviour)
public:
    void OnEvent(R record) override { Trace().push_back("R:" + std::to_string(record.value)); }
    void OnEvent(S record) override { Trace().push_back("S:" + std::to_string(record.value)); }

protected:
    void OnEnable() override {
        EventListenerExtensions::Subscribe<R>(*this);
        EventListenerExtensions::Subscribe<S>(*this);
    }
    void OnDisable() override {
        EventListenerExtensions::Unsubscribe<R>(*this);
        EventListenerExtensions::Unsubscribe<S>(*this);
    }
};

// A plain (non-engine) listener.
class PlainListener : public IEventListener<R> {
public:
    // Has no engine object behind it, so its lifetime is that of the C++ object: a caller
    // subscribing it by reference must unsubscribe it before it goes away.
    explicit PlainListener(std::string name) : _name(std::move(name)) {}
    void OnEvent(R record) override { Trace().push_back(_name + ":" + std::to_string(record.value)); }

private:
    std::string _name;
};

const std::type_index kR = typeid(R);
const std::type_index kS = typeid(S);

class EventManagerTest : public ::testing::Test {
protected:
    // Cleared on both sides, so lines left by a failed test do not reach the next one.
    EventManagerTest() { Trace().clear(); }
    ~EventManagerTest() override { Trace().clear(); }

    // The component belongs to its game object, so the returned reference is good until that
    // object is destroyed. With `subscribe` false the listener exists but hears nothing until a
    // test adds it.
    RListener& Make(const std::string& name, bool subscribe = true) {
        Ref<RListener> listener = GameObject::Create(name)->AddComponent<RListener>();
        if (subscribe) EventManager::AddListener<R>(*listener);
        return *listener;
    }

    eng::test::TestWorld world;
};

TEST_F(EventManagerTest, DeliveryUnderSubscriptionChangesCallsEveryListenerStillSubscribed) {
    RListener& a = Make("A");
    RListener& b = Make("B");
    RListener& c = Make("C");
    RListener& d = Make("D", /*subscribe=*/false);
    bool first = true;
    // D joins while the first raise is under way and is still reached by that same raise, at the
    // end of the list.
    a.hook = [&](R&) {
        if (first) EventManager::AddListener<R>(d);
        first = false;
    };
    // B leaves during its own call. Were the list closed up at once, C would slide into B's place
    // and be skipped.
    b.hook = [&](R&) { EventManager::RemoveListener<R>(b); };
    c.hook = [&](R&) {
        if (c.seen == 4) throw eng::InvalidOperationError("C fails");
    };

    EventManager::TriggerEvent(R{1});
    EXPECT_EQ(TakeTrace(), (Strings{"A:1", "B:1", "C:1", "D:1"}));  // C behind the leaving B still called
    EventManager::TriggerEvent(R{2});
    EXPECT_EQ(TakeTrace(), (Strings{"A:2", "C:2", "D:2"}));

    // A second subscription of the same listener is ignored: A is called once and keeps its place
    // at the front.
    EventManager::AddListener<R>(a);
    EventManager::TriggerEvent(R{3});
    EXPECT_EQ(TakeTrace(), (Strings{"A:3", "C:3", "D:3"}));

    // The exception from C reaches the raiser and cuts the delivery short, so D gets no 4. C stays
    // subscribed, and the next raise runs in full.
    EXPECT_THROW(EventManager::TriggerEvent(R{4}), eng::InvalidOperationError);
    EXPECT_EQ(TakeTrace(), (Strings{"A:4", "C:4"}));
    EXPECT_TRUE(EventManager::SubscriptionExists(kR, c));
    EventManager::TriggerEvent(R{5});
    EXPECT_EQ(TakeTrace(), (Strings{"A:5", "C:5", "D:5"}));
}

TEST_F(EventManagerTest, TypeEntryExistsOnlyWhileItHasListeners) {
    RListener& a = Make("A", false);
    RListener& b = Make("B", false);
    EventManager::TriggerEvent(R{1});  // nobody ever subscribed
    // Removing from a type without an entry must neither fail nor create one.
    EventManager::RemoveListener<R>(a);
    EXPECT_FALSE(EventManager::IsRegistered(kR));

    EventManager::AddListener<R>(a);
    EventManager::AddListener<R>(b);
    EventManager::RemoveListener<R>(a);
    EventManager::RemoveListener<R>(a);  // no longer subscribed: nothing
    EXPECT_TRUE(EventManager::IsRegistered(kR));
    EXPECT_FALSE(EventManager::SubscriptionExists(kR, a));
    // B was the last listener, so the entry goes with it; the subscription below has to build a
    // new one.
    EventManager::RemoveListener<R>(b);
    EXPECT_FALSE(EventManager::IsRegistered(kR));

    EventManager::AddListener<R>(b);
    EventManager::TriggerEvent(R{2});
    EXPECT_EQ(TakeTrace(), (Strings{"B:2"}));
    EXPECT_EQ(EventManager::ListenerCount(kR), 1u);
}

TEST_F(EventManagerTest, ResubscribingPutsTheListenerLast) {
    RListener& a = Make("A");
    Make("B");
    Make("C");
    // Leaving gives up the place in the order, which is why A comes back behind B and C.
    EventManager::RemoveListener<R>(a);
    EXPECT_FALSE(EventManager::SubscriptionExists(kR, a));
    EventManager::AddListener<R>(a);
    EXPECT_TRUE(EventManager::SubscriptionExists(kR, a));
    EventManager::TriggerEvent(R{1});
    EXPECT_EQ(TakeTrace(), (Strings{"B:1", "C:1", "A:1"}));
}

TEST_F(EventManagerTest, OneObjectOnTwoTypesGetsOneCallPerRaiseOfEach) {
    // Adding the component to an active object enables it, which makes it subscribe to both types
    // without further calls here.
    Ref<TwoTypeListener> both = GameObject::Create("Both")->AddComponent<TwoTypeListener>();
    EventManager::TriggerEvent(R{1});
    EventManager::TriggerEvent(S{2});
    EventManager::TriggerEvent(R{3});
    EXPECT_EQ(TakeTrace(), (Strings{"R:1", "S:2", "R:3"}));

    // Identity is the object, whichever of its listener interfaces names it.
    const IEventListener<R>& asR = *both;
    // The two interfaces are separate base subobjects, so comparing raw interface addresses would
    // not find the S subscription through an R reference.
    EXPECT_TRUE(EventManager::SubscriptionExists(kS, asR));

    // Disabling runs the component's own unsubscription for both types, and as it was the sole
    // listener both entries disappear.
    both->SetEnabled(false);
    EventManager::TriggerEvent(R{4});
    EventManager::TriggerEvent(S{5});
    EXPECT_TRUE(TakeTrace().empty());
    EXPECT_FALSE(EventManager::IsRegistered(kR));
    EXPECT_FALSE(EventManager::IsRegistered(kS));
}

TEST_F(EventManagerTest, NestedRaiseOfTheSameTypeDoesNotShiftTheOuterDelivery) {
    RListener& a = Make("A");
    RListener& b = Make("B");
    Make("C");
    // A leaves during the inner raise, while the outer one is still standing at B.
    a.hook = [&](R&) {
        if (a.seen == 2) EventManager::RemoveListener<R>(a);
    };
    b.hook = [&](R&) {
        // The condition ends the recursion: B raises 2 on receiving 1, and on receiving 2 does
        // nothing.
        if (b.seen == 1) EventManager::TriggerEvent(R{2});
    };

    EventManager::TriggerEvent(R{1});
    // The inner raise runs to its end before the outer one goes on, so C hears 2 before 1. A's
    // removal must not move the outer position, or C would miss the 1.
    EXPECT_EQ(TakeTrace(), (Strings{"A:1", "B:1", "A:2", "B:2", "C:2", "C:1"}));
    EventManager::TriggerEvent(R{3});
    EXPECT_EQ(TakeTrace(), (Strings{"B:3", "C:3"}));
}

TEST_F(EventManagerTest, ThrowingListenerLeavesTheRegistryConsistent) {
    RListener& a = Make("A");
    RListener& b = Make("B");
    RListener& c = Make("C");
    a.hook = [&](R&) { EventManager::RemoveListener<R>(b); };  // removed before its turn: not called
    c.hook = [](R&) { throw eng::ArgumentError("bad record"); };

    EXPECT_THROW(EventManager::TriggerEvent(R{1}), eng::ArgumentError);
    EXPECT_EQ(TakeTrace(), (Strings{"A:1", "C:1"}));
    // B's removal holds although the delivery ended in an exception; A and C remain.
    EXPECT_EQ(EventManager::ListenerCount(kR), 2u);

    // The delivery is over: removals take effect at once again and the last one drops the type.
    a.hook = nullptr;
    c.hook = nullptr;
    EventManager::RemoveListener<R>(a);
    EventManager::RemoveListener<R>(c);
    EXPECT_FALSE(EventManager::IsRegistered(kR));
}

TEST_F(EventManagerTest, DestroyedComponentIsCalledUntilItsDestructionTakesEffect) {
    struct Case {
        const char* name;
        std::function<void(eng::test::TestWorld&, RListener&)> destroy;
        Strings expected;
    };
    const std::vector<Case> cases = {
        {"pending",
         [](eng::test::TestWorld&, RListener& l) { eng::Object::Destroy(l.gameObject()); },
         {"Keep:1", "Gone:1"}},
        {"after the frame",
         [](eng::test::TestWorld& w, RListener& l) {
             eng::Object::Destroy(l.gameObject());
             w.Step();
         },
         {"Keep:1"}},
        {"immediately",
         [](eng::test::TestWorld&, RListener& l) { eng::Object::DestroyImmediate(l.gameObject()); },
         {"Keep:1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keep subscribes first, so its line comes first in the expected traces and shows that
        // delivery goes on whatever happened to Gone.
        RListener& keep = Make("Keep");
        RListener& gone = Make("Gone");
        c.destroy(world, gone);
        EventManager::TriggerEvent(R{1});
        EXPECT_EQ(TakeTrace(), c.expected);
        // Destroyed listeners are dropped from the registry as well as skipped, so the count
        // matches the number of calls.
        EXPECT_EQ(EventManager::ListenerCount(kR), c.expected.size());
        EventManager::RemoveListener<R>(keep);
        eng::Object::DestroyImmediate(keep.gameObject());
        // Lets the destruction still pending in the first case take effect, so its Gone is not
        // called in the next case.
        world.Step();
    }
}

TEST_F(EventManagerTest, ListenerDestroyedByAnEarlierOneIsNotCalledAndIsDropped) {
    RListener& a = Make("A");
    RListener& b = Make("B");
    Make("C");
    // B is destroyed while still waiting for its turn, so the delivery has to check a listener
    // just before calling it, not only when it starts.
    a.hook = [&](R&) { eng::Object::DestroyImmediate(b.gameObject()); };
    EventManager::TriggerEvent(R{1});
    EXPECT_EQ(TakeTrace(), (Strings{"A:1", "C:1"}));
    EXPECT_EQ(EventManager::ListenerCount(kR), 2u);
}

TEST_F(EventManagerTest, PlainListenersByWeakPointerOrByReference) {
    auto shared = std::make_shared<PlainListener>("W");
    PlainListener byReference("P");
    // The weak subscription does not keep the listener alive; `shared` is its owner here.
    EventManager::AddListener<R>(std::weak_ptr<IEventListener<R>>(shared));
    EventManager::AddListener<R>(*shared);  // the same object: ignored
    EventManager::AddListener<R>(byReference);
    EventManager::TriggerEvent(R{1});
    EXPECT_EQ(TakeTrace(), (Strings{"W:1", "P:1"}));

    // Drops the last owner. The next raise skips the expired entry and removes it, leaving P
    // alone.
    shared.reset();
    EventManager::TriggerEvent(R{2});
    EXPECT_EQ(TakeTrace(), (Strings{"P:2"}));
    EXPECT_EQ(EventManager::ListenerCount(kR), 1u);

    EventManager::RemoveListener<R>(byReference);
    EXPECT_FALSE(EventManager::IsRegistered(kR));

    // An expired pointer subscribes nothing; removing by reference also ends a weak subscription.
    EventManager::AddListener<R>(std::weak_ptr<IEventListener<R>>());
    EXPECT_FALSE(EventManager::IsRegistered(kR));
    auto again = std::make_shared<PlainListener>("X");
    EventManager::AddListener<R>(std::weak_ptr<IEventListener<R>>(again));
    EventManager::RemoveListener<R>(*again);
    EXPECT_FALSE(EventManager::IsRegistered(kR));
}

TEST_F(EventManagerTest, RegistrySurvivesSceneLoadsAndIsEmptiedByTheStaticReset) {
    ASSERT_TRUE(eng::SceneRegistry::Add("Next", [](eng::Scene) { GameObject::Create("Filler"); }));
    RListener& kept = Make("Kept");
    // Moves Kept out of the reach of the scene load, so the two listeners differ in nothing but
    // surviving it.
    eng::Object::DontDestroyOnLoad(kept.gameObject());
    RListener& dropped = Make("Dropped");
    (void)dropped;
    world.LoadScene("Next");

    EventManager::TriggerEvent(R{1});
    EXPECT_EQ(TakeTrace(), (Strings{"Kept:1"}));  // the unloaded scene's listener is gone, not called

    // Kept is still alive at this point, so the silence afterwards comes from the emptied registry
    // and not from a dead listener.
    eng::ResetStaticState();
    EXPECT_FALSE(EventManager::IsRegistered(kR));
    EventManager::TriggerEvent(R{2});
    EXPECT_TRUE(TakeTrace().empty());
}

TEST(GameEventNames, SharedNamesAreDistinctAndReachTheirListeners) {
    const std::vector<std::string> names = {GameEventNames::Save,           GameEventNames::Load,
                                            GameEventNames::InventoryOpens, GameEventNames::InventoryCloses,
                                            GameEventNames::MuteLoopingSfx, GameEventNames::UnmuteLoopingSfx};
    struct NameListener : IEventListener<SWGameEvent> {
        void OnEvent(SWGameEvent record) override { Trace().push_back(record.EventName); }
    } listener;
    // This test has no fixture to clear the trace for it.
    Trace().clear();
    EventManager::AddListener<SWGameEvent>(listener);
    for (const std::string& name : names) {
        EXPECT_FALSE(name.empty());
        EventManager::TriggerEvent(SWGameEvent(name));
    }
    // The listener is a local subscribed by reference, so it must leave the registry before it
    // goes out of scope.
    EventManager::RemoveListener<SWGameEvent>(listener);
    EXPECT_EQ(TakeTrace(), names);
    // A set drops duplicates, so equal sizes mean no two names are the same.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

}  // namespace
}  // namespace foundation
