#pragma once

#include <string>

#include "engine/core/Declare.h"
#include "waves/core/FrameworkTexts.h"

namespace waves {

/// A named reference to a custom event: the element of every list of events to fire. Its owner fires
/// it through LevelSettings::FireNamedCustomEvent, so an entry left at its default fires nothing.
///
/// Only the name for now; the package "Custom events, shared enumerations, prefab pools, killable
/// settings and life cycle" adds the rest.
struct CustomEventEntry {
    std::string customEventName = texts::kFirstPickerPlaceholder;
    ENG_RECORD_FIELDS(customEventName)
};

}  // namespace waves
