#pragma once

namespace character {

/// A component that brings its object back after a death (a checkpoint's auto-respawn). Health finds
/// it on its own object and hands the dead object to it instead of deactivating it.
class IAutoRespawn {
public:
    virtual ~IAutoRespawn() = default;
    /// Hides or deactivates the object until it is revived.
    virtual void Kill() = 0;
};

}  // namespace character
