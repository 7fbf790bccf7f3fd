/*
 * Takes a pickup from touch to award. OnTriggerEnter2D stores the collider and calls PickItem,
 * where CheckIfPickable fills _character and decides whether the rest runs. Subclasses change the
 * check or the effect by overriding CheckIfPickable or Pick, while PickItem keeps the order of
 * steps. A separate timer set in Start leads to Expire.
 */
#include "combat/pickups/PickableItem.h"

#include "audio/SoundDirector.h"
#include "character/Character.h"
#include "character/PointsEvent.h"
#include "combat/inventory/ItemPicker.h"
#include "combat/pickups/PickableItemEvent.h"
#include "combat/services/ComboCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Numeric.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/scene/Instantiate.h"
#include "foundation/EventManager.h"

namespace combat {

void PickableItem::Start() {
    _itemPicker = GetComponent<ItemPicker>();
    if (ExpireDelay > 0.0f) Invoke(ExpireMethod, ExpireDelay);
}

void PickableItem::OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) {
    // Stored before PickItem, because CheckIfPickable reads the collider from this field.
    _collider = collider;
    PickItem();
}

bool PickableItem::CheckIfPickable() {
    _character = _collider->GetComponent<character::Character>();
    if (_character == nullptr || _character->CharacterType != character::CharacterTypes::Player) return false;
    if (_itemPicker != nullptr) return _itemPicker->Pickable();
    return true;
}

void PickableItem::PickItem() {
    if (!CheckIfPickable()) return;
    Effects();
    foundation::EventManager::TriggerEvent(PickableItemEvent(eng::Ref<PickableItem>(this)));
    Pick();
    // With this off, the item stays active after a pick: it can be touched again and its expiry
    // timer keeps running.
    if (DisableObjectOnPick) {
        // Pending invokes outlive deactivation: a picked item must not expire later.
        CancelInvoke(ExpireMethod);
        HideItemAndParent();
    }
    // No combo counter in the scene is a set-up error: the null reference is raised here.
    if (BoostsCombo) ComboCounter::Instance()->IncreaseCombo();
    // Read after IncreaseCombo, so a raise caused by this pick counts in its own award. Points 10
    // at multiplier 3 awards 30.
    const int awarded = eng::WrapMul(Points, ComboCounter::Instance()->Multiplier());
    foundation::EventManager::TriggerEvent(character::PointsEvent(character::PointsMethods::Add, awarded));
    // When both popup flags are set, only the primary popup appears.
    if (ShowPrimaryPointsPopup) {
        ComboCounter::Instance()->ShowPrimaryPointsPopup(awarded);
    } else if (ShowSecondaryPointsPopup) {
        ComboCounter::Instance()->ShowSecondaryPointsPopup(awarded);
    }
}

void PickableItem::Effects() {
    audio::SoundDirector::PlaySoundAtTransform(PickSound, transform(), 1.0f);
    if (PickEffect != nullptr) eng::Instantiate(PickEffect, transform()->position(), transform()->rotation());
}

void PickableItem::Pick() {}

void PickableItem::Expire() {
    if (ExpireEffect != nullptr) {
        eng::Instantiate(ExpireEffect, transform()->position(), transform()->rotation());
    }
    HideItemAndParent();
}

void PickableItem::HideItemAndParent() {
    gameObject()->SetActive(false);
    // Goes up one level only. Other children of that parent disappear with it, while a grandparent
    // stays active.
    if (const eng::Ref<eng::Transform> parent = transform()->parent(); parent != nullptr) {
        parent->gameObject()->SetActive(false);
    }
}

}  // namespace combat
