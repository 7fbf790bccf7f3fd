/*
 * Answers the input queries of a character with fixed values, so that a benchmark can drive a
 * character without any input device. The class holds no data: the answers do not depend on the
 * frame, on earlier calls or on their order. Whatever a derived class leaves alone therefore stays
 * constant through a measurement.
 */
#pragma once

#include <string_view>

#include "character/ButtonStates.h"
#include "character/IInputManager.h"
#include "engine/math/Vector2.h"

namespace eng::bench {

// Player1's input with every button off and no movement; a benchmark's input manager derives from
// it (beside eng::MonoBehaviour) and overrides only what it holds.
class IdleInput : public character::IInputManager {
public:
    using ButtonStates = character::ButtonStates;
    // The view points at a string literal, so it stays valid for the whole run.
    std::string_view GetPlayerID() const override { return "Player1"; }
    eng::Vector2 PrimaryMovement() const override { return eng::Vector2::zero(); }
    // Both components are above zero, so the zero movement returned above lies below them.
    eng::Vector2 GetThreshold() const override { return {0.1f, 0.4f}; }
    // Each button and axis is a separate virtual, so overriding one leaves the others at Off.
    ButtonStates JumpButtonState() const override { return ButtonStates::Off; }
    ButtonStates InteractButtonState() const override { return ButtonStates::Off; }
    ButtonStates ShootButtonState() const override { return ButtonStates::Off; }
    ButtonStates SecondaryShootButtonState() const override { return ButtonStates::Off; }
    ButtonStates ReloadButtonState() const override { return ButtonStates::Off; }
    ButtonStates ShootAxisState() const override { return ButtonStates::Off; }
    ButtonStates SecondaryShootAxisState() const override { return ButtonStates::Off; }
    ButtonStates RunButtonState() const override { return ButtonStates::Off; }
    ButtonStates DashButtonState() const override { return ButtonStates::Off; }
    ButtonStates JetpackButtonState() const override { return ButtonStates::Off; }
    ButtonStates PauseButtonState() const override { return ButtonStates::Off; }
    ButtonStates SwimButtonState() const override { return ButtonStates::Off; }
    ButtonStates SwitchCharacterButtonState() const override { return ButtonStates::Off; }
};

}  // namespace eng::bench
