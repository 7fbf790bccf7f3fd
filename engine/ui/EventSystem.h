#pragma once

#include <memory>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/ui/BaseEventData.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"

namespace eng {

class UIInputModule;

/// Turns pointers, touches and navigation into interface events and keeps the selection.
///
/// Only the current event system processes input, once per frame at the start of the update phase
/// (before every Update). It reads UIInputSource::current().
class EventSystem : public MonoBehaviour {
    ENG_COMPONENT(EventSystem, MonoBehaviour)
public:
    EventSystem();
    ~EventSystem() override;

    /// Selected when the system first becomes current.
    Ref<GameObject> firstSelectedGameObject;
    /// Move, submit, cancel and update-selected go to the selection only while this is on.
    bool sendNavigationEvents = true;
    /// Pixels a pressed pointer must move from its press position before a drag begins.
    int pixelDragThreshold = 10;
    /// A navigation axis counts once its magnitude reaches this.
    float navigationDeadZone = 0.5f;
    /// A held direction moves again after this many unscaled seconds ...
    float repeatDelay = 0.5f;
    /// ... and then this many times per second.
    float inputActionsPerSecond = 10.0f;
    ENG_FIELDS(firstSelectedGameObject, sendNavigationEvents, pixelDragThreshold, navigationDeadZone,
               repeatDelay, inputActionsPerSecond);

    /// The first enabled event system (in the order they were enabled); null when there is none.
    static Ref<EventSystem> current();

    Ref<GameObject> currentSelectedGameObject() const { return _selected; }
    /// Sends deselect to the old selection, then select to the new one. A call made while a selection
    /// change is running is refused with an error.
    void SetSelectedGameObject(Ref<GameObject> selected);
    void SetSelectedGameObject(Ref<GameObject> selected, BaseEventData& pointer);
    /// True while SetSelectedGameObject is sending its events.
    bool alreadySelecting() const { return _selecting; }

    /// Whether that pointer's last hit was an interface object (mouse: -1, touches: their finger id).
    bool IsPointerOverGameObject(int pointerId = PointerEventData::kMouseLeftId) const;

    /// Every raycaster's hits under the pointer, topmost first: overlay canvases before the others, then
    /// higher sorting layer and order, then later in the drawing order, then nearer.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;

    /// Processes this frame's input (the update-phase system calls it on the current system).
    void Process();
    /// The state of a pointer, or null when it has none.
    const PointerEventData* GetPointerData(int pointerId) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<GameObject> _selected;
    bool _selecting = false;
    bool _firstSelectedApplied = false;
    std::unique_ptr<UIInputModule> _module;
};

}  // namespace eng
