#pragma once

namespace game {

/// Something an end screen stops when asked (a spinning display, a looping effect).
class IStopTarget {
public:
    virtual ~IStopTarget() = default;
    virtual void StopTarget() = 0;
};

}  // namespace game
