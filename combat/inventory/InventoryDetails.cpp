/*
 * Keeps a detail panel in step with one inventory. While the component is enabled, events that
 * carry the watched name and either select a slot or open the inventory pass their item to
 * DisplayDetails. That starts one coroutine to write the fields and, when visibility has to
 * change, another to fade the canvas group.
 */
#include "combat/inventory/InventoryDetails.h"

#include <string>

#include "combat/inventory/InventoryItem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/EventManager.h"
#include "foundation/FadeHelpers.h"

namespace combat {

using eng::Ref;

void InventoryDetails::Start() {
    _canvasGroup = GetComponent<eng::CanvasGroup>();
    if (_canvasGroup == nullptr) return;
    if (HideOnStart) _canvasGroup->SetAlpha(0.0f);
    // Read back from the alpha, so a panel whose group was already at zero counts as hidden even
    // without HideOnStart.
    _hidden = _canvasGroup->alpha() == 0.0f;
}

void InventoryDetails::OnEvent(SWInventoryEvent record) {
    if (record.TargetInventoryName != TargetInventoryName) return;
    if (record.InventoryEventType == InventoryEventType::Select ||
        record.InventoryEventType == InventoryEventType::InventoryOpens) {
        DisplayDetails(record.EventItem);
    }
}

void InventoryDetails::DisplayDetails(Ref<InventoryItem> item) {
    if (InventoryItem::IsNull(item)) {
        // With hiding turned off the panel keeps its visibility and shows the default texts;
        // otherwise the last item's texts stay in place while it fades out.
        if (!HideOnEmptySlot) {
            StartCoroutine(FillDetailFieldsWithDefaults(0.0f));
            return;
        }
        if (!_hidden) {
            if (_canvasGroup != nullptr) {
                StartCoroutine(
                    foundation::FadeHelpers::FadeCanvasGroup(_canvasGroup, FadeDuration, 0.0f, true));
            }
            // Set as the fade starts, not when it ends, so a second empty slot selected within
            // FadeDuration starts no second fade.
            _hidden = true;
        }
        return;
    }
    StartCoroutine(FillDetailFields(item, 0.0f));
    if (HideOnEmptySlot && _hidden) {
        if (_canvasGroup != nullptr) {
            StartCoroutine(foundation::FadeHelpers::FadeCanvasGroup(_canvasGroup, FadeDuration, 1.0f, true));
        }
        _hidden = false;
    }
}

eng::Routine InventoryDetails::FillDetailFields(Ref<InventoryItem> item, float initialDelay) {
    co_yield eng::WaitForSeconds{initialDelay};
    // Checked again after the wait, because the item may have been emptied in the meantime.
    if (InventoryItem::IsNull(item)) co_return;
    if (Title != nullptr) Title->SetText(item->ItemName);
    if (ShortDescription != nullptr) ShortDescription->SetText(item->ShortDescription);
    if (Description != nullptr) Description->SetText(item->Description);
    if (Quantity != nullptr) Quantity->SetText(std::to_string(item->Quantity));
    if (Icon != nullptr) Icon->SetSprite(item->Icon);
}

eng::Routine InventoryDetails::FillDetailFieldsWithDefaults(float initialDelay) {
    co_yield eng::WaitForSeconds{initialDelay};
    if (Title != nullptr) Title->SetText(DefaultTitle);
    if (ShortDescription != nullptr) ShortDescription->SetText(DefaultShortDescription);
    if (Description != nullptr) Description->SetText(DefaultDescription);
    if (Quantity != nullptr) Quantity->SetText(DefaultQuantity);
    if (Icon != nullptr) Icon->SetSprite(DefaultIcon);
}

void InventoryDetails::OnEnable() { foundation::EventManager::AddListener<SWInventoryEvent>(*this); }

void InventoryDetails::OnDisable() { foundation::EventManager::RemoveListener<SWInventoryEvent>(*this); }

}  // namespace combat
