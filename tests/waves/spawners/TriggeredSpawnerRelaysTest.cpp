/*
 * Follows an interface event from the event system through a relay component to the start of a
 * spawner's wave. Events are delivered to a game object, its relays forward them, and the listener
 * or the bat count shows whether a wave began. The world is stepped after a delivery and before
 * the result is read, so a wave started late would still be noticed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/AxisEventData.h"
#include "engine/ui/BaseEventData.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/PointerEventData.h"
#include "tests/waves/spawners/TriggeredFixture.h"
#include "waves/spawners/SpawnerEnumerations.h"
#include "waves/spawners/TriggeredSpawner.h"
#include "waves/spawners/TriggeredSpawnerRelays.h"

namespace {

using eng::GameObject;
using eng::Ref;
using waves::InterfaceEventMode;
using waves::TriggeredSpawner;
using namespace waves::test;

// Delivers one interface event through the event system, to every component with the handler.
template <class H, class D>
void Deliver(const Ref<GameObject>& target, void (H::*method)(D&)) {
    // Both template types are deduced from the member pointer, so a call names only the handler
    // method. The event carries default data.
    D data;
    eng::ExecuteEvents::Execute<H>(target.Get(), [&](H& handler) { (handler.*method)(data); });
}

// Begin drag must stay out of this list, because its caller expects that none of these deliveries
// starts a wave.
void DeliverEveryOtherKind(const Ref<GameObject>& target) {
    Deliver(target, &eng::IPointerDownHandler::OnPointerDown);
    Deliver(target, &eng::IPointerUpHandler::OnPointerUp);
    Deliver(target, &eng::IPointerEnterHandler::OnPointerEnter);
    Deliver(target, &eng::IPointerExitHandler::OnPointerExit);
    Deliver(target, &eng::IPointerClickHandler::OnPointerClick);
    Deliver(target, &eng::IDragHandler::OnDrag);
    Deliver(target, &eng::IDropHandler::OnDrop);
    Deliver(target, &eng::IScrollHandler::OnScroll);
    Deliver(target, &eng::IUpdateSelectedHandler::OnUpdateSelected);
    Deliver(target, &eng::ISelectHandler::OnSelect);
    Deliver(target, &eng::IDeselectHandler::OnDeselect);
    Deliver(target, &eng::IMoveHandler::OnMove);
    Deliver(target, &eng::IInitializePotentialDragHandler::OnInitializePotentialDrag);
    Deliver(target, &eng::IEndDragHandler::OnEndDrag);
    Deliver(target, &eng::ISubmitHandler::OnSubmit);
    Deliver(target, &eng::ICancelHandler::OnCancel);
}

// Begin drag is the one wave enabled here, and the event system mode makes the spawner listen
// through relays.
Ref<TriggeredSpawner> BeginDragSpawner(TriggeredWorld& w) {
    return w.AddSpawner("Spawner", [&](TriggeredSpawner& spawner) {
        spawner.interfaceEventMode = InterfaceEventMode::EventSystem;
        Enable(spawner.beginDragWave, w.prefab);
    });
}

TEST(TriggeredSpawnerRelays, ABeginDragEventStartsTheBeginDragWaveAndNoOtherEventDoes) {
    TriggeredWorld w;
    const Ref<TriggeredSpawner> s = BeginDragSpawner(w);
    w.world.Step();
    DeliverEveryOtherKind(s->gameObject());
    w.world.Step();
    EXPECT_EQ(TriggeredWorld::Heard(s).CountPrefix("WaveStart"), 0);

    // The same spawner now reacts, which proves that the zero above was not due to a spawner that
    // could not start at all.
    Deliver(s->gameObject(), &eng::IBeginDragHandler::OnBeginDrag);
    w.world.Step();
    EXPECT_EQ(TriggeredWorld::Heard(s).Count("WaveStart BeginDrag"), 1);
}

// Covers two ways to have no target: a relay whose spawner was never set, and one whose spawner
// has been destroyed.
TEST(TriggeredSpawnerRelays, ARelayWithoutALiveSpawnerStaysSilent) {
    TriggeredWorld w;
    const Ref<GameObject> loose = w.world.Spawn("Loose");
    loose->AddComponent<waves::SpawnerBeginDragRelay>();
    Deliver(loose, &eng::IBeginDragHandler::OnBeginDrag);

    const Ref<TriggeredSpawner> s = BeginDragSpawner(w);
    const Ref<GameObject> other = w.world.Spawn("Other");
    other->AddComponent<waves::SpawnerBeginDragRelay>()->spawner = s;
    eng::Object::Destroy(s->gameObject());
    // Destruction is carried out during the step, so the relay must not be used before it if the
    // test is to meet a dead spawner.
    w.world.Step();
    Deliver(other, &eng::IBeginDragHandler::OnBeginDrag);
    w.world.Step();
    EXPECT_EQ(TriggeredWorld::SpawnedBats(), 0);
}

TEST(TriggeredSpawnerRelays, TwoRelaysOfOneKindForwardEachEventTwice) {
    TriggeredWorld w;
    const Ref<TriggeredSpawner> s = BeginDragSpawner(w);
    // The spawner already made one begin drag relay for its enabled wave. Passing true adds
    // another without looking for an existing one, while false for cancel adds none, which gives
    // two in all.
    s->AddUiEventRelay<waves::SpawnerBeginDragRelay>(true);
    s->AddUiEventRelay<waves::SpawnerCancelRelay>(false);
    EXPECT_EQ(s->gameObject()->GetComponents<waves::SpawnerUiEventRelay>().size(), 2u);
    w.world.Step();
    Deliver(s->gameObject(), &eng::IBeginDragHandler::OnBeginDrag);
    w.world.Step();
    // Each relay forwards the event by itself and the wave has no retrigger limit, so a duplicate
    // relay means a second start.
    EXPECT_EQ(TriggeredWorld::Heard(s).Count("WaveStart BeginDrag"), 2);
}

}  // namespace
