#pragma once

namespace demo {

/// The stand-ins' prefab names.
struct ArenaStandInLayout {
    static constexpr const char* kCrawler = "ArenaCrawlerStandIn";
    static constexpr const char* kFlyer = "ArenaFlyerStandIn";
    static constexpr const char* kExitPoint = "ArenaExitPoint";
};

/// Stand-ins for the arena's enemies while its replay cannot shoot them yet: "ArenaCrawlerStandIn" and
/// "ArenaFlyerStandIn" are waves killables (1 hit point, death on any collision with the player's layer,
/// death adding Score 10, Kills 1 and TotalKills 1) with a trigger box on the enemies' layer that stay
/// where they are spawned. "ArenaExitPoint" is the empty object the map places where the exit will be
/// spawned. Each name is registered once.
void RegisterArenaStandIns();

}  // namespace demo
