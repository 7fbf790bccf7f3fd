#pragma once

#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/math/Vector3.h"
#include "engine/ui/ColorBlock.h"
#include "engine/ui/EventSystemHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Navigation.h"
#include "engine/ui/SpriteState.h"

namespace eng {

/// Something the pointer and navigation can select and press: the base of buttons, toggles, sliders.
///
/// Its state (normal, highlighted, pressed, selected, disabled) shows through `transition` on
/// `targetGraphic`. A move goes to FindSelectableOn<direction>(): the explicit target with explicit
/// navigation; otherwise, among the other active, interactable selectables with navigation, the one
/// whose centre maximises dot(direction, offset) / |offset|² (offset from this centre to its centre, in
/// world space, with a positive dot), so near and straight ahead wins. Horizontal navigation only moves
/// left and right, vertical only up and down.
class Selectable : public MonoBehaviour,
                   public IMoveHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
    ENG_COMPONENT(Selectable, MonoBehaviour)
public:
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2 };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    Navigation navigation;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    Ref<Graphic> targetGraphic;
    ENG_FIELDS(navigation, transition, colors, spriteState, targetGraphic, _interactable);

    bool interactable() const { return _interactable; }
    void SetInteractable(bool value);
    /// Its own flag and every canvas group up the chain (to one that ignores its parents).
    bool IsInteractable() const;
    /// Makes it the event system's selection.
    void Select();

    Ref<Selectable> FindSelectableOnUp() const;
    Ref<Selectable> FindSelectableOnDown() const;
    Ref<Selectable> FindSelectableOnLeft() const;
    Ref<Selectable> FindSelectableOnRight() const;
    /// The nearest candidate in a world direction by the rule above.
    Ref<Selectable> FindSelectable(const Vector3& direction) const;

    SelectionState currentSelectionState() const;
    /// Enabled selectables in the order they were enabled (valid within one call).
    static const std::vector<Ref<Selectable>>& allSelectables();

    void OnMove(AxisEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCanvasGroupChanged() override;

protected:
    /// Shows the state through the transition.
    virtual void DoStateTransition(SelectionState state, bool instant);
    void Navigate(AxisEventData& eventData, Ref<Selectable> target);
    void EvaluateAndTransition(bool instant);
    Vector3 WorldCenter() const;

    bool _interactable = true;
    bool _pointerInside = false;
    bool _pointerDown = false;
    bool _hasSelection = false;
};

}  // namespace eng
