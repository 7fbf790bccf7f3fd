/*
 * Checks what Instantiate copies, how it rewires handles, where it places the copy and when the
 * copy wakes. The fixture builds one prefab whose Holder has a field of each kind that copying
 * treats differently. Components derived from Recorder append their messages to a shared trace,
 * and tests compare that trace with the expected order. The trace runs on across calls, so it has
 * to be emptied before the step under test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/ScriptableObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "tests/engine/core/CoreFixture.h"

namespace eng::test {
namespace {

using Strings = std::vector<std::string>;

// Compares each component within 1e-4, since positions that went through a rotation by 90 degrees
// pick up small float errors.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Records its messages as "Type.Message object"; `received` counts them per instance.
class Recorder : public MonoBehaviour {
    ENG_COMPONENT(Recorder, MonoBehaviour)
public:
    int received = 0;
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override { Record("Update"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnTransformParentChanged() override { Record("ParentChanged"); }
    void OnTransformChildrenChanged() override { Record("ChildrenChanged"); }

protected:
    // Uses the run-time type, so a derived component reports itself as "Part.Awake C" without
    // overriding anything. The trace gives the order across objects, the counter shows whether
    // this one instance was ever called.
    void Record(const std::string& message) {
        ++received;
        Trace().push_back(GetType().name() + "." + message + " " + name());
    }
};

// Only the listed fields, speed and self, are carried into a clone. The unlisted counter starts
// again at 0 and so shows how often the clone itself was enabled.
class Tuning : public ScriptableObject {
    ENG_ASSET(Tuning, ScriptableObject)
public:
    float speed = 1.0f;
    Ref<Tuning> self;
    int enables = 0;  // not listed
    ENG_FIELDS(speed, self)
    void OnEnable() override {
        ++enables;
        Trace().push_back("Tuning.OnEnable " + name());
    }
};

// A plain value inside a component. Listing its fields lets a copy get its own vector rather than
// share one.
struct Stats {
    int health = 10;
    std::vector<int> levels;
    ENG_RECORD_FIELDS(health, levels)
};

// Target of the persistent listener: hits shows which instance, original or copy, received the
// event.
class Part : public Recorder {
    ENG_COMPONENT(Part, Recorder)
public:
    int hits = 0;
    void Hit(int amount) { hits += amount; }
};

// The order of -10 makes it wake, start and update before components of default order, even those
// higher up in the tree.
class Early : public Recorder {
    ENG_COMPONENT(Early, Recorder, ExecOrder(-10))
};

class Spare : public Recorder {
    ENG_COMPONENT(Spare, Recorder)
};

// Holds handles into the copied tree, which must be redirected, handles to things outside it,
// which must stay, a value that is copied deep, a shared pointer that stays shared, and an event
// whose target lies in the tree.
class Holder : public Recorder {
    ENG_COMPONENT(Holder, Recorder)
public:
    Ref<Part> part;
    Ref<Transform> partTransform;
    Ref<GameObject> outside;
    Ref<Tuning> tuning;
    Stats stats;
    std::shared_ptr<std::vector<int>> shared;
    Event<int> onHit;
    int runtimeCounter = 0;  // not listed: a copy keeps the default
    ENG_FIELDS(part, partTransform, outside, tuning, stats, shared, onHit)
};

// Prefab R (Holder, Spare disabled) with child C (Part, Early); an outside object O and a data asset.
class InstantiateTest : public CoreTest {
protected:
    InstantiateTest() {
        outside = GameObject::Create("O");
        tuning = ScriptableObject::CreateInstance<Tuning>();
        prefab = CreatePrefabAsset("R");
        holder = prefab->AddComponent<Holder>();
        auto child = GameObject::Create("C");
        // C joins the prefab before it gets its components, so they are added to an asset and do
        // not wake. Added to a scene object they would, and the tests that expect zero messages on
        // the prefab would fail.
        child->transform()->SetParent(prefab->transform());
        part = child->AddComponent<Part>();
        child->AddComponent<Early>();
        // Added last, yet it wakes before C's components: the copy wakes in pre-order, not in the
        // prefab's creation order.
        prefab->AddComponent<Spare>()->SetEnabled(false);

        holder->part = part;
        holder->partTransform = child->transform();
        holder->outside = outside;
        holder->tuning = tuning;
        holder->stats.levels = {1, 2};
        holder->shared = std::make_shared<std::vector<int>>(std::vector<int>{7});
        // The two listeners differ on purpose: the persistent one is copied along with the event
        // and gets a new target, the run-time one is dropped.
        holder->onHit.AddPersistentListener(part, &Part::Hit);
        holder->onHit.AddListener([](int) { Trace().push_back("run-time listener"); });
        // Set away from its default, so a copy that reads 0 proves that unlisted fields are left
        // out.
        holder->runtimeCounter = 5;
        // Making the data asset has already logged an OnEnable. Clearing it lets each test start
        // with an empty trace.
        Trace().clear();
    }
    // A copy's wake: Early first (order -10), then R's components, then C's; the disabled Spare awakes only.
    static Strings Wake() {
        // Only the root's name gains "(Clone)"; C keeps its name, which is why the two objects are
        // written differently here.
        return {
            "Early.Awake C",        "Early.OnEnable C", "Holder.Awake R(Clone)", "Holder.OnEnable R(Clone)",
            "Spare.Awake R(Clone)", "Part.Awake C",     "Part.OnEnable C"};
    }
    // Reads and empties in one step, so a second call covers just the messages sent since the
    // first.
    static Strings TakeTrace() {
        Strings trace = Trace();
        Trace().clear();
        return trace;
    }

    // The originals. Tests may change them freely, because the framework builds a new fixture for
    // each test.
    Ref<GameObject> outside, prefab;
    Ref<Tuning> tuning;
    Ref<Holder> holder;
    Ref<Part> part;
};

TEST_F(InstantiateTest, CopiesTheTreeAndRemapsHandlesIntoIt) {
    auto copy = Instantiate(prefab);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "R(Clone)");
    EXPECT_FALSE(copy->isAsset());
    ASSERT_EQ(copy->transform()->childCount(), 1);
    auto copyChild = copy->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(copyChild->name(), "C");

    auto copyHolder = copy->GetComponent<Holder>();
    ASSERT_TRUE(copyHolder);
    EXPECT_NE(copyHolder, holder);
    // Handles to objects inside the prefab now point at their counterparts in the copy, while O
    // and the data asset, which were not copied, are still the same objects.
    EXPECT_EQ(copyHolder->part, copyChild->GetComponent<Part>());
    EXPECT_EQ(copyHolder->partTransform, copyChild->transform());
    EXPECT_EQ(copyHolder->outside, outside);
    EXPECT_EQ(copyHolder->tuning, tuning);

    EXPECT_EQ(copyHolder->stats.levels, (std::vector<int>{1, 2}));
    // Growing the copy's vector must leave the prefab's alone, whereas the shared pointer below is
    // the same pointer in both.
    copyHolder->stats.levels.push_back(3);
    EXPECT_EQ(holder->stats.levels, (std::vector<int>{1, 2}));
    EXPECT_EQ(copyHolder->shared, holder->shared);

    ASSERT_EQ(copyHolder->onHit.GetPersistentEventCount(), 1);
    EXPECT_TRUE(copyHolder->onHit.GetPersistentTarget(0).SameObject(copyHolder->part));
    // Throws away the wake messages, so an entry found after Invoke could only come from the
    // run-time listener.
    TakeTrace();
    copyHolder->onHit.Invoke(4);
    EXPECT_EQ(copyHolder->part->hits, 4);
    EXPECT_EQ(part->hits, 0);
    EXPECT_EQ(TakeTrace(), Strings{}) << "run-time listeners are not copied";
    EXPECT_EQ(copyHolder->runtimeCounter, 0);

    // The disabled component stays disabled.
    EXPECT_FALSE(copy->GetComponent<Spare>()->enabled());
}

TEST_F(InstantiateTest, WakesTheCopyInsideTheCallInOrderThenPreOrderThenIndex) {
    auto copy = Instantiate(prefab);
    // Read before any step, so the whole wake must have happened inside the call to Instantiate.
    EXPECT_EQ(TakeTrace(), Wake());
    engine->Step();
    // All Starts come before the first Update, both in the order of the wake. The disabled Spare
    // appears in neither half.
    EXPECT_EQ(TakeTrace(), (Strings{"Early.Start C", "Holder.Start R(Clone)", "Part.Start C",
                                    "Early.Update C", "Holder.Update R(Clone)", "Part.Update C"}));
    // The argument true brings in disabled components as well, so the prefab's Spare is checked
    // too.
    for (const Ref<Recorder>& recorder : prefab->GetComponentsInChildren<Recorder>(true)) {
        EXPECT_EQ(recorder->received, 0) << recorder->GetType().name() << " of the prefab";
    }
    EXPECT_TRUE(copy->activeInHierarchy());
}

TEST_F(InstantiateTest, LaterCopiesShowChangesToThePrefab) {
    auto first = Instantiate(prefab);
    // Changed after the first copy was made: that copy keeps 10, the next one reads 99. A copy has
    // no lasting link to its prefab.
    holder->stats.health = 99;
    auto late = prefab->transform()->GetChild(0)->gameObject()->AddComponent<Spare>();
    EXPECT_EQ(late->received, 0) << "a prefab never wakes";
    auto second = Instantiate(prefab);
    EXPECT_EQ(first->GetComponent<Holder>()->stats.health, 10);
    EXPECT_EQ(second->GetComponent<Holder>()->stats.health, 99);
    EXPECT_EQ(second->transform()->GetChild(0)->GetComponents<Spare>().size(), 1u);
    EXPECT_EQ(first->transform()->GetChild(0)->GetComponents<Spare>().size(), 0u);
}

TEST_F(InstantiateTest, AComponentOriginalCopiesItsObjectAndReturnsTheMatchingComponent) {
    auto copyPart = Instantiate(part);
    ASSERT_TRUE(copyPart);
    EXPECT_NE(copyPart, part);
    EXPECT_EQ(copyPart->gameObject()->name(), "C(Clone)");
    // C has a parent in the prefab, but a copy made from one of its components stands at the top
    // of the scene. Only C is copied, not R.
    EXPECT_EQ(copyPart->transform()->parent(), nullptr);
    // The transform comes first, then Part and Early in the order they were added, so Part sits at
    // index 1 and Early at 2.
    EXPECT_EQ(copyPart->gameObject()->components().size(), 3u);
    EXPECT_EQ(copyPart->gameObject()->components()[1], copyPart.Get());

    // A handle of a base type returns the copy at the same place too.
    Ref<Recorder> early = part->GetComponents<Recorder>()[1];
    auto copyEarly = Instantiate(early);
    EXPECT_EQ(copyEarly->GetType().name(), "Early");
    EXPECT_EQ(copyEarly->gameObject()->components()[2], copyEarly.Get());
}

TEST_F(InstantiateTest, ADataAssetIsClonedAndRunsOnEnable) {
    tuning->SetName("Tuning");
    tuning->speed = 3.5f;
    tuning->self = tuning;
    // A clone that copied this counter would read 10 after its own OnEnable; starting from the
    // default it reads 1.
    tuning->enables = 9;
    Trace().clear();
    auto clone = Instantiate(tuning);
    ASSERT_TRUE(clone);
    EXPECT_NE(clone, tuning);
    EXPECT_EQ(clone->name(), "Tuning(Clone)");
    EXPECT_EQ(clone->speed, 3.5f);
    EXPECT_EQ(clone->self, clone) << "a handle to itself points at the clone";
    EXPECT_EQ(clone->enables, 1);
    EXPECT_EQ(TakeTrace(), Strings{"Tuning.OnEnable Tuning(Clone)"});
    // Both are found, the original first and the clone after it.
    EXPECT_EQ(Object::FindObjectsOfType<Tuning>(), (std::vector<Ref<Tuning>>{tuning, clone}));
}

TEST_F(InstantiateTest, AnUnsetOrDestroyedOriginalIsAnArgumentError) {
    auto gone = GameObject::Create("gone");
    auto goneAsset = ScriptableObject::CreateInstance<Tuning>();
    auto gonePart = gone->AddComponent<Part>();
    Object::DestroyImmediate(goneAsset);
    Object::DestroyImmediate(gone);
    // Covers an unset handle, a destroyed object, a component that went with its object, a
    // destroyed data asset, and the form with a parent.
    const std::function<void()> calls[] = {
        [] { Instantiate(Ref<GameObject>()); },
        [&] { Instantiate(gone); },
        [&] { Instantiate(gonePart, Vector3::zero(), Quaternion::identity()); },
        [&] { Instantiate(goneAsset); },
        [&] { Instantiate(gone, prefab->transform(), true); },
    };
    // A refused call must not leave a half-made object behind, so the number of live objects has
    // to stay the same over all five.
    const int before = engine->liveObjectCount();
    for (const auto& call : calls) EXPECT_THROW(call(), ArgumentError);
    EXPECT_EQ(engine->liveObjectCount(), before);
}

// The original S is a child of Q, so its world and local poses differ; P is the parent given.
TEST_F(InstantiateTest, PlacesTheRootAsEachFormSays) {
    auto q = GameObject::Create("Q");
    // Q is only moved, not turned or scaled, so S at local (1, 2, 3) has the world position (101,
    // 2, 3) and keeps its own rotation and scale in the world.
    q->transform()->SetPosition(Vector3(100, 0, 0));
    auto s = GameObject::Create("S");
    s->transform()->SetParent(q->transform(), false);
    s->transform()->SetLocalPosition(Vector3(1, 2, 3));
    s->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    s->transform()->SetLocalScale(Vector3(2, 2, 2));
    auto p = GameObject::Create("P");
    p->transform()->SetPosition(Vector3(0, 10, 0));
    // P is turned and scaled, so keeping the local pose and keeping the world pose lead to
    // different results in each of the compared values.
    p->transform()->SetRotation(Quaternion::Euler(0, 0, 90));
    p->transform()->SetLocalScale(Vector3(4, 4, 4));
    const Ref<Transform> parent = p->transform();

    const Vector3 sWorld(101, 2, 3);
    const Vector3 at(5, 6, 7);
    // Without a flag, or with false, the copy keeps its local pose: 90 degrees under P's 90 make
    // 180, and scale 2 under 4 makes 8. With true it keeps the world pose, so rotation 90 and
    // scale 2 remain. A given position and rotation are meant in the world even under a parent,
    // yet the scale is still the local one, hence 8 in the last row.
    const struct {
        const char* form;
        std::function<Ref<GameObject>()> make;
        bool underP;
        Vector3 position;       // world
        Vector3 localPosition;  // under its parent
        Vector3 rotationEuler;  // world
        Vector3 lossyScale;
    } rows[] = {
        {"original", [&] { return Instantiate(s); }, false, sWorld, sWorld, {0, 0, 90}, {2, 2, 2}},
        {"position, rotation",
         [&] { return Instantiate(s, at, Quaternion::Euler(0, 90, 0)); },
         false,
         at,
         at,
         {0, 90, 0},
         {2, 2, 2}},
        {"parent",
         [&] { return Instantiate(s, parent); },
         true,
         parent->TransformPoint(Vector3(1, 2, 3)),
         {1, 2, 3},
         {0, 0, 180},
         {8, 8, 8}},
        {"parent, local",
         [&] { return Instantiate(s, parent, false); },
         true,
         parent->TransformPoint(Vector3(1, 2, 3)),
         {1, 2, 3},
         {0, 0, 180},
         {8, 8, 8}},
        {"parent, world",
         [&] { return Instantiate(s, parent, true); },
         true,
         sWorld,
         parent->InverseTransformPoint(sWorld),
         {0, 0, 90},
         {2, 2, 2}},
        {"position, rotation, parent",
         [&] { return Instantiate(s, at, Quaternion::Euler(0, 90, 0), parent); },
         true,
         at,
         parent->InverseTransformPoint(at),
         {0, 90, 0},
         {8, 8, 8}},
    };
    for (const auto& row : rows) {
        auto copy = row.make();
        Ref<Transform> t = copy->transform();
        EXPECT_EQ(t->parent(), row.underP ? parent : Ref<Transform>()) << row.form;
        ExpectNear(t->position(), row.position, row.form);
        ExpectNear(t->localPosition(), row.localPosition, row.form);
        EXPECT_LT(Quaternion::Angle(t->rotation(), Quaternion::Euler(row.rotationEuler)), 1e-2f) << row.form;
        ExpectNear(t->lossyScale(), row.lossyScale, row.form);
        const auto roots = Scene(engine->activeScene()).GetRootGameObjects();
        // A copy without a parent must be the last root of the scene, and one under P must not be
        // a root there. Earlier copies stay in the scene, so being last is what identifies the new
        // one.
        EXPECT_EQ(!roots.empty() && roots.back() == copy, !row.underP) << row.form;
        EXPECT_EQ(copy->scene().handle(), engine->activeScene()) << row.form;
    }
}

TEST_F(InstantiateTest, UnderAParentOnlyTheParentHearsOfTheChangeAfterTheCopyWoke) {
    auto p = GameObject::Create("P");
    p->AddComponent<Recorder>();
    // Removes the messages of P's own Recorder waking up, which would otherwise lead the trace.
    TakeTrace();
    Instantiate(prefab, p->transform());
    // The parent's message comes after the complete wake. Recorder also logs
    // OnTransformParentChanged, so a stray one from the copy would break the comparison.
    Strings expected = Wake();
    expected.push_back("Recorder.ChildrenChanged P");
    EXPECT_EQ(TakeTrace(), expected) << "the copy itself gets no OnTransformParentChanged";
}

TEST_F(InstantiateTest, AnInactiveCopyWakesWhenActivated) {
    const struct {
        const char* what;
        bool prefabActive;
        bool parentActive;
    } rows[] = {{"inactive original", false, true}, {"inactive parent", true, false}};
    for (const auto& row : rows) {
        prefab->SetActive(row.prefabActive);
        auto p = GameObject::Create("P");
        p->SetActive(row.parentActive);
        TakeTrace();
        auto copy = Instantiate(prefab, p->transform());
        EXPECT_EQ(copy->activeSelf(), row.prefabActive) << row.what;
        EXPECT_FALSE(copy->activeInHierarchy()) << row.what;
        EXPECT_EQ(TakeTrace(), Strings{}) << row.what;
        // In each row one of these two calls changes nothing and the other completes the
        // activation, so the same lines serve both cases. The wake that follows is the one an
        // active copy has at once.
        copy->SetActive(true);
        p->SetActive(true);
        EXPECT_EQ(TakeTrace(), Wake()) << row.what;
        // Undoes the first row's change, so the second row and the part after the loop start from
        // an active prefab.
        prefab->SetActive(true);
    }

    // An inactive child is copied inactive and its components wait.
    prefab->transform()->GetChild(0)->gameObject()->SetActive(false);
    auto copy = Instantiate(prefab);
    auto copyChild = copy->transform()->GetChild(0)->gameObject();
    EXPECT_FALSE(copyChild->activeSelf());
    EXPECT_EQ(TakeTrace(),
              (Strings{"Holder.Awake R(Clone)", "Holder.OnEnable R(Clone)", "Spare.Awake R(Clone)"}));
}

TEST_F(InstantiateTest, CopyingUnderTheOriginalItselfCopiesWhatWasThere) {
    auto a = GameObject::Create("A");
    auto b = GameObject::Create("B");
    b->transform()->SetParent(a->transform());
    // The copy lands under the object being copied. If it were attached before the children were
    // gathered, it would find itself among them; instead it holds B alone, and A ends up with B
    // and the copy.
    auto copy = Instantiate(a, a->transform());
    EXPECT_EQ(a->transform()->childCount(), 2);
    ASSERT_EQ(copy->transform()->childCount(), 1);
    EXPECT_EQ(copy->transform()->GetChild(0)->name(), "B");
    EXPECT_EQ(copy->transform()->GetChild(0)->childCount(), 0);
}

// Destroys its object in the middle of the wake, while Instantiate still has components left to go
// through.
class SelfDestroyer : public MonoBehaviour {
    ENG_COMPONENT(SelfDestroyer, MonoBehaviour)
public:
    void Awake() override { Object::DestroyImmediate(gameObject()); }
};

TEST_F(InstantiateTest, ACopyDestroyedInItsOwnAwakeReadsNull) {
    // Adding it here leaves the prefab intact, because prefab components do not wake; only the
    // copy destroys itself.
    prefab->AddComponent<SelfDestroyer>();
    const int before = engine->liveObjectCount();
    auto copy = Instantiate(prefab);
    // The handle was given an object, so it counts as set, and still compares equal to null
    // because that object is gone.
    EXPECT_TRUE(copy.IsSet());
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(engine->liveObjectCount(), before);
    // One more frame shows that nothing still waiting for Start or Update refers to the destroyed
    // copy.
    engine->Step();
}

TEST_F(InstantiateTest, APrefabAssetNeverWakesAndItsChildrenJoinIt) {
    auto child = prefab->transform()->GetChild(0)->gameObject();
    EXPECT_TRUE(child->isAsset());
    // Assets belong to no scene, shown by the handle 0. That is why the searches by name below
    // miss them and O is the only root.
    EXPECT_EQ(child->scene().handle(), 0);
    EXPECT_EQ(GameObject::Find("C"), nullptr);
    EXPECT_EQ(GameObject::Find("R"), nullptr);
    EXPECT_EQ(Scene(engine->activeScene()).GetRootGameObjects(), std::vector<Ref<GameObject>>{outside});
    // Searches that start from the prefab itself still reach its children.
    EXPECT_EQ(prefab->GetComponentInChildren<Part>(), part);
    engine->Step();
    // Switching an asset off and on would send OnDisable and OnEnable to a scene object; here the
    // trace must stay empty.
    prefab->SetActive(false);
    prefab->SetActive(true);
    EXPECT_EQ(TakeTrace(), Strings{});

    // A copy of the prefab is a scene object: found and woken.
    auto copy = Instantiate(prefab);
    EXPECT_EQ(GameObject::Find("C"), copy->transform()->GetChild(0)->gameObject());
    // The prefab still has its own Part, so a count of one means that the search leaves assets
    // out.
    EXPECT_EQ(Object::FindObjectsOfType<Part>().size(), 1u);
}

}  // namespace
}  // namespace eng::test
