#pragma once

#include <string>

#include "character/EngineEvent.h"
#include "character/PointsEvent.h"
#include "character/SWCharacterEvent.h"
#include "character/SWDamageTakenEvent.h"
#include "combat/inventory/InventoryEvent.h"
#include "combat/pickups/PickableItemEvent.h"
#include "foundation/IEventListener.h"
#include "tests/demo/TraceRuns.h"

namespace character {
class Character;
}

// The event recorder the level-2 trace and the default replay's trace share.
namespace demo::test {

/// Something the game raised through its event bus.
struct GameEvent {
    enum class Kind {
        LevelStart,
        LevelComplete,
        PlayerDeath,
        Respawn,
        OtherEngineEvent,
        Damage,
        Points,
        /// An inventory's pick (level 2): `subject` is the item's id, `points` its quantity,
        /// `instigator` the inventory's name.
        Pick,
        /// Any other inventory event (level 2): `points` is its type's number.
        OtherInventoryEvent,
        /// Any character event (level 2): `points` is its type's number.
        CharacterEvent,
        /// A pickable item picked (replay): `subject` is "Coin", "Stimpack" or "Other".
        Pickup,
        /// A jump (replay).
        Jump
    };
    Kind kind = Kind::OtherEngineEvent;
    /// Damage: the damaged object's name and its instigator's.
    std::string subject;
    std::string instigator;
    /// Damage and character events: on the character the trace follows.
    bool onPlayer = false;
    float current = 0.0f;
    float damage = 0.0f;
    float previous = 0.0f;
    /// Points: the amount, and whether it sets the points rather than adding them; other engine
    /// events: the event type's number.
    int points = 0;
    bool sets = false;
};

/// What a trace's recorder marks as its character in `onPlayer`: the level-2 trace its hero (the
/// player-type character), the replay's its player (by player id).
using MarksCharacter = bool (*)(const character::Character* character);

/// How a recorder keeps character events: each as CharacterEvent (level 2), or the jumps alone, as
/// Jump (replay).
enum class CharacterEvents { All, JumpsOnly };

/// A trace watcher's ear on the event bus: every event it hears goes into `pending` as a GameEvent.
/// It hears the event types its trace subscribes it to (ListenTo), each trace its own.
struct EventRecorder : TraceWatcher<GameEvent>,
                       foundation::IEventListener<character::EngineEvent>,
                       foundation::IEventListener<character::SWDamageTakenEvent>,
                       foundation::IEventListener<character::PointsEvent>,
                       foundation::IEventListener<combat::SWInventoryEvent>,
                       foundation::IEventListener<combat::PickableItemEvent>,
                       foundation::IEventListener<character::SWCharacterEvent> {
    EventRecorder(const eng::Engine& engine, MarksCharacter marks, CharacterEvents characterEvents)
        : TraceWatcher(engine), _marks(marks), _characterEvents(characterEvents) {}

    void OnEvent(character::EngineEvent record) override;
    void OnEvent(character::SWDamageTakenEvent record) override;
    void OnEvent(character::PointsEvent record) override;
    void OnEvent(combat::SWInventoryEvent record) override;
    void OnEvent(combat::PickableItemEvent record) override;
    void OnEvent(character::SWCharacterEvent record) override;

private:
    MarksCharacter _marks;
    CharacterEvents _characterEvents;
};

}  // namespace demo::test
