/*
 * Turns the collider picked each frame into hover and button messages for the behaviours on its
 * object. Run compares the pick with the two refs remembered from earlier frames, updates them,
 * and passes each message to Send. Send looks up the receivers afresh for every message, because
 * any handler may change the scene.
 */
#include "engine/input/MouseMessages.h"

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Dispatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/input/InputFrame.h"

namespace eng {

namespace {

void Send(const Ref<Component>& target, Message message, void (MonoBehaviour::*method)()) {
    Component* collider = target.Get();
    if (collider == nullptr) return;
    GameObject* object = collider->gameObject().Get();
    if (object == nullptr || !object->activeInHierarchy() || object->IsPendingDestroy()) return;
    // Receivers are gathered as refs before the first call, so a handler that adds or removes
    // components cannot disturb the loop over components().
    std::vector<Ref<MonoBehaviour>> receivers;
    for (Component* component : object->components()) {
        if (!component->GetType().Overrides(message) || component->IsPendingDestroy()) continue;
        receivers.emplace_back(static_cast<MonoBehaviour*>(component));
    }
    for (const Ref<MonoBehaviour>& receiver : receivers) {
        MonoBehaviour* behaviour = receiver.Get();
        // An earlier handler may have destroyed or deactivated it.
        if (behaviour == nullptr || behaviour->IsPendingDestroy() || !object->activeInHierarchy()) continue;
        detail::GuardedCall(*behaviour, [&] { (behaviour->*method)(); });
    }
}

}  // namespace

void MouseMessages::Reset() {
    _over = nullptr;
    _pressed = nullptr;
}

void MouseMessages::Run(const InputFrame& frame, Ref<Component> hit) {
    // A ref whose component is gone becomes null, so the comparisons below treat it as nothing
    // under the pointer.
    if (hit.Get() == nullptr) hit = nullptr;
    if (!(_over == hit)) {
        // _over is updated before any handler runs, so the old collider is kept in a local for its
        // Exit, which goes out before the new one's Enter.
        const Ref<Component> left = _over;
        _over = hit;
        Send(left, Message::OnMouseExit, &MonoBehaviour::OnMouseExit);
        Send(hit, Message::OnMouseEnter, &MonoBehaviour::OnMouseEnter);
    }
    Send(hit, Message::OnMouseOver, &MonoBehaviour::OnMouseOver);
    if (frame.down(KeyCode::Mouse0) && hit.Get() != nullptr) {
        _pressed = hit;
        Send(hit, Message::OnMouseDown, &MonoBehaviour::OnMouseDown);
    } else if (_pressed.Get() != nullptr && frame.held(KeyCode::Mouse0)) {
        Send(_pressed, Message::OnMouseDrag, &MonoBehaviour::OnMouseDrag);
    }
    if (frame.up(KeyCode::Mouse0) && _pressed.IsSet()) {
        const Ref<Component> pressed = _pressed;
        // Cleared before the handlers run. If one frame reports both down and up, the press stored
        // above is released here at once.
        _pressed = nullptr;
        Send(pressed, Message::OnMouseUp, &MonoBehaviour::OnMouseUp);
        // Only the collider at release counts, so dragging off and back again still gives
        // UpAsButton.
        if (pressed == hit) Send(pressed, Message::OnMouseUpAsButton, &MonoBehaviour::OnMouseUpAsButton);
    }
}

}  // namespace eng
