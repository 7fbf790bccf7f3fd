#pragma once

#include "engine/core/Declare.h"
#include "engine/core/Ref.h"

namespace eng {

class Selectable;

/// How a selectable passes the selection on when navigated.
struct Navigation {
    enum class Mode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
    Mode mode = Mode::Automatic;
    /// Explicit targets; none means the move goes nowhere.
    Ref<Selectable> selectOnUp;
    Ref<Selectable> selectOnDown;
    Ref<Selectable> selectOnLeft;
    Ref<Selectable> selectOnRight;
    ENG_RECORD_FIELDS(mode, selectOnUp, selectOnDown, selectOnLeft, selectOnRight)

    static Navigation defaultNavigation() { return {}; }
};

}  // namespace eng
