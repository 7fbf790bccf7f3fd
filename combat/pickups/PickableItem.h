#pragma once

#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace eng {
class Collider2D;
class GameObject;
}  // namespace eng
namespace character {
class Character;
}

namespace combat {

class ItemPicker;

/// Base of every pickup: a trigger that a player character touches to collect it. The base decides
/// who may pick it, plays the feedback, announces the pick (PickableItemEvent), lets the subclass
/// apply its effect (Pick), hides the item, feeds the combo multiplier and awards Points times the
/// multiplier. An item left alone for ExpireDelay seconds after Start expires.
///
/// The combo counter is read unchecked: a scene without one raises the null-reference error after
/// the item is hidden, and awards nothing.
class PickableItem : public eng::MonoBehaviour {
    ENG_COMPONENT(PickableItem, eng::MonoBehaviour)
public:
    /// Name of the delayed call that ends an item left alone.
    static constexpr const char* ExpireMethod = "Expire";

    /// Copied at the item's pose when picked.
    eng::Ref<eng::GameObject> PickEffect;
    /// Copied at the item's pose when it expires.
    eng::Ref<eng::GameObject> ExpireEffect;
    /// Picking raises the combo multiplier.
    bool BoostsCombo = true;
    /// Awarded multiplied by the combo multiplier.
    int Points = 1;
    /// Show the combo's primary points popup with the awarded points...
    bool ShowPrimaryPointsPopup = false;
    /// ...otherwise its secondary one.
    bool ShowSecondaryPointsPopup = false;
    /// Above 0: the item expires this many seconds after Start.
    float ExpireDelay = 5.0f;
    /// Sound group played at the item when picked; empty plays nothing.
    std::string PickSound;
    /// Hide the item (and its parent) when picked.
    bool DisableObjectOnPick = true;
    ENG_FIELDS(PickEffect, ExpireEffect, BoostsCombo, Points, ShowPrimaryPointsPopup,
               ShowSecondaryPointsPopup, ExpireDelay, PickSound, DisableObjectOnPick)
    ENG_MESSAGES(Expire)

    /// The whole pick: check, effects, event, Pick, hiding, combo, points, popup.
    virtual void PickItem();
    /// A player character may pick it, and the item picker on this object (if any) agrees.
    virtual bool CheckIfPickable();
    /// The pick sound at the item, then the pick effect.
    virtual void Effects();
    /// The subclass effect, run with the picker's collider and character known; nothing here.
    virtual void Pick();
    /// The expire effect, then the item and its parent hidden.
    void Expire();

protected:
    void Start() override;
    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) override;

    /// Deactivates this object and, when it has one, its parent.
    void HideItemAndParent();

    /// The collider that touched the item last, and the character on it.
    eng::Ref<eng::Collider2D> _collider;
    eng::Ref<character::Character> _character;
    eng::Ref<ItemPicker> _itemPicker;
};

}  // namespace combat
