#pragma once

#include <string>
#include <string_view>

namespace eng {
class InputAxisTable;
}

namespace flow {

/// The names the input manager composes and the default bindings the game registers for them.
///
/// A button is read as `PlayerID + "_" + name` ("Player1_Jump"), an axis as `PlayerID + suffix`
/// ("Player1_Horizontal"). Players "Player1" to "Player4" are registered: the first plays with the
/// keyboard and controller 1, player n with controller n. The bindings are listed next to
/// RegisterDefaults in InputBindings.cpp.
class InputBindings {
public:
    static constexpr std::string_view DefaultPlayerID = "Player1";
    /// Players registered by RegisterDefaults: PlayerID(1) to PlayerID(PlayerCount).
    static constexpr int PlayerCount = 4;
    /// Between the player id and a button name.
    static constexpr std::string_view Separator = "_";

    // Button names, after the player id and the separator.
    static constexpr std::string_view Jump = "Jump";
    static constexpr std::string_view Swim = "Swim";
    static constexpr std::string_view Glide = "Glide";
    static constexpr std::string_view Interact = "Interact";
    static constexpr std::string_view Jetpack = "Jetpack";
    static constexpr std::string_view Fly = "Fly";
    static constexpr std::string_view Run = "Run";
    static constexpr std::string_view Dash = "Dash";
    static constexpr std::string_view Shoot = "Shoot";
    static constexpr std::string_view SecondaryShoot = "SecondaryShoot";
    static constexpr std::string_view Reload = "Reload";
    static constexpr std::string_view Pause = "Pause";
    static constexpr std::string_view SwitchCharacter = "SwitchCharacter";
    static constexpr std::string_view SwitchWeapon = "SwitchWeapon";

    // Axis suffixes, right after the player id.
    static constexpr std::string_view Horizontal = "_Horizontal";
    static constexpr std::string_view Vertical = "_Vertical";
    static constexpr std::string_view SecondaryHorizontal = "_SecondaryHorizontal";
    static constexpr std::string_view SecondaryVertical = "_SecondaryVertical";
    static constexpr std::string_view ShootAxis = "_ShootAxis";
    static constexpr std::string_view SecondaryShootAxis = "_SecondaryShootAxis";

    /// "Player" followed by the number: PlayerID(1) is "Player1".
    static std::string PlayerID(int player);

    /// Adds the entries of every button and axis of players 1 to PlayerCount to the table.
    static void RegisterDefaults(eng::InputAxisTable& table);
    /// Adds one player's entries: those of controller `controller` (1-8), and the keyboard and mouse
    /// ones too when `keyboard`.
    static void RegisterPlayer(eng::InputAxisTable& table, std::string_view playerID, int controller,
                               bool keyboard);
};

}  // namespace flow
