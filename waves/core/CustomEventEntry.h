#pragma once

#include <string>

#include "engine/core/Declare.h"
#include "waves/core/FrameworkTexts.h"

namespace waves {

/// A named reference to a custom event: the element of every list of events to fire. Its owner fires
/// it through LevelSettings::FireNamedCustomEvent, so an entry left at its default fires nothing.
struct CustomEventEntry {
    std::string customEventName = texts::kFirstPickerPlaceholder;
    ENG_RECORD_FIELDS(customEventName)
};

}  // namespace waves
