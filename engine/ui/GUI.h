#pragma once

#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/ui/GUISkin.h"
#include "engine/ui/GUIStyle.h"

namespace eng {

class Engine;

/// The immediate-mode GUI, called from OnGUI. Rectangles are pixels from the screen's top-left (y
/// down). Controls draw only in the repaint pass, into GuiDrawList::current().
///
/// Each frame the GUI phase runs OnGUI of every enabled component in passes: a layout pass, one pass per
/// queued mouse or key event (down, up, drag, key down, key up, in the order they happened), then a
/// repaint pass. GUIEvent::current() tells the pass.
class GUI {
public:
    static GUISkin& skin();
    /// Tint of everything drawn; the background and content colours multiply it.
    static Color color();
    static void SetColor(const Color& value);
    static Color backgroundColor();
    static void SetBackgroundColor(const Color& value);
    static Color contentColor();
    static void SetContentColor(const Color& value);
    /// Set when a control changed its value in this pass.
    static bool changed();
    static void SetChanged(bool value);

    static void Label(const Rect& position, std::string_view text);
    static void Label(const Rect& position, std::string_view text, const GUIStyle& style);
    static void Label(const Rect& position, std::string_view text, std::string_view styleName);
    static void Box(const Rect& position, std::string_view text);
    static void Box(const Rect& position, std::string_view text, const GUIStyle& style);
    static void Box(const Rect& position, std::string_view text, std::string_view styleName);
    /// True only during the mouse-up pass of a left click that began and ended inside it.
    static bool Button(const Rect& position, std::string_view text);
    static bool Button(const Rect& position, std::string_view text, const GUIStyle& style);
    /// The value, moved to the pointer when pressed or dragged on (leftValue at the left edge).
    static float HorizontalSlider(const Rect& position, float value, float leftValue, float rightValue);

    /// Runs this frame's OnGUI passes (the GUI-phase system).
    static void RunPasses(Engine& engine);
};

}  // namespace eng
