/*
 * Holds the one input source that the interface reads, and implements the source driven by code.
 * Scripted calls only change stored state, which the queries report until EndFrame drops the parts
 * that belong to a single frame.
 */
#include "engine/ui/UIInputSource.h"

#include <algorithm>
#include <utility>

#include "engine/core/StaticState.h"
#include "engine/ui/InputUISource.h"

namespace eng {

namespace {

// Returns a reference to the shared slot itself, so callers can both read and replace the source.
std::shared_ptr<UIInputSource>& CurrentSource() {
    static StaticState<std::shared_ptr<UIInputSource>> source;
    return *source;
}

bool ValidButton(int button) { return button >= 0 && button < 3; }

}  // namespace

UIInputSource& UIInputSource::current() {
    std::shared_ptr<UIInputSource>& source = CurrentSource();
    // By default the interface reads the engine's input.
    if (source == nullptr) source = std::make_shared<InputUISource>();
    return *source;
}

void UIInputSource::SetCurrent(std::shared_ptr<UIInputSource> source) { CurrentSource() = std::move(source); }

bool ScriptedUIInputSource::GetMouseButton(int button) const { return ValidButton(button) && _held[button]; }

bool ScriptedUIInputSource::GetMouseButtonDown(int button) const {
    return ValidButton(button) && _down[button];
}

bool ScriptedUIInputSource::GetMouseButtonUp(int button) const { return ValidButton(button) && _up[button]; }

UITouch ScriptedUIInputSource::GetTouch(int index) const {
    // at() throws std::out_of_range for a bad index; a negative one converts to a huge unsigned
    // value and throws as well.
    return _touches.at(static_cast<std::size_t>(index));
}

void ScriptedUIInputSource::PressMouse(int button) {
    if (!ValidButton(button)) return;
    // The up flag is left alone, so a press followed by a release in one frame reads down and up
    // as true and held as false.
    _held[button] = true;
    _down[button] = true;
}

void ScriptedUIInputSource::ReleaseMouse(int button) {
    if (!ValidButton(button)) return;
    _held[button] = false;
    _up[button] = true;
}

UITouch* ScriptedUIInputSource::FindTouch(int fingerId) {
    for (UITouch& touch : _touches) {
        if (touch.fingerId == fingerId) return &touch;
    }
    return nullptr;
}

void ScriptedUIInputSource::BeginTouch(int fingerId, Vector2 position) {
    if (FindTouch(fingerId) != nullptr) {
        MoveTouch(fingerId, position);
        return;
    }
    _touches.push_back({fingerId, position, UITouch::Phase::Began});
}

void ScriptedUIInputSource::MoveTouch(int fingerId, Vector2 position) {
    UITouch* touch = FindTouch(fingerId);
    if (touch == nullptr) return;
    touch->position = position;
    // A finger that moves in the frame it touched down stays Began, otherwise the reader would
    // miss the start of the touch.
    if (touch->phase != UITouch::Phase::Began) touch->phase = UITouch::Phase::Moved;
}

void ScriptedUIInputSource::EndTouch(int fingerId) {
    if (UITouch* touch = FindTouch(fingerId)) touch->phase = UITouch::Phase::Ended;
}

void ScriptedUIInputSource::EndFrame() {
    for (int i = 0; i < kButtons; ++i) {
        _down[i] = false;
        _up[i] = false;
    }
    _scroll = Vector2::zero();
    _submit = false;
    _cancel = false;
    _keys.clear();
    // Finished touches must go before the loop below, which would turn them into stationary ones
    // that never end.
    std::erase_if(_touches, [](const UITouch& t) {
        return t.phase == UITouch::Phase::Ended || t.phase == UITouch::Phase::Canceled;
    });
    for (UITouch& touch : _touches) touch.phase = UITouch::Phase::Stationary;
}

}  // namespace eng
