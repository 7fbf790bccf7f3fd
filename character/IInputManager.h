#pragma once

#include <string_view>

#include "character/ButtonStates.h"
#include "engine/math/Vector2.h"

namespace character {

/// What characters and abilities read of a player's input manager. The input manager of the game
/// flow implements it; a player character links the one whose player id equals its own.
class IInputManager {
public:
    virtual ~IInputManager() = default;
    /// The player id the manager is bound to ("Player1", "Player2" ...).
    virtual std::string_view GetPlayerID() const = 0;
    /// The primary movement axes of this frame, x horizontal and y vertical.
    virtual eng::Vector2 PrimaryMovement() const = 0;
    /// The thresholds the abilities compare the axes with: x horizontal, y vertical.
    virtual eng::Vector2 GetThreshold() const = 0;
    /// The jump button's state this frame.
    virtual ButtonStates JumpButtonState() const = 0;
    /// The interact button's state this frame.
    virtual ButtonStates InteractButtonState() const = 0;
    /// The shoot, secondary shoot and reload buttons' states this frame.
    virtual ButtonStates ShootButtonState() const = 0;
    virtual ButtonStates SecondaryShootButtonState() const = 0;
    virtual ButtonStates ReloadButtonState() const = 0;
    /// The shooting axes read as buttons this frame.
    virtual ButtonStates ShootAxisState() const = 0;
    virtual ButtonStates SecondaryShootAxisState() const = 0;
    /// The run, dash, jetpack and pause buttons' states this frame.
    virtual ButtonStates RunButtonState() const = 0;
    virtual ButtonStates DashButtonState() const = 0;
    virtual ButtonStates JetpackButtonState() const = 0;
    virtual ButtonStates PauseButtonState() const = 0;
    /// The swim and switch-character buttons' states this frame.
    virtual ButtonStates SwimButtonState() const = 0;
    virtual ButtonStates SwitchCharacterButtonState() const = 0;
    /// The fly and glide buttons' states this frame; Off for a manager without them.
    virtual ButtonStates FlyButtonState() const { return ButtonStates::Off; }
    virtual ButtonStates GlideButtonState() const { return ButtonStates::Off; }
    /// The secondary movement axes (the aim stick) of this frame; zero for a manager without them.
    virtual eng::Vector2 SecondaryMovement() const { return eng::Vector2::zero(); }
    /// The switch-weapon button's state this frame; Off for a manager without it.
    virtual ButtonStates SwitchWeaponButtonState() const { return ButtonStates::Off; }
};

}  // namespace character
