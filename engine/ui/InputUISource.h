#pragma once

#include <vector>

#include "engine/ui/UIInputSource.h"

namespace eng {

/// The interface's view of the engine's input: pointer, buttons, wheel and touches as Input reports
/// them; navigation from the arrow keys and the left stick or d-pad of any controller; submit from
/// Return, Space or controller button 0; cancel from Escape or controller button 1.
class InputUISource final : public UIInputSource {
public:
    bool mousePresent() const override;
    Vector2 mousePosition() const override;
    bool GetMouseButton(int button) const override;
    bool GetMouseButtonDown(int button) const override;
    bool GetMouseButtonUp(int button) const override;
    Vector2 mouseScrollDelta() const override;
    bool touchSupported() const override;
    int touchCount() const override;
    UITouch GetTouch(int index) const override;
    Vector2 navigationAxes() const override;
    bool submitPressed() const override;
    bool cancelPressed() const override;
    const std::vector<UIKeyEvent>& keyEvents() const override;

private:
    mutable std::vector<UIKeyEvent> _keys;
};

}  // namespace eng
