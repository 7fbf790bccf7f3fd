#pragma once

#include <functional>
#include <string_view>

#include "engine/core/Ref.h"

namespace eng {
class Transform;
}

namespace waves {

/// The framework operations whose packages are not built yet, in one place. Each stub calls its
/// hook when one is set and otherwise does nothing. Tests install recording fakes here. The hooks are
/// static state, emptied between tests; a package that fills an operation in removes its hook.
struct ForwardCalls {
    /// LevelSettings::FireNamedCustomEvent (event name, origin); filled by the package "Custom events,
    /// shared enumerations, prefab pools, killable settings and life cycle".
    std::function<void(std::string_view, eng::Ref<eng::Transform>)> fireNamedCustomEvent;

    /// The hooks of the current run.
    static ForwardCalls& Get();
};

}  // namespace waves
