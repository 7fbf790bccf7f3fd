#pragma once

#include <string>
#include <utility>

#include "engine/math/Color.h"
#include "engine/ui/TextAnchor.h"

namespace eng {

/// How an immediate-mode control looks: a name, text settings and per-state text colours.
class GUIStyle {
public:
    struct State {
        Color textColor = Color::white();
    };

    /// A new default style: no name, skin font size, upper-left text, white text.
    GUIStyle() = default;
    explicit GUIStyle(std::string name_) : name(std::move(name_)) {}

    std::string name;
    /// 0 means the skin's default size.
    int fontSize = 0;
    /// 0 normal, 1 bold, 2 italic, 3 bold and italic.
    int fontStyle = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    State normal;
    State hover;
    State active;

    /// The style given when a name is unknown (an unnamed default style).
    static const GUIStyle& none();
};

}  // namespace eng
