// What the character, flow, interface, combat and inventory code relies on of the foundation tools,
// clause by clause, against the tools as built.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/persist/nrbf/ClassInfo.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/testing/TestWorld.h"
#include "foundation/EventManager.h"
#include "foundation/EventRecords.h"
#include "foundation/ExtensionHelpers.h"
#include "foundation/LoadingSceneManager.h"
#include "foundation/MathHelpers.h"
#include "foundation/PersistentSingleton.h"
#include "foundation/SaveLoadManager.h"
#include "foundation/Singleton.h"
#include "foundation/StateMachine.h"
#include "foundation/TimeEvents.h"
#include "foundation/animation/AnimatorHelpers.h"
#include "foundation/debug/DebugHelpers.h"
#include "foundation/pools/ObjectPooler.h"
#include "foundation/pools/PoolableObject.h"

namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using eng::Vector3;
using eng::test::TestWorld;
using namespace foundation;

// Events and records.

struct GameEventLog : IEventListener<SWGameEvent> {
    // Keeps a reference to the caller's vector, so that vector must outlive the log. Two logs can
    // share one vector, which is how the order between listeners becomes visible.
    explicit GameEventLog(std::vector<std::string>& out, std::string tag) : out(out), tag(std::move(tag)) {}
    void OnEvent(SWGameEvent record) override {
        out.push_back(tag + ":" + record.EventName);
        record.EventName = "changed";  // by value: the next listener sees the original
    }
    std::vector<std::string>& out;
    std::string tag;
};

TEST(FoundationContract, EventsReachEveryListenerInSubscriptionOrderByValue) {
    TestWorld world;
    EventManager::TriggerEvent(SWGameEvent("nobody listens"));  // no listener: nothing
    std::vector<std::string> calls;
    GameEventLog first(calls, "1");
    GameEventLog second(calls, "2");
    EventManager::AddListener<SWGameEvent>(first);
    EventManager::AddListener<SWGameEvent>(second);
    EventManager::TriggerEvent(SWGameEvent("Save"));
    EXPECT_EQ(calls, (std::vector<std::string>{"1:Save", "2:Save"}));
    // The listeners are locals of this test, so they are unsubscribed while still alive; later
    // events must not reach destroyed objects.
    EventManager::RemoveListener<SWGameEvent>(first);
    EventManager::RemoveListener<SWGameEvent>(second);

    // The records are built from their fields in the order callers pass them.
    EXPECT_EQ(SWFadeInEvent(0.5f).Duration, 0.5f);
    EXPECT_EQ(SWFadeOutEvent(2.0f).Duration, 2.0f);
    EXPECT_EQ(SWFreezeFrameEvent(0.1f).FreezeDuration, 0.1f);
    // The two bools and three floats would convert silently if swapped, so each float has its own
    // value and the bools differ: scale 0.25, duration 5, lerp on at speed 2, not infinite.
    const SWTimeScaleEvent slowMotion(TimeScaleMethods::SetFor, 0.25f, 5.0f, true, 2.0f, false);
    EXPECT_EQ(slowMotion.TimeScale, 0.25f);
    EXPECT_EQ(slowMotion.Duration, 5.0f);
    EXPECT_TRUE(slowMotion.Lerp);
    EXPECT_EQ(slowMotion.LerpSpeed, 2.0f);
    EXPECT_FALSE(slowMotion.Infinite);
}

// Singletons.

class SceneSingle : public Singleton<SceneSingle> {
    ENG_COMPONENT(SceneSingle, Singleton<SceneSingle>)
};

class KeptSingle : public PersistentSingleton<KeptSingle> {
    ENG_COMPONENT(KeptSingle, PersistentSingleton<KeptSingle>)
public:
    // Exposes the inherited flag so the test can see that the surviving instance took the role.
    bool adopted() const { return _enabled; }
};

// The order matters: the existence query comes first because asking for the instance creates one.
// The second request must then return the same object, not another new one.
TEST(FoundationContract, SingletonInstancesAreFoundOrCreatedAndTheFirstPersistentOneWins) {
    TestWorld world;
    EXPECT_FALSE(SceneSingle::HasInstance());  // the existence query creates nothing
    const Ref<SceneSingle> created = SceneSingle::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(SceneSingle::Instance(), created);

    const Ref<KeptSingle> first = world.Spawn("Kept")->AddComponent<KeptSingle>();
    const Ref<GameObject> later = world.Spawn("Later");
    later->AddComponent<KeptSingle>();
    // The duplicate is checked only after a frame has run; the test does not rely on its object
    // being gone as soon as the component is added.
    world.Step();
    EXPECT_EQ(later, nullptr);  // a later instance's object is destroyed
    EXPECT_EQ(KeptSingle::Instance(), first);
    EXPECT_TRUE(first->adopted());
}

// State machine.

enum class Moves { Idle, Running, Jumping };

// Stores each record as a pair, new state first and previous state second; the expected list in
// the test below reads in that order.
struct MoveLog : IEventListener<SWStateChangeEvent<Moves>> {
    void OnEvent(SWStateChangeEvent<Moves> record) override {
        seen.push_back({record.NewState, record.PreviousState});
    }
    std::vector<std::pair<Moves, Moves>> seen;
};

TEST(FoundationContract, StateMachineKeepsPreviousStateOnARepeatedChange) {
    TestWorld world;
    MoveLog log;
    EventManager::AddListener<SWStateChangeEvent<Moves>>(log);
    // The second argument turns the change events on; the machine named quiet below passes false
    // and no owner.
    StateMachine<Moves> machine(world.Spawn("Owner"), true);
    EXPECT_EQ(machine.CurrentState(), Moves::Idle);
    EXPECT_EQ(machine.PreviousState(), Moves::Idle);
    machine.ChangeState(Moves::Running);
    machine.ChangeState(Moves::Running);  // nothing: previous state untouched, no record
    EXPECT_EQ(machine.PreviousState(), Moves::Idle);
    machine.ChangeState(Moves::Jumping);
    // Jumping was entered from Running, so this returns to Running. The previous state is not
    // replaced by Jumping, which is why the third expected record holds Running twice.
    machine.RestorePreviousState();
    EXPECT_EQ(machine.CurrentState(), Moves::Running);
    // The record carries the typed state (the typed form holds over a plain int).
    EXPECT_EQ(log.seen, (std::vector<std::pair<Moves, Moves>>{{Moves::Running, Moves::Idle},
                                                              {Moves::Jumping, Moves::Running},
                                                              {Moves::Running, Moves::Running}}));
    StateMachine<Moves> quiet({}, false);
    quiet.ChangeState(Moves::Jumping);
    // Still the three records from the first machine: the change to Jumping went through without
    // sending one.
    EXPECT_EQ(log.seen.size(), 3u);
    EventManager::RemoveListener<SWStateChangeEvent<Moves>>(log);
}

// Saving and scenes.

struct ContractRecord {
    std::int32_t coins = 0;
    // The defaulted comparison lets the test compare a loaded record with the saved one by value.
    bool operator==(const ContractRecord&) const = default;
};
ENG_NRBF_RECORD(ContractRecord, "ContractRecord", NRBF_MEMBER("coins", &ContractRecord::coins));

TEST(FoundationContract, SaveLoadRoundTripsAndDeletes) {
    TestWorld world;
    // The record type is registered before the first load or save, so the serializer knows its
    // name and members.
    eng::nrbf::Register<ContractRecord>();
    EXPECT_EQ(SaveLoadManager::DetermineSaveFileName("progress"), "progress.save");
    const std::string folder = SaveLoadManager::DetermineSavePath("Inventory");
    EXPECT_EQ(folder.back(), '/');
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the save folder lies under the persistent data path.
    EXPECT_EQ(folder.rfind(eng::Application::persistentDataPath(), 0), 0u);

    EXPECT_FALSE(SaveLoadManager::Load<ContractRecord>("bag", "Inventory"));  // no folder yet
    SaveLoadManager::Save(ContractRecord{12}, "bag", "Inventory");
    // Compares the load result directly with a record, so an empty result fails here as well as a
    // wrong coin count.
    EXPECT_EQ(SaveLoadManager::Load<ContractRecord>("bag", "Inventory"), ContractRecord{12});
    SaveLoadManager::DeleteSave("bag", "Inventory");
    EXPECT_FALSE(SaveLoadManager::Load<ContractRecord>("bag", "Inventory"));
    SaveLoadManager::DeleteSave("bag", "Inventory");  // a missing file in an existing folder: no error

    // The folder delete removes the folder with its contents (not an empty operation).
    SaveLoadManager::Save(ContractRecord{1}, "a", "Inventory");
    // Run with a file still inside, since removing a folder that is not empty takes a recursive
    // delete.
    SaveLoadManager::DeleteSaveFolder("Inventory");
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// Both scenes are registered before the call so that their names can be resolved. The destination
// is readable at once, while the active scene is checked after a step; it is the loading scene,
// not "Level2", that becomes active first.
TEST(FoundationContract, LoadingSceneManagerRemembersTheDestinationAndLoadsTheLoadingScene) {
    TestWorld world;
    eng::SceneRegistry::Add(LoadingSceneManager::kDefaultLoadingSceneName, [](eng::Scene) {});
    eng::SceneRegistry::Add("Level2", [](eng::Scene) {});
    LoadingSceneManager::LoadScene("Level2");
    EXPECT_EQ(LoadingSceneManager::SceneToLoad(), "Level2");
    world.Step();
    EXPECT_EQ(eng::SceneManager::GetActiveScene().name(), LoadingSceneManager::kDefaultLoadingSceneName);
}

// Animator, extension, maths and debug helpers.

TEST(FoundationContract, AnimatorHelpersSetOnlyListedParameters) {
    TestWorld world;
    auto controller = std::make_shared<eng::AnimatorController>();
    controller->AddParameter("Grounded", eng::AnimatorControllerParameterType::Bool);
    controller->AddParameter("Speed", eng::AnimatorControllerParameterType::Float);
    const Ref<eng::Animator> animator =
        world
            .Spawn("Hero",
                   [&](GameObject& go) {
                       go.AddComponent<eng::Animator>()->SetRuntimeAnimatorController(controller);
                   })
            ->GetComponent<eng::Animator>();
    // An empty name answers false even with a valid animator, so callers can leave a parameter
    // name blank.
    EXPECT_FALSE(AnimatorHasParameterOfType(animator, "", 4));
    EXPECT_TRUE(AnimatorHasParameterOfType(animator, "Speed", 1));
    AnimatorParameterList list;
    // Type 4 is a bool and 1 a float, so "Speed" passes the query above but is refused here when
    // offered as a bool.
    AnimatorHelpers::AddAnimatorParameterIfExists(animator, "Grounded", 4, &list);
    AnimatorHelpers::AddAnimatorParameterIfExists(animator, "Speed", 4, &list);  // wrong type
    EXPECT_EQ(list, (AnimatorParameterList{"Grounded"}));
    AnimatorHelpers::UpdateAnimatorBool(animator, "Grounded", true, &list);
    EXPECT_TRUE(animator->GetBool("Grounded"));
    AnimatorHelpers::UpdateAnimatorFloat(Ref<eng::Animator>(), "Speed", 1.0f,
                                         &list);  // unlisted: no animator needed
    AnimatorHelpers::SetAnimatorFloat(animator, "Speed", 3.0f);
    EXPECT_EQ(animator->GetFloat("Speed"), 3.0f);
}

TEST(FoundationContract, LayerAndComponentHelpers) {
    TestWorld world;
    // The plain bit test: layer 31 is in a mask with bit 31 set.
    for (int layer : {0, 8, 31}) {
        SCOPED_TRACE(layer);
        // For layer 31 the cast gives a negative mask, so a helper that tested for a result above
        // zero would miss it; the shift is done on an unsigned 1 to reach that bit.
        EXPECT_TRUE(ExtensionHelpers::LayerInLayerMask(layer, eng::LayerMask(static_cast<int>(1u << layer))));
        EXPECT_FALSE(ExtensionHelpers::LayerInLayerMask(layer, eng::LayerMask(0)));
    }
    const Ref<GameObject> object =
        world.Spawn("Box", [](GameObject& go) { go.AddComponent<eng::BoxCollider2D>(); });
    EXPECT_NE(ExtensionHelpers::GetFirstComponent<eng::BoxCollider2D>(object), nullptr);
    // A component that is not there gives a null reference, not an error.
    EXPECT_EQ(ExtensionHelpers::GetFirstComponent<PoolableObject>(object), nullptr);
}

TEST(FoundationContract, MathHelpers) {
    TestWorld world;
    EXPECT_EQ(MathHelpers::RotateVector2(Vector2(1, 2), 0.0f), Vector2(1, 2));
    EXPECT_TRUE(MathHelpers::RotateVector2(Vector2(1, 0), 90.0f) == Vector2(0, 1));  // counter-clockwise
    // The angle runs clockwise from the first vector to the second, between 0 and 360. From right
    // to up is a quarter turn the other way, hence 270, and swapping the arguments gives 90.
    EXPECT_NEAR(MathHelpers::AngleBetween(Vector2(1, 0), Vector2(0, 1)), 270.0f, 1e-3f);
    EXPECT_NEAR(MathHelpers::AngleBetween(Vector2(0, 1), Vector2(1, 0)), 90.0f, 1e-3f);
    EXPECT_EQ(MathHelpers::Remap(5.0f, 0.0f, 10.0f, 0.0f, 100.0f), 50.0f);
    EXPECT_EQ(MathHelpers::Remap(20.0f, 0.0f, 10.0f, 0.0f, 1.0f), 2.0f);  // not clamped
    const std::array<float, 3> steps = {0.0f, 0.5f, 1.0f};
    // 0.7 is 0.2 away from 0.5 and 0.3 away from 1.0, so 0.5 wins.
    EXPECT_EQ(MathHelpers::RoundToClosest(steps, 0.7f), 0.5f);  // (values, value)
    // The offset from the pivot is (1, 0); a quarter turn makes it (0, 1), and adding the pivot
    // back gives (1, 2).
    EXPECT_TRUE(MathHelpers::RotatePointAroundPivot(Vector3(2, 1, 0), Vector3(1, 1, 0),
                                                    eng::Quaternion::Euler(0, 0, 90)) == Vector3(1, 2, 0));
    // The nearest point of the segment is its end (2, 0), leaving an offset of (3, 1) and a
    // distance of sqrt(9 + 1). An endless line would give 1.
    EXPECT_NEAR(
        MathHelpers::DistanceBetweenPointAndLine(Vector3(5, 1, 0), Vector3(0, 0, 0), Vector3(2, 0, 0)),
        std::sqrt(10.0f), 1e-5f);  // clamped to the segment's end
    // Start and end coincide, so there is no direction to project on. The offset from the start is
    // (-1, 2), which gives sqrt(1 + 4).
    EXPECT_NEAR(
        MathHelpers::DistanceBetweenPointAndLine(Vector3(0, 3, 0), Vector3(1, 1, 0), Vector3(1, 1, 0)),
        std::sqrt(5.0f), 1e-5f);  // a point segment counts as its start
    // Each component has its own range, and the three ranges meet only at their ends, so mixed-up
    // components would almost surely fall outside. Both ends are accepted.
    const Vector3 random = MathHelpers::RandomVector3(Vector3(0, 1, 2), Vector3(1, 2, 3));
    EXPECT_TRUE(random.x >= 0 && random.x <= 1 && random.y >= 1 && random.y <= 2 && random.z >= 2 &&
                random.z <= 3);
}

TEST(FoundationContract, DebugRayCastReturnsTheEnginesHitOrAMissWithoutCollider) {
    TestWorld world;
    world.Spawn("Wall", [](GameObject& go) {
        go.transform()->SetPosition(Vector3(3, 0, 0));
        go.AddComponent<eng::BoxCollider2D>();
    });
    const eng::RaycastHit2D hit = DebugHelpers::RayCast(Vector2(0, 0), Vector2(1, 0), 10.0f,
                                                        eng::Physics2D::AllLayers, eng::Color::red(), true);
    EXPECT_TRUE(hit);
    // The wall is centred at x = 3 and its near face is half a unit closer, so the ray from the
    // origin stops at 2.5.
    EXPECT_FLOAT_EQ(hit.distance, 2.5f);
    // The same ray cast the other way meets nothing, and the result converts to false.
    EXPECT_FALSE(DebugHelpers::RayCast(Vector2(0, 0), Vector2(-1, 0), 10.0f, eng::Physics2D::AllLayers,
                                       eng::Color::red(), false));
    // Drawing helpers only draw.
    DebugHelpers::DebugDrawArrow(Vector3(0, 0, 0), Vector3(1, 0, 0), eng::Color::white());
    DebugHelpers::DebugDrawArrowScaled(Vector3(0, 0, 0), Vector3(1, 0, 0), eng::Color::white(), 2.0f, 0.2f,
                                       35.0f);
    DebugHelpers::DrawGizmoRectangle(Vector2(0, 0), Vector2(1, 1), eng::Color::white());
    // The total covers the whole test, ray casts included, so adding or removing a drawing call
    // above changes it.
    EXPECT_EQ(world.debugLines().size(), 11u);
}

// Pooling.

TEST(FoundationContract, PoolerBaseAnswersNoneAndPoolableObjectsReturnThemselves) {
    TestWorld world;
    world.SetDeltaTime(0.25);
    const Ref<ObjectPooler> base = world.Spawn("Base")->AddComponent<ObjectPooler>();
    // The base class has no pool of its own to serve from, so callers must be ready for a null
    // object.
    EXPECT_EQ(base->GetPooledGameObject(), nullptr);

    const Ref<PoolableObject> projectile =
        world
            .Spawn("Projectile",
                   [](GameObject& go) {
                       // The collider is added and sized before the poolable component, whose
                       // recorded size is taken from it; a 2 by 1 box gives (2, 1, 0).
                       go.AddComponent<eng::BoxCollider2D>()->SetSize(Vector2(2, 1));
                       const Ref<PoolableObject> poolable = go.AddComponent<PoolableObject>();
                       poolable->Reset();
                       // Set after Reset, so nothing Reset assigns can replace it. One second is 4
                       // frames of 0.25 s.
                       poolable->LifeTime = 1.0f;
                   })
            ->GetComponent<PoolableObject>();
    EXPECT_TRUE(projectile->Size() == Vector3(2, 1, 0));  // recorded on enable
    world.Step(4);
    // The object is switched off, not destroyed, so it is still reachable and can be used again.
    EXPECT_FALSE(projectile->gameObject()->activeSelf());
    // No delayed call may stay pending, or it could switch the object off early after its next
    // activation.
    EXPECT_FALSE(projectile->IsInvoking());
}

}  // namespace
