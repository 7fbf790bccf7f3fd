/*
 * Turns the polled state of mouse, touches and navigation axes into handler calls on game objects.
 * Each pointer has one persistent event record in _pointers, which carries its press, drag and
 * hover state from frame to frame. A raycast refreshes the record's current hit, hover events
 * follow from that hit, and the press, drag and release steps read and update the same record.
 * Navigation uses no pointer record: it talks to the event system's current selection and keeps
 * its own repeat state.
 */
#include "engine/ui/UIInputModule.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIInputSource.h"

namespace eng {

namespace {

constexpr float kDoubleClickTime = 0.3f;

bool IsAncestorOrSelf(const GameObject* ancestor, const GameObject* object) {
    for (const GameObject* o = object; o != nullptr; o = ExecuteEvents::Parent(*o)) {
        if (o == ancestor) return true;
    }
    return false;
}

// Walks up from a and returns the first object that also contains b, so the result is the
// innermost shared ancestor and may be a or b itself. Objects in separate trees give null.
GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
    for (GameObject* o = a; o != nullptr; o = ExecuteEvents::Parent(*o)) {
        if (IsAncestorOrSelf(o, b)) return o;
    }
    return nullptr;
}

// The larger axis wins and a tie goes to the vertical one: (0.8, 0.3) gives Right, while (0.5,
// 0.5) gives Up.
MoveDirection DirectionOf(Vector2 move) {
    if (move.x == 0.0f && move.y == 0.0f) return MoveDirection::None;
    if (std::fabs(move.x) > std::fabs(move.y))
        return move.x > 0.0f ? MoveDirection::Right : MoveDirection::Left;
    return move.y > 0.0f ? MoveDirection::Up : MoveDirection::Down;
}

}  // namespace

// The returned pointer stays valid only while the record exists: the end of a touch erases its
// record, and Deactivate clears them all.
const PointerEventData* UIInputModule::GetPointerData(int pointerId) const {
    const auto it = _pointers.find(pointerId);
    return it != _pointers.end() ? &it->second : nullptr;
}

// Fetches the record for an id, creating it on first use, and calls Reset on it each time.
// References into a std::map survive later insertions, which ProcessMouse relies on when it holds
// the left record while adding the right and middle ones.
PointerEventData& UIInputModule::Pointer(int pointerId, bool& created) {
    auto [it, inserted] = _pointers.try_emplace(pointerId, Ref<EventSystem>(&_owner));
    created = inserted;
    if (inserted) it->second.pointerId = pointerId;
    it->second.Reset();
    return it->second;
}

void UIInputModule::Raycast(PointerEventData& data) {
    _owner.RaycastAll(data, _hits);
    if (_hits.empty()) {
        data.pointerCurrentRaycast.Clear();
    } else {
        // Only the first hit counts, so the order in which RaycastAll leaves the hits decides
        // which object receives the events.
        data.pointerCurrentRaycast = _hits.front();
    }
}

void UIInputModule::Process(const UIInputSource& input) {
    ProcessTouches(input);
    if (input.mousePresent()) ProcessMouse(input);
    ProcessNavigation(input);
}

void UIInputModule::ProcessMouse(const UIInputSource& input) {
    const Vector2 position = input.mousePosition();
    // Without an earlier position there is nothing to measure from, so the first mouse frame, also
    // after Deactivate, reports no movement instead of a jump.
    const Vector2 delta = _mouseSeen ? position - _lastMousePosition : Vector2::zero();
    _mouseSeen = true;
    _lastMousePosition = position;

    // The left button's data carries the hover state; the other buttons share its hit.
    bool created = false;
    PointerEventData& left = Pointer(PointerEventData::kMouseLeftId, created);
    left.position = position;
    left.delta = delta;
    left.scrollDelta = input.mouseScrollDelta();
    left.button = PointerEventData::InputButton::Left;
    Raycast(left);
    HandlePointerExitAndEnter(left, left.pointerCurrentRaycast.gameObject.Get());

    const int ids[3] = {PointerEventData::kMouseLeftId, PointerEventData::kMouseRightId,
                        PointerEventData::kMouseMiddleId};
    // Press is tested before release so that a button pressed and released within one frame still
    // runs both steps in the right order. Drag comes last and needs the button to be held.
    for (int button = 0; button < 3; ++button) {
        PointerEventData* data = &left;
        if (button > 0) {
            data = &Pointer(ids[button], created);
            data->position = position;
            data->delta = delta;
            data->button = static_cast<PointerEventData::InputButton>(button);
            data->pointerCurrentRaycast = left.pointerCurrentRaycast;
        }
        if (input.GetMouseButtonDown(button)) ProcessPress(*data);
        if (input.GetMouseButtonUp(button)) ProcessRelease(*data);
        if (input.GetMouseButton(button)) ProcessDrag(*data);
    }

    if (left.IsScrolling()) {
        // The wheel goes to the nearest scroll handler at or above the object under the pointer,
        // so scrolling over a plain child still reaches the container around it.
        GameObject* target =
            ExecuteEvents::GetEventHandler<IScrollHandler>(left.pointerCurrentRaycast.gameObject.Get());
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(left); });
    }
}

void UIInputModule::ProcessTouches(const UIInputSource& input) {
    if (!input.touchSupported()) return;
    const int count = input.touchCount();
    for (int i = 0; i < count; ++i) {
        const UITouch touch = input.GetTouch(i);
        bool created = false;
        PointerEventData& data = Pointer(touch.fingerId, created);
        // The delta must be taken before the stored position is overwritten on the next line: a
        // stored (100, 50) and a new (104, 50) give (4, 0). A new record has no earlier position,
        // so its delta is zero.
        data.delta = created ? Vector2::zero() : touch.position - data.position;
        data.position = touch.position;
        data.button = PointerEventData::InputButton::Left;
        Raycast(data);
        const bool ended = touch.phase == UITouch::Phase::Ended || touch.phase == UITouch::Phase::Canceled;
        if (touch.phase == UITouch::Phase::Began) {
            HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.Get());
            ProcessPress(data);
        }
        if (ended) {
            ProcessRelease(data);
            HandlePointerExitAndEnter(data, nullptr);
            // Erasing destroys the record that data refers to, so this must be the last step for
            // the touch, and the continue keeps the code below from using it.
            _pointers.erase(touch.fingerId);
            continue;
        }
        HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.Get());
        ProcessDrag(data);
    }
}

// Starts a press on the current hit: resets the click and drag state, updates the selection, sends
// the down event, then records who should receive the later up, click and drag events. ProcessDrag
// and ProcessRelease work from these recorded targets, not from a new search for the pressed
// object.
void UIInputModule::ProcessPress(PointerEventData& data) {
    GameObject* hit = data.pointerCurrentRaycast.gameObject.Get();
    data.eligibleForClick = true;
    data.delta = Vector2::zero();
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;

    // The press selects the first select handler up the chain, or clears the selection. A selectable
    // that is not interactable cannot be selected this way.
    GameObject* selectTarget = ExecuteEvents::GetEventHandler<ISelectHandler>(hit);
    if (selectTarget != nullptr) {
        const Ref<Selectable> selectable = selectTarget->GetComponent<Selectable>();
        if (selectable != nullptr && !selectable->IsInteractable()) selectTarget = nullptr;
    }
    // The selection is touched only when it would change, so pressing the object that is already
    // selected does not select it again. A null target here clears the selection.
    if (Ref<GameObject>(selectTarget) != _owner.currentSelectedGameObject()) {
        _owner.SetSelectedGameObject(Ref<GameObject>(selectTarget), data);
    }

    // The down handler and the click handler are looked up separately and may be different
    // objects. The first is stored in pointerPress and later hears the up event, the second in
    // pointerClick.
    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    GameObject* clickTarget = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);

    const float now = Time::unscaledTime();
    if (clickTarget != nullptr && Ref<GameObject>(clickTarget) == data.pointerClick &&
        now - data.clickTime < kDoubleClickTime) {
        ++data.clickCount;
    } else {
        data.clickCount = 1;
    }
    data.clickTime = now;

    data.pointerPress = pressed;
    data.rawPointerPress = hit;
    data.pointerClick = clickTarget;
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
    if (GameObject* drag = data.pointerDrag.Get()) {
        // This is sent at the press, before any movement. Since useDragThreshold was set to true
        // above, a handler can turn it off here, and ProcessDrag then begins the drag at the first
        // movement.
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
    }
}

void UIInputModule::ProcessRelease(PointerEventData& data) {
    GameObject* hit = data.pointerCurrentRaycast.gameObject.Get();
    // The up event goes to the object that took the press, wherever the pointer is now.
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(),
                                              [&](IPointerUpHandler& h) { h.OnPointerUp(data); });

    // A click needs the same click handler at press and at release, not the same hit object:
    // pressing a button's icon and releasing over its label still clicks the button.
    GameObject* clickUnderPointer = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    GameObject* clickTarget = data.pointerClick.Get();
    if (clickTarget != nullptr && clickTarget == clickUnderPointer && data.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(
            clickTarget, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    if (data.dragging && data.pointerDrag != nullptr) {
        // The drop is offered to the object under the pointer and its ancestors before the dragged
        // object hears the end. pointerDrag is still set at that point, so a drop handler can read
        // what is being dropped.
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(hit, [&](IDropHandler& h) { h.OnDrop(data); });
        ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.Get(),
                                                [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    // Cleared only after all the events above, because their handlers receive this record and may
    // read these fields.
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerClick = nullptr;
    data.pointerDrag = nullptr;
    data.dragging = false;
}

void UIInputModule::ProcessDrag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.Get();
    if (drag == nullptr || !data.IsPointerMoving()) return;
    if (!data.dragging) {
        const float threshold = static_cast<float>(_owner.pixelDragThreshold);
        const Vector2 moved = data.position - data.pressPosition;
        // Squared lengths are compared, which avoids a square root. With a threshold of 10, a move
        // of (6, 7) gives 85 < 100 and waits, while (6, 8) gives 100 and begins the drag. The
        // distance is measured from the press position, so slow movement adds up over frames.
        if (data.useDragThreshold && moved.sqrMagnitude() < threshold * threshold) return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        data.dragging = true;
        // A drag ends the press: the pressed object hears up now and no click follows.
        data.eligibleForClick = false;
        // When the pressed object is also the dragged one it keeps its press and hears the up
        // event at release instead.
        if (data.pointerPress != data.pointerDrag) {
            ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(),
                                                      [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            data.pointerPress = nullptr;
            data.rawPointerPress = nullptr;
        }
    }
    drag = data.pointerDrag.Get();  // a handler may have destroyed it
    if (drag != nullptr) ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

// Moves the hover from data.pointerEnter to newEnter, where null means the pointer left
// everything. data.hovered lists the objects that were sent an enter, innermost first within one
// chain, so that each can be sent its exit.
void UIInputModule::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter) {
    if (newEnter == nullptr || data.pointerEnter == nullptr) {
        // Exit from the innermost object outwards, then whatever left the chain meanwhile.
        std::vector<Ref<GameObject>> hovered = std::move(data.hovered);
        data.hovered.clear();
        std::vector<Ref<GameObject>> order;
        for (GameObject* o = data.pointerEnter.Get(); o != nullptr; o = ExecuteEvents::Parent(*o)) {
            const auto it = std::find(hovered.begin(), hovered.end(), Ref<GameObject>(o));
            if (it == hovered.end()) continue;
            order.push_back(*it);
            hovered.erase(it);
        }
        order.insert(order.end(), hovered.begin(), hovered.end());
        for (const Ref<GameObject>& object : order) {
            ExecuteEvents::Execute<IPointerExitHandler>(
                object.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
        }
        data.pointerEnter = nullptr;
        if (newEnter == nullptr) return;
    }
    GameObject* oldEnter = data.pointerEnter.Get();
    if (oldEnter == newEnter) return;

    // Ancestors shared by the old and new object hear nothing. Moving from an icon to a label in
    // the same button exits the icon and enters the label, while the button stays hovered. Moving
    // from the icon to the button itself only exits the icon.
    GameObject* commonRoot = oldEnter != nullptr ? FindCommonRoot(oldEnter, newEnter) : nullptr;
    for (GameObject* o = oldEnter; o != nullptr && o != commonRoot; o = ExecuteEvents::Parent(*o)) {
        std::erase(data.hovered, Ref<GameObject>(o));
        ExecuteEvents::Execute<IPointerExitHandler>(o,
                                                    [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    }
    // Set between the two loops, so exit handlers still read the old object and enter handlers
    // already read the new one.
    data.pointerEnter = newEnter;
    for (GameObject* o = newEnter; o != nullptr && o != commonRoot; o = ExecuteEvents::Parent(*o)) {
        data.hovered.emplace_back(o);
        ExecuteEvents::Execute<IPointerEnterHandler>(
            o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    }
}

void UIInputModule::ProcessNavigation(const UIInputSource& input) {
    if (!_owner.sendNavigationEvents) return;
    BaseEventData data{Ref<EventSystem>(&_owner)};
    ExecuteEvents::Execute<IUpdateSelectedHandler>(
        _owner.currentSelectedGameObject().Get(),
        [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(data); });
    // The selected object can claim the frame by using the update event, which holds back move,
    // submit and cancel.
    if (data.used()) return;
    if (SendMove(input)) return;
    if (input.submitPressed()) {
        // Submit and cancel each get a fresh event, so a used mark does not carry over, and each
        // reads the selection anew in case the previous handler changed it.
        BaseEventData submit{Ref<EventSystem>(&_owner)};
        ExecuteEvents::Execute<ISubmitHandler>(_owner.currentSelectedGameObject().Get(),
                                               [&](ISubmitHandler& h) { h.OnSubmit(submit); });
    }
    if (input.cancelPressed()) {
        BaseEventData cancel{Ref<EventSystem>(&_owner)};
        ExecuteEvents::Execute<ICancelHandler>(_owner.currentSelectedGameObject().Get(),
                                               [&](ICancelHandler& h) { h.OnCancel(cancel); });
    }
}

// Sends at most one move per frame and returns true only if a handler used it. A held direction
// moves at once, again after repeatDelay, then at inputActionsPerSecond: with a delay of 0.5 and a
// rate of 10, moves come at about 0, 0.5, 0.6 and 0.7 seconds.
bool UIInputModule::SendMove(const UIInputSource& input) {
    const Vector2 axes = input.navigationAxes();
    const float deadZone = _owner.navigationDeadZone;
    // The dead zone applies to each axis on its own: with 0.5, axes of (0.6, 0.4) become (0.6, 0).
    const Vector2 move(std::fabs(axes.x) >= deadZone ? axes.x : 0.0f,
                       std::fabs(axes.y) >= deadZone ? axes.y : 0.0f);
    if (move.x == 0.0f && move.y == 0.0f) {
        _consecutiveMoves = 0;
        return false;
    }
    // A turn of 90 degrees or more counts as a new direction and moves without waiting. From right
    // (1, 0) to up (0, 1) the dot product is 0, so the count restarts; to (1, 1) it is 1, so the
    // repeat goes on.
    if (Vector2::Dot(move, _lastMoveVector) <= 0.0f) _consecutiveMoves = 0;

    const double now = Time::unscaledTimeAsDouble();
    if (_consecutiveMoves == 1) {
        if (now < _lastMoveTime + static_cast<double>(_owner.repeatDelay)) return false;
    } else if (_consecutiveMoves > 1) {
        const double rate = static_cast<double>(_owner.inputActionsPerSecond);
        // A rate of zero or less stops the repeat after the second move and also keeps the
        // division from being reached.
        if (rate <= 0.0 || now < _lastMoveTime + 1.0 / rate) return false;
    }

    AxisEventData data{Ref<EventSystem>(&_owner)};
    data.moveVector = move;
    data.moveDir = DirectionOf(move);
    // The repeat state advances before the handler runs and whether or not it uses the event, so
    // an ignored move is throttled too.
    _lastMoveVector = move;
    _lastMoveTime = now;
    ++_consecutiveMoves;
    if (data.moveDir == MoveDirection::None) return false;
    ExecuteEvents::Execute<IMoveHandler>(_owner.currentSelectedGameObject().Get(),
                                         [&](IMoveHandler& h) { h.OnMove(data); });
    return data.used();
}

// Open presses get an up and running drags an end, but no click or drop is sent. The records are
// cleared after the loop, since removing them inside it would break the iteration.
void UIInputModule::Deactivate() {
    for (auto& [id, data] : _pointers) {
        if (data.pointerPress != nullptr) {
            ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(),
                                                      [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        }
        if (data.dragging && data.pointerDrag != nullptr) {
            ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.Get(),
                                                    [&](IEndDragHandler& h) { h.OnEndDrag(data); });
        }
        HandlePointerExitAndEnter(data, nullptr);
    }
    _pointers.clear();
    _mouseSeen = false;
    _consecutiveMoves = 0;
}

}  // namespace eng
