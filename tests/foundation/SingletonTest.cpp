/*
 * Pins down how three singleton component bases choose, keep and create their instance, using one
 * small probe class per base inside a simulated world. Scene builders registered by name place the
 * probes when that scene is loaded, and the tests hold Refs outside the builders, so a Ref that
 * equals nullptr later shows that its component was destroyed. A losing instance goes at the end
 * of the frame, so it matters whether a check runs within the frame or after it. The typed tests
 * put the same expectations to all three bases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/testing/TestWorld.h"
#include "foundation/LatestPersistentSingleton.h"
#include "foundation/PersistentSingleton.h"
#include "foundation/Singleton.h"

namespace {

using eng::GameObject;
using eng::HideFlags;
using eng::Object;
using eng::Ref;
using eng::Scene;
using eng::SceneManager;
using eng::SceneRegistry;
using eng::test::TestWorld;

class SceneProbe : public foundation::Singleton<SceneProbe> {
    ENG_COMPONENT(SceneProbe, foundation::Singleton<SceneProbe>)
};

class KeptProbe : public foundation::PersistentSingleton<KeptProbe> {
    ENG_COMPONENT(KeptProbe, foundation::PersistentSingleton<KeptProbe>)
public:
    // Counts what runs after the base's Awake. It reaches 1 for a duplicate too, because the
    // base's decision to discard the component does not end the derived method.
    int ownAwakes = 0;
    // Exposes the base's flag to the tests: true for the instance that was kept, false for a
    // duplicate that lost.
    bool keptFlag() const { return _enabled; }

protected:
    void Awake() override {
        Super::Awake();
        ++ownAwakes;
    }
};

class NewestProbe : public foundation::LatestPersistentSingleton<NewestProbe> {
    ENG_COMPONENT(NewestProbe, foundation::LatestPersistentSingleton<NewestProbe>)
};

// Reads KeptProbe::Instance from its Awake, as a manager that wakes before the game manager does.
class EarlyReader : public eng::MonoBehaviour {
    ENG_COMPONENT(EarlyReader, eng::MonoBehaviour)
public:
    Ref<KeptProbe> seen;

protected:
    void Awake() override { seen = KeptProbe::Instance(); }
};

// Outside a scene builder, and while playing, Awake has already run when this returns; tests below
// read the kept flag straight afterwards.
template <class T>
Ref<T> Place(const std::string& name) {
    return GameObject::Create(name)->AddComponent<T>();
}

// Looks at where the object lives rather than at a flag of the singleton, so it checks the effect
// of being kept: the object has left its own scene for the persistent one.
bool IsKept(const eng::Component& component) {
    return component.gameObject()->scene().name() == "DontDestroyOnLoad";
}

std::size_t GameObjectCount() { return Object::FindObjectsOfType<GameObject>().size(); }

TEST(SingletonBases, FollowTheirRulesAcrossTwoSceneLoads) {
    TestWorld world;
    // The builders and the probe system capture these by reference, so they are filled during
    // LoadScene and can be compared after it.
    Ref<KeptProbe> pa, pb;
    Ref<NewestProbe> la, lb;
    Ref<SceneProbe> s1, s2;
    SceneRegistry::Add("A", [&](Scene) {
        pa = Place<KeptProbe>("PA");
        la = Place<NewestProbe>("LA");
    });
    // The first two probes compete with the ones kept from A, while the two SceneProbes compete
    // with each other inside one scene.
    SceneRegistry::Add("B", [&](Scene) {
        pb = Place<KeptProbe>("PB");
        lb = Place<NewestProbe>("LB");
        s1 = Place<SceneProbe>("S1");
        s2 = Place<SceneProbe>("S2");
    });
    SceneRegistry::Add("C", [](Scene) {});

    // Snapshot from within the first frame of B. LoadScene returns after that frame has ended,
    // when the losers are already destroyed, so their short overlap with the winners can be seen
    // only from a system running inside the frame.
    struct FirstFrame {
        bool seen = false;
        Ref<KeptProbe> persistent;
        Ref<NewestProbe> latest;
        Ref<SceneProbe> scene;
        bool pbAlive = false, s1Alive = false, pbOwnAwakeRan = false;
    } firstFrame;
    world.AddSystem(eng::Phase::Update, "probe", [&] {
        // Frames of other scenes are skipped, and the flag keeps later frames of B from
        // overwriting the first snapshot.
        if (firstFrame.seen || SceneManager::GetActiveScene().name() != "B") return;
        firstFrame.seen = true;
        firstFrame.persistent = KeptProbe::Instance();
        firstFrame.latest = NewestProbe::Instance();
        firstFrame.scene = SceneProbe::Instance();
        firstFrame.pbAlive = pb != nullptr;
        firstFrame.s1Alive = s1 != nullptr;
        firstFrame.pbOwnAwakeRan = pb != nullptr && pb->ownAwakes == 1;
    });

    world.LoadScene("A");
    ASSERT_NE(pa, nullptr);
    ASSERT_NE(la, nullptr);
    EXPECT_TRUE(IsKept(*pa));
    EXPECT_TRUE(IsKept(*la));
    // Copied now because la is destroyed while B loads and could not be read for the comparison
    // below.
    const float laTime = la->InitializationTime;

    world.LoadScene("B");
    ASSERT_TRUE(firstFrame.seen);
    EXPECT_EQ(firstFrame.persistent, pa);
    EXPECT_TRUE(firstFrame.pbAlive);
    EXPECT_TRUE(firstFrame.pbOwnAwakeRan) << "a duplicate still runs the rest of its Awake";
    // The newer lb has already won, but la stays the recorded instance while it is still alive;
    // the lookup moves to lb once la is gone.
    EXPECT_EQ(firstFrame.latest, la);
    // The plain base lets the last one to wake take over and destroys nothing, so s1 lives on
    // beside s2.
    EXPECT_EQ(firstFrame.scene, s2);
    EXPECT_TRUE(firstFrame.s1Alive);

    // The frame has ended: the losers are gone.
    EXPECT_EQ(pb, nullptr);
    EXPECT_EQ(la, nullptr);
    EXPECT_EQ(KeptProbe::Instance(), pa);
    EXPECT_EQ(NewestProbe::Instance(), lb);
    EXPECT_GT(lb->InitializationTime, laTime);
    EXPECT_NE(s1, nullptr);
    EXPECT_EQ(SceneProbe::Instance(), s2);

    // Scene singletons go with their scene; the kept ones stay.
    world.LoadScene("C");
    EXPECT_EQ(s1, nullptr);
    EXPECT_EQ(s2, nullptr);
    // Asked through HasInstance because Instance would create a new object when it finds none.
    EXPECT_FALSE(SceneProbe::HasInstance());
    EXPECT_EQ(KeptProbe::Instance(), pa);
    EXPECT_EQ(NewestProbe::Instance(), lb);
}

// One row per base: what Instance makes when nothing exists.
template <class T, HideFlags Flags, bool Kept>
struct Created {
    using Type = T;
    // Expected on the object that Instance creates, not on one placed by a test.
    static constexpr HideFlags flags = Flags;
    // Holds while playing; with playing off, no base moves its object to the persistent scene.
    static constexpr bool kept = Kept;
};

template <class Row>
class SingletonInstance : public ::testing::Test {};
using Bases =
    ::testing::Types<Created<SceneProbe, HideFlags::None, false>, Created<KeptProbe, HideFlags::None, true>,
                     Created<NewestProbe, HideFlags::HideAndDontSave, true>>;
// Each typed test below runs once per row, with the row as TypeParam.
TYPED_TEST_SUITE(SingletonInstance, Bases);

TYPED_TEST(SingletonInstance, CreatesExactlyOneObjectOnlyWhenAsked) {
    using T = typename TypeParam::Type;
    TestWorld world;
    world.Step();
    // Taken after one step, so anything the world creates in its first frame is already in the
    // count.
    const std::size_t before = GameObjectCount();

    // These lookups must come before the first Instance call: they show that asking creates
    // nothing, which the unchanged count confirms.
    EXPECT_FALSE(T::HasInstance());
    EXPECT_EQ(T::FindInstance(), nullptr);
    EXPECT_EQ(GameObjectCount(), before);

    const Ref<T> first = T::Instance();
    const Ref<T> second = T::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // Two calls add one object, so the second call found what the first had made.
    EXPECT_EQ(GameObjectCount(), before + 1);
    EXPECT_EQ(first->gameObject()->name(), "New Game Object");
    EXPECT_EQ(first->gameObject()->hideFlags(), TypeParam::flags);
    EXPECT_EQ(IsKept(*first), TypeParam::kept);
    EXPECT_TRUE(T::HasInstance());
    EXPECT_EQ(T::FindInstance(), first);
}

TYPED_TEST(SingletonInstance, IgnoresAnInactiveObject) {
    using T = typename TypeParam::Type;
    TestWorld world;
    const Ref<GameObject> hidden = GameObject::Create("Hidden");
    // Deactivated before the component is added, so the component never wakes to record itself,
    // and the search passes over it as well. Instance therefore has to make a second one.
    hidden->SetActive(false);
    const Ref<T> asleep = hidden->AddComponent<T>();

    EXPECT_FALSE(T::HasInstance());
    const Ref<T> made = T::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, asleep);
    EXPECT_EQ(made->gameObject()->name(), "New Game Object");
}

TYPED_TEST(SingletonInstance, AwakeChangesNothingWhenNotPlaying) {
    using T = typename TypeParam::Type;
    TestWorld world;
    // Has to precede the placing, since Awake reads the playing state when the component is added.
    world.SetPlaying(false);
    const Ref<T> first = Place<T>("First");
    const Ref<T> second = Place<T>("Second");
    world.Step();

    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr);
    EXPECT_FALSE(IsKept(*first));
    EXPECT_FALSE(IsKept(*second));
    // Nothing recorded in Awake: the search finds the first in creation order.
    EXPECT_EQ(T::Instance(), first);
}

TEST(PersistentSingleton, FoundBeforeItsAwakeIsStillKept) {
    TestWorld world;
    Ref<EarlyReader> reader;
    Ref<KeptProbe> manager;
    // Both objects are built before either wakes. That is how the reader, placed and woken first,
    // can find a manager whose own Awake has not run yet.
    SceneRegistry::Add("Level", [&](Scene) {
        reader = Place<EarlyReader>("Reader");
        manager = Place<KeptProbe>("Manager");
    });
    SceneRegistry::Add("Next", [](Scene) {});

    world.LoadScene("Level");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(reader->seen, manager) << "the reader woke first and found the manager";
    // The manager was already the recorded instance when its Awake ran. Awake must recognise
    // itself there and not treat itself as a duplicate, or the flag would stay unset and the
    // manager would go with its scene.
    EXPECT_TRUE(manager->keptFlag());

    const std::size_t before = GameObjectCount();
    world.LoadScene("Next");
    EXPECT_NE(manager, nullptr);
    EXPECT_EQ(KeptProbe::Instance(), manager);
    EXPECT_EQ(GameObjectCount(), before - 1) << "only the reader's object went";
}

TEST(PersistentSingleton, DuplicateInTheSameSceneLosesAndLeavesTheFlagUnset) {
    TestWorld world;
    const Ref<KeptProbe> first = Place<KeptProbe>("First");
    const Ref<KeptProbe> second = Place<KeptProbe>("Second");
    EXPECT_TRUE(first->keptFlag());
    // Awake has already decided against the second one at this point, although the object itself
    // lasts until the step below.
    EXPECT_FALSE(second->keptFlag());
    EXPECT_NE(second, nullptr) << "still alive until the end of the frame";
    world.Step();
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(KeptProbe::Instance(), first);
}

TEST(LatestPersistentSingleton, InstancesWokenInOneFrameBothSurvive) {
    TestWorld world;
    world.Step();
    const Ref<NewestProbe> first = Place<NewestProbe>("First");
    // No step lies between the two, so they carry the same initialization time and neither counts
    // as older than the other. Two further steps remove neither of them.
    const Ref<NewestProbe> second = Place<NewestProbe>("Second");
    world.Step(2);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(NewestProbe::Instance(), first);

    // A later one replaces both, and becomes the instance once they are gone.
    const Ref<NewestProbe> third = Place<NewestProbe>("Third");
    // Third has outlived the others by its later time, but the recorded first is still alive until
    // the step, so it is still returned.
    EXPECT_EQ(NewestProbe::Instance(), first);
    world.Step();
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(NewestProbe::Instance(), third);
}

}  // namespace
