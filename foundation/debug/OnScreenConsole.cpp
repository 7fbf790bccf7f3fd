/*
 * Collects message lines and draws them in a box sized from estimated character widths. AddMessage
 * keeps the line count and longest width that OnGUI turns into pixels, and OnGUI sets the flag
 * that makes the next AddMessage start afresh.
 */
#include "foundation/debug/OnScreenConsole.h"

#include <algorithm>

#include "engine/math/Mathf.h"
#include "engine/math/Rect.h"
#include "engine/ui/GUI.h"
#include "engine/ui/GUISkin.h"
#include "engine/ui/GUIStyle.h"

namespace foundation {

namespace {

// Characters, not bytes: UTF-8 continuation bytes are not counted.
int CharacterCount(std::string_view text) {
    return static_cast<int>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u; }));
}

}  // namespace

void OnScreenConsole::SetFontSize(int size) {
    fontSize = std::clamp(size, 10, 100);
    // Adding 0.49 before rounding pushes fractions up: size 12 gives 19.69 and so 20 here, and
    // 7.69 and so 8 for the width.
    lineHeight = eng::Mathf::RoundToInt(static_cast<float>(fontSize) * 1.6f + 0.49f);
    charWidth = eng::Mathf::RoundToInt(static_cast<float>(fontSize) * 0.6f + 0.49f);
}

void OnScreenConsole::SetMessage(std::string text) {
    message = std::move(text);
    lineCount = 1;
}

void OnScreenConsole::AddMessage(std::string_view text) {
    if (resetOnNextMessage) {
        message.clear();
        resetOnNextMessage = false;
        lineCount = 0;
        longestLine = 0;
    }
    message += text;
    message += kLineTerminator;
    longestLine = std::max(longestLine, CharacterCount(text));
    ++lineCount;
}

void OnScreenConsole::OnGUI() {
    // Set before the label is drawn, as the style belongs to the shared skin.
    eng::GUI::skin().GetStyle(kStyleName).fontSize = fontSize;
    const float textWidth = static_cast<float>(charWidth * longestLine);
    const float textHeight = static_cast<float>(lineCount * lineHeight);
    // The box exceeds the label by one margin on every side.
    eng::GUI::Box(eng::Rect(static_cast<float>(left), static_cast<float>(top), textWidth + 2.0f * margin,
                            textHeight + 2.0f * margin),
                  "");
    eng::GUI::Label(
        eng::Rect(static_cast<float>(left + margin), static_cast<float>(top + margin), textWidth, textHeight),
        message);
    resetOnNextMessage = true;
}

}  // namespace foundation
