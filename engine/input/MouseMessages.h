#pragma once

#include "engine/core/Ref.h"

namespace eng {

class Component;
class InputFrame;

/// Tracks the collider under the pointer and the one button 0 went down on, and sends the mouse
/// messages to their objects' components: Enter, Over (every frame, the enter frame included), Exit;
/// Down, Drag (each later frame while held), Up (wherever the pointer is), UpAsButton (released over the
/// same collider). Objects inactive or pending destruction receive nothing; handlers are optional.
class MouseMessages {
public:
    void Run(const InputFrame& frame, Ref<Component> hit);
    void Reset();

private:
    Ref<Component> _over;
    Ref<Component> _pressed;
};

}  // namespace eng
