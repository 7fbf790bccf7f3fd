#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "character/ButtonStates.h"
#include "character/IInputManager.h"
#include "engine/math/Vector2.h"
#include "flow/input/InputBindings.h"
#include "flow/input/InputButton.h"
#include "flow/input/InputEnums.h"
#include "foundation/Singleton.h"

namespace flow {

/// Update before path movers (-50), characters (-20) and controllers (-10), so every ability pass of a
/// frame sees that frame's ButtonDown and ButtonUp; LateUpdate before the cameras, which follow after
/// the characters have moved. The same value as the character subsystem's input-manager order.
inline constexpr int kInputManagerExecOrder = -100;

/// The single place where a player's input is read, one per scene and player id. On desktop it samples
/// the engine's axes and buttons in Update; in mobile mode it samples nothing and the on-screen controls
/// drive it through the public button and movement methods. Its late update moves ButtonDown to
/// ButtonPressed and ButtonUp to Off, so both last exactly one frame.
class InputManager : public foundation::Singleton<InputManager>, public character::IInputManager {
    ENG_COMPONENT(InputManager, foundation::Singleton<InputManager>, eng::ExecOrder(kInputManagerExecOrder))
public:
    /// When false nothing is sampled and the movement setters do nothing; button states still advance.
    bool InputDetectionActive = true;
    /// Prefix of every button and axis name; characters link the manager of their own player id.
    std::string PlayerID{InputBindings::DefaultPlayerID};
    /// Switch to mobile controls on a touch-first platform.
    bool AutoMobileDetection = true;
    /// Forces mobile or desktop controls after the automatic detection.
    InputForcedModes ForcedMode = InputForcedModes::None;
    /// The on-screen movement control shown in mobile mode.
    MovementControls MovementControl = MovementControls::Joystick;
    /// The result of the detection.
    bool IsMobile = false;
    /// Read the movement axes smoothed (GetAxis) rather than raw (GetAxisRaw).
    bool SmoothMovement = true;
    /// x: horizontal threshold, y: vertical threshold, compared with the axes by the abilities; y is
    /// also the press threshold of the shooting axes.
    eng::Vector2 Threshold{0.1f, 0.4f};
    ENG_FIELDS(InputDetectionActive, PlayerID, AutoMobileDetection, ForcedMode, MovementControl, IsMobile,
               SmoothMovement, Threshold)

    // The buttons; null until Start.
    const std::shared_ptr<InputButton>& JumpButton() const { return _jumpButton; }
    void SetJumpButton(std::shared_ptr<InputButton> button) { _jumpButton = std::move(button); }
    const std::shared_ptr<InputButton>& SwimButton() const { return _swimButton; }
    void SetSwimButton(std::shared_ptr<InputButton> button) { _swimButton = std::move(button); }
    const std::shared_ptr<InputButton>& GlideButton() const { return _glideButton; }
    void SetGlideButton(std::shared_ptr<InputButton> button) { _glideButton = std::move(button); }
    const std::shared_ptr<InputButton>& InteractButton() const { return _interactButton; }
    void SetInteractButton(std::shared_ptr<InputButton> button) { _interactButton = std::move(button); }
    const std::shared_ptr<InputButton>& JetpackButton() const { return _jetpackButton; }
    void SetJetpackButton(std::shared_ptr<InputButton> button) { _jetpackButton = std::move(button); }
    const std::shared_ptr<InputButton>& FlyButton() const { return _flyButton; }
    void SetFlyButton(std::shared_ptr<InputButton> button) { _flyButton = std::move(button); }
    const std::shared_ptr<InputButton>& RunButton() const { return _runButton; }
    void SetRunButton(std::shared_ptr<InputButton> button) { _runButton = std::move(button); }
    const std::shared_ptr<InputButton>& DashButton() const { return _dashButton; }
    void SetDashButton(std::shared_ptr<InputButton> button) { _dashButton = std::move(button); }
    const std::shared_ptr<InputButton>& ShootButton() const { return _shootButton; }
    void SetShootButton(std::shared_ptr<InputButton> button) { _shootButton = std::move(button); }
    const std::shared_ptr<InputButton>& SecondaryShootButton() const { return _secondaryShootButton; }
    void SetSecondaryShootButton(std::shared_ptr<InputButton> button) {
        _secondaryShootButton = std::move(button);
    }
    const std::shared_ptr<InputButton>& ReloadButton() const { return _reloadButton; }
    void SetReloadButton(std::shared_ptr<InputButton> button) { _reloadButton = std::move(button); }
    const std::shared_ptr<InputButton>& PauseButton() const { return _pauseButton; }
    void SetPauseButton(std::shared_ptr<InputButton> button) { _pauseButton = std::move(button); }
    const std::shared_ptr<InputButton>& SwitchCharacterButton() const { return _switchCharacterButton; }
    void SetSwitchCharacterButton(std::shared_ptr<InputButton> button) {
        _switchCharacterButton = std::move(button);
    }
    const std::shared_ptr<InputButton>& SwitchWeaponButton() const { return _switchWeaponButton; }
    void SetSwitchWeaponButton(std::shared_ptr<InputButton> button) {
        _switchWeaponButton = std::move(button);
    }

    /// The shooting axes read as buttons; sampled, not advanced by the late update.
    character::ButtonStates ShootAxis() const { return _shootAxis; }
    void SetShootAxis(character::ButtonStates state) { _shootAxis = state; }
    character::ButtonStates SecondaryShootAxis() const { return _secondaryShootAxis; }
    void SetSecondaryShootAxis(character::ButtonStates state) { _secondaryShootAxis = state; }
    /// The fourteen buttons in creation order; empty until Start.
    const std::vector<std::shared_ptr<InputButton>>& ButtonList() const { return _buttonList; }
    eng::Vector2 PrimaryMovement() const override { return _primaryMovement; }
    eng::Vector2 SecondaryMovement() const override { return _secondaryMovement; }
    /// The switch-weapon button's current state; Off before Start.
    character::ButtonStates SwitchWeaponButtonState() const override;
    std::string_view GetPlayerID() const override { return PlayerID; }
    /// What the abilities read besides the movement.
    eng::Vector2 GetThreshold() const override { return Threshold; }
    /// The jump button's current state; Off before Start.
    character::ButtonStates JumpButtonState() const override;
    /// The interact button's current state; Off before Start.
    character::ButtonStates InteractButtonState() const override;
    /// The shoot, secondary shoot and reload buttons' current states; Off before Start.
    character::ButtonStates ShootButtonState() const override;
    character::ButtonStates SecondaryShootButtonState() const override;
    character::ButtonStates ReloadButtonState() const override;
    /// ShootAxis() and SecondaryShootAxis().
    character::ButtonStates ShootAxisState() const override { return _shootAxis; }
    character::ButtonStates SecondaryShootAxisState() const override { return _secondaryShootAxis; }
    /// The run, dash, jetpack and pause buttons' current states; Off before Start.
    character::ButtonStates RunButtonState() const override;
    character::ButtonStates DashButtonState() const override;
    character::ButtonStates JetpackButtonState() const override;
    character::ButtonStates PauseButtonState() const override;
    /// The swim and switch-character buttons' current states; Off before Start.
    character::ButtonStates SwimButtonState() const override;
    character::ButtonStates SwitchCharacterButtonState() const override;
    /// The fly and glide buttons' current states; Off before Start.
    character::ButtonStates FlyButtonState() const override;
    character::ButtonStates GlideButtonState() const override;

    /// Decides between mobile and desktop controls and tells the on-screen controls display.
    virtual void ControlsModeDetection();
    /// Creates the fourteen buttons and ButtonList.
    virtual void InitializeButtons();
    /// Composes the six axis names from PlayerID.
    virtual void InitializeAxis();
    void LateUpdate() override;
    void Update() override;
    /// Samples every button of ButtonList: held, then down, then up.
    virtual void GetInputButtons();
    /// ButtonDown becomes ButtonPressed and ButtonUp becomes Off.
    virtual void ProcessButtonStates();
    /// Sample the primary and secondary movement axes and the shooting axes.
    virtual void SetMovement();
    virtual void SetSecondaryMovement();
    virtual void SetShootAxis();
    /// Replace the movement vectors or one component; only in mobile mode with detection on.
    virtual void SetMovement(eng::Vector2 movement);
    virtual void SetSecondaryMovement(eng::Vector2 movement);
    virtual void SetHorizontalMovement(float horizontalInput);
    virtual void SetVerticalMovement(float verticalInput);
    virtual void SetSecondaryHorizontalMovement(float horizontalInput);
    virtual void SetSecondaryVerticalMovement(float verticalInput);

    // Set that button's state to ButtonDown, ButtonPressed or ButtonUp: the buttons' callbacks and what
    // the on-screen buttons call. Nothing before Start.
    virtual void JumpButtonDown();
    virtual void JumpButtonPressed();
    virtual void JumpButtonUp();
    virtual void SwimButtonDown();
    virtual void SwimButtonPressed();
    virtual void SwimButtonUp();
    virtual void GlideButtonDown();
    virtual void GlideButtonPressed();
    virtual void GlideButtonUp();
    virtual void InteractButtonDown();
    virtual void InteractButtonPressed();
    virtual void InteractButtonUp();
    virtual void DashButtonDown();
    virtual void DashButtonPressed();
    virtual void DashButtonUp();
    virtual void FlyButtonDown();
    virtual void FlyButtonPressed();
    virtual void FlyButtonUp();
    virtual void RunButtonDown();
    virtual void RunButtonPressed();
    virtual void RunButtonUp();
    virtual void JetpackButtonDown();
    virtual void JetpackButtonPressed();
    virtual void JetpackButtonUp();
    virtual void ReloadButtonDown();
    virtual void ReloadButtonPressed();
    virtual void ReloadButtonUp();
    virtual void ShootButtonDown();
    virtual void ShootButtonPressed();
    virtual void ShootButtonUp();
    virtual void SecondaryShootButtonDown();
    virtual void SecondaryShootButtonPressed();
    virtual void SecondaryShootButtonUp();
    virtual void PauseButtonDown();
    virtual void PauseButtonPressed();
    virtual void PauseButtonUp();
    virtual void SwitchWeaponButtonDown();
    virtual void SwitchWeaponButtonPressed();
    virtual void SwitchWeaponButtonUp();
    virtual void SwitchCharacterButtonDown();
    virtual void SwitchCharacterButtonPressed();
    virtual void SwitchCharacterButtonUp();

protected:
    /// ControlsModeDetection, InitializeButtons, InitializeAxis.
    void Start() override;

    std::string _axisHorizontal;
    std::string _axisVertical;
    std::string _axisSecondaryHorizontal;
    std::string _axisSecondaryVertical;
    std::string _axisShoot;
    std::string _axisSecondaryShoot;

private:
    using ButtonMethod = void (InputManager::*)();
    std::shared_ptr<InputButton> MakeButton(std::string_view name, ButtonMethod down, ButtonMethod pressed,
                                            ButtonMethod up);
    void ShowMobileControls(bool state, MovementControls movementControl);

    std::shared_ptr<InputButton> _jumpButton;
    std::shared_ptr<InputButton> _swimButton;
    std::shared_ptr<InputButton> _glideButton;
    std::shared_ptr<InputButton> _interactButton;
    std::shared_ptr<InputButton> _jetpackButton;
    std::shared_ptr<InputButton> _flyButton;
    std::shared_ptr<InputButton> _runButton;
    std::shared_ptr<InputButton> _dashButton;
    std::shared_ptr<InputButton> _shootButton;
    std::shared_ptr<InputButton> _secondaryShootButton;
    std::shared_ptr<InputButton> _reloadButton;
    std::shared_ptr<InputButton> _pauseButton;
    std::shared_ptr<InputButton> _switchCharacterButton;
    std::shared_ptr<InputButton> _switchWeaponButton;
    character::ButtonStates _shootAxis = character::ButtonStates::Off;
    character::ButtonStates _secondaryShootAxis = character::ButtonStates::Off;
    std::vector<std::shared_ptr<InputButton>> _buttonList;
    eng::Vector2 _primaryMovement;
    eng::Vector2 _secondaryMovement;
};

}  // namespace flow
