#pragma once

#include <string_view>

#include "engine/math/Vector3.h"

namespace waves {

/// Something that receives custom events by name. Implemented by engine objects (components or
/// state behaviours); the level settings hold them by handle, so a destroyed receiver is skipped.
class ILevelEventReceiver {
public:
    virtual ~ILevelEventReceiver() = default;

    /// Logs, through the throttled logger, each event it listens to that is not defined.
    virtual void ValidateEventNames() = 0;
    /// Delivery; `origin` is the origin transform's position when the event fired.
    virtual void ReceiveEvent(std::string_view eventName, const eng::Vector3& origin) = 0;
    virtual bool ListensToEvent(std::string_view eventName) = 0;
    /// Registers with LevelSettings::RegisterEventReceiver (this, its transform).
    virtual void RegisterReceiver() = 0;
    virtual void UnregisterReceiver() = 0;
};

}  // namespace waves
