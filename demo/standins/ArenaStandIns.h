#pragma once

#include "engine/core/MonoBehaviour.h"

namespace demo {

/// The arena's enemy prefab names, as the arena's own prefabs register them.
struct ArenaStandInLayout {
    static constexpr const char* kCrawler = "Crawler";
    static constexpr const char* kFlyer = "Flyer";
    static constexpr const char* kMortar = "Mortar";
    static constexpr const char* kExitPoint = "ArenaExitPoint";
};

/// Stand-in for the upgrade panel's glide card: unlocks the glide in the level's upgrade values as it
/// starts (after their own wake-up reset them), so the arena's pit can be crossed.
class GlideUnlockOnStart : public eng::MonoBehaviour {
    ENG_COMPONENT(GlideUnlockOnStart, eng::MonoBehaviour)
protected:
    void Start() override;
};

/// Stand-ins for the arena's enemies until their own prefabs exist: "Crawler" and "Flyer" are waves
/// killables (1 hit point, death on any collision with the player's layer, death adding Score 10,
/// Kills 1 and TotalKills 1) with a trigger box on the enemies' layer that stay where they are spawned;
/// "Mortar" is an empty pooled object. "ArenaExitPoint" is the empty object the map places where the
/// exit will be spawned. Each name is registered once and only when nothing registered it before.
void RegisterArenaStandIns();

}  // namespace demo
