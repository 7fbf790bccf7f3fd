#pragma once

namespace eng {

/// The system mouse pointer. A windowed run shows or hides it as told at its next event pump; a
/// headless run only stores the flag. Visible at start and after a static-state reset.
class Cursor {
public:
    Cursor() = delete;
    static bool visible();
    static void SetVisible(bool value);
};

}  // namespace eng
