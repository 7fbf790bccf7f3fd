/*
 * Runs an immediate-mode GUI by calling OnGUI several times a frame, each time with a different
 * current event. RunPasses turns the frame's input into a queue, then runs a layout pass, one pass
 * per queued event and a repaint pass. Controls share one GuiState: input passes update the
 * pressed control and the changed flag, while the repaint pass appends draw commands. A control is
 * known from pass to pass only by its place in the sequence of GetControlID calls, so OnGUI code
 * must make the same calls in the same order each time.
 */
#include "engine/ui/GUI.h"

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Screen.h"
#include "engine/core/StaticState.h"
#include "engine/math/Mathf.h"
#include "engine/render/GuiDrawList.h"
#include "engine/ui/GUIEvent.h"
#include "engine/ui/GUIUtility.h"
#include "engine/ui/UIInputSource.h"

namespace eng {

namespace {

struct GuiState {
    GUISkin skin;
    Color color = Color::white();
    Color backgroundColor = Color::white();
    Color contentColor = Color::white();
    bool changed = false;
    // Outlives the pass and the frame, so a press in one frame can be matched with its release in
    // a later one.
    int hotControl = 0;
    // Starts at 1 because a hotControl of 0 means that no control is pressed.
    int nextControlId = 1;
    GUIEvent event;
    std::vector<GUIEvent> queued;
    // The mouse as the last frame saw it, for drag events.
    Vector2 lastMouse;
    // Stays false until a mouse position has been stored, so the first one is not taken for a
    // movement.
    bool mouseSeen = false;
};

GuiState& State() {
    static StaticState<GuiState> state;
    return *state;
}

// Multiplies alpha as well: a half-transparent color over a half-transparent backgroundColor gives
// 0.5 * 0.5 = 0.25.
Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void Record(GuiDrawCommand::Kind kind, const Rect& rect, std::string_view text, const GUIStyle& style,
            bool active) {
    GuiState& s = State();
    GuiDrawCommand command;
    command.kind = kind;
    command.rect = rect;
    command.text = std::string(text);
    command.styleName = style.name;
    command.fontSize = s.skin.ResolvedFontSize(style);
    command.fontStyle = style.fontStyle;
    command.alignment = static_cast<int>(style.alignment);
    command.wordWrap = style.wordWrap;
    command.textColor = active ? style.active.textColor : style.normal.textColor;
    command.backgroundColor = Multiply(s.color, s.backgroundColor);
    command.contentColor = Multiply(s.color, s.contentColor);
    GuiDrawList::current().Add(std::move(command));
}

bool IsRepaint() { return State().event.type == EventType::Repaint; }

// Screen pixels (origin bottom-left) to GUI pixels (origin top-left).
Vector2 ToGui(Vector2 screen) { return {screen.x, static_cast<float>(Screen::height()) - screen.y}; }

// Queues presses, then at most one drag, then releases, then keys. With the press ahead of the
// release, a button that goes down and up within one frame still completes a click. Without a
// mouse, lastMouse keeps its old value and key events carry that.
void QueueEvents(GuiState& s) {
    s.queued.clear();
    const UIInputSource& input = UIInputSource::current();
    if (input.mousePresent()) {
        const Vector2 mouse = ToGui(input.mousePosition());
        const bool moved = s.mouseSeen && (mouse.x != s.lastMouse.x || mouse.y != s.lastMouse.y);
        s.lastMouse = mouse;
        s.mouseSeen = true;
        for (int button = 0; button < 3; ++button) {
            if (input.GetMouseButtonDown(button)) s.queued.push_back({EventType::MouseDown, mouse, button});
        }
        for (int button = 0; button < 3; ++button) {
            // A button pressed this frame gets only its MouseDown; dragging can start in the next
            // frame. The break limits the frame to one drag, for the lowest-numbered held button.
            const bool held = input.GetMouseButton(button) && !input.GetMouseButtonDown(button);
            if (moved && held) {
                s.queued.push_back({EventType::MouseDrag, mouse, button});
                break;
            }
        }
        for (int button = 0; button < 3; ++button) {
            if (input.GetMouseButtonUp(button)) s.queued.push_back({EventType::MouseUp, mouse, button});
        }
    }
    for (const UIKeyEvent& key : input.keyEvents()) {
        GUIEvent event;
        event.type = key.down ? EventType::KeyDown : EventType::KeyUp;
        event.mousePosition = s.lastMouse;
        event.keyCode = key.keyCode;
        event.character = key.character;
        s.queued.push_back(event);
    }
}

// Works on a copy of the event, so a control that calls Use() changes the current event but not
// the queue entry.
void RunPass(Engine& engine, const GUIEvent& event) {
    GuiState& s = State();
    s.event = event;
    // Numbering restarts per pass, not per component: two labels and a button get 1, 2 and 3, and
    // the next component's first control gets 4.
    s.nextControlId = 1;
    s.changed = false;
    engine.Dispatch(Message::OnGUI, [](MonoBehaviour& b) { b.OnGUI(); });
}

}  // namespace

GUIEvent& GUIEvent::current() { return State().event; }

int GUIUtility::hotControl() { return State().hotControl; }
void GUIUtility::SetHotControl(int id) { State().hotControl = id; }
int GUIUtility::GetControlID() { return State().nextControlId++; }

GUISkin& GUI::skin() { return State().skin; }
Color GUI::color() { return State().color; }
void GUI::SetColor(const Color& value) { State().color = value; }
Color GUI::backgroundColor() { return State().backgroundColor; }
void GUI::SetBackgroundColor(const Color& value) { State().backgroundColor = value; }
Color GUI::contentColor() { return State().contentColor; }
void GUI::SetContentColor(const Color& value) { State().contentColor = value; }
bool GUI::changed() { return State().changed; }
void GUI::SetChanged(bool value) { State().changed = value; }

void GUI::Label(const Rect& position, std::string_view text) { Label(position, text, skin().label); }

void GUI::Label(const Rect& position, std::string_view text, const GUIStyle& style) {
    // The id is taken in every pass although a label never uses it; taking it only on repaint
    // would shift the ids of all later controls in that pass.
    GUIUtility::GetControlID();
    if (IsRepaint()) Record(GuiDrawCommand::Kind::Label, position, text, style, false);
}

void GUI::Label(const Rect& position, std::string_view text, std::string_view styleName) {
    Label(position, text, skin().GetStyle(styleName));
}

void GUI::Box(const Rect& position, std::string_view text) { Box(position, text, skin().box); }

void GUI::Box(const Rect& position, std::string_view text, const GUIStyle& style) {
    GUIUtility::GetControlID();
    if (IsRepaint()) Record(GuiDrawCommand::Kind::Box, position, text, style, false);
}

void GUI::Box(const Rect& position, std::string_view text, std::string_view styleName) {
    Box(position, text, skin().GetStyle(styleName));
}

bool GUI::Button(const Rect& position, std::string_view text) {
    return Button(position, text, skin().button);
}

// A click spans two passes: the press stores this id in hotControl, and the release returns true
// if hotControl still matches and the pointer is inside. Releasing outside clears hotControl and
// returns false.
bool GUI::Button(const Rect& position, std::string_view text, const GUIStyle& style) {
    GuiState& s = State();
    const int id = GUIUtility::GetControlID();
    GUIEvent& event = s.event;
    switch (event.type) {
        case EventType::MouseDown:
            if (event.button == 0 && position.Contains(event.mousePosition)) {
                s.hotControl = id;
                // The event is a reference to the shared one, so later controls in this pass see
                // Used and fall through to their default case. Of overlapping buttons, the one
                // called first gets the press.
                event.Use();
            }
            return false;
        case EventType::MouseDrag:
            if (s.hotControl == id) event.Use();
            return false;
        case EventType::MouseUp:
            if (s.hotControl == id) {
                s.hotControl = 0;
                event.Use();
                // Use() changes only the type, so the mouse position is still valid here.
                return position.Contains(event.mousePosition);
            }
            return false;
        case EventType::Repaint:
            Record(GuiDrawCommand::Kind::Button, position, text, style, s.hotControl == id);
            return false;
        default:
            return false;
    }
}

// The slider stores no value: the caller must keep the result and pass it in next time, or the
// thumb springs back.
float GUI::HorizontalSlider(const Rect& position, float value, float leftValue, float rightValue) {
    GuiState& s = State();
    const int id = GUIUtility::GetControlID();
    GUIEvent& event = s.event;
    // Maps a pointer x to a value. With x 100, width 200 and a range of 0 to 10, a pointer at 150
    // gives t = 0.25 and the value 2.5. Clamping holds the value at an end when a drag leaves the
    // rect, and a zero width gives leftValue.
    const auto valueAt = [&](float x) {
        const float t = position.width > 0.0f ? Mathf::Clamp01((x - position.x) / position.width) : 0.0f;
        return Mathf::LerpUnclamped(leftValue, rightValue, t);
    };
    switch (event.type) {
        case EventType::MouseDown:
            if (event.button == 0 && position.Contains(event.mousePosition)) {
                s.hotControl = id;
                value = valueAt(event.mousePosition.x);
                s.changed = true;
                event.Use();
            }
            break;
        case EventType::MouseDrag:
            if (s.hotControl == id) {
                value = valueAt(event.mousePosition.x);
                s.changed = true;
                event.Use();
            }
            break;
        case EventType::MouseUp:
            if (s.hotControl == id) {
                s.hotControl = 0;
                event.Use();
            }
            break;
        case EventType::Repaint: {
            Record(GuiDrawCommand::Kind::SliderTrack, position, {}, s.skin.horizontalSlider, false);
            const float span = rightValue - leftValue;
            // Also works for a reversed range: from 10 to 0, the value 7.5 gives -2.5 / -10 =
            // 0.25. An empty range puts the thumb at the left instead of dividing by zero.
            const float t = span != 0.0f ? Mathf::Clamp01((value - leftValue) / span) : 0.0f;
            // The thumb is square unless the slider is narrower than it is high. It travels over
            // the width left beside it: in a 200 by 20 slider at x 100, t = 0.25 puts it at 145
            // and t = 1 at 280, ending flush at 300.
            const float thumbWidth = Mathf::Min(position.height, position.width);
            const Rect thumb(position.x + (position.width - thumbWidth) * t, position.y, thumbWidth,
                             position.height);
            Record(GuiDrawCommand::Kind::SliderThumb, thumb, {}, s.skin.horizontalSliderThumb,
                   s.hotControl == id);
            break;
        }
        default:
            break;
    }
    return value;
}

void GUI::RunPasses(Engine& engine) {
    GuiState& s = State();
    QueueEvents(s);
    const Vector2 mouse = s.lastMouse;

    GUIEvent layout;
    layout.type = EventType::Layout;
    layout.mousePosition = mouse;
    RunPass(engine, layout);
    for (const GUIEvent& event : s.queued) RunPass(engine, event);
    // Cleared just before repaint, the pass in which controls record, so last frame's commands do
    // not pile up.
    GuiDrawList::current().Clear();
    GUIEvent repaint;
    repaint.type = EventType::Repaint;
    repaint.mousePosition = mouse;
    RunPass(engine, repaint);
    // Leaves a layout event as the current one, so a control called outside the passes neither
    // draws nor reacts to input.
    s.event = layout;
}

}  // namespace eng
