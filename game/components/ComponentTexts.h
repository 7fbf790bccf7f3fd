#pragma once

#include <string_view>

namespace game {

/// The fixed texts of the game's components.
struct ComponentTexts {
    /// What chasing enemies and their actions look for.
    static constexpr std::string_view kTargetTag = "Player";
    /// The chasing enemy's animator bool, true on the steps it pushes itself.
    static constexpr std::string_view kChasingParameter = "Chasing";
    static constexpr std::string_view kChasingMissingPartsError =
        "Chasing enemy without a seeker or a 2D rigid body stays still: ";

    // Identifier settings: the built-in default and prefix of each identifier.
    static constexpr std::string_view kFirstIdDefault = "platformer.main";
    static constexpr std::string_view kFirstIdPrefix = "platformer.";
    static constexpr std::string_view kSecondIdDefault = "platformer.second";
    static constexpr std::string_view kSecondIdPrefix = "platformer.second.";
    static constexpr std::string_view kThirdIdDefault = "platformer.third";
    static constexpr std::string_view kThirdIdPrefix = "platformer.third.";
    static constexpr std::string_view kDefaultLinkFirstPart = "https://";
    static constexpr std::string_view kDefaultLinkSecondPart = "example.com";
    static constexpr std::string_view kDefaultTextFirstPart = "Platformer";
    static constexpr std::string_view kDefaultTextSecondPart = " scores";
    /// Ends both the default link and the default text.
    static constexpr std::string_view kSharedSuffix = "/leaderboard";
    /// The leaderboard an unedited dual-id asset names.
    static constexpr std::string_view kDualIdDefault = "platformer.best_points";

    /// The one address the link opener opens; fixed at build time.
    static constexpr std::string_view kLinkOpenerAddress = "https://example.com/platformer";
};

static_assert(ComponentTexts::kLinkOpenerAddress.starts_with("https://") ||
                  ComponentTexts::kLinkOpenerAddress.starts_with("http://"),
              "the link opener opens web addresses only");

}  // namespace game
