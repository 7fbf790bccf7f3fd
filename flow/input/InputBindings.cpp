#include "flow/input/InputBindings.h"

#include <string>

#include "engine/input/InputAxis.h"
#include "engine/input/InputAxisTable.h"

namespace flow {

// Default bindings. Controller numbers follow the players; the controller layout is the engine's
// (buttons A 0, B 1, X 2, Y 3, LB 4, RB 5, Back 6, Start 7, left stick 8, right stick 9, pad up 10,
// down 11, left 12, right 13; axes left stick 0 and 1, right stick 3 and 4, left trigger 8, right
// trigger 9, up positive).
//
//   name                    keyboard (Player1 only)     controller n
//   _Horizontal             left / right, a / d         left stick x (axis 0)
//   _Vertical               down / up, s / w            left stick y (axis 1)
//   _SecondaryHorizontal    j / l                       right stick x (axis 3)
//   _SecondaryVertical      k / i                       right stick y (axis 4)
//   _ShootAxis              -                           right trigger (axis 9), 0 to 1
//   _SecondaryShootAxis     -                           left trigger (axis 8) inverted, 0 to -1
//   _Jump                   space                       A (0)
//   _Swim                   space                       A (0)
//   _Glide                  g                           LB (4)
//   _Interact               e                           Y (3)
//   _Jetpack                x                           RB (5)
//   _Fly                    f                           pad up (10)
//   _Run                    left shift                  left stick press (8)
//   _Dash                   c                           B (1)
//   _Shoot                  left ctrl, mouse 0          X (2)
//   _SecondaryShoot         v, mouse 1                  pad down (11)
//   _Reload                 r                           pad left (12)
//   _Pause                  escape, p                   Start (7)
//   _SwitchCharacter        tab                         Back (6)
//   _SwitchWeapon           q                           pad right (13)
//
// Swim shares the jump control: in water the same press that jumps on land swims.

namespace {

struct ButtonBinding {
    std::string_view name;
    const char* key;
    const char* altKey;
    int controllerButton;
};

constexpr ButtonBinding kButtons[] = {
    {InputBindings::Jump, "space", "", 0},
    {InputBindings::Swim, "space", "", 0},
    {InputBindings::Glide, "g", "", 4},
    {InputBindings::Interact, "e", "", 3},
    {InputBindings::Jetpack, "x", "", 5},
    {InputBindings::Fly, "f", "", 10},
    {InputBindings::Run, "left shift", "", 8},
    {InputBindings::Dash, "c", "", 1},
    {InputBindings::Shoot, "left ctrl", "mouse 0", 2},
    {InputBindings::SecondaryShoot, "v", "mouse 1", 11},
    {InputBindings::Reload, "r", "", 12},
    {InputBindings::Pause, "escape", "p", 7},
    {InputBindings::SwitchCharacter, "tab", "", 6},
    {InputBindings::SwitchWeapon, "q", "", 13},
};

struct KeyAxisBinding {
    std::string_view suffix;
    const char* negative;
    const char* positive;
    const char* altNegative;
    const char* altPositive;
};

constexpr KeyAxisBinding kKeyAxes[] = {
    {InputBindings::Horizontal, "left", "right", "a", "d"},
    {InputBindings::Vertical, "down", "up", "s", "w"},
    {InputBindings::SecondaryHorizontal, "j", "l", "", ""},
    {InputBindings::SecondaryVertical, "k", "i", "", ""},
};

struct ControllerAxisBinding {
    std::string_view suffix;
    int axis;
    bool invert;
};

constexpr ControllerAxisBinding kControllerAxes[] = {
    {InputBindings::Horizontal, 0, false},          {InputBindings::Vertical, 1, false},
    {InputBindings::SecondaryHorizontal, 3, false}, {InputBindings::SecondaryVertical, 4, false},
    {InputBindings::ShootAxis, 9, false},           {InputBindings::SecondaryShootAxis, 8, true},
};

std::string Compose(std::string_view playerID, std::string_view separator, std::string_view name) {
    std::string composed;
    composed.reserve(playerID.size() + separator.size() + name.size());
    composed.append(playerID).append(separator).append(name);
    return composed;
}

std::string ControllerButton(int controller, int button) {
    return "joystick " + std::to_string(controller) + " button " + std::to_string(button);
}

}  // namespace

std::string InputBindings::PlayerID(int player) { return "Player" + std::to_string(player); }

void InputBindings::RegisterDefaults(eng::InputAxisTable& table) {
    for (int player = 1; player <= PlayerCount; ++player)
        RegisterPlayer(table, PlayerID(player), player, player == 1);
}

void InputBindings::RegisterPlayer(eng::InputAxisTable& table, std::string_view playerID, int controller,
                                   bool keyboard) {
    for (const ButtonBinding& button : kButtons) {
        const std::string name = Compose(playerID, Separator, button.name);
        if (keyboard) table.Add(eng::InputAxis::Button(name, button.key, button.altKey));
        table.Add(eng::InputAxis::Button(name, ControllerButton(controller, button.controllerButton)));
    }
    if (keyboard) {
        for (const KeyAxisBinding& axis : kKeyAxes) {
            eng::InputAxis entry =
                eng::InputAxis::Keys(Compose(playerID, "", axis.suffix), axis.negative, axis.positive);
            entry.altNegativeButton = axis.altNegative;
            entry.altPositiveButton = axis.altPositive;
            table.Add(entry);
        }
    }
    for (const ControllerAxisBinding& axis : kControllerAxes) {
        eng::InputAxis entry =
            eng::InputAxis::Controller(Compose(playerID, "", axis.suffix), axis.axis, controller);
        entry.invert = axis.invert;
        table.Add(entry);
    }
}

}  // namespace flow
