/*
 * Checks two users of custom events: a receiver that acts on a killable or a pooled object when
 * its event arrives, and an animator state behaviour that fires events on enter, on exit and at
 * given times. Events pass through LevelSettings, so each test spawns that first. A name is
 * delivered once per frame, and for this reason the helpers step the world after each firing.
 * StateRig drives the state callbacks by hand and listens with a recording receiver, so no real
 * animation has to play.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/EventFixture.h"
#include "tests/waves/core/KillableFixture.h"
#include "tests/waves/core/PoolFixture.h"
#include "waves/core/CustomEventReceivers.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PoolManager.h"

namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;
using eng::Transform;
using eng::Vector3;
using eng::test::TestWorld;
using waves::KillableEventBehavior;
using waves::KillableEventReceiver;
using waves::LevelSettings;
using waves::PoolManager;
using namespace waves::test;
using Strings = std::vector<std::string>;

// Ends with a step so that the next call falls in a new frame; two calls in one frame would count
// as a single delivery.
void FireBoom(TestWorld& world, const Ref<Transform>& origin) {
    LevelSettings::FireCustomEvent("Boom", origin, false);
    world.Step();  // one delivery of a name per frame
}

struct ReceiverCase {
    const char* name;
    KillableEventBehavior behaviour;
    Strings calls;  // what the killable is asked, after two events
};

TEST(KillableEventReceiver, CarriesOutItsBehaviourOnTheKillablePerEvent) {
    const ReceiverCase cases[] = {
        {"damage deals one point whatever the amount",
         KillableEventBehavior::DealXDamage,
         {"damage 1", "damage 1"}},
        {"destroy asks for death under the default scenario with the delay",
         KillableEventBehavior::Destroy,
         {"death Default Death wait"}},
        {"none", KillableEventBehavior::None, {}},
    };
    for (const ReceiverCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so a receiver left from the case before cannot hear this one's
        // events.
        TestWorld world;
        SpawnLevelSettings(world);
        Ref<RecordingKillable> killable;
        // The receiver is filled in inside the spawn callback, so its name and behaviour are set
        // before the first step.
        world.Spawn("Target", [&](GameObject& go) {
            killable = go.AddComponent<RecordingKillable>();
            const auto receiver = go.AddComponent<KillableEventReceiver>();
            receiver->eventName = "Boom";
            receiver->eventReceivedBehavior = c.behaviour;
            // Set to 5 to show that the amount is not used: the table expects "damage 1" for each
            // event.
            receiver->damageAmount = 5;
        });
        const Ref<Transform> origin = world.Spawn("Origin")->transform();
        world.Step();
        FireBoom(world, origin);
        // Clears the dying state between the two events, so that the second one leads to a request
        // for death again.
        if (c.behaviour == KillableEventBehavior::Destroy) killable->isDying = false;
        FireBoom(world, origin);
        if (c.behaviour == KillableEventBehavior::Destroy) {
            // Both requests are counted here. The table lists only one, so the second is cut off
            // before the common comparison below.
            EXPECT_EQ(killable->calls.size(), 2u);
            killable->calls.resize(1);
        }
        EXPECT_EQ(killable->calls, c.calls);
    }
}

TEST(KillableEventReceiver, DespawnReturnsThePooledObject) {
    TestWorld world;
    SpawnLevelSettings(world);
    const Ref<Transform> prefab = MakePrefab("Mine");
    // Added to the prefab before the pool is built, so that the pooled copies made from it carry a
    // receiver of their own.
    const auto receiver = prefab->gameObject()->AddComponent<KillableEventReceiver>();
    receiver->eventName = "Boom";
    receiver->eventReceivedBehavior = KillableEventBehavior::Despawn;
    BuildManager({Item(prefab, 1)});
    const Ref<Transform> mine =
        PoolManager::SpawnItemUnderPool("Mine", Vector3::zero(), eng::Quaternion::identity());
    ASSERT_NE(mine, nullptr);
    world.Step();
    FireBoom(world, world.Spawn("Origin")->transform());
    // The handle can still be followed after the despawn, because the object goes back to its pool
    // and is not destroyed.
    EXPECT_FALSE(PoolManager::IsSpawned(mine->gameObject()));
}

TEST(KillableEventReceiver, ReportsAMissingKillableAndAnUndefinedEventAndIgnoresThePlaceholder) {
    TestWorld world;
    SpawnLevelSettings(world);
    // Spawns an object that has a receiver but no killable, so acting on an event must fail in a
    // controlled way.
    const auto add = [&](const char* object, const std::string& event, KillableEventBehavior behaviour) {
        world.Spawn(object, [&](GameObject& go) {
            const auto receiver = go.AddComponent<KillableEventReceiver>();
            receiver->eventName = event;
            receiver->eventReceivedBehavior = behaviour;
        });
    };
    add("Bare", "Boom", KillableEventBehavior::DealXDamage);
    // The placeholder stands for no event chosen: it must neither be reported as undefined nor be
    // registered.
    add("Unset", waves::texts::kNoEventName, KillableEventBehavior::DealXDamage);
    // This error comes from the receiver itself: no event has been fired up to this point.
    world.log().Expect(LogType::Error, "'Lost': custom event 'Nope' is not defined");
    add("Lost", "Nope", KillableEventBehavior::Destroy);
    world.Step();
    world.Step();
    EXPECT_TRUE(LevelSettings::GetReceiverTransforms(waves::texts::kNoEventName).empty());

    // The message appears once per firing, hence the count of 2, and as a plain log entry, not an
    // error. Only 'Bare' is listed, since the other two never hear "Boom".
    world.log().Expect(LogType::Log, "on 'Bare': the object has no killable", 2);
    const Ref<Transform> origin = world.Spawn("Origin")->transform();
    FireBoom(world, origin);
    FireBoom(world, origin);
}

// ---- AnimatorStateCustomEvents ----

struct StateRig {
    // Declared first, so the world is built before the handles and the behaviour and destroyed
    // after them.
    TestWorld world;
    Ref<RecordingReceiver> heard;
    Ref<eng::Animator> animator;
    waves::AnimatorStateCustomEvents events;

    StateRig() {
        SpawnLevelSettings(world);
        // Stands at zero while the animator is placed at x 4, so a recorded origin shows whose
        // position was sent.
        heard = SpawnReceiver(world, "Ear", Vector3::zero(), {"Boom", "Hit"});
        world.Spawn("Dancer", [&](GameObject& go) {
            go.transform()->SetPosition(Vector3(4.0f, 0.0f, 0.0f));
            animator = go.AddComponent<eng::Animator>();
        });
        // Both are switched off so that a test hears only the events it turns on itself.
        events.fireEnterEvent = false;
        events.fireExitEvent = false;
        world.Step();
    }
    // Only the normalised time is filled in. Its whole part counts finished loops and its fraction
    // is the place in the current one: 1.75 is three quarters through the second pass.
    static eng::AnimatorStateInfo At(float t) {
        eng::AnimatorStateInfo info;
        info.normalizedTime = t;
        return info;
    }
    // Like Exit, steps after the callback, so an event fired here does not use up the frame of the
    // next one.
    void Enter() {
        events.OnStateEnter(*animator, At(0.0f), 0);
        world.Step();
    }
    void Exit() {
        events.OnStateExit(*animator, At(0.0f), 0);
        world.Step();
    }
    /// The times at whose update an event arrived.
    std::vector<float> Updates(const std::vector<float>& times) {
        std::vector<float> fired;
        for (const float t : times) {
            // An update counts as fired when the receiver's list has grown by the end of its step.
            // Each time gets a frame of its own; otherwise a later event of the same name would be
            // dropped and look as if it had never been fired.
            const std::size_t before = heard->heard.size();
            events.OnStateUpdate(*animator, At(t), 0);
            world.Step();
            if (heard->heard.size() > before) fired.push_back(t);
        }
        return fired;
    }
};

// Three passes through a looping state. The first one stops exactly on 0.5, the time under test,
// and the later ones step over it.
const std::vector<float> kLoopingTimes = {0.0f, 0.25f, 0.5f, 0.75f, 1.25f, 1.75f, 2.25f, 2.75f};

TEST(AnimatorStateCustomEvents, ATimedEventFiresOncePerVisitOrOncePerLoopWithRetrigger) {
    for (const bool retrigger : {false, true}) {
        SCOPED_TRACE(retrigger ? "retrigger" : "once");
        StateRig rig;
        rig.events.fireTimedEvent = true;
        rig.events.timedEventTime = 0.5f;
        rig.events.timedEventName = "Boom";
        rig.events.retriggerWhenStateLoops = retrigger;
        rig.Enter();
        // At 0.5 nothing fires yet: the time must be past the mark, so 0.75 is the first hit. With
        // retrigger, 1.25 lies before the mark in the second pass and arms the event again for
        // 1.75, and the third pass repeats this with 2.25 and 2.75.
        EXPECT_EQ(rig.Updates(kLoopingTimes),
                  (retrigger ? std::vector<float>{0.75f, 1.75f, 2.75f} : std::vector<float>{0.75f}));
        // Leaving re-arms it for the next visit.
        rig.Exit();
        rig.Enter();
        EXPECT_EQ(rig.Updates({0.0f, 0.75f}), std::vector<float>{0.75f});
        EXPECT_EQ(rig.heard->heard.front().origin, Vector3(4.0f, 0.0f, 0.0f)) << "from the animator's object";
    }
}

TEST(AnimatorStateCustomEvents, TimesAtZeroAndTheMultipleEventCount) {
    {
        SCOPED_TRACE("timed event at 0 waits for f above 0");
        StateRig rig;
        // The time is left at its default of 0. The update at 0.0 is not past it, 0.1 is, and at
        // 0.2 the event has already fired.
        rig.events.fireTimedEvent = true;
        rig.events.timedEventName = "Boom";
        rig.Enter();
        EXPECT_EQ(rig.Updates({0.0f, 0.1f, 0.2f}), std::vector<float>{0.1f});
    }
    {
        SCOPED_TRACE("a multiple event at 0 fires at the first update");
        StateRig rig;
        // Here the comparison includes the time itself: a default time of 0 is reached at the
        // update with 0.0. The update at 0.1 does not fire it again.
        rig.events.fireMultipleTimedEvents = true;
        rig.events.multipleEventCount = 1;
        rig.events.multipleEventName = "Boom";
        rig.Enter();
        EXPECT_EQ(rig.Updates({0.0f, 0.1f}), std::vector<float>{0.0f});
    }
    {
        SCOPED_TRACE("only as many of the four times as the count");
        StateRig rig;
        rig.events.fireMultipleTimedEvents = true;
        // 0.2 is the first update past 0.1 and 0.4 the first past 0.3. The times 0.5 and 0.7 are
        // also passed, at 0.6 and 0.8, but lie beyond the count of 2.
        rig.events.multipleEventCount = 2;
        rig.events.multipleEventTime1 = 0.1f;
        rig.events.multipleEventTime2 = 0.3f;
        rig.events.multipleEventTime3 = 0.5f;
        rig.events.multipleEventTime4 = 0.7f;
        rig.events.multipleEventName = "Boom";
        rig.Enter();
        EXPECT_EQ(rig.Updates({0.2f, 0.4f, 0.6f, 0.8f, 0.9f}), (std::vector<float>{0.2f, 0.4f}));
    }
}

TEST(AnimatorStateCustomEvents, EnterAndExitFireFromTheOriginCachedAtEnterAndAnExitAloneHasNone) {
    StateRig rig;
    rig.events.fireEnterEvent = true;
    rig.events.enterEventName = "Boom";
    rig.events.fireExitEvent = true;
    rig.events.exitEventName = "Boom";
    rig.Enter();
    // Moved between the two events to show that a handle to the transform is kept from entering,
    // not a copy of its position: the exit event reports x 9.
    rig.animator->transform()->SetPosition(Vector3(9.0f, 0.0f, 0.0f));
    rig.Exit();
    ASSERT_EQ(rig.heard->heard.size(), 2u);
    EXPECT_EQ(rig.heard->heard[0].origin, Vector3(4.0f, 0.0f, 0.0f));
    EXPECT_EQ(rig.heard->heard[1].origin, Vector3(9.0f, 0.0f, 0.0f))
        << "the animator's transform, where it is now";

    // This behaviour never sees OnStateEnter, so it has no origin. Its exit event ends in an error
    // and reaches nobody, which leaves the count at 2.
    waves::AnimatorStateCustomEvents fresh;
    fresh.fireEnterEvent = false;
    fresh.exitEventName = "Boom";
    rig.world.log().Expect(LogType::Error, "origin");
    fresh.OnStateExit(*rig.animator, StateRig::At(0.0f), 0);
    rig.world.Step();
    EXPECT_EQ(rig.heard->heard.size(), 2u);
}

}  // namespace
