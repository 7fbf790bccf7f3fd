#pragma once

namespace demo {

/// The second level's enemies by prefab name, and their settings that differ from the components'
/// defaults. Each prefab's origin is the centre of the cell it stands in; all three live on the
/// enemies' layer (LevelObjectLayout::kEnemyLayer), hurt the player's layer by 1 on touch, take 1 from
/// each shot and give 10 points (times the combo's multiplier after its doubling) when killed.
struct EnemyLayout {
    static constexpr const char* kGuard = "Guard";
    static constexpr const char* kHopper = "Hopper";
    static constexpr const char* kBat = "Bat";
    /// The guard's brain states.
    static constexpr const char* kPatrolState = "Patrol";
    static constexpr const char* kShootState = "Shoot";
    /// The guard's hand, where its gun is held.
    static constexpr const char* kGuardHand = "GuardHand";

    static constexpr int kGuardHealth = 3;
    static constexpr int kHopperHealth = 1;
    static constexpr int kBatHealth = 2;
    static constexpr int kKillPoints = 10;
    static constexpr int kTouchDamage = 1;
    static constexpr float kGuardSpeed = 1.5f;
    static constexpr float kHopperSpeed = 2.0f;
    /// How far ahead the guard sees the player.
    static constexpr float kGuardSight = 8.0f;
    /// Path requests a second while the bat chases.
    static constexpr float kBatRepathRate = 2.0f;
    /// The bat's push; with the body's velocity set each physics step it flies at kBatSpeed × the
    /// fixed step units per second.
    static constexpr float kBatSpeed = 160.0f;
    /// The force a stomp sets on the stomper.
    static constexpr float kStompForce = 15.0f;
};

/// Registers the guard, the hopper and the bat under their EnemyLayout names (once; later calls do
/// nothing). The guard's gun comes from RegisterLevel2Items, which this calls. The guard and the hopper
/// need the level manager (level bounds), the shake extension (hits) and the combo manager (kill
/// points) in their scene; the bat needs a pathfinder and an object tagged "Player" to chase.
void RegisterEnemyPrefabs();

}  // namespace demo
