/*
 * Checks how events get into a triggered spawner and which of them start a wave. RaiseOf maps an
 * event kind to a function that raises it the way it arrives in play: an engine callback, a
 * message, a code call, a widget or a relay. The tests raise such events on one spawner or on a
 * parent and child pair, then read the recording listener, the run of a kind and the pool count.
 * Together they cover the interface and source modes, visibility changes, pool notices, a wake
 * before the pools are ready, and the listeners and relays that a spawner sets up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics3d/Physics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "tests/waves/spawners/TriggeredFixture.h"
#include "waves/core/PoolManager.h"
#include "waves/spawners/TriggeredSpawner.h"
#include "waves/spawners/TriggeredSpawnerRelays.h"

namespace {

using eng::GameObject;
using eng::Ref;
using eng::Transform;
using waves::EventSourceMode;
using waves::InterfaceEventMode;
using waves::PoolManager;
using waves::TriggeredEventType;
using waves::TriggeredSpawner;
using waves::TriggeredWaveSettings;
using namespace waves::test;
using Kind = TriggeredEventType;

// The engine's side of a message: the base class's public entry point.
eng::MonoBehaviour& Engine(const Ref<TriggeredSpawner>& spawner) { return *spawner.Get(); }

using Raise = std::function<void(const Ref<TriggeredSpawner>&)>;

// The name is captured by value because the returned function outlives the parameter.
Raise ByMessage(std::string name) {
    return [name](const Ref<TriggeredSpawner>& s) { s->gameObject()->SendMessage(name); };
}

// How each kind's own event reaches a spawner.
Raise RaiseOf(Kind kind) {
    // A kind without a case gets an empty function, and calling that throws
    // std::bad_function_call. A new kind in the tables below needs its case here first.
    switch (kind) {
        case Kind::Visible:
            return [](const Ref<TriggeredSpawner>& s) { Engine(s).OnBecameVisible(); };
        case Kind::Invisible:
            return [](const Ref<TriggeredSpawner>& s) { Engine(s).OnBecameInvisible(); };
        case Kind::MouseOver:
            return [](const Ref<TriggeredSpawner>& s) { Engine(s).OnMouseEnter(); };
        case Kind::MouseClick:
            return [](const Ref<TriggeredSpawner>& s) { Engine(s).OnMouseDown(); };
        case Kind::Click:
            return ByMessage(waves::texts::kClickMessage);
        case Kind::Despawned:
            return ByMessage(PoolManager::DespawnedMessage);
        case Kind::Collision:
            return [](const Ref<TriggeredSpawner>& s) { Engine(s).OnCollisionEnter(eng::Collision{}); };
        case Kind::TriggerEnter:
            return [](const Ref<TriggeredSpawner>& s) { Engine(s).OnTriggerEnter({}); };
        case Kind::TriggerExit:
            return [](const Ref<TriggeredSpawner>& s) { Engine(s).OnTriggerExit({}); };
        case Kind::Collision2D:
            return [](const Ref<TriggeredSpawner>& s) { Engine(s).OnCollisionEnter2D(eng::Collision2D{}); };
        case Kind::TriggerEnter2D:
            return [](const Ref<TriggeredSpawner>& s) { Engine(s).OnTriggerEnter2D({}); };
        case Kind::TriggerExit2D:
            return [](const Ref<TriggeredSpawner>& s) { Engine(s).OnTriggerExit2D({}); };
        case Kind::CodeTriggered1:
            return [](const Ref<TriggeredSpawner>& s) { s->HandleCodeTriggered1(); };
        case Kind::CodeTriggered2:
            return [](const Ref<TriggeredSpawner>& s) { s->HandleCodeTriggered2(); };
        case Kind::ButtonClicked:
            // Needs a button on the spawner's object; the test has to add it, best in the
            // configure callback so that the spawner finds it when it wakes.
            return [](const Ref<TriggeredSpawner>& s) { s->GetComponent<eng::Button>()->onClick.Invoke(); };
        case Kind::SliderChanged:
            return [](const Ref<TriggeredSpawner>& s) {
                const Ref<eng::Slider> slider = s->GetComponent<eng::Slider>();
                // Jumps to the other end of the range so that each call is a real change: from 0
                // to 1, and the next time from 1 to 0. Setting the value it already has would be
                // no change to report.
                slider->SetValue(slider->value() > 0.5f ? 0.0f : 1.0f);
            };
        case Kind::PointerDown:
            return [](const Ref<TriggeredSpawner>& s) { s->RelayPointerDown(nullptr); };
        case Kind::BeginDrag:
            return [](const Ref<TriggeredSpawner>& s) { s->RelayBeginDrag(nullptr); };
        case Kind::Cancel:
            return [](const Ref<TriggeredSpawner>& s) { s->RelayCancel(nullptr); };
        default:
            return {};
    }
}

struct Family {
    Ref<TriggeredSpawner> parent;
    Ref<TriggeredSpawner> child;
};

// A parent spawner (with a button and a slider) whose wave of `kind` spawns one item, and a
// FromParentOnly child with the same wave.
Family MakeFamily(TriggeredWorld& w, Kind kind, InterfaceEventMode mode, EventSourceMode source) {
    // Only the parent follows the source argument. The child listens to its parent in every case,
    // and both share the interface mode, so a difference between them comes from the way the event
    // arrived.
    Family family;
    family.parent = w.AddSpawner("Parent", [&](TriggeredSpawner& s) {
        s.interfaceEventMode = mode;
        s.eventSourceMode = source;
        // Added while the parent is still inactive, so the spawner can hook up to both when it is
        // enabled.
        s.gameObject()->AddComponent<eng::Button>();
        s.gameObject()->AddComponent<eng::Slider>();
        Enable(*s.WaveOf(kind), w.prefab);
    });
    family.child = w.AddSpawner(
        "Child",
        [&](TriggeredSpawner& s) {
            s.interfaceEventMode = mode;
            s.eventSourceMode = EventSourceMode::FromParentOnly;
            Enable(*s.WaveOf(kind), w.prefab);
        },
        family.parent->transform());
    // The parent collected its children when it woke, before the child existed.
    family.parent->ResetRunState();
    return family;
}

TEST(TriggeredSpawnerEntries, EachOwnEventStartsItsWaveSpawnsAtOnceAndPassesTheEventOn) {
    // MouseOver and MouseClick are left out because the family runs in EventSystem mode, which
    // ignores them; the table in the next test covers that.
    for (const Kind kind :
         {Kind::Visible, Kind::Invisible, Kind::Click, Kind::Despawned, Kind::Collision, Kind::TriggerEnter,
          Kind::TriggerExit, Kind::Collision2D, Kind::TriggerEnter2D, Kind::TriggerExit2D,
          Kind::CodeTriggered1, Kind::CodeTriggered2, Kind::ButtonClicked, Kind::SliderChanged,
          Kind::PointerDown, Kind::BeginDrag, Kind::Cancel}) {
        SCOPED_TRACE(waves::ToString(kind));
        // A new world for each kind, so line counts and live copies start from zero again.
        TriggeredWorld w;
        const Family f = MakeFamily(w, kind, InterfaceEventMode::EventSystem, EventSourceMode::OwnEvents);
        // No Step follows in this test, so everything checked below has to happen inside this one
        // call.
        RaiseOf(kind)(f.parent);
        const std::string name = waves::ToString(kind);
        EXPECT_EQ(TriggeredWorld::Heard(f.parent).Count("WaveStart " + name), 1);
        // The 1 at the end is the number of children reached, which shows that the reset in
        // MakeFamily picked up the child.
        EXPECT_EQ(TriggeredWorld::Heard(f.parent).Count("PropagatingEventToChildren " + name + " Parent 1"),
                  1);
        // The child gets the notice for all kinds, also for those it then refuses to start on.
        // Receiving an event and starting a wave are separate steps.
        EXPECT_EQ(TriggeredWorld::Heard(f.child).Count("PropagatedEventReceived " + name + " Parent"), 1);
        // The button and the relays always count as own, so a from-parent child never starts on them.
        const bool childStarts =
            kind != Kind::ButtonClicked && static_cast<int>(kind) < static_cast<int>(Kind::PointerDown);
        // The rule above depends on the order of the enumerators: the relay kinds in the loop must
        // stand at or after PointerDown and the others before it. SliderChanged stands before it,
        // so the child starts on it although it refuses the button.
        EXPECT_EQ(TriggeredWorld::Heard(f.child).Count("WaveStart " + name), childStarts ? 1 : 0);
        // For Click the parent and the child spawn one copy each, which makes 2; for ButtonClicked
        // only the parent does, which makes 1.
        EXPECT_EQ(TriggeredWorld::SpawnedBats(), childStarts ? 2 : 1) << "each start spawns in the same call";
    }
}

TEST(TriggeredSpawnerEntries, ModesDecideWhichEventsStartWaves) {
    // One row sets both modes, the event and the way it is raised. The wave of that kind is
    // enabled in every row, so a row that expects no start is refused by the modes.
    struct Case {
        const char* name;
        Kind kind;
        InterfaceEventMode mode;
        EventSourceMode source;
        bool passedOn;  // raised through the parent's passing on instead of the spawner's own event
        bool starts;
    };
    const InterfaceEventMode legacy = InterfaceEventMode::Legacy;
    const InterfaceEventMode system = InterfaceEventMode::EventSystem;
    const EventSourceMode own = EventSourceMode::OwnEvents;
    const EventSourceMode parentOnly = EventSourceMode::FromParentOnly;
    const EventSourceMode none = EventSourceMode::NoEvents;
    const std::vector<Case> cases = {
        {"legacy answers the mouse", Kind::MouseClick, legacy, own, false, true},
        {"legacy answers mouse-over", Kind::MouseOver, legacy, own, false, true},
        {"legacy ignores the slider", Kind::SliderChanged, legacy, own, false, false},
        {"legacy ignores the button", Kind::ButtonClicked, legacy, own, false, false},
        {"legacy ignores relays", Kind::PointerDown, legacy, own, false, false},
        {"event system ignores the mouse", Kind::MouseClick, system, own, false, false},
        {"event system ignores mouse-over", Kind::MouseOver, system, own, false, false},
        {"from-parent refuses own messages", Kind::Click, system, parentOnly, false, false},
        {"from-parent refuses own visibility", Kind::Visible, system, parentOnly, false, false},
        {"from-parent takes a passed-on click", Kind::Click, system, parentOnly, true, true},
        {"from-parent takes code calls", Kind::CodeTriggered1, system, parentOnly, false, true},
        {"from-parent refuses a passed-on button", Kind::ButtonClicked, system, parentOnly, true, false},
        {"from-parent refuses a passed-on relay", Kind::BeginDrag, system, parentOnly, true, false},
        {"no events refuses messages", Kind::Click, system, none, false, false},
        {"no events refuses code", Kind::CodeTriggered1, system, none, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriggeredWorld w;
        const Ref<TriggeredSpawner> s = w.AddSpawner("Spawner", [&](TriggeredSpawner& spawner) {
            spawner.interfaceEventMode = c.mode;
            spawner.eventSourceMode = c.source;
            // Added for every row, since RaiseOf dereferences them for the button and slider
            // kinds.
            spawner.gameObject()->AddComponent<eng::Button>();
            spawner.gameObject()->AddComponent<eng::Slider>();
            Enable(*spawner.WaveOf(c.kind), w.prefab);
        });
        if (c.passedOn) {
            // Calls the receiving end directly, so no parent is needed; the spawner's own
            // transform merely stands in as the origin.
            s->ReceivePropagatedEvent(c.kind, s->transform(), false);
        } else {
            RaiseOf(c.kind)(s);
        }
        // The log shows the start and the pool count shows the spawn, so a wave that starts
        // without spawning fails as well.
        EXPECT_EQ(TriggeredWorld::Heard(s).Count("WaveStart " + waves::ToString(c.kind)), c.starts ? 1 : 0);
        EXPECT_EQ(TriggeredWorld::SpawnedBats(), c.starts ? 1 : 0);
    }
}

TEST(TriggeredSpawnerEntries, VisibilityTurnsAnswerOncePerChangeAndEndTheirOpposites) {
    TriggeredWorld w;
    const Ref<TriggeredSpawner> s = w.AddSpawner("Spawner", [&](TriggeredSpawner& spawner) {
        for (TriggeredWaveSettings* wave : {&spawner.visibleWave, &spawner.despawnedWave}) {
            // Two items spread over ten seconds leave the second one pending. No Step is taken in
            // this test, so a run that disappears was ended by an event and did not finish.
            Enable(*wave, w.prefab, 2);
            wave->spawnDuration.literalValue = 10.0f;  // long runs, still going when the opposite comes
        }
        spawner.visibleWave.stopOnOppositeEvent = true;
    });
    RecordingTriggeredListener& heard = TriggeredWorld::Heard(s);
    Engine(s).OnBecameVisible();
    Engine(s).OnBecameVisible();
    EXPECT_EQ(heard.Count("WaveStart Visible"), 1) << "the second notice comes while already visible";

    // The invisible wave is off, so only the visible wave's stop-on-opposite ends it.
    Engine(s).OnBecameInvisible();
    EXPECT_EQ(heard.Count("WaveEndedEarly Visible"), 1);
    // ProgressOf gives null when the kind has no run, so this shows that the run is really gone
    // and not just reported as ended.
    EXPECT_EQ(s->ProgressOf(Kind::Visible), nullptr);

    // Despawned ends the visible wave as its opposite step.
    Engine(s).OnBecameVisible();
    ASSERT_NE(s->ProgressOf(Kind::Visible), nullptr);
    s->gameObject()->SendMessage(PoolManager::DespawnedMessage);
    // The total is 2 because the end caused by OnBecameInvisible is still in the log.
    EXPECT_EQ(heard.Count("WaveEndedEarly Visible"), 2);
    // The same message both ends the visible run and starts the despawned wave.
    EXPECT_NE(s->ProgressOf(Kind::Despawned), nullptr);
}

TEST(TriggeredSpawnerEntries, ASpawnedNoticeResetsTheRunsAndEndsTheInvisibleWave) {
    TriggeredWorld w;
    const Ref<TriggeredSpawner> s = w.AddSpawner("Spawner", [&](TriggeredSpawner& spawner) {
        Enable(spawner.invisibleWave, w.prefab, 2);
        // Keeps the invisible run going until the spawned notice arrives, so its end can be put
        // down to that notice.
        spawner.invisibleWave.spawnDuration.literalValue = 10.0f;
        Enable(spawner.spawnedWave, w.prefab);
    });
    Engine(s).OnBecameInvisible();
    ASSERT_NE(s->ProgressOf(Kind::Invisible), nullptr);
    s->gameObject()->SendMessage(PoolManager::SpawnedMessage);
    EXPECT_EQ(s->ProgressOf(Kind::Invisible), nullptr);
    // This run survives the message that cleared the other one, so the runs have to be reset
    // before the spawned wave starts. In the opposite order the new run would be wiped too.
    EXPECT_NE(s->ProgressOf(Kind::Spawned), nullptr);
    EXPECT_EQ(TriggeredWorld::Heard(s).Count("SpawnerSpawned Spawner"), 1);
}

TEST(TriggeredSpawnerEntries, AWakeBeforeThePoolsAreReadyStartsTheEnabledWaveButStepsItInTheFirstUpdate) {
    // No pool manager comes from the fixture; the one for this test is attached to the spawner's
    // own object further down and wakes with it.
    TriggeredWorld w(false);
    const Ref<GameObject> object = GameObject::Create("Spawner");
    object->SetActive(false);
    const Ref<TriggeredSpawner> s = object->AddComponent<TriggeredSpawner>();
    Enable(s->enabledWave, w.prefab);
    const Ref<GameObject> childObject = GameObject::Create("Child");
    childObject->transform()->SetParent(object->transform(), false);
    const Ref<TriggeredSpawner> child = childObject->AddComponent<TriggeredSpawner>();
    // This child would qualify for passed-on events and is in place before the wake, so the zero
    // below is not due to a lack of listeners.
    child->eventSourceMode = EventSourceMode::FromParentOnly;
    object->AddComponent<RecordingTriggeredListener>()->LinkToSpawner();
    const Ref<PoolManager> pools = object->AddComponent<PoolManager>();
    pools->poolItems = {Item(w.prefab, 3)};
    // Spreads the preload over a frame, so the pools are not ready yet while the object wakes.
    pools->preloadFrames = 1;
    object->SetActive(true);

    RecordingTriggeredListener& heard = TriggeredWorld::Heard(s);
    EXPECT_EQ(heard.Count("WaveStart Enabled"), 1);
    // The wave has started but no item has been tried: the first step of the run waits for the
    // update, by which time the pool can serve it.
    EXPECT_EQ(heard.CountPrefix("ItemSpawned"), 0);
    EXPECT_EQ(heard.CountPrefix("PropagatingEventToChildren"), 0) << "not passed on either";
    w.world.Step();
    EXPECT_EQ(heard.Count("ItemSpawned Enabled"), 1);
}

// ---- Button, slider and relays ----

TEST(TriggeredSpawnerEntries, RepeatedEnablesLeaveOneButtonAndOneSliderListener) {
    TriggeredWorld w;
    const Ref<TriggeredSpawner> s = w.AddSpawner("Spawner", [&](TriggeredSpawner& spawner) {
        spawner.gameObject()->AddComponent<eng::Button>();
        spawner.gameObject()->AddComponent<eng::Slider>();
        Enable(spawner.buttonClickedWave, w.prefab);
        Enable(spawner.sliderChangedWave, w.prefab);
    });
    // Turning the object off and on runs the enabling code a second time. A listener that stayed
    // behind or was added twice would answer one click with two starts, and the counts below would
    // be 2.
    s->gameObject()->SetActive(false);
    s->gameObject()->SetActive(true);
    RaiseOf(Kind::ButtonClicked)(s);
    RaiseOf(Kind::SliderChanged)(s);
    EXPECT_EQ(TriggeredWorld::Heard(s).Count("WaveStart ButtonClicked"), 1);
    EXPECT_EQ(TriggeredWorld::Heard(s).Count("WaveStart SliderChanged"), 1);
    // One copy from the button wave and one from the slider wave.
    EXPECT_EQ(TriggeredWorld::SpawnedBats(), 2);

    s->gameObject()->SetActive(false);
    // Invokes the button directly although its object is inactive, so just the spawner's own
    // removal of its listener can keep the count at 1.
    RaiseOf(Kind::ButtonClicked)(s);
    EXPECT_EQ(TriggeredWorld::Heard(s).Count("WaveStart ButtonClicked"), 1)
        << "a disabled spawner hears no click";
}

TEST(TriggeredSpawnerEntries, RelaysAreAddedOnlyForEnabledInterfaceWavesInEventSystemMode) {
    for (const InterfaceEventMode mode : {InterfaceEventMode::EventSystem, InterfaceEventMode::Legacy}) {
        TriggeredWorld w;
        const Ref<TriggeredSpawner> s = w.AddSpawner("Spawner", [&](TriggeredSpawner& spawner) {
            spawner.interfaceEventMode = mode;
            // Of the interface waves just this one is enabled, so a relay for any other kind would
            // raise the count above one.
            Enable(spawner.beginDragWave, w.prefab);
        });
        const auto relays = s->gameObject()->GetComponents<waves::SpawnerUiEventRelay>();
        if (mode == InterfaceEventMode::Legacy) {
            EXPECT_TRUE(relays.empty());
            continue;
        }
        ASSERT_EQ(relays.size(), 1u);
        EXPECT_NE(s->GetComponent<waves::SpawnerBeginDragRelay>(), nullptr);
        // The relay has to point back at the spawner that made it, because that is where it hands
        // on the event.
        EXPECT_EQ(relays[0]->spawner.Get(), s.Get());
    }
}

}  // namespace
