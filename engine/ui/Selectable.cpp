/*
 * Keeps pointer and selection flags for a control, reduces them to one state and shows that state
 * on a graphic by tint or sprite. The pointer and selection handlers update a flag and then call
 * EvaluateAndTransition, which works the state out afresh. Enabled controls also register
 * themselves in a shared list, which directional navigation searches for the best neighbour.
 * Selection itself belongs to the event system: Select and OnMove only request a change, and
 * OnSelect and OnDeselect record it.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/RectTransform.h"
#include "engine/core/StaticState.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace eng {

namespace {

std::vector<Ref<Selectable>>& Registry() {
    static StaticState<std::vector<Ref<Selectable>>> registry;
    return *registry;
}

// Alpha is scaled too, so the multiplier also affects opacity.
Color Scaled(const Color& c, float m) { return {c.r * m, c.g * m, c.b * m, c.a * m}; }

}  // namespace

// Drops dead references first, then returns the live list. Enabling or disabling a selectable
// changes that list, so don't do so while iterating over it.
const std::vector<Ref<Selectable>>& Selectable::allSelectables() {
    std::erase_if(Registry(), [](const Ref<Selectable>& s) { return s == nullptr; });
    return Registry();
}

// The new value is stored before the deselection, so a transition set off by it already sees the
// control as disabled. Only this object's own selection is cleared, and not while the event system
// is in the middle of a selection change.
void Selectable::SetInteractable(bool value) {
    if (_interactable == value) return;
    _interactable = value;
    if (!value) {
        EventSystem* system = EventSystem::current().Get();
        if (system != nullptr && system->currentSelectedGameObject() == gameObject() &&
            !system->alreadySelecting())
            system->SetSelectedGameObject(nullptr);
    }
    EvaluateAndTransition(false);
}

bool Selectable::IsInteractable() const {
    return _interactable && CanvasGroup::AllowsInteraction(*transform().Get());
}

void Selectable::Select() {
    EventSystem* system = EventSystem::current().Get();
    if (system == nullptr || system->alreadySelecting()) return;
    system->SetSelectedGameObject(gameObject());
}

// Explicit mode returns the configured target as it is, even when empty or disabled; Navigate does
// the filtering. Otherwise the direction follows the control's own rotation, so up means its local
// up. Modes that don't cover this axis give an empty reference.
Ref<Selectable> Selectable::FindSelectableOnUp() const {
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnUp;
    if (navigation.mode == Navigation::Mode::Vertical || navigation.mode == Navigation::Mode::Automatic)
        return FindSelectable(transform()->rotation() * Vector3::up());
    return {};
}

Ref<Selectable> Selectable::FindSelectableOnDown() const {
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnDown;
    if (navigation.mode == Navigation::Mode::Vertical || navigation.mode == Navigation::Mode::Automatic)
        return FindSelectable(transform()->rotation() * Vector3::down());
    return {};
}

// Left and right accept Horizontal where up and down accept Vertical; Automatic serves all four.
Ref<Selectable> Selectable::FindSelectableOnLeft() const {
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnLeft;
    if (navigation.mode == Navigation::Mode::Horizontal || navigation.mode == Navigation::Mode::Automatic)
        return FindSelectable(transform()->rotation() * Vector3::left());
    return {};
}

Ref<Selectable> Selectable::FindSelectableOnRight() const {
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnRight;
    if (navigation.mode == Navigation::Mode::Horizontal || navigation.mode == Navigation::Mode::Automatic)
        return FindSelectable(transform()->rotation() * Vector3::right());
    return {};
}

// Uses the middle of the rect, so distances between controls don't depend on where their pivots
// sit.
Vector3 Selectable::WorldCenter() const {
    if (const auto* rect = dynamic_cast<const RectTransform*>(transform().Get())) {
        const Rect r = rect->rect();
        return rect->TransformPoint(Vector3(r.center().x, r.center().y, 0.0f));
    }
    return transform()->position();
}

// The score is the cosine of the angle divided by the distance, so it favours near and
// well-aligned controls. Looking along x, an offset of (10, 0) scores 10 / 100 = 0.1, while (4, 4)
// scores 4 / 32 = 0.125 and wins. On a tie the one earlier in the registry stays.
Ref<Selectable> Selectable::FindSelectable(const Vector3& direction) const {
    const Vector3 dir = direction.normalized();
    const Vector3 origin = WorldCenter();
    float bestScore = 0.0f;
    Ref<Selectable> best;
    for (const Ref<Selectable>& ref : allSelectables()) {
        const Selectable* other = ref.Get();
        if (other == this || other == nullptr || !other->isActiveAndEnabled() || !other->IsInteractable() ||
            other->navigation.mode == Navigation::Mode::None) {
            continue;
        }
        const Vector3 offset = other->WorldCenter() - origin;
        const float dot = Vector3::Dot(dir, offset);
        // Skips what lies behind or exactly sideways. It also catches a control at the same
        // centre, whose zero distance would otherwise be the divisor below.
        if (dot <= 0.0f) continue;
        const float score = dot / offset.sqrMagnitude();
        if (score > bestScore) {
            bestScore = score;
            best = ref;
        }
    }
    return best;
}

// The order of the tests is the priority. A selected control that is held down shows Pressed, and
// it keeps doing so if the pointer leaves before release.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (_pointerDown) return SelectionState::Pressed;
    if (_hasSelection) return SelectionState::Selected;
    if (_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

// Explicit targets skip the filters in FindSelectable, so they are tested here. An unusable target
// leaves the selection where it is.
void Selectable::Navigate(AxisEventData& eventData, Ref<Selectable> target) {
    Selectable* next = target.Get();
    if (next == nullptr || !next->isActiveAndEnabled() || !next->IsInteractable()) return;
    eventData.SetSelectedObject(next->gameObject());
}

void Selectable::OnMove(AxisEventData& eventData) {
    switch (eventData.moveDir) {
        case MoveDirection::Right:
            Navigate(eventData, FindSelectableOnRight());
            break;
        case MoveDirection::Up:
            Navigate(eventData, FindSelectableOnUp());
            break;
        case MoveDirection::Left:
            Navigate(eventData, FindSelectableOnLeft());
            break;
        case MoveDirection::Down:
            Navigate(eventData, FindSelectableOnDown());
            break;
        case MoveDirection::None:
            break;
    }
}

// Filters by the same button as OnPointerUp. If the two differed, the pressed flag could be set
// without being cleared.
void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    _pointerDown = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    _pointerDown = false;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerEnter(PointerEventData& /*eventData*/) {
    _pointerInside = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerExit(PointerEventData& /*eventData*/) {
    _pointerInside = false;
    EvaluateAndTransition(false);
}

void Selectable::OnSelect(BaseEventData& /*eventData*/) {
    _hasSelection = true;
    EvaluateAndTransition(false);
}

void Selectable::OnDeselect(BaseEventData& /*eventData*/) {
    _hasSelection = false;
    EvaluateAndTransition(false);
}

// A graphic that was already assigned is kept; the one on this object is only a fallback.
void Selectable::Awake() {
    if (targetGraphic == nullptr) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    std::vector<Ref<Selectable>>& registry = Registry();
    // Guards against a second entry for the same control.
    if (std::find(registry.begin(), registry.end(), Ref<Selectable>(this)) == registry.end())
        registry.emplace_back(this);
    EventSystem* system = EventSystem::current().Get();
    // OnDisable cleared the flag, yet the event system may still hold this object as selected, so
    // the flag is read from there.
    _hasSelection = system != nullptr && system->currentSelectedGameObject() == gameObject();
    EvaluateAndTransition(true);
}

// Clears the flags so that a control disabled while pressed or hovered does not come back in that
// state. Dead entries are removed in the same sweep.
void Selectable::OnDisable() {
    std::erase_if(Registry(), [this](const Ref<Selectable>& s) { return s.Get() == this || s == nullptr; });
    _pointerInside = false;
    _pointerDown = false;
    _hasSelection = false;
    EvaluateAndTransition(true);
}

// A canvas group can change the result of IsInteractable without touching a flag here, so the
// state has to be worked out again.
void Selectable::OnCanvasGroupChanged() { EvaluateAndTransition(false); }

void Selectable::EvaluateAndTransition(bool instant) { DoStateTransition(currentSelectionState(), instant); }

// Does nothing without a target graphic, and a sprite swap also needs that graphic to be an Image.
// Transitions other than SpriteSwap and ColorTint leave the graphic alone.
void Selectable::DoStateTransition(SelectionState state, bool instant) {
    Graphic* graphic = targetGraphic.Get();
    if (graphic == nullptr) return;
    if (transition == Transition::SpriteSwap) {
        auto* image = dynamic_cast<Image*>(graphic);
        if (image == nullptr) return;
        // Stays empty for Normal, so no state sprite is passed as the override.
        Ref<Sprite> sprite;
        switch (state) {
            case SelectionState::Normal:
                break;
            case SelectionState::Highlighted:
                sprite = spriteState.highlightedSprite;
                break;
            case SelectionState::Pressed:
                sprite = spriteState.pressedSprite;
                break;
            case SelectionState::Selected:
                sprite = spriteState.selectedSprite;
                break;
            case SelectionState::Disabled:
                sprite = spriteState.disabledSprite;
                break;
        }
        image->SetOverrideSprite(sprite);
        return;
    }
    if (transition != Transition::ColorTint) return;
    Color tint = colors.normalColor;
    switch (state) {
        case SelectionState::Normal:
            break;
        case SelectionState::Highlighted:
            tint = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            tint = colors.pressedColor;
            break;
        case SelectionState::Selected:
            tint = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            tint = colors.disabledColor;
            break;
    }
    // An instant change uses a duration of zero, as on enable and disable; other changes fade over
    // fadeDuration.
    graphic->CrossFadeColor(Scaled(tint, colors.colorMultiplier), instant ? 0.0f : colors.fadeDuration, true,
                            true);
}

}  // namespace eng
