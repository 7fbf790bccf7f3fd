#pragma once

#include <string>
#include <string_view>

#include "engine/core/MonoBehaviour.h"

namespace foundation {

/// Lines of text drawn in a box at the top left of the screen with the immediate-mode GUI. Messages
/// added during one frame make one block; the first message after a drawing pass starts a new block,
/// and a frame without messages keeps showing the last one.
class OnScreenConsole : public eng::MonoBehaviour {
    ENG_COMPONENT(OnScreenConsole, eng::MonoBehaviour)
public:
    /// The skin style whose font size the console sets; its text is drawn as a label.
    static constexpr std::string_view kStyleName = "label";
    static constexpr std::string_view kLineTerminator = "\n";

    std::string message;
    int lineCount = 0;
    bool resetOnNextMessage = false;
    /// In characters, since the last clear.
    int longestLine = 0;
    int top = 10;
    int left = 10;
    int margin = 10;
    int fontSize = 10;
    int lineHeight = 16;
    int charWidth = 6;
    ENG_FIELDS(message, lineCount, resetOnNextMessage, longestLine, top, left, margin, fontSize, lineHeight,
               charWidth)

    /// Font size clamped to 10..100; line height and character width follow it.
    void SetFontSize(int size);
    /// Replaces the text with one line (the longest-line width stays).
    void SetMessage(std::string text);
    void AddMessage(std::string_view text);

    void OnGUI() override;
};

}  // namespace foundation
