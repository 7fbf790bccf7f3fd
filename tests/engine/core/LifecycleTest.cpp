/*
 * Tests when components receive their life-cycle messages and when destroyed objects read as null.
 * The components here append a line to the shared Trace(), and a test acts, takes the trace and
 * compares it with the exact expected sequence. Activation, enabling and immediate destruction act
 * within the call, while Start, the updates and deferred destruction need engine->Step() or the
 * end-of-frame phase. TakeTrace empties the trace, so each comparison covers only what happened
 * since the previous one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/MonoBehaviour.h"
#include "tests/engine/core/CoreFixture.h"

namespace eng::test {
namespace {

using Strings = std::vector<std::string>;

// Records every life-cycle message with its label.
class Recorder : public MonoBehaviour {
    ENG_COMPONENT(Recorder, MonoBehaviour)
public:
    std::string label = "r";
    ENG_FIELDS(label)
    void Awake() override { Trace().push_back(label + ".Awake"); }
    void OnEnable() override { Trace().push_back(label + ".OnEnable"); }
    void Start() override { Trace().push_back(label + ".Start"); }
    void Update() override { Trace().push_back(label + ".Update"); }
    void LateUpdate() override { Trace().push_back(label + ".LateUpdate"); }
    void OnDisable() override { Trace().push_back(label + ".OnDisable"); }
    void OnDestroy() override { Trace().push_back(label + ".OnDestroy"); }
};

// If the object was active, it wakes in the last SetActive, so its Awake and OnEnable are already
// in the trace when this returns. An object that was inactive stays asleep. Other components on an
// active object also see it go off and on again.
Ref<Recorder> AddRecorder(const Ref<GameObject>& object, const std::string& label) {
    // Set the label before the component wakes: add it to an inactive object, then restore.
    const bool wasActive = object->activeSelf();
    object->SetActive(false);
    auto recorder = object->AddComponent<Recorder>();
    recorder->label = label;
    object->SetActive(wasActive);
    return recorder;
}

class Lifecycle : public CoreTest {
protected:
    // Trace() is shared by the tests, so lines left by an earlier one have to go first.
    Lifecycle() { Trace().clear(); }
    Strings TakeTrace() {
        Strings t = Trace();
        Trace().clear();
        return t;
    }
};

TEST_F(Lifecycle, AddComponentOnAnActiveObjectWakesBeforeReturning) {
    auto object = GameObject::Create("A");
    // The component wakes inside this call, before a label could be set, so its lines carry the
    // default "r".
    object->AddComponent<Recorder>();
    EXPECT_EQ(TakeTrace(), (Strings{"r.Awake", "r.OnEnable"}));
    engine->Step();
    EXPECT_EQ(TakeTrace(), (Strings{"r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(Lifecycle, AnInactiveObjectWakesItsComponentsWhenActivated) {
    auto object = GameObject::Create("A");
    object->SetActive(false);
    object->AddComponent<Recorder>();
    // A whole frame passes to show that an inactive object gets neither Awake nor Start nor
    // updates.
    engine->Step();
    EXPECT_TRUE(TakeTrace().empty());
    object->SetActive(true);
    EXPECT_EQ(TakeTrace(), (Strings{"r.Awake", "r.OnEnable"}));
}

TEST_F(Lifecycle, ADisabledComponentAwakesAndStartsOnlyOnceEnabled) {
    auto object = GameObject::Create("A");
    object->SetActive(false);
    auto recorder = object->AddComponent<Recorder>();
    // Disabled while the object is still inactive, so that activation finds a component that is
    // off: it gets Awake but no OnEnable, and Start waits until it is enabled.
    recorder->SetEnabled(false);
    object->SetActive(true);
    EXPECT_EQ(TakeTrace(), (Strings{"r.Awake"}));
    engine->Step();
    EXPECT_TRUE(TakeTrace().empty());
    recorder->SetEnabled(true);
    EXPECT_EQ(TakeTrace(), (Strings{"r.OnEnable"}));
    engine->Step();
    EXPECT_EQ(TakeTrace(), (Strings{"r.Start", "r.Update", "r.LateUpdate"}));
    // Neither Awake nor Start runs twice.
    recorder->SetEnabled(false);
    recorder->SetEnabled(true);
    engine->Step();
    EXPECT_EQ(TakeTrace(), (Strings{"r.OnDisable", "r.OnEnable", "r.Update", "r.LateUpdate"}));
}

TEST_F(Lifecycle, DeactivationReachesOnlyWhatWasActive) {
    auto parent = GameObject::Create("P");
    auto activeChild = GameObject::Create("C1");
    auto inactiveChild = GameObject::Create("C2");
    activeChild->transform()->SetParent(parent->transform());
    inactiveChild->transform()->SetParent(parent->transform());
    inactiveChild->SetActive(false);
    AddRecorder(parent, "p");
    AddRecorder(activeChild, "c1");
    AddRecorder(inactiveChild, "c2");
    // Drops the messages from waking p and c1; c2 sits on an inactive object and has sent none.
    TakeTrace();

    parent->SetActive(false);
    // The parent comes before its child. c2 was inactive already and must hear nothing.
    EXPECT_EQ(TakeTrace(), (Strings{"p.OnDisable", "c1.OnDisable"}));
    EXPECT_FALSE(activeChild->activeInHierarchy());
    // Deactivating the parent changes only the child's state in the hierarchy; its own flag stays
    // set, which is why it comes back with the parent.
    EXPECT_TRUE(activeChild->activeSelf());

    parent->SetActive(true);
    EXPECT_EQ(TakeTrace(), (Strings{"p.OnEnable", "c1.OnEnable"}));
    EXPECT_FALSE(inactiveChild->activeInHierarchy());
    parent->SetActive(true);  // the current value changes nothing
    EXPECT_TRUE(TakeTrace().empty());
}

// Switches its target on from its own OnEnable.
class Enabler : public MonoBehaviour {
    ENG_COMPONENT(Enabler, MonoBehaviour)
public:
    Ref<Recorder> target;
    void OnEnable() override {
        Trace().push_back("enabler.OnEnable");
        // The first OnEnable comes during AddComponent, before the test can set a target.
        if (target != nullptr) target->SetEnabled(true);
    }
};

TEST_F(Lifecycle, ASwitchedOffBehaviourSitsOutActivationsUntilASiblingEnablesIt) {
    auto object = GameObject::Create("A");
    auto recorder = object->AddComponent<Recorder>();
    recorder->SetEnabled(false);
    auto enabler = object->AddComponent<Enabler>();
    EXPECT_EQ(TakeTrace(), (Strings{"r.Awake", "r.OnEnable", "r.OnDisable", "enabler.OnEnable"}));

    object->SetActive(false);
    object->SetActive(true);
    // The recorder was switched off by its own flag, so a round of deactivation and activation
    // does not bring it back.
    EXPECT_EQ(TakeTrace(), (Strings{"enabler.OnEnable"}));

    object->SetActive(false);
    // Set while the object is inactive, so the next activation enables the recorder from inside
    // the enabler's OnEnable. The recorder must then get exactly one OnEnable, not a second one
    // from the activation itself.
    enabler->target = recorder;
    object->SetActive(true);
    EXPECT_EQ(TakeTrace(), (Strings{"enabler.OnEnable", "r.OnEnable"}));
    engine->Step();
    // Start appears only here because no frame had run while the recorder was enabled.
    EXPECT_EQ(TakeTrace(), (Strings{"r.Start", "r.Update", "r.LateUpdate"}));
    object->SetActive(false);
    EXPECT_EQ(TakeTrace(), (Strings{"r.OnDisable"}));
}

TEST_F(Lifecycle, DestroyRunsOnDisableThenOnDestroyAtTheEndOfTheFrame) {
    auto woken = GameObject::Create("W");
    AddRecorder(woken, "w");
    auto sleeping = GameObject::Create("S");
    sleeping->SetActive(false);
    // The object is asleep, so the label can be set directly; Awake never runs on it, and so
    // OnDestroy must not either.
    sleeping->AddComponent<Recorder>()->label = "s";
    engine->Step();
    TakeTrace();

    Object::Destroy(woken);
    Object::Destroy(sleeping);
    EXPECT_TRUE(TakeTrace().empty());
    // Destroy only marks the object: no message is sent and the reference is still not null until
    // the frame ends.
    EXPECT_TRUE(woken != nullptr);
    engine->Step();
    // The pending component gets no more updates; OnDestroy only where Awake ran.
    EXPECT_EQ(TakeTrace(), (Strings{"w.OnDisable", "w.OnDestroy"}));
    EXPECT_TRUE(woken == nullptr);
    EXPECT_TRUE(sleeping == nullptr);
}

// Destroys its own object (or a victim) during Update.
class Destroyer : public MonoBehaviour {
    ENG_COMPONENT(Destroyer, MonoBehaviour)
public:
    Ref<Object> victim;
    int plain = 42;
    bool seenAliveAfterDestroy = false;
    void Update() override {
        // IsSet asks whether a reference was ever assigned, unlike the comparison with null, which
        // also holds for a destroyed object.
        if (!victim.IsSet()) return;
        Object::Destroy(victim);
        Object::Destroy(victim);  // twice is harmless
        // Kept in a field so that the test can read it through a pin after the component is gone.
        seenAliveAfterDestroy = victim != nullptr && victim.Get() != nullptr;
        victim = {};
    }
};

TEST_F(Lifecycle, ADestroyedComponentReadsNullOnlyAfterTheFrameAndPinsKeepItsMemory) {
    auto object = GameObject::Create("A");
    auto destroyer = object->AddComponent<Destroyer>();
    // The component is its own victim, so it asks for its destruction in the middle of its own
    // Update.
    destroyer->victim = destroyer;
    Pinned<Destroyer> pin(destroyer);
    engine->Step();

    EXPECT_TRUE(destroyer == nullptr);
    EXPECT_FALSE(destroyer);
    // The reference still names something, although that is destroyed. That is how the two errors
    // differ: MissingReferenceError for a destroyed target, NullReferenceError for a reference
    // never set.
    EXPECT_TRUE(destroyer.IsSet());
    EXPECT_THROW(destroyer->plain, MissingReferenceError);
    EXPECT_THROW(Ref<Destroyer>()->plain, NullReferenceError);

    EXPECT_TRUE(pin == nullptr);
    // Plain fields stay readable through the pin because the memory is kept, while members that
    // need the live object, such as transform() or name(), throw.
    EXPECT_EQ(pin->plain, 42);
    EXPECT_TRUE(pin->seenAliveAfterDestroy);
    EXPECT_THROW(pin->transform(), MissingReferenceError);
    EXPECT_THROW(pin->gameObject(), MissingReferenceError);
    EXPECT_THROW(pin->SetEnabled(false), MissingReferenceError);
    EXPECT_THROW((void)pin->name(), MissingReferenceError);
    EXPECT_EQ(object->GetComponent<Destroyer>(), nullptr);
}

TEST_F(Lifecycle, APendingComponentIsStillFoundUntilTheEndOfTheFrame) {
    auto object = GameObject::Create("A");
    auto recorder = object->AddComponent<Recorder>();
    Object::Destroy(recorder);
    EXPECT_EQ(object->GetComponent<Recorder>(), recorder);
    EXPECT_TRUE(recorder != nullptr);
    // Runs only the end of the frame, so the pending component is removed without any update in
    // between.
    engine->RunEndOfFramePhase();
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(recorder, nullptr);
}

// Counts its instances, to see when the memory goes.
class Counted : public MonoBehaviour {
    ENG_COMPONENT(Counted, MonoBehaviour)
public:
    static int& Alive() {
        static int alive = 0;
        return alive;
    }
    Counted() { ++Alive(); }
    ~Counted() override { --Alive(); }
};

TEST_F(Lifecycle, MemoryOfAPinnedObjectGoesWithTheLastPin) {
    // The counter is static and keeps its value between tests in one process.
    Counted::Alive() = 0;
    auto object = GameObject::Create("A");
    auto counted = object->AddComponent<Counted>();
    // The optional lets this pin be dropped at a chosen point while its copy lives on.
    std::optional<Pinned<Counted>> pin(counted);
    Pinned<Counted> second = *pin;
    Object::Destroy(object);
    engine->Step();
    EXPECT_EQ(Counted::Alive(), 1);
    pin.reset();
    EXPECT_EQ(Counted::Alive(), 1);
    second = nullptr;
    // The count is read only after another frame, so the test does not demand that the memory goes
    // the moment the last pin does.
    engine->Step();
    EXPECT_EQ(Counted::Alive(), 0);
}

TEST_F(Lifecycle, APinOutlivingTheEngineReadsUnset) {
    auto object = GameObject::Create("A");
    Pinned<GameObject> pin(object);
    // Ends the engine while the pin is still held. The pin then reads as never set, so using it
    // gives NullReferenceError and not MissingReferenceError.
    engine.reset();
    EXPECT_FALSE(pin.IsSet());
    EXPECT_TRUE(pin == nullptr);
    EXPECT_THROW(pin->name(), NullReferenceError);
    // Leaves the fixture with an engine again, as it was when the test began.
    engine.emplace();
}

// Destroys its own object inside Awake.
class SelfDestroyer : public MonoBehaviour {
    ENG_COMPONENT(SelfDestroyer, MonoBehaviour)
public:
    void Awake() override {
        // Destroys the object while its own Awake is running. The rest of the function still runs,
        // so the memory has to last until it returns, although new references already read null.
        Object::DestroyImmediate(gameObject());
        Trace().push_back(RefTo(*this) == nullptr ? "null at once" : "still alive");
        Trace().push_back("rest of Awake");
    }
    void OnEnable() override { Trace().push_back("OnEnable"); }
    void Start() override { Trace().push_back("Start"); }
};

TEST_F(Lifecycle, DestroyImmediateInsideAwakeFinishesThatAwakeOnly) {
    auto parent = GameObject::Create("P");
    auto child = GameObject::Create("C");
    // Holds Awake back until the child has its parent, so that the parent's child count can show
    // the removal.
    child->SetActive(false);
    child->transform()->SetParent(parent->transform());
    child->AddComponent<SelfDestroyer>();
    ASSERT_EQ(parent->transform()->childCount(), 1);
    child->SetActive(true);
    EXPECT_EQ(parent->transform()->childCount(), 0);
    EXPECT_TRUE(child == nullptr);
    engine->Step();
    // No OnEnable and no Start: the activation must notice that the object went away during Awake.
    EXPECT_EQ(TakeTrace(), (Strings{"null at once", "rest of Awake"}));
}

// Destroys its children at once from its OnDestroy, as owners of generated children do.
class ChildSweeper : public MonoBehaviour {
    ENG_COMPONENT(ChildSweeper, MonoBehaviour)
public:
    void OnDestroy() override {
        Trace().push_back("sweep");
        // Takes the first child each time, since a successful destruction shortens the list.
        while (transform()->childCount() > 0) {
            const int before = transform()->childCount();
            Object::DestroyImmediate(transform()->GetChild(0)->gameObject());
            // A child already going with this destruction stays; stop rather than spin.
            if (transform()->childCount() == before) break;
        }
    }
};

// Destroying a tree, or unloading its scene, while a component in it destroys its own children at
// once: every component gets one OnDestroy and nothing is freed twice.
TEST_F(Lifecycle, ImmediateDestroysFromOnDestroyJoinTheRunningDestruction) {
    for (const bool unload : {false, true}) {
        SCOPED_TRACE(unload ? "scene unload" : "destroy");
        Trace().clear();
        const int scene = unload ? engine->CreateScene("Swept", -1) : 0;
        // Made active before the objects are created, so that they belong to the scene unloaded
        // below.
        if (unload) engine->SetActiveScene(scene);
        auto parent = GameObject::Create("P");
        parent->AddComponent<ChildSweeper>();
        for (const char* label : {"a", "b"}) {
            auto child = GameObject::Create(label);
            child->transform()->SetParent(parent->transform());
            AddRecorder(child, label);
        }
        engine->Step();
        TakeTrace();
        if (unload) {
            engine->UnloadScene(scene);
        } else {
            Object::Destroy(parent);
            engine->Step();
        }
        Strings trace = TakeTrace();
        // Removes the Update and LateUpdate lines, so that both ways of destroying compare with
        // one expected sequence.
        std::erase_if(trace,
                      [](const std::string& line) { return line.find("Update") != std::string::npos; });
        // Both children are disabled before the parent's sweep begins. The sweep's own destroy
        // calls add nothing, so a and b each get a single OnDestroy, after the sweep.
        EXPECT_EQ(trace, (Strings{"a.OnDisable", "b.OnDisable", "sweep", "a.OnDestroy", "b.OnDestroy"}));
        EXPECT_TRUE(parent == nullptr);
    }
}

// Four types with declared orders, and one component that creates another during Update.
#define ENG_ORDERED(Name, Order)                                           \
    class Name : public MonoBehaviour {                                    \
        ENG_COMPONENT(Name, MonoBehaviour, ExecOrder(Order))               \
    public:                                                                \
        void Awake() override { Trace().push_back(#Name ".Awake"); }       \
        void OnEnable() override { Trace().push_back(#Name ".OnEnable"); } \
        void Start() override { Trace().push_back(#Name ".Start"); }       \
        void Update() override { Trace().push_back(#Name ".Update"); }     \
    };
// The macro turns the type's name into its trace label, so this one records "First.Awake" and so
// on.
ENG_ORDERED(First, -100)
ENG_ORDERED(Second, -80)
ENG_ORDERED(Third, -30)
ENG_ORDERED(Fourth, 0)
#undef ENG_ORDERED

TEST_F(Lifecycle, ExecutionOrderRulesEveryCallbackOfABatch) {
    auto object = GameObject::Create("A");
    object->SetActive(false);
    // Added in the reverse of their declared orders, so creation order cannot produce the expected
    // sequence by chance.
    object->AddComponent<Fourth>();
    object->AddComponent<Third>();
    object->AddComponent<Second>();
    object->AddComponent<First>();
    object->SetActive(true);
    engine->Step();
    // Awake and OnEnable run as a pair for each component, whereas Start goes through the whole
    // batch before the first Update.
    EXPECT_EQ(TakeTrace(), (Strings{"First.Awake", "First.OnEnable", "Second.Awake", "Second.OnEnable",
                                    "Third.Awake", "Third.OnEnable", "Fourth.Awake", "Fourth.OnEnable",
                                    "First.Start", "Second.Start", "Third.Start", "Fourth.Start",
                                    "First.Update", "Second.Update", "Third.Update", "Fourth.Update"}));
    EXPECT_EQ(Third::StaticType().execOrder(), -30);
}

TEST_F(Lifecycle, EqualOrdersRunInCreationOrder) {
    auto a = GameObject::Create("A");
    auto b = GameObject::Create("B");
    // b's component is added first although its object was created second, so the creation of the
    // component decides, not that of the object.
    AddRecorder(b, "b");
    AddRecorder(a, "a");
    TakeTrace();
    engine->Step();
    EXPECT_EQ(TakeTrace(),
              (Strings{"b.Start", "a.Start", "b.Update", "a.Update", "b.LateUpdate", "a.LateUpdate"}));
}

// Adds one Recorder from its first Update. The label is set after AddComponent returns, so the
// wake messages say "r" and the later ones "late".
class Spawner : public MonoBehaviour {
    ENG_COMPONENT(Spawner, MonoBehaviour)
public:
    bool spawned = false;
    void Update() override {
        if (spawned) return;
        spawned = true;
        gameObject()->AddComponent<Recorder>()->label = "late";
    }
};

TEST_F(Lifecycle, AComponentCreatedDuringUpdateStartsInTheNextFrame) {
    auto object = GameObject::Create("A");
    object->AddComponent<Spawner>();
    engine->Step();
    // Woken inside the call (before its label was set), not updated in the frame that made it.
    EXPECT_EQ(TakeTrace(), (Strings{"r.Awake", "r.OnEnable"}));
    engine->Step();
    EXPECT_EQ(TakeTrace(), (Strings{"late.Start", "late.Update", "late.LateUpdate"}));
}

// Throws on each Update: by default a script error, which ends only that call, and with fatal set
// a plain std::logic_error, which must stop the step.
class Thrower : public MonoBehaviour {
    ENG_COMPONENT(Thrower, MonoBehaviour)
public:
    bool fatal = false;
    void Update() override {
        if (fatal) throw std::logic_error("a bug");
        throw InvalidOperationError("bad state");
    }
};

TEST_F(Lifecycle, AScriptErrorEndsOneCallAndIsLoggedWithItsComponent) {
    auto object = GameObject::Create("A");
    auto thrower = object->AddComponent<Thrower>();
    // Created after the thrower and so updated after it; its full set of messages shows that the
    // frame went on past the error.
    AddRecorder(GameObject::Create("B"), "b");
    TakeTrace();
    log.Expect(LogType::Exception, "bad state");
    engine->Step();
    EXPECT_EQ(TakeTrace(), (Strings{"b.Start", "b.Update", "b.LateUpdate"}));
    ASSERT_EQ(log.Count(LogType::Exception), 1);
    for (const LogEntry& entry : log.entries()) {
        if (entry.type == LogType::Exception) {
            // The log entry has to name the component that threw, not merely hold the message.
            EXPECT_EQ(entry.context, thrower->GetInstanceID());
        }
    }
}

TEST_F(Lifecycle, AnyOtherExceptionIsFatalAndLeavesTheStep) {
    auto thrower = GameObject::Create("A")->AddComponent<Thrower>();
    thrower->fatal = true;
    log.Expect(LogType::Exception, "fatal");
    // The error is both logged as fatal and passed on to the caller of Step, in contrast to the
    // script error above.
    EXPECT_THROW(engine->Step(), std::logic_error);
}

}  // namespace
}  // namespace eng::test
