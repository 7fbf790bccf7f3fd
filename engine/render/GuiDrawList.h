#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace eng {

/// One immediate-mode GUI drawing, recorded during the repaint pass and drawn on top of everything.
/// Rectangles are pixels from the screen's top-left, y down.
struct GuiDrawCommand {
    enum class Kind { Box, Label, Button, SliderTrack, SliderThumb };
    Kind kind = Kind::Label;
    Rect rect;
    std::string text;
    /// The style's name and its resolved settings (a font size of 0 already replaced by the skin's).
    std::string styleName;
    int fontSize = 0;
    int fontStyle = 0;
    /// Text anchor 0..8: upper left, upper centre, upper right, middle left, ..., lower right.
    int alignment = 0;
    bool wordWrap = false;
    Color textColor = Color::white();
    /// Tint of the background (GUI colour × background colour) and of the text (× content colour).
    Color backgroundColor = Color::white();
    Color contentColor = Color::white();
};

/// The commands of the last repaint pass, in call order. The GUI clears it when a repaint pass starts.
class GuiDrawList {
public:
    static GuiDrawList& current();

    const std::vector<GuiDrawCommand>& commands() const { return _commands; }
    void Clear() { _commands.clear(); }
    void Add(GuiDrawCommand command) { _commands.push_back(std::move(command)); }

private:
    std::vector<GuiDrawCommand> _commands;
};

}  // namespace eng
