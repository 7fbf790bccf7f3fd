/*
 * Turns each record heard on the event bus into a GameEvent and appends it to `pending`, which all
 * the overloads share, so entries stand in the order the calls came. Object references are reduced
 * at once to names and a flag, so a queued event no longer depends on the object it was about. The
 * one record that leaves no entry is a character event other than a jump while the recorder keeps
 * jumps only.
 */
#include "tests/demo/EventRecorder.h"

#include "character/Character.h"
#include "combat/inventory/InventoryItem.h"
#include "combat/pickups/Coin.h"
#include "combat/pickups/PickableItem.h"
#include "combat/pickups/Stimpack.h"
#include "engine/core/GameObject.h"

namespace demo::test {

using Kind = GameEvent::Kind;

void EventRecorder::OnEvent(character::EngineEvent record) {
    pending.push_back(TraceEngineEvent<GameEvent>(record));
}

void EventRecorder::OnEvent(character::SWDamageTakenEvent record) {
    GameEvent event;
    event.kind = Kind::Damage;
    // With no affected character the event is still queued with its health numbers, an empty
    // `subject` and `onPlayer` false.
    if (const character::Character* affected = record.AffectedCharacter.Get()) {
        event.subject = affected->gameObject()->name();
        event.onPlayer = _marks(affected);
    }
    if (const eng::GameObject* instigator = record.Instigator.Get()) event.instigator = instigator->name();
    event.current = record.CurrentHealth;
    event.damage = record.DamageCaused;
    event.previous = record.PreviousHealth;
    pending.push_back(event);
}

void EventRecorder::OnEvent(character::PointsEvent record) {
    GameEvent event;
    event.kind = Kind::Points;
    event.points = record.Points;
    event.sets = record.PointsMethod == character::PointsMethods::Set;
    pending.push_back(event);
}

void EventRecorder::OnEvent(combat::SWInventoryEvent record) {
    GameEvent event;
    event.kind = record.InventoryEventType == combat::InventoryEventType::Pick ? Kind::Pick
                                                                               : Kind::OtherInventoryEvent;
    if (const combat::InventoryItem* item = record.EventItem.Get()) event.subject = item->ItemID;
    event.instigator = record.TargetInventoryName;
    event.points = event.kind == Kind::Pick ? record.Quantity : static_cast<int>(record.InventoryEventType);
    pending.push_back(event);
}

void EventRecorder::OnEvent(combat::PickableItemEvent record) {
    GameEvent event;
    event.kind = Kind::Pickup;
    const combat::PickableItem* item = record.PickedItem.Get();
    // A dynamic_cast of a null pointer gives null, so a record without an item ends up as "Other"
    // too.
    event.subject = dynamic_cast<const combat::Coin*>(item) != nullptr       ? "Coin"
                    : dynamic_cast<const combat::Stimpack*>(item) != nullptr ? "Stimpack"
                                                                             : "Other";
    pending.push_back(event);
}

void EventRecorder::OnEvent(character::SWCharacterEvent record) {
    GameEvent event;
    // This branch comes first, so under All a jump is kept as CharacterEvent with its type's
    // number and Kind::Jump is not used.
    if (_characterEvents == CharacterEvents::All) {
        event.kind = Kind::CharacterEvent;
        event.points = static_cast<int>(record.EventType);
    } else if (record.EventType == character::SWCharacterEvent::Jump) {
        event.kind = Kind::Jump;
    } else {
        return;
    }
    // The target goes to `_marks` without a null check, unlike in the damage handler, so the
    // function given to the recorder has to accept whatever Get() returns.
    event.onPlayer = _marks(record.TargetCharacter.Get());
    pending.push_back(event);
}

}  // namespace demo::test
