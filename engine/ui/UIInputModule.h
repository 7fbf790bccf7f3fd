#pragma once

#include <map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/AxisEventData.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"

namespace eng {

class EventSystem;
class GameObject;
class UIInputSource;

/// The pointer, touch and navigation rules of an event system (one per event system).
///
/// Each frame: touches, then the mouse, then navigation. Touches are independent pointers keyed by finger
/// id: a touch that begins gets enter then down; one that ends gets up, click, drop, end-drag, then exit.
/// Mouse: hover (exit/enter) first, then per button its press, release and drag, then the scroll wheel.
/// Navigation: update-selected, then move (with repeat), submit and cancel, all to the selection.
class UIInputModule {
public:
    explicit UIInputModule(EventSystem& owner) : _owner(owner) {}

    void Process(const UIInputSource& input);
    const PointerEventData* GetPointerData(int pointerId) const;
    /// Forgets every pointer, sending exit and ending presses and drags (the system was disabled).
    void Deactivate();

private:
    PointerEventData& Pointer(int pointerId, bool& created);
    void Raycast(PointerEventData& data);
    void ProcessMouse(const UIInputSource& input);
    void ProcessTouches(const UIInputSource& input);
    void ProcessPress(PointerEventData& data);
    void ProcessRelease(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter);
    void ProcessNavigation(const UIInputSource& input);
    bool SendMove(const UIInputSource& input);

    EventSystem& _owner;
    std::map<int, PointerEventData> _pointers;
    std::vector<RaycastResult> _hits;
    Vector2 _lastMousePosition;
    bool _mouseSeen = false;
    Vector2 _lastMoveVector;
    int _consecutiveMoves = 0;
    double _lastMoveTime = 0.0;
};

}  // namespace eng
