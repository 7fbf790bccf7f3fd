#pragma once

namespace eng {

/// Control bookkeeping of the immediate-mode GUI.
class GUIUtility {
public:
    /// The control holding the mouse (pressed on and not yet released); 0 for none. Kept across frames.
    static int hotControl();
    static void SetHotControl(int id);
    /// A new id for the next control of this pass; controls called in the same order get the same ids
    /// in every pass.
    static int GetControlID();
};

}  // namespace eng
