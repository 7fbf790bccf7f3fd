/*
 * Ties an engine button name to three callbacks and a state. The triggers only forward to the
 * callbacks; changing the state is left to whoever supplied them.
 */
#include "flow/input/InputButton.h"

#include <string>
#include <utility>

#include "engine/core/Errors.h"
#include "flow/input/InputBindings.h"

namespace flow {

namespace {

// Rejects an empty callback at construction, naming the missing one, instead of letting it fail at
// the first press.
InputButton::Callback Required(InputButton::Callback callback, const char* which) {
    if (!callback) throw eng::ArgumentNullError(std::string("InputButton needs a ") + which + " callback");
    return callback;
}

}  // namespace

InputButton::InputButton(std::string_view playerID, std::string_view buttonName, Callback buttonDown,
                         Callback buttonPressed, Callback buttonUp)
    : _buttonDownMethod(Required(std::move(buttonDown), "buttonDown")),
      _buttonPressedMethod(Required(std::move(buttonPressed), "buttonPressed")),
      _buttonUpMethod(Required(std::move(buttonUp), "buttonUp")) {
    // The name is composed once here, since it is looked up on each poll.
    _buttonID.reserve(playerID.size() + InputBindings::Separator.size() + buttonName.size());
    _buttonID.append(playerID).append(InputBindings::Separator).append(buttonName);
    _state.ChangeState(character::ButtonStates::Off);
}

void InputButton::TriggerButtonDown() { _buttonDownMethod(); }
void InputButton::TriggerButtonPressed() { _buttonPressedMethod(); }
void InputButton::TriggerButtonUp() { _buttonUpMethod(); }

}  // namespace flow
