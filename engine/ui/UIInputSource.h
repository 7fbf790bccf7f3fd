#pragma once

#include <memory>
#include <vector>

#include "engine/math/Vector2.h"

namespace eng {

/// One finger on the screen as the interface sees it.
struct UITouch {
    enum class Phase { Began, Moved, Stationary, Ended, Canceled };
    int fingerId = 0;
    Vector2 position;  // pixels, origin bottom-left
    Phase phase = Phase::Began;
};

/// A key pressed or released this frame, for the immediate-mode GUI.
struct UIKeyEvent {
    int keyCode = 0;
    bool down = true;
    char32_t character = 0;  // the typed character, 0 for none
};

/// What the interface reads from the input devices each frame. Positions are pixels from the screen's
/// bottom-left. "Down"/"Up" mean pressed/released this frame; a press and a release in one frame read
/// both true. The engine calls EndFrame() once per frame after the interface has read the frame.
class UIInputSource {
public:
    virtual ~UIInputSource() = default;

    virtual bool mousePresent() const = 0;
    virtual Vector2 mousePosition() const = 0;
    /// Buttons 0 (left), 1 (right), 2 (middle); other numbers read false.
    virtual bool GetMouseButton(int button) const = 0;
    virtual bool GetMouseButtonDown(int button) const = 0;
    virtual bool GetMouseButtonUp(int button) const = 0;
    virtual Vector2 mouseScrollDelta() const = 0;

    virtual bool touchSupported() const = 0;
    virtual int touchCount() const = 0;
    /// 0 <= index < touchCount().
    virtual UITouch GetTouch(int index) const = 0;

    /// The navigation axes (x: horizontal, y: vertical), each in -1..1.
    virtual Vector2 navigationAxes() const = 0;
    virtual bool submitPressed() const = 0;
    virtual bool cancelPressed() const = 0;

    /// Key presses and releases of this frame in the order they happened.
    virtual const std::vector<UIKeyEvent>& keyEvents() const = 0;

    /// The frame has been read: forget what was only true for this frame.
    virtual void EndFrame() {}

    /// The source the interface reads (the engine's input unless another was installed; reset with the
    /// static state).
    static UIInputSource& current();
    static void SetCurrent(std::shared_ptr<UIInputSource> source);
};

/// A source driven by code, for tests and headless runs. Set what happens before a frame; per-frame
/// flags (presses, releases, scroll, submit, cancel, keys) last until the end of the next frame, and a
/// touch that began moves to stationary, one that ended goes away.
class ScriptedUIInputSource : public UIInputSource {
public:
    bool mousePresent() const override { return _mousePresent; }
    Vector2 mousePosition() const override { return _mousePosition; }
    bool GetMouseButton(int button) const override;
    bool GetMouseButtonDown(int button) const override;
    bool GetMouseButtonUp(int button) const override;
    Vector2 mouseScrollDelta() const override { return _scroll; }
    bool touchSupported() const override { return _touchSupported; }
    int touchCount() const override { return static_cast<int>(_touches.size()); }
    UITouch GetTouch(int index) const override;
    Vector2 navigationAxes() const override { return _axes; }
    bool submitPressed() const override { return _submit; }
    bool cancelPressed() const override { return _cancel; }
    const std::vector<UIKeyEvent>& keyEvents() const override { return _keys; }
    void EndFrame() override;

    // Scripting.
    void SetMousePresent(bool present) { _mousePresent = present; }
    void MoveMouse(Vector2 position) { _mousePosition = position; }
    /// Presses a button (held from now on, "down" this frame).
    void PressMouse(int button = 0);
    /// Releases a button ("up" this frame).
    void ReleaseMouse(int button = 0);
    void Scroll(Vector2 delta) { _scroll = _scroll + delta; }
    void SetTouchSupported(bool supported) { _touchSupported = supported; }
    /// A finger touching down; touching with a finger already down moves it.
    void BeginTouch(int fingerId, Vector2 position);
    void MoveTouch(int fingerId, Vector2 position);
    void EndTouch(int fingerId);
    void SetNavigationAxes(Vector2 axes) { _axes = axes; }
    void PressSubmit() { _submit = true; }
    void PressCancel() { _cancel = true; }
    void AddKeyEvent(UIKeyEvent key) { _keys.push_back(key); }

private:
    static constexpr int kButtons = 3;
    UITouch* FindTouch(int fingerId);

    bool _mousePresent = true;
    Vector2 _mousePosition;
    bool _held[kButtons] = {};
    bool _down[kButtons] = {};
    bool _up[kButtons] = {};
    Vector2 _scroll;
    bool _touchSupported = true;
    std::vector<UITouch> _touches;
    Vector2 _axes;
    bool _submit = false;
    bool _cancel = false;
    std::vector<UIKeyEvent> _keys;
};

}  // namespace eng
