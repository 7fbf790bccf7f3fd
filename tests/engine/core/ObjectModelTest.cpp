/*
 * The tests build small component classes with different inheritance shapes, add them to
 * GameObjects and check what scripts can see: component lists, handle comparison, type and
 * interface lookups, instance ids, layers and observer calls. Object::Destroy takes effect while
 * the engine steps, so tests that use it call engine->Step() before they look at the result,
 * whereas DestroyImmediate shows at once. Warnings and errors that a test provokes on purpose are
 * announced through log.Expect with the number of messages. The numbers returned by the interface
 * methods differ between classes, which lets a test tell which component answered.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/ComponentListChanges.h"
#include "engine/core/EngineObserver.h"
#include "engine/core/Errors.h"
#include "engine/core/LayerMask.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/StaticState.h"
#include "engine/math/Numeric.h"
#include "tests/engine/core/CoreFixture.h"

namespace eng::test {
namespace {

using Strings = std::vector<std::string>;

// Has no engine base class, so reaching it from a Component needs a cross-cast between two
// unrelated bases of the concrete class.
class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual int Damage() const = 0;
};

class Body : public MonoBehaviour {
    ENG_COMPONENT(Body, MonoBehaviour)
};

// Adding an Armour to an object without a Body adds two components. A class derived from Body,
// such as PlatedBody, already meets the requirement.
class Armour : public MonoBehaviour, public IDamageable {
    ENG_COMPONENT(Armour, MonoBehaviour)
    ENG_REQUIRES(Body)
public:
    int Damage() const override { return 3; }
};

// Derives from a class without the interface and adds it.
class PlatedBody : public Body, public IDamageable {
    ENG_COMPONENT(PlatedBody, Body)
public:
    // Differs from Armour's 3, so the number shows which component a lookup found.
    int Damage() const override { return 1; }
};

// An interface reached through a virtual base, which lies at a different offset in each class.
class IMarked {
public:
    virtual ~IMarked() = default;
    virtual int Mark() const = 0;
};
// Because the base is virtual, a static_cast from IMarked back to a derived class does not
// compile; only dynamic_cast can make that step.
class IMarkedPart : public virtual IMarked {};

class MarkedPlain : public MonoBehaviour, public IMarkedPart {
    ENG_COMPONENT(MarkedPlain, MonoBehaviour)
public:
    int Mark() const override { return 1; }
};

// Carries both interfaces at once: IDamageable is inherited through PlatedBody and IMarked is
// added here.
class MarkedPlates : public PlatedBody, public IMarkedPart {
    ENG_COMPONENT(MarkedPlates, PlatedBody)
public:
    // The extra data widens the distance between the start of the object and its IMarked part, so
    // an offset learnt from MarkedPlain would lead to the wrong place here.
    double padding[3] = {};
    int Mark() const override { return 2; }
};

// Implements neither interface, which also makes it the component on which interface lookups must
// fail.
class Unique : public MonoBehaviour {
    ENG_COMPONENT(Unique, MonoBehaviour)
    ENG_DISALLOW_MULTIPLE
};

class Settings : public ScriptableObject {
    ENG_ASSET(Settings, ScriptableObject)
public:
    int enables = 0;
    // Counting the calls, instead of setting a flag, would also reveal a second call.
    void OnEnable() override { ++enables; }
};

// A specialised transform, as the interface's rectangle transform is.
class WideTransform : public Transform {
    ENG_OBJECT(WideTransform, Transform)
public:
    float width = 0;
    ENG_FIELDS(width)
};

using ObjectModel = CoreTest;

// The replacement has to take over everything tied to the old transform: its local position, its
// place under the parent and its own children.
TEST_F(ObjectModel, AddingATransformSubclassReplacesThePlainTransform) {
    auto parent = GameObject::Create("P");
    auto object = GameObject::Create("A");
    auto child = GameObject::Create("C");
    // Builds the chain P, A, C with the transform to be replaced in the middle, so that links in
    // both directions are put to the test.
    object->transform()->SetParent(parent->transform());
    child->transform()->SetParent(object->transform());
    object->transform()->SetLocalPosition({1, 2, 3});
    auto plain = object->transform();

    auto wide = object->AddComponent<WideTransform>();
    ASSERT_TRUE(wide);
    // The old handle goes dead and does not follow to the replacement, so code that keeps a
    // transform handle must fetch it again after such an add.
    EXPECT_TRUE(plain == nullptr);
    EXPECT_EQ(object->transform(), Ref<Transform>(wide));
    // Still one component: the new transform takes the old one's place and is not appended next to
    // it.
    EXPECT_EQ(object->components().size(), 1u);
    EXPECT_EQ(wide->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(wide->parent(), parent->transform());
    EXPECT_EQ(parent->transform()->GetChild(0), Ref<Transform>(wide));
    EXPECT_EQ(child->transform()->parent(), Ref<Transform>(wide));

    // One warning for each of the two calls below. Asking for the plain Transform also returns the
    // WideTransform, since a subclass already fills that role.
    log.Expect(LogType::Warning, "already has a Transform", 2);
    EXPECT_EQ(object->AddComponent<WideTransform>(), wide);
    EXPECT_EQ(object->AddComponent<Transform>(), Ref<Transform>(wide));
}

TEST_F(ObjectModel, HandlesCompareByIdentityAndCastChecked) {
    auto object = GameObject::Create();
    EXPECT_EQ(object->name(), "New Game Object");
    EXPECT_EQ(object->transform(), object->GetComponent<Transform>());
    // The transform sits at the front of the component list.
    EXPECT_EQ(object->components().front(), object->transform().Get());
    auto armour = object->AddComponent<Armour>();

    Ref<Component> asComponent = armour;
    EXPECT_EQ(asComponent, armour);
    EXPECT_EQ(RefCast<Armour>(asComponent), armour);
    // Armour and Body are siblings under MonoBehaviour, so the cast cannot succeed. RefCast
    // reports that by throwing, RefTryCast by returning an unset handle.
    EXPECT_THROW(RefCast<Body>(asComponent), InvalidCastError);
    EXPECT_FALSE(RefTryCast<Body>(asComponent).IsSet());

    // An interface handle cross-casts on access.
    Ref<IDamageable> damageable = object->GetComponent<IDamageable>();
    ASSERT_TRUE(damageable);
    EXPECT_EQ(damageable->Damage(), 3);
    // The IDamageable part lies at another address than the Armour as a whole, so equal hashes
    // show that hashing does not depend on the typed pointer. Handles of different types can then
    // serve as keys for the same object.
    EXPECT_EQ(std::hash<Ref<IDamageable>>{}(damageable), std::hash<Ref<Armour>>{}(armour));

    Ref<GameObject> unset;
    EXPECT_FALSE(unset.IsSet());
    EXPECT_TRUE(unset == nullptr);
    EXPECT_TRUE(!unset);
    // Being trivially copyable, a handle has no destructor work to do: it owns nothing, and
    // copying or dropping one does not affect the object's life.
    static_assert(sizeof(Ref<GameObject>) == 8 && std::is_trivially_copyable_v<Ref<GameObject>>);

    auto other = GameObject::Create("Other");
    Object::DestroyImmediate(object);
    Object::DestroyImmediate(other);
    // The Armour was not destroyed by name; it went with its GameObject.
    EXPECT_TRUE(armour == nullptr);
    EXPECT_TRUE(Ref<Object>(nullptr) == armour);    // dead equals null
    EXPECT_TRUE(Ref<GameObject>(other) == object);  // two dead handles are equal
    // Equality treats dead handles alike, so SameObject is the way to tell whether two of them
    // once meant the same object.
    EXPECT_FALSE(other.SameObject(object));
    Object::Destroy(object);  // a dead object: harmless
    Object::Destroy(unset);
}

TEST_F(ObjectModel, InterfaceLookupsStayRightAfterFailedOnes) {
    // Failed lookups are remembered per concrete class: a subclass that adds the interface must not be
    // answered from its base's failure.
    auto bare = GameObject::Create();
    // Both components lack the interface, so the search has to go through the whole list before it
    // fails.
    bare->AddComponent<Body>();
    bare->AddComponent<Unique>();
    EXPECT_FALSE(bare->GetComponent<IDamageable>());
    // Asked twice on purpose: the second call may be answered from the remembered failure and must
    // give the same result.
    EXPECT_FALSE(bare->GetComponent<IDamageable>());

    auto plated = GameObject::Create();
    // PlatedBody derives from Body, for which a failure has just been remembered.
    plated->AddComponent<PlatedBody>();
    ASSERT_TRUE(plated->GetComponent<IDamageable>());
    EXPECT_EQ(plated->GetComponent<IDamageable>()->Damage(), 1);

    auto armoured = GameObject::Create();
    armoured->AddComponent<Armour>();  // adds a Body first
    ASSERT_TRUE(armoured->GetComponent<IDamageable>());
    // The Body comes before the Armour in the list, so 3 also shows that the search moves on past
    // a component without the interface.
    EXPECT_EQ(armoured->GetComponent<IDamageable>()->Damage(), 3);
    EXPECT_EQ(armoured->GetComponents<IDamageable>().size(), 1u);
    // The successes above must not change the answer for the classes on the first object.
    EXPECT_FALSE(bare->GetComponent<IDamageable>());
}

// Interface handles of objects of several classes, read in turn again and again, give each object's own
// interface part; a handle to an object without the interface reads as null every time.
TEST_F(ObjectModel, InterfaceHandlesReachEachClassesOwnPart) {
    // Pairs an object with the pointers its interface handles should yield; a null pointer means
    // that the class lacks the interface.
    struct Case {
        Ref<Object> object;
        IDamageable* damageable;
        IMarked* marked;
    };
    std::vector<Case> cases;
    const auto add = [&cases](Component& c) {
        // dynamic_cast on the concrete object gives the language's own answer, against which the
        // handles are later compared.
        cases.push_back({Ref<Object>(&c), dynamic_cast<IDamageable*>(&c), dynamic_cast<IMarked*>(&c)});
    };
    // Three objects with five recorded components each give 15 cases, and neighbouring cases
    // always have different concrete classes. The Body that Armour requires is added too but not
    // recorded.
    for (int i = 0; i < 3; ++i) {
        auto object = GameObject::Create();
        add(*object->AddComponent<Armour>().Get());
        add(*object->AddComponent<MarkedPlain>().Get());
        add(*object->AddComponent<PlatedBody>().Get());
        add(*object->AddComponent<MarkedPlates>().Get());
        add(*object->AddComponent<Unique>().Get());
    }
    // From the second round on, every class has been seen before, so remembered results are used
    // as well as first-time ones.
    for (int round = 0; round < 3; ++round) {
        for (const Case& c : cases) {
            // FromParts builds the handle from id and slot alone, which allows an interface handle
            // to an object that does not implement the interface. Such a handle must read as null.
            const auto damageable = Ref<IDamageable>::FromParts(c.object.id(), c.object.slot());
            const auto marked = Ref<IMarked>::FromParts(c.object.id(), c.object.slot());
            EXPECT_EQ(damageable.Get(), c.damageable) << c.object->GetType().name();
            EXPECT_EQ(marked.Get(), c.marked) << c.object->GetType().name();
            // Armour, PlatedBody and Unique have no IMarked part, so calling through their handle
            // would go through null.
            if (c.marked != nullptr) {
                EXPECT_EQ(marked->Mark(), c.marked->Mark());
            }
        }
    }
    // Index 3 is the MarkedPlates of the first object. Its Mark of 2 is its own, while its Damage
    // of 1 is inherited from PlatedBody.
    ASSERT_NE(cases[3].marked, nullptr);
    EXPECT_EQ(Ref<IMarked>::FromParts(cases[3].object.id(), cases[3].object.slot())->Mark(), 2);
    EXPECT_EQ(Ref<IDamageable>::FromParts(cases[3].object.id(), cases[3].object.slot())->Damage(), 1);
}

// Only ever built inside the test below, after other lookups have run.
class LateBody : public PlatedBody {
    ENG_COMPONENT(LateBody, PlatedBody)
};

// Checks the type records against the class tree, then keeps changing the component list between
// lookups so that a stale answer would show.
TEST_F(ObjectModel, TypeRecordsAnswerLookupsAsTheClassTreeDoesWhateverChangesAroundThem) {
    auto object = GameObject::Create("Object");
    auto plated = object->AddComponent<PlatedBody>();
    // Each class against each: itself and its bases match, derived and sibling classes do not.
    const TypeInfo* types[] = {&Object::StaticType(), &Component::StaticType(),  &MonoBehaviour::StaticType(),
                               &Body::StaticType(),   &PlatedBody::StaticType(), &MarkedPlates::StaticType(),
                               &Armour::StaticType(), &Transform::StaticType()};
    for (const TypeInfo* a : types) {
        for (const TypeInfo* b : types) {
            bool expected = false;
            // Walks the base chain by hand, starting at the class itself, so a class counts as its
            // own subclass. From MarkedPlates the walk meets PlatedBody and Body; from Body it
            // never meets PlatedBody.
            for (const TypeInfo* t = a; t != nullptr; t = t->base()) expected = expected || t == b;
            EXPECT_EQ(a->IsSubclassOf(*b), expected) << a->name() << " of " << b->name();
        }
    }
    // Compares addresses, not contents: there is one record per class, and the two ways to reach
    // it must agree.
    EXPECT_EQ(&plated->TypeRecord(), &plated->GetType());
    EXPECT_EQ(&object->transform()->TypeRecord(), &Transform::StaticType());

    // A component added or removed after a lookup: the next lookup sees the list as it is.
    EXPECT_EQ(object->GetComponent<Body>(), plated);
    // This failed lookup matters, because the add that follows must not be hidden by it.
    EXPECT_EQ(object->GetComponent<Armour>(), nullptr);
    auto armour = object->AddComponent<Armour>();
    EXPECT_EQ(object->GetComponent<Armour>(), armour);
    EXPECT_EQ(object->GetComponent<Body>(), plated);  // the required Body was already there
    // The Armour requires a Body, yet the removal goes through and the Armour stays, as the damage
    // of 3 further down shows.
    Object::DestroyImmediate(plated);
    EXPECT_EQ(object->GetComponent<Body>(), nullptr);
    EXPECT_EQ(object->GetComponent<PlatedBody>(), nullptr);

    // A type first built now, below classes already in use, answers for its whole chain.
    auto late = object->AddComponent<LateBody>();
    EXPECT_EQ(&late->TypeRecord(), &LateBody::StaticType());
    EXPECT_EQ(object->GetComponent<Body>(), late);
    EXPECT_EQ(object->GetComponent<PlatedBody>(), late);
    EXPECT_EQ(object->GetComponent<MarkedPlates>(), nullptr);
    // The list is now Transform, Armour, LateBody. A single lookup returns the first match in that
    // order, and GetComponents finds both.
    EXPECT_EQ(object->GetComponent<IDamageable>()->Damage(), 3);  // the Armour comes first
    EXPECT_EQ(object->GetComponents<IDamageable>().size(), 2u);
}

TEST_F(ObjectModel, RequiredComponentsComeFirstAndDisallowedDuplicatesAreNotAdded) {
    auto object = GameObject::Create("A");
    auto armour = object->AddComponent<Armour>();
    // Transform, Body and Armour: the required component is created before the one that needs it,
    // so it takes the lower index.
    ASSERT_EQ(object->components().size(), 3u);
    EXPECT_EQ(object->components()[1], object->GetComponent<Body>().Get());
    EXPECT_EQ(object->components()[2], armour.Get());

    auto unique = object->AddComponent<Unique>();
    // A refused duplicate is not a failure for the caller, who gets the existing component back
    // together with a warning.
    log.Expect(LogType::Warning, "Unique");
    EXPECT_EQ(object->AddComponent<Unique>(), unique);
    EXPECT_EQ(object->GetComponents<Unique>().size(), 1u);
}

TEST_F(ObjectModel, DestroyingATransformIsRefused) {
    auto object = GameObject::Create("A");
    // One error each for the deferred and the immediate call.
    log.Expect(LogType::Error, "Transform", 2);
    Object::Destroy(object->transform());
    Object::DestroyImmediate(object->transform());
    // Gives the deferred request its chance to run; without the step the check below could pass
    // too early.
    engine->Step();
    EXPECT_TRUE(object->transform());
}

TEST_F(ObjectModel, DestroyingAComponentLeavesItsObject) {
    auto object = GameObject::Create("A");
    auto body = object->AddComponent<Body>();
    Object::Destroy(body);
    engine->Step();
    EXPECT_TRUE(body == nullptr);
    EXPECT_TRUE(object);
    // What remains is the Transform.
    EXPECT_EQ(object->components().size(), 1u);
}

// Caches of what an object's components are (the clickers' killable lookup) rely on this count.
TEST_F(ObjectModel, EveryChangeOfAComponentListRaisesTheCount) {
    auto object = GameObject::Create("A");
    Ref<Body> body;
    // The entries run in order on the same object and build on one another: the last one destroys
    // the Body added by the second. The lambdas capture by reference, so they see the handle as it
    // is when they run.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"a new object", [] { GameObject::Create("B"); }},
        {"an added component", [&] { body = object->AddComponent<Body>(); }},
        {"required components with their component", [&] { object->AddComponent<Armour>(); }},
        {"a replaced transform", [&] { object->AddComponent<WideTransform>(); }},
        {"a component destroyed at once", [&] { Object::DestroyImmediate(object->GetComponent<Armour>()); }},
        {"a component destroyed at the end of the frame",
         [&] {
             Object::Destroy(body);
             // The step belongs to the change, since a deferred destroy removes the component
             // during the frame and not at the call.
             engine->Step();
         }},
    };
    for (const auto& [what, change] : changes) {
        const std::uint64_t before = ComponentListChangeCount();
        change();
        // Asks only for a rise, not for a fixed amount, so one change may raise the count more
        // than once.
        EXPECT_GT(ComponentListChangeCount(), before) << what;
    }
    const std::uint64_t before = ComponentListChangeCount();
    // Activity, tag and position are state of the object, not membership in a list, so a cache
    // built on the count stays valid through them.
    object->SetActive(false);
    object->SetTag("Player");
    object->transform()->SetPosition({1, 2, 3});
    EXPECT_EQ(ComponentListChangeCount(), before) << "nothing joined or left a list";
}

TEST_F(ObjectModel, InstanceIdsAreNeverReused) {
    std::unordered_set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        auto object = GameObject::Create("A");
        // insert reports false in its second member for an id seen before. Two ids in each of 1000
        // rounds must give 2000 different values, although each object is destroyed before the
        // next is created.
        EXPECT_TRUE(seen.insert(object->GetInstanceID()).second);
        EXPECT_TRUE(seen.insert(object->transform()->GetInstanceID()).second);
        const int id = object->GetInstanceID();
        Object::DestroyImmediate(object);
        EXPECT_EQ(object.id(), id);  // a cached id keeps its value
    }
    engine->Step();
    EXPECT_EQ(engine->liveObjectCount(), 0);
}

TEST_F(ObjectModel, LayersTagsAndHideFlags) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    // Bit 31 is the sign bit of a 32-bit int, so the expected value has to be an unsigned literal.
    EXPECT_EQ(LayerBit(31), 0x80000000u);
    // Naming can be refused, as for index 3 here, and the returned bool is how the caller learns
    // of it.
    EXPECT_FALSE(LayerMask::SetLayerName(3, "Mine"));
    EXPECT_TRUE(LayerMask::SetLayerName(8, "Player"));
    EXPECT_EQ(LayerMask::NameToLayer("Player"), 8);
    // An unknown name adds no bit: Player gives 256 and UI gives 32, together 288.
    EXPECT_EQ(LayerMask::GetMask({"Player", "UI", "Nope"}), (1 << 8) | (1 << 5));
    // Names given at run time are static state, and the reset drops them again.
    ResetStaticState();
    EXPECT_EQ(LayerMask::NameToLayer("Player"), -1);

    auto object = GameObject::Create("A");
    EXPECT_EQ(object->tag(), "Untagged");
    object->SetTag("any text at all");
    EXPECT_TRUE(object->CompareTag("any text at all"));
    EXPECT_FALSE(object->CompareTag("Any text at all"));
    object->SetLayer(31);
    // One error each for 32 and -1, the values just outside the range 0 to 31. A refused value
    // leaves the old layer in place.
    log.Expect(LogType::Error, "layer", 2);
    object->SetLayer(32);
    object->SetLayer(-1);
    EXPECT_EQ(object->layer(), 31);
    object->SetHideFlags(HideFlags::HideAndDontSave);
    // 61 is 32+16+8+4+1 and 52 is 32+16+4, so HideAndDontSave contains every bit of DontSave.
    EXPECT_EQ(static_cast<int>(object->hideFlags()), 61);
    EXPECT_EQ(static_cast<int>(HideFlags::DontSave), 52);
}

TEST_F(ObjectModel, DataAssetsRunOnEnableWhenCreated) {
    auto settings = ScriptableObject::CreateInstance<Settings>();
    EXPECT_EQ(settings->enables, 1);
    // Overrides tells which messages a class implements itself; Settings overrides OnEnable and
    // nothing else.
    EXPECT_FALSE(settings->GetType().Overrides(Message::Update));
    Object::Destroy(settings);
    engine->Step();
    EXPECT_TRUE(settings == nullptr);
}

struct Recorded {
    std::string what;
    int id;
    bool operator==(const Recorded&) const = default;
    // GoogleTest calls PrintTo when a comparison fails, so a mismatch shows readable calls in
    // place of raw bytes.
    friend void PrintTo(const Recorded& r, std::ostream* os) { *os << r.what << " " << r.id; }
};

// Keeps instance ids, not handles, because some of the reported objects are dead by the time the
// lists are compared.
class RecordingObserver : public EngineObserver {
public:
    std::vector<Recorded> calls;
    void OnComponentEnabled(Component& c) override { calls.push_back({"enabled", c.GetInstanceID()}); }
    void OnComponentDisabled(Component& c) override { calls.push_back({"disabled", c.GetInstanceID()}); }
    void OnGameObjectActivated(GameObject& o) override { calls.push_back({"activated", o.GetInstanceID()}); }
    void OnGameObjectDeactivated(GameObject& o) override {
        calls.push_back({"deactivated", o.GetInstanceID()});
    }
    void OnParentChanged(Transform& t) override { calls.push_back({"parent", t.GetInstanceID()}); }
    void OnObjectDestroying(Object& o) override { calls.push_back({"destroying", o.GetInstanceID()}); }
};

TEST_F(ObjectModel, ObserversHearEveryChangeOfState) {
    auto parent = GameObject::Create("P");
    RecordingObserver observer;
    // Registered after the parent was created, so the parent's own events do not appear in the
    // list.
    engine->AddObserver(&observer);
    auto object = GameObject::Create("A");
    auto body = object->AddComponent<Body>();
    const int o = object->GetInstanceID();
    const int t = object->transform()->GetInstanceID();
    const int b = body->GetInstanceID();
    // A new active object reports its components as they are enabled, but sends no activated call
    // for itself.
    EXPECT_EQ(observer.calls, (std::vector<Recorded>{{"enabled", t}, {"enabled", b}}));
    observer.calls.clear();

    body->SetEnabled(false);
    body->SetEnabled(true);
    object->SetActive(false);
    object->SetActive(true);
    object->transform()->SetParent(parent->transform());
    // Deactivation reports the components first and the object last, activation the object first
    // and then the components, both in list order. Disabling the Body alone touches neither the
    // Transform nor the object.
    EXPECT_EQ(observer.calls, (std::vector<Recorded>{{"disabled", b},
                                                     {"enabled", b},
                                                     {"disabled", t},
                                                     {"disabled", b},
                                                     {"deactivated", o},
                                                     {"activated", o},
                                                     {"enabled", t},
                                                     {"enabled", b},
                                                     {"parent", t}}));
    observer.calls.clear();

    Object::Destroy(object);
    engine->Step();
    // Everything is disabled before anything is destroyed, and the object goes after its
    // components. No deactivated call is sent on this path.
    EXPECT_EQ(
        observer.calls,
        (std::vector<Recorded>{
            {"disabled", t}, {"disabled", b}, {"destroying", t}, {"destroying", b}, {"destroying", o}}));
    // The observer is a local variable whose address the engine was given, so it has to be taken
    // out before the variable goes away.
    engine->RemoveObserver(&observer);
}

TEST_F(ObjectModel, StaticStateReturnsToItsDefault) {
    // Function-local statics outlive the test, which is why such state needs a reset.
    // ResetStaticState takes no list; it finds both variables by itself.
    static StaticState<Ref<GameObject>> instance;
    static StaticState<int> counter;
    instance = GameObject::Create("Manager");
    counter = 5;
    ResetStaticState();
    EXPECT_FALSE(instance->IsSet());
    EXPECT_EQ(*counter, 0);
}

}  // namespace
}  // namespace eng::test
