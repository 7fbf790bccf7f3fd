#pragma once

namespace eng {

class InputAxisTable;
class InputFrame;

/// A source of input events. Once per frame, in the input phase, Poll applies the events gathered
/// since the previous frame to the frame, in the order they happened.
class InputBackend {
public:
    virtual ~InputBackend() = default;
    virtual void Poll(InputFrame& frame, InputAxisTable& axes) = 0;
};

}  // namespace eng
