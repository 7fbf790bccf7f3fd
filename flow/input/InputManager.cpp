/*
 * Turns a player's engine input, or calls from on-screen controls, into movement vectors and
 * button states that other code reads. Start decides between mobile and desktop, creates the
 * buttons and composes the axis names. On desktop, Update samples the axes and polls each button;
 * a button's trigger calls back into the Down, Pressed and Up methods here, which write that
 * button's state. In mobile mode the polling is skipped, and the movement setters and the same
 * button methods supply the input. LateUpdate then ages the short-lived button states in both
 * modes.
 */
#include "flow/input/InputManager.h"

#include <utility>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "flow/input/InputHelpers.h"

namespace flow {

using character::ButtonStates;

namespace {

// The buttons exist only after Start; an on-screen control may call earlier, and then nothing happens.
void ChangeButtonState(const std::shared_ptr<InputButton>& button, ButtonStates state) {
    if (button) button->State().ChangeState(state);
}

std::string Concat(std::string_view a, std::string_view b) {
    std::string composed;
    composed.reserve(a.size() + b.size());
    composed.append(a).append(b);
    return composed;
}

// Both movement vectors are read through here, so SmoothMovement switches them together. The shoot
// axes are unaffected, because CheckAxisAsButton reads GetAxis itself.
float ReadAxis(const std::string& name, bool smooth) {
    return smooth ? eng::Input::GetAxis(name) : eng::Input::GetAxisRaw(name);
}

}  // namespace

// Reports Off until InitializeButtons has created the button, so callers can ask before Start. The
// other button state getters follow the same rule.
ButtonStates InputManager::JumpButtonState() const {
    return _jumpButton ? _jumpButton->State().CurrentState() : ButtonStates::Off;
}

ButtonStates InputManager::InteractButtonState() const {
    return _interactButton ? _interactButton->State().CurrentState() : ButtonStates::Off;
}

// Covers the shoot button only; the state of the shoot axis is kept apart in _shootAxis.
ButtonStates InputManager::ShootButtonState() const {
    return _shootButton ? _shootButton->State().CurrentState() : ButtonStates::Off;
}

ButtonStates InputManager::SecondaryShootButtonState() const {
    return _secondaryShootButton ? _secondaryShootButton->State().CurrentState() : ButtonStates::Off;
}

ButtonStates InputManager::ReloadButtonState() const {
    return _reloadButton ? _reloadButton->State().CurrentState() : ButtonStates::Off;
}

ButtonStates InputManager::RunButtonState() const {
    return _runButton ? _runButton->State().CurrentState() : ButtonStates::Off;
}

ButtonStates InputManager::DashButtonState() const {
    return _dashButton ? _dashButton->State().CurrentState() : ButtonStates::Off;
}

ButtonStates InputManager::JetpackButtonState() const {
    return _jetpackButton ? _jetpackButton->State().CurrentState() : ButtonStates::Off;
}

ButtonStates InputManager::PauseButtonState() const {
    return _pauseButton ? _pauseButton->State().CurrentState() : ButtonStates::Off;
}

// Swim has a button of its own although its default bindings equal those of jump, so one press of
// the shared control moves both states.
ButtonStates InputManager::SwimButtonState() const {
    return _swimButton ? _swimButton->State().CurrentState() : ButtonStates::Off;
}

ButtonStates InputManager::SwitchCharacterButtonState() const {
    return _switchCharacterButton ? _switchCharacterButton->State().CurrentState() : ButtonStates::Off;
}

ButtonStates InputManager::FlyButtonState() const {
    return _flyButton ? _flyButton->State().CurrentState() : ButtonStates::Off;
}

ButtonStates InputManager::GlideButtonState() const {
    return _glideButton ? _glideButton->State().CurrentState() : ButtonStates::Off;
}

// The last two calls build names from PlayerID as it stands now. After a change of PlayerID both
// must run again, or the buttons and axes go on reading the previous player's input.
void InputManager::Start() {
    ControlsModeDetection();
    InitializeButtons();
    InitializeAxis();
}

void InputManager::ShowMobileControls(bool state, MovementControls movementControl) {
    // With no display in the scene the mode is still decided; showing and hiding act on nothing.
    if (eng::Ref<IMobileControlsDisplay> display = FindObjectOfType<IMobileControlsDisplay>()) {
        display->SetMobileControlsActive(state, movementControl);
    }
}

// Decides in layers, each overriding the one before: hidden controls as the base, then automatic
// detection, then ForcedMode. On a mobile platform with detection on and ForcedMode set to
// Desktop, the controls are shown and then hidden again, and IsMobile ends false. With None, the
// detected result stands.
void InputManager::ControlsModeDetection() {
    ShowMobileControls(false, MovementControls::Joystick);
    IsMobile = false;
    // Only a touch-first device switches by itself: elsewhere keyboard and controllers would go dead.
    if (AutoMobileDetection && eng::Application::isMobilePlatform()) {
        ShowMobileControls(true, MovementControl);
        IsMobile = true;
    }
    if (ForcedMode == InputForcedModes::Mobile) {
        ShowMobileControls(true, MovementControl);
        IsMobile = true;
    }
    if (ForcedMode == InputForcedModes::Desktop) {
        ShowMobileControls(false, MovementControls::Joystick);
        IsMobile = false;
    }
}

// Creates a button and appends it to _buttonList, which is what gets it polled and aged. The list
// and the returned pointer share ownership of the same button, so a state change made through
// either is seen by both.
std::shared_ptr<InputButton> InputManager::MakeButton(std::string_view name, ButtonMethod down,
                                                      ButtonMethod pressed, ButtonMethod up) {
    // Through a handle, so a button kept after the manager is gone raises instead of dangling; through
    // the member pointer, so a subclass override is what the button calls.
    const eng::Ref<InputManager> self(this);
    // The outer lambda makes one callback per member pointer. The handle and the pointer are
    // captured by value, because the callbacks outlive this function.
    auto call = [self](ButtonMethod method) { return [self, method] { ((*self).*method)(); }; };
    auto button = std::make_shared<InputButton>(PlayerID, name, call(down), call(pressed), call(up));
    _buttonList.push_back(button);
    return button;
}

// Can run again: the list is emptied first, so no control is polled twice. The new buttons start
// in Off, and a button kept from an earlier run is no longer updated. A new button needs its
// MakeButton call here as well as its Down, Pressed and Up methods.
void InputManager::InitializeButtons() {
    _buttonList.clear();
    // One slot for each MakeButton call below; this only avoids reallocation and sets no limit.
    _buttonList.reserve(14);
    _jumpButton = MakeButton(InputBindings::Jump, &InputManager::JumpButtonDown,
                             &InputManager::JumpButtonPressed, &InputManager::JumpButtonUp);
    _swimButton = MakeButton(InputBindings::Swim, &InputManager::SwimButtonDown,
                             &InputManager::SwimButtonPressed, &InputManager::SwimButtonUp);
    _glideButton = MakeButton(InputBindings::Glide, &InputManager::GlideButtonDown,
                              &InputManager::GlideButtonPressed, &InputManager::GlideButtonUp);
    _interactButton = MakeButton(InputBindings::Interact, &InputManager::InteractButtonDown,
                                 &InputManager::InteractButtonPressed, &InputManager::InteractButtonUp);
    _jetpackButton = MakeButton(InputBindings::Jetpack, &InputManager::JetpackButtonDown,
                                &InputManager::JetpackButtonPressed, &InputManager::JetpackButtonUp);
    _runButton = MakeButton(InputBindings::Run, &InputManager::RunButtonDown, &InputManager::RunButtonPressed,
                            &InputManager::RunButtonUp);
    _dashButton = MakeButton(InputBindings::Dash, &InputManager::DashButtonDown,
                             &InputManager::DashButtonPressed, &InputManager::DashButtonUp);
    _flyButton = MakeButton(InputBindings::Fly, &InputManager::FlyButtonDown, &InputManager::FlyButtonPressed,
                            &InputManager::FlyButtonUp);
    _shootButton = MakeButton(InputBindings::Shoot, &InputManager::ShootButtonDown,
                              &InputManager::ShootButtonPressed, &InputManager::ShootButtonUp);
    _secondaryShootButton =
        MakeButton(InputBindings::SecondaryShoot, &InputManager::SecondaryShootButtonDown,
                   &InputManager::SecondaryShootButtonPressed, &InputManager::SecondaryShootButtonUp);
    _reloadButton = MakeButton(InputBindings::Reload, &InputManager::ReloadButtonDown,
                               &InputManager::ReloadButtonPressed, &InputManager::ReloadButtonUp);
    _switchWeaponButton =
        MakeButton(InputBindings::SwitchWeapon, &InputManager::SwitchWeaponButtonDown,
                   &InputManager::SwitchWeaponButtonPressed, &InputManager::SwitchWeaponButtonUp);
    _pauseButton = MakeButton(InputBindings::Pause, &InputManager::PauseButtonDown,
                              &InputManager::PauseButtonPressed, &InputManager::PauseButtonUp);
    _switchCharacterButton =
        MakeButton(InputBindings::SwitchCharacter, &InputManager::SwitchCharacterButtonDown,
                   &InputManager::SwitchCharacterButtonPressed, &InputManager::SwitchCharacterButtonUp);
}

// The suffixes already begin with an underscore, so nothing goes between the parts: "Player1" and
// "_Horizontal" give "Player1_Horizontal". Composing the names once spares building strings on
// every frame.
void InputManager::InitializeAxis() {
    _axisHorizontal = Concat(PlayerID, InputBindings::Horizontal);
    _axisVertical = Concat(PlayerID, InputBindings::Vertical);
    _axisSecondaryHorizontal = Concat(PlayerID, InputBindings::SecondaryHorizontal);
    _axisSecondaryVertical = Concat(PlayerID, InputBindings::SecondaryVertical);
    _axisShoot = Concat(PlayerID, InputBindings::ShootAxis);
    _axisSecondaryShoot = Concat(PlayerID, InputBindings::SecondaryShootAxis);
}

// Kept out of Update so that a ButtonDown or ButtonUp set there can be read before it is aged. It
// has no mode check, since presses from on-screen controls need the same ageing.
void InputManager::LateUpdate() { ProcessButtonStates(); }

void InputManager::Update() {
    // On an early return the movement vectors and axis states keep their last values. In mobile
    // mode this also stops the engine's axes from overwriting what the on-screen controls have
    // set.
    if (IsMobile || !InputDetectionActive) return;
    SetMovement();
    SetSecondaryMovement();
    SetShootAxis();
    GetInputButtons();
}

void InputManager::GetInputButtons() {
    // An index walk: a callback may replace the list.
    for (std::size_t i = 0; i < _buttonList.size(); ++i) {
        // A copy of the pointer, not a reference, so the button stays alive if its callback
        // replaces the list.
        const std::shared_ptr<InputButton> button = _buttonList[i];
        // The order matters because the last trigger wins. On the frame of a press the button also
        // counts as held, so ButtonPressed is written first and ButtonDown replaces it; the other
        // way round, readers would miss the start of the press.
        if (eng::Input::GetButton(button->ButtonID())) button->TriggerButtonPressed();
        if (eng::Input::GetButtonDown(button->ButtonID())) button->TriggerButtonDown();
        if (eng::Input::GetButtonUp(button->ButtonID())) button->TriggerButtonUp();
    }
}

// Ages each button by one step, so ButtonDown and ButtonUp do not outlast the frame. A press held
// over several frames reads ButtonDown, then ButtonPressed until the release, then ButtonUp, and
// Off after that. ButtonPressed and Off are left as they are.
void InputManager::ProcessButtonStates() {
    for (const std::shared_ptr<InputButton>& button : _buttonList) {
        InputButton::ButtonStateMachine& state = button->State();
        if (state.CurrentState() == ButtonStates::ButtonDown) state.ChangeState(ButtonStates::ButtonPressed);
        if (state.CurrentState() == ButtonStates::ButtonUp) state.ChangeState(ButtonStates::Off);
    }
}

void InputManager::SetMovement() {
    _primaryMovement =
        eng::Vector2(ReadAxis(_axisHorizontal, SmoothMovement), ReadAxis(_axisVertical, SmoothMovement));
}

void InputManager::SetSecondaryMovement() {
    _secondaryMovement = eng::Vector2(ReadAxis(_axisSecondaryHorizontal, SmoothMovement),
                                      ReadAxis(_axisSecondaryVertical, SmoothMovement));
}

// Each axis state is both input and result, so this must run once per frame for the steps to
// follow one another. ProcessButtonStates does not touch these two states, as they are not in
// _buttonList.
void InputManager::SetShootAxis() {
    _shootAxis = InputHelpers::CheckAxisAsButton(_axisShoot, _shootAxis, Threshold.y, false);
    // The secondary axis is pressed in the negative direction, hence the negated threshold and the
    // flag. With Threshold.y at 0.4, a reading of -0.6 is pressed and -0.2 is released.
    _secondaryShootAxis =
        InputHelpers::CheckAxisAsButton(_axisSecondaryShoot, _secondaryShootAxis, -Threshold.y, true);
}

// Takes movement from on-screen controls. The guard is the counterpart of the one in Update:
// polling writes only outside mobile mode and this writes only within it, so the two sources never
// compete. The call is ignored while detection is inactive.
void InputManager::SetMovement(eng::Vector2 movement) {
    if (IsMobile && InputDetectionActive) _primaryMovement = movement;
}

void InputManager::SetSecondaryMovement(eng::Vector2 movement) {
    if (IsMobile && InputDetectionActive) _secondaryMovement = movement;
}

// Changes x alone and leaves y as it was, so separate controls can each drive one direction. The
// value stays until the next call, so a control has to send 0 on release.
void InputManager::SetHorizontalMovement(float horizontalInput) {
    if (IsMobile && InputDetectionActive) _primaryMovement.x = horizontalInput;
}

void InputManager::SetVerticalMovement(float verticalInput) {
    if (IsMobile && InputDetectionActive) _primaryMovement.y = verticalInput;
}

// Works like SetHorizontalMovement, on the secondary vector.
void InputManager::SetSecondaryHorizontalMovement(float horizontalInput) {
    if (IsMobile && InputDetectionActive) _secondaryMovement.x = horizontalInput;
}

void InputManager::SetSecondaryVerticalMovement(float verticalInput) {
    if (IsMobile && InputDetectionActive) _secondaryMovement.y = verticalInput;
}

// The Down, Pressed and Up methods from here on are the callbacks that InitializeButtons hands to
// the buttons, and on-screen controls can call them too. They write the state directly, whatever
// it was before, and check neither IsMobile nor InputDetectionActive.
void InputManager::JumpButtonDown() { ChangeButtonState(_jumpButton, ButtonStates::ButtonDown); }
// While polling, this is called on every frame the button is held, not just once per press.
void InputManager::JumpButtonPressed() { ChangeButtonState(_jumpButton, ButtonStates::ButtonPressed); }
// The ButtonUp written here lasts until the next LateUpdate turns it into Off.
void InputManager::JumpButtonUp() { ChangeButtonState(_jumpButton, ButtonStates::ButtonUp); }
void InputManager::SwimButtonDown() { ChangeButtonState(_swimButton, ButtonStates::ButtonDown); }
void InputManager::SwimButtonPressed() { ChangeButtonState(_swimButton, ButtonStates::ButtonPressed); }
void InputManager::SwimButtonUp() { ChangeButtonState(_swimButton, ButtonStates::ButtonUp); }
void InputManager::GlideButtonDown() { ChangeButtonState(_glideButton, ButtonStates::ButtonDown); }
void InputManager::GlideButtonPressed() { ChangeButtonState(_glideButton, ButtonStates::ButtonPressed); }
void InputManager::GlideButtonUp() { ChangeButtonState(_glideButton, ButtonStates::ButtonUp); }
void InputManager::InteractButtonDown() { ChangeButtonState(_interactButton, ButtonStates::ButtonDown); }
void InputManager::InteractButtonPressed() {
    ChangeButtonState(_interactButton, ButtonStates::ButtonPressed);
}
void InputManager::InteractButtonUp() { ChangeButtonState(_interactButton, ButtonStates::ButtonUp); }
void InputManager::DashButtonDown() { ChangeButtonState(_dashButton, ButtonStates::ButtonDown); }
void InputManager::DashButtonPressed() { ChangeButtonState(_dashButton, ButtonStates::ButtonPressed); }
void InputManager::DashButtonUp() { ChangeButtonState(_dashButton, ButtonStates::ButtonUp); }
void InputManager::FlyButtonDown() { ChangeButtonState(_flyButton, ButtonStates::ButtonDown); }
void InputManager::FlyButtonPressed() { ChangeButtonState(_flyButton, ButtonStates::ButtonPressed); }
void InputManager::FlyButtonUp() { ChangeButtonState(_flyButton, ButtonStates::ButtonUp); }
void InputManager::RunButtonDown() { ChangeButtonState(_runButton, ButtonStates::ButtonDown); }
void InputManager::RunButtonPressed() { ChangeButtonState(_runButton, ButtonStates::ButtonPressed); }
void InputManager::RunButtonUp() { ChangeButtonState(_runButton, ButtonStates::ButtonUp); }
void InputManager::JetpackButtonDown() { ChangeButtonState(_jetpackButton, ButtonStates::ButtonDown); }
void InputManager::JetpackButtonPressed() { ChangeButtonState(_jetpackButton, ButtonStates::ButtonPressed); }
void InputManager::JetpackButtonUp() { ChangeButtonState(_jetpackButton, ButtonStates::ButtonUp); }
void InputManager::ReloadButtonDown() { ChangeButtonState(_reloadButton, ButtonStates::ButtonDown); }
void InputManager::ReloadButtonPressed() { ChangeButtonState(_reloadButton, ButtonStates::ButtonPressed); }
void InputManager::ReloadButtonUp() { ChangeButtonState(_reloadButton, ButtonStates::ButtonUp); }
// Affects the button alone; _shootAxis changes only in SetShootAxis, so code that accepts either
// control has to read both.
void InputManager::ShootButtonDown() { ChangeButtonState(_shootButton, ButtonStates::ButtonDown); }
void InputManager::ShootButtonPressed() { ChangeButtonState(_shootButton, ButtonStates::ButtonPressed); }
void InputManager::ShootButtonUp() { ChangeButtonState(_shootButton, ButtonStates::ButtonUp); }
void InputManager::SecondaryShootButtonDown() {
    ChangeButtonState(_secondaryShootButton, ButtonStates::ButtonDown);
}
void InputManager::SecondaryShootButtonPressed() {
    ChangeButtonState(_secondaryShootButton, ButtonStates::ButtonPressed);
}
void InputManager::SecondaryShootButtonUp() {
    ChangeButtonState(_secondaryShootButton, ButtonStates::ButtonUp);
}
void InputManager::PauseButtonDown() { ChangeButtonState(_pauseButton, ButtonStates::ButtonDown); }
void InputManager::PauseButtonPressed() { ChangeButtonState(_pauseButton, ButtonStates::ButtonPressed); }
void InputManager::PauseButtonUp() { ChangeButtonState(_pauseButton, ButtonStates::ButtonUp); }
// Like the other getters, gives Off while the button does not exist yet.
ButtonStates InputManager::SwitchWeaponButtonState() const {
    return _switchWeaponButton ? _switchWeaponButton->State().CurrentState() : ButtonStates::Off;
}

void InputManager::SwitchWeaponButtonDown() {
    ChangeButtonState(_switchWeaponButton, ButtonStates::ButtonDown);
}
void InputManager::SwitchWeaponButtonPressed() {
    ChangeButtonState(_switchWeaponButton, ButtonStates::ButtonPressed);
}
void InputManager::SwitchWeaponButtonUp() { ChangeButtonState(_switchWeaponButton, ButtonStates::ButtonUp); }
void InputManager::SwitchCharacterButtonDown() {
    ChangeButtonState(_switchCharacterButton, ButtonStates::ButtonDown);
}
void InputManager::SwitchCharacterButtonPressed() {
    ChangeButtonState(_switchCharacterButton, ButtonStates::ButtonPressed);
}
void InputManager::SwitchCharacterButtonUp() {
    ChangeButtonState(_switchCharacterButton, ButtonStates::ButtonUp);
}

}  // namespace flow
