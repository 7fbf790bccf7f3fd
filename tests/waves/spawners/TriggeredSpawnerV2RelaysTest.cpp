/*
 * Checks the components that pass interface events on to a TriggeredSpawnerV2. A table pairs each
 * interface kind with its wave list, a function that delivers the matching event and a test for
 * its relay class, and the tests loop over it or pick a row. Relays are added while the spawner is
 * set up, if its mode is EventSystem and the wave is enabled. A delivered event then goes from the
 * event system to the relay and on to the spawner, whose start notice the listener records.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/AxisEventData.h"
#include "engine/ui/BaseEventData.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/PointerEventData.h"
#include "tests/waves/spawners/TriggeredV2Fixture.h"
#include "waves/spawners/SpawnerEnumerations.h"
#include "waves/spawners/TriggeredSpawnerV2.h"
#include "waves/spawners/TriggeredSpawnerV2Relays.h"

namespace {

using eng::GameObject;
using eng::Ref;
using waves::InterfaceEventMode;
using waves::SpawnerV2UiEventRelay;
using waves::TriggeredEventType;
using waves::TriggeredSpawnerV2;
using namespace waves::test;
using Kind = TriggeredEventType;

// Delivers one interface event through the event system, to every component with the handler.
template <class H, class D>
void Deliver(const Ref<GameObject>& target, void (H::*method)(D&)) {
    // The handlers get default event data, which is enough because the tests look at the event's
    // kind alone.
    D data;
    eng::ExecuteEvents::Execute<H>(target.Get(), [&](H& handler) { (handler.*method)(data); });
}

// One interface kind: its wave list, the event system's delivery and the relay class it needs.
struct RelayCase {
    Kind kind;
    // A pointer to member names the list without a spawner, so one row serves the new spawner
    // built in each pass.
    std::vector<waves::TriggeredWaveSettings> TriggeredSpawnerV2::*waves;
    void (*deliver)(const Ref<GameObject>&);
    bool (*hasRelay)(const GameObject&);
};

// The handler method is a template argument, not a function argument, so the lambdas capture
// nothing and can convert to the plain function pointers in RelayCase.
template <class R, class H, class D, void (H::*M)(D&)>
RelayCase Row(Kind kind, std::vector<waves::TriggeredWaveSettings> TriggeredSpawnerV2::*list) {
    return {kind, list, [](const Ref<GameObject>& target) { Deliver(target, M); },
            [](const GameObject& object) { return static_cast<bool>(object.GetComponent<R>()); }};
}

// A new interface kind needs a row here, or the loop over the kinds passes without testing it.
const std::vector<RelayCase>& Cases() {
    using namespace waves;
    using namespace eng;
    // Built on the first call and kept for the whole run, so references to its rows stay valid.
    static const std::vector<RelayCase> cases = {
        Row<SpawnerV2PointerDownRelay, IPointerDownHandler, PointerEventData,
            &IPointerDownHandler::OnPointerDown>(Kind::PointerDown, &TriggeredSpawnerV2::pointerDownWaves),
        Row<SpawnerV2PointerUpRelay, IPointerUpHandler, PointerEventData, &IPointerUpHandler::OnPointerUp>(
            Kind::PointerUp, &TriggeredSpawnerV2::pointerUpWaves),
        Row<SpawnerV2PointerEnterRelay, IPointerEnterHandler, PointerEventData,
            &IPointerEnterHandler::OnPointerEnter>(Kind::PointerEnter,
                                                   &TriggeredSpawnerV2::pointerEnterWaves),
        Row<SpawnerV2PointerExitRelay, IPointerExitHandler, PointerEventData,
            &IPointerExitHandler::OnPointerExit>(Kind::PointerExit, &TriggeredSpawnerV2::pointerExitWaves),
        Row<SpawnerV2DragRelay, IDragHandler, PointerEventData, &IDragHandler::OnDrag>(
            Kind::Drag, &TriggeredSpawnerV2::dragWaves),
        Row<SpawnerV2DropRelay, IDropHandler, PointerEventData, &IDropHandler::OnDrop>(
            Kind::Drop, &TriggeredSpawnerV2::dropWaves),
        Row<SpawnerV2ScrollRelay, IScrollHandler, PointerEventData, &IScrollHandler::OnScroll>(
            Kind::Scroll, &TriggeredSpawnerV2::scrollWaves),
        Row<SpawnerV2UpdateSelectedRelay, IUpdateSelectedHandler, BaseEventData,
            &IUpdateSelectedHandler::OnUpdateSelected>(Kind::UpdateSelected,
                                                       &TriggeredSpawnerV2::updateSelectedWaves),
        Row<SpawnerV2SelectRelay, ISelectHandler, BaseEventData, &ISelectHandler::OnSelect>(
            Kind::Select, &TriggeredSpawnerV2::selectWaves),
        Row<SpawnerV2DeselectRelay, IDeselectHandler, BaseEventData, &IDeselectHandler::OnDeselect>(
            Kind::Deselect, &TriggeredSpawnerV2::deselectWaves),
        Row<SpawnerV2MoveRelay, IMoveHandler, AxisEventData, &IMoveHandler::OnMove>(
            Kind::Move, &TriggeredSpawnerV2::moveWaves),
        Row<SpawnerV2InitializePotentialDragRelay, IInitializePotentialDragHandler, PointerEventData,
            &IInitializePotentialDragHandler::OnInitializePotentialDrag>(
            Kind::InitializePotentialDrag, &TriggeredSpawnerV2::initializePotentialDragWaves),
        Row<SpawnerV2BeginDragRelay, IBeginDragHandler, PointerEventData, &IBeginDragHandler::OnBeginDrag>(
            Kind::BeginDrag, &TriggeredSpawnerV2::beginDragWaves),
        Row<SpawnerV2EndDragRelay, IEndDragHandler, PointerEventData, &IEndDragHandler::OnEndDrag>(
            Kind::EndDrag, &TriggeredSpawnerV2::endDragWaves),
        Row<SpawnerV2SubmitRelay, ISubmitHandler, BaseEventData, &ISubmitHandler::OnSubmit>(
            Kind::Submit, &TriggeredSpawnerV2::submitWaves),
        Row<SpawnerV2CancelRelay, ICancelHandler, BaseEventData, &ICancelHandler::OnCancel>(
            Kind::Cancel, &TriggeredSpawnerV2::cancelWaves),
    };
    return cases;
}

// The wave is added inside the setup callback so that it is in place when the spawner decides
// which relays to add.
Ref<TriggeredSpawnerV2> InterfaceSpawner(TriggeredWorld& w, const RelayCase& c) {
    return AddSpawnerV2("Spawner", [&](TriggeredSpawnerV2& s) {
        s.interfaceEventMode = InterfaceEventMode::EventSystem;
        // Member access binds tighter than the pointer-to-member operator, so this reads as
        // s.*(c.waves).
        AddWave(s.*c.waves, w.prefab);
    });
}

const RelayCase& BeginDragCase() {
    for (const RelayCase& c : Cases()) {
        if (c.kind == Kind::BeginDrag) return c;
    }
    // Not reached while the table has a BeginDrag row; it gives the function a return value on
    // this path too.
    return Cases().front();
}

// Each of the 16 kinds gets a spawner with that one wave. The other 15 events must leave it idle
// before its own event starts it once.
TEST(TriggeredSpawnerV2Relays, EachInterfaceWaveGetsItsOwnRelayAndOnlyItsEventStartsIt) {
    for (const RelayCase& c : Cases()) {
        SCOPED_TRACE(waves::ToString(c.kind));
        TriggeredWorld w;
        const Ref<TriggeredSpawnerV2> s = InterfaceSpawner(w, c);
        const Ref<GameObject> object = s->gameObject();
        // Checked before the first step: the relay is there as soon as the spawner has been set
        // up. One relay in total, together with the class check below, rules out extra relays for
        // other kinds.
        EXPECT_EQ(object->GetComponents<SpawnerV2UiEventRelay>().size(), 1u);
        EXPECT_TRUE(c.hasRelay(*object));
        w.world.Step();

        for (const RelayCase& other : Cases()) {
            if (other.kind != c.kind) other.deliver(object);
        }
        // A pointer click has no row in the table, so it serves as an event that no relay here
        // answers.
        Deliver(object, &eng::IPointerClickHandler::OnPointerClick);
        w.world.Step();
        EXPECT_EQ(HeardV2(s).CountPrefix("WaveStart"), 0);

        c.deliver(object);
        w.world.Step();
        EXPECT_EQ(HeardV2(s).Count("WaveStart " + waves::ToString(c.kind)), 1);
        // The total over all kinds is also 1, so the event did not start a wave under a second
        // kind.
        EXPECT_EQ(HeardV2(s).CountPrefix("WaveStart"), 1);
    }
}

// Both conditions are tested alone: "Off" has the right mode but a disabled wave, "Legacy" an
// enabled wave but the wrong mode.
TEST(TriggeredSpawnerV2Relays, ADisabledInterfaceWaveOrTheLegacyModeAddsNoRelay) {
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> off = AddSpawnerV2("Off", [&](TriggeredSpawnerV2& s) {
        s.interfaceEventMode = InterfaceEventMode::EventSystem;
        AddWave(s.beginDragWaves, w.prefab).isEnabled = false;
    });
    const Ref<TriggeredSpawnerV2> legacy = AddSpawnerV2("Legacy", [&](TriggeredSpawnerV2& s) {
        s.interfaceEventMode = InterfaceEventMode::Legacy;
        AddWave(s.beginDragWaves, w.prefab);
    });
    EXPECT_TRUE(off->gameObject()->GetComponents<SpawnerV2UiEventRelay>().empty());
    EXPECT_TRUE(legacy->gameObject()->GetComponents<SpawnerV2UiEventRelay>().empty());
}

TEST(TriggeredSpawnerV2Relays, ARelayWithoutALiveSpawnerStaysSilent) {
    TriggeredWorld w;
    const Ref<GameObject> loose = w.world.Spawn("Loose");
    // This relay's spawner is never set, so the delivery below meets an empty reference.
    loose->AddComponent<waves::SpawnerV2BeginDragRelay>();
    Deliver(loose, &eng::IBeginDragHandler::OnBeginDrag);

    const Ref<TriggeredSpawnerV2> s = InterfaceSpawner(w, BeginDragCase());
    const Ref<GameObject> other = w.world.Spawn("Other");
    // The relay sits on another object so that it outlives the spawner it points to.
    other->AddComponent<waves::SpawnerV2BeginDragRelay>()->spawner = s;
    eng::Object::Destroy(s->gameObject());
    // The step lets the destruction take effect before the event is delivered.
    w.world.Step();
    Deliver(other, &eng::IBeginDragHandler::OnBeginDrag);
    w.world.Step();
    EXPECT_EQ(TriggeredWorld::SpawnedBats(), 0);
}

TEST(TriggeredSpawnerV2Relays, TwoRelaysOfOneKindForwardEachEventTwice) {
    TriggeredWorld w;
    const Ref<TriggeredSpawnerV2> s = InterfaceSpawner(w, BeginDragCase());
    // The spawner already added a BeginDrag relay for its wave; asking again adds a second one
    // instead of reusing it.
    s->AddUiEventRelay<waves::SpawnerV2BeginDragRelay>(true);
    // With false as the argument no relay is added, so the total below is 2 and not 3.
    s->AddUiEventRelay<waves::SpawnerV2CancelRelay>(false);
    EXPECT_EQ(s->gameObject()->GetComponents<SpawnerV2UiEventRelay>().size(), 2u);
    w.world.Step();
    Deliver(s->gameObject(), &eng::IBeginDragHandler::OnBeginDrag);
    w.world.Step();
    // Both relays receive the one event, and each sends it on as a start of its own.
    EXPECT_EQ(HeardV2(s).Count("WaveStart BeginDrag"), 2);
}

}  // namespace
