#pragma once

#include <string>

#include "combat/inventory/InventoryEvent.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "foundation/IEventListener.h"

namespace eng {
class CanvasGroup;
class Image;
class Text;
}  // namespace eng

namespace combat {

class InventoryItem;

/// A panel showing the name, descriptions, quantity and icon of the item selected in one inventory,
/// faded out (on unscaled time, so it works while the game is paused) for an empty slot when asked.
class InventoryDetails : public eng::MonoBehaviour, public foundation::IEventListener<SWInventoryEvent> {
    ENG_COMPONENT(InventoryDetails, eng::MonoBehaviour)
public:
    std::string TargetInventoryName;
    bool HideOnEmptySlot = true;
    std::string DefaultTitle;
    std::string DefaultShortDescription;
    std::string DefaultDescription;
    std::string DefaultQuantity;
    eng::Ref<eng::Sprite> DefaultIcon;
    bool HideOnStart = true;
    eng::Ref<eng::Image> Icon;
    eng::Ref<eng::Text> Title;
    eng::Ref<eng::Text> ShortDescription;
    eng::Ref<eng::Text> Description;
    eng::Ref<eng::Text> Quantity;
    float FadeDuration = 0.2f;
    ENG_FIELDS(TargetInventoryName, HideOnEmptySlot, DefaultTitle, DefaultShortDescription,
               DefaultDescription, DefaultQuantity, DefaultIcon, HideOnStart, Icon, Title, ShortDescription,
               Description, Quantity, FadeDuration)

    /// The panel is faded out.
    bool Hidden() const { return _hidden; }

    void OnEvent(SWInventoryEvent record) override;
    void Start() override;
    virtual void DisplayDetails(eng::Ref<InventoryItem> item);
    /// Writes the item's texts and icon after `initialDelay` seconds.
    virtual eng::Routine FillDetailFields(eng::Ref<InventoryItem> item, float initialDelay);
    virtual eng::Routine FillDetailFieldsWithDefaults(float initialDelay);

protected:
    void OnEnable() override;
    void OnDisable() override;

    bool _hidden = false;
    eng::Ref<eng::CanvasGroup> _canvasGroup;
};

}  // namespace combat
