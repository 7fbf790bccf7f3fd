#pragma once

namespace flow {

/// Implemented by the component that reads the inventory's input. The game manager finds it by this
/// interface and switches the component's enabled flag off while the pause screen is shown.
class IInventoryInputManager {
public:
    virtual ~IInventoryInputManager() = default;
};

}  // namespace flow
