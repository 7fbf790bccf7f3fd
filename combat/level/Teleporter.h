#pragma once

#include <vector>

#include "engine/core/GameObject.h"  // complete for the serialised effect prefab
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "flow/zones/ButtonActivatedZone.h"

namespace eng {
class Collider2D;
class Transform;
}  // namespace eng
namespace character {
class Character;
}

namespace combat {

/// A zone that sends its user to another teleporter, optionally behind a screen fade and a camera snap.
/// An object that arrives here is ignored until it has left, so it is not sent straight back. Only a
/// player character becomes the user of a press; with OnlyAffectsPlayer off and AutoActivation, every
/// object entering is sent at once.
class Teleporter : public flow::ButtonActivatedZone {
    ENG_COMPONENT(Teleporter, flow::ButtonActivatedZone)
public:
    eng::Ref<Teleporter> Destination;
    /// Off (with AutoActivation): everything entering is teleported at once, bypassing the conditions.
    bool OnlyAffectsPlayer = true;
    /// Made at this teleporter's position whenever it is used as origin or destination.
    eng::Ref<eng::GameObject> TeleportEffect;
    /// Snaps the level camera to its target after the teleport.
    bool TeleportCamera = false;
    bool FadeToBlack = false;
    /// Duration of each fade and of the wait between them (scaled seconds).
    float FadeDuration = 0.0f;
    ENG_FIELDS(Destination, OnlyAffectsPlayer, TeleportEffect, TeleportCamera, FadeToBlack, FadeDuration)

    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) override;
    /// Checks the uses, runs the base use and teleports the remembered player, then spends a use.
    void TriggerButtonAction() override;
    void OnTriggerExit2D(eng::Ref<eng::Collider2D> collider) override;

    void Awake() override;
    /// Moves the collider's transform onto the destination, which then ignores it until it leaves.
    /// Without a destination nothing moves.
    virtual void Teleport(eng::Ref<eng::Collider2D> collider);
    /// The fade and camera sequence after a teleport.
    virtual eng::Routine TeleportSequence();
    virtual void AddToIgnoreList(eng::Ref<eng::Transform> target);
    virtual void InstantiateTeleportEffect();

protected:
    bool IsIgnored(const eng::Ref<eng::Transform>& target) const;
    void RemoveFromIgnoreList(const eng::Ref<eng::Transform>& target);

    eng::Ref<character::Character> _player;
    std::vector<eng::Ref<eng::Transform>> _ignoreList;
};

}  // namespace combat
