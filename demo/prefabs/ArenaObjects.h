#pragma once

#include <array>

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace eng {
class GameObject;
}
namespace combat {
class UpgradeThresholds;
}
namespace game {
class UpgradeCard;
class UpgradePanel;
}  // namespace game

namespace demo {

/// The arena's enemies, pooled objects and pickups by prefab name, the world variables they change,
/// and their settings that differ from the components' defaults. Each prefab's origin is the centre of
/// the cell it stands in.
struct ArenaLayout {
    // Prefabs.
    static constexpr const char* kCrawler = "Crawler";
    static constexpr const char* kFlyer = "Flyer";
    static constexpr const char* kPoof = "Poof";
    static constexpr const char* kMortar = "Mortar";
    static constexpr const char* kRock = "Rock";
    static constexpr const char* kExit = "ArenaExit";
    static constexpr const char* kShieldPicker = "ShieldPicker";
    /// An empty object the map places where the exit is spawned once the last wave is cleared.
    static constexpr const char* kExitPoint = "ArenaExitPoint";

    // World variables.
    static constexpr const char* kScore = "Score";
    static constexpr const char* kKills = "Kills";
    static constexpr const char* kStage = "Stage";
    /// Kept between runs in the key/value store.
    static constexpr const char* kTotalKills = "TotalKills";

    /// The sound group each poof plays as the pool spawns it.
    static constexpr const char* kPoofSound = "Poof";

    // Enemies: one hit point, a death on any contact of the Hero's shots (their own layer), 1 damage
    // to the player on touch; each death adds these to the world variables and leaves a poof.
    static constexpr int kKillScore = 10;
    static constexpr int kTouchDamage = 1;
    static constexpr float kCrawlerSpeed = 2.0f;
    /// The crawler's box is this high (0.8 wide), its centre that much over half of it above the floor.
    static constexpr float kCrawlerHeight = 0.6f;
    static constexpr float kFlyerSpeed = 3.0f;
    /// The poof's particles live this long; the poof goes back to its pool when the last has died.
    static constexpr float kPoofLifetime = 0.4f;

    // The mortar: once spawned, kRocks rocks kRockInterval s apart, drawn by weight over its kMortarPoints
    // points above it, then back to its waves pool kMortarLifetime s after its spawn.
    static constexpr int kRocks = 8;
    static constexpr float kRockInterval = 1.5f;
    static constexpr int kMortarPoints = 4;
    static constexpr float kMortarLifetime = 14.0f;
    /// Where the points stand, from the mortar, in cells.
    static constexpr std::array<float, kMortarPoints> kPointOffsets{-4.0f, -2.0f, 2.0f, 4.0f};
    static constexpr float kPointHeight = 8.0f;
    /// Instances of the rock pool of the game's object pool (no growth).
    static constexpr int kRockPool = 8;
    static constexpr int kRockDamage = 1;

    /// The shield: the Hero's child switched on by the shield picker for kShieldLifetime s.
    static constexpr const char* kShield = "Shield";
    static constexpr float kShieldLifetime = 5.0f;

    // The upgrade panel.
    static constexpr const char* kUpgradeCanvas = "UpgradeCanvas";
    static constexpr const char* kUpgradePanel = "UpgradePanel";
    static constexpr const char* kGlideCard = "Glide";
    static constexpr const char* kArmourCard = "Armour";
    static constexpr std::array<int, 3> kUpgradeThresholds{0, 100, 100000};
    /// Seconds between the notice and the panel.
    static constexpr float kPanelDelay = 2.0f;

    /// Where the exit leads.
    static constexpr const char* kExitDestination = "StartScreen";
};

/// A rock's fall: every enable (a spawn from the pool) sets its body falling at kRockSpeed from wherever
/// it was spawned, whatever its last life left.
class ArenaRockFall : public eng::MonoBehaviour {
    ENG_COMPONENT(ArenaRockFall, eng::MonoBehaviour)
public:
    float speed = 6.0f;
    ENG_FIELDS(speed)

protected:
    void OnEnable() override;
};

/// Registers the crawler, flyer, poof, mortar, rock, exit, shield picker and exit point under their
/// ArenaLayout names (once; later calls do nothing). The enemies need the level manager (their player), a
/// waves pool manager holding them and the poof, and a world-variable tracker with the four variables
/// (AddArenaWorldVariables); the mortar needs the rock pool (AddArenaRockPool).
void RegisterArenaPrefabs();

/// The scene object of the world variables: Score and Kills (0 at every start), Stage (1) and
/// TotalKills (kept in the key/value store). Built in the scene being made.
eng::Ref<eng::GameObject> AddArenaWorldVariables();

/// The scene object whose pool initializer registers the rock pool (kRockPool rocks) with the game's
/// object pool at the end of its first frame; the pool leaves with the scene.
eng::Ref<eng::GameObject> AddArenaRockPool();

/// Gives `character` (with a GameHealth) its shield: an inactive child the shield picker switches on,
/// whose effect holds the dodge bonus and the mixer's muffle for kShieldLifetime s. Its health then takes
/// hits through the upgrade values (dodge, armour), which the shield, the panel and the cards change.
/// Returns the child.
eng::Ref<eng::GameObject> AddArenaShield(eng::GameObject& character);

/// The upgrade panel and what opens it.
struct ArenaUpgrades {
    /// The overlay canvas (with its raycaster) carrying the panel component and the thresholds.
    eng::Ref<eng::GameObject> canvas;
    eng::Ref<game::UpgradePanel> panel;
    eng::Ref<game::UpgradeCard> glide;
    eng::Ref<game::UpgradeCard> armour;
    eng::Ref<combat::UpgradeThresholds> thresholds;
};

/// Builds the upgrade panel in the scene being made: hidden until the points reach the second of
/// kUpgradeThresholds, when `notice` (may be null; set it later on the thresholds) shows; kPanelDelay s
/// later the panel opens with the cards "Glide" (unlocks the glide) and "Armour" (+1 armour), each a
/// button clicked through the event system (one is made when the scene has none, and so is a time
/// manager, without which the game manager's pause toggle changes no time scale).
ArenaUpgrades AddArenaUpgrades(const eng::Ref<eng::GameObject>& notice);

}  // namespace demo
