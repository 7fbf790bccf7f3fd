#pragma once

#include "engine/math/Vector2.h"

namespace eng {

/// The kind of an immediate-mode GUI pass.
enum class EventType {
    MouseDown = 0,
    MouseUp = 1,
    MouseDrag = 3,
    KeyDown = 4,
    KeyUp = 5,
    Repaint = 7,
    Layout = 8,
    /// A control consumed the event; the rest of the pass ignores it.
    Used = 12,
};

/// The event of the running OnGUI pass. Positions are pixels from the screen's top-left, y down.
class GUIEvent {
public:
    EventType type = EventType::Layout;
    Vector2 mousePosition;
    /// Mouse button of a mouse event: 0 left, 1 right, 2 middle.
    int button = 0;
    int keyCode = 0;
    char32_t character = 0;

    /// Marks the event consumed (type becomes Used).
    void Use() { type = EventType::Used; }

    /// The event of the pass being run; outside a pass, a layout event at the mouse position.
    static GUIEvent& current();
};

}  // namespace eng
