#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "character/ButtonStates.h"
#include "foundation/StateMachine.h"

namespace flow {

/// One named input button: its engine button name, the three callbacks the input manager gives it and
/// the state readers test. A plain object shared through std::shared_ptr.
class InputButton {
public:
    using ButtonStateMachine = foundation::StateMachine<character::ButtonStates>;
    using Callback = std::function<void()>;

    /// The engine button name is `playerID + InputBindings::Separator + buttonName`. Every callback is
    /// required: an empty one raises ArgumentNullError.
    InputButton(std::string_view playerID, std::string_view buttonName, Callback buttonDown,
                Callback buttonPressed, Callback buttonUp);
    virtual ~InputButton() = default;
    InputButton(const InputButton&) = delete;
    InputButton& operator=(const InputButton&) = delete;

    const std::string& ButtonID() const { return _buttonID; }
    /// Starts in Off, with no target and no state-change events.
    ButtonStateMachine& State() { return _state; }
    const ButtonStateMachine& State() const { return _state; }
    void SetState(const ButtonStateMachine& state) { _state = state; }

    /// Each calls its callback.
    virtual void TriggerButtonDown();
    virtual void TriggerButtonPressed();
    virtual void TriggerButtonUp();

private:
    std::string _buttonID;
    ButtonStateMachine _state{eng::Ref<eng::GameObject>(), false};
    Callback _buttonDownMethod;
    Callback _buttonPressedMethod;
    Callback _buttonUpMethod;
};

}  // namespace flow
