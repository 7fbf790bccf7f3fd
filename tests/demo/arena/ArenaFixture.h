#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "character/CharacterStates.h"
#include "engine/math/Vector3.h"
#include "tests/demo/TraceQueries.h"
#include "tests/demo/TraceRuns.h"

namespace demo::test {

/// Something the arena raised through the game's event bus.
struct ArenaEvent {
    enum class Kind { LevelStart, LevelComplete, PlayerDeath, OtherEngineEvent, Damage, Points, Pick };
    Kind kind = Kind::OtherEngineEvent;
    /// Damage: the damaged object's name; picks: the item's id.
    std::string subject;
    bool onHero = false;
    float damage = 0.0f;
    /// Points: the amount; picks: the quantity; other engine events: the event type's number.
    int points = 0;
};

/// The arena's state at the end of one frame.
struct ArenaFrame : TracedFrame<ArenaEvent> {
    bool hasHero = false;
    eng::Vector3 hero;
    float health = 0.0f;
    character::CharacterStates::MovementStates movement{};
    bool grounded = false;
    /// The controller's vertical speed.
    float verticalSpeed = 0.0f;
    int jumpsLeft = 0;
    /// The level's upgrade values unlock the glide.
    bool glideUnlocked = false;

    bool hasCamera = false;
    eng::Vector3 camera;
    float cameraSize = 0.0f;
    /// The shake extension's current offset.
    eng::Vector3 shakeOffset;
    /// The parallax layer cameras' x, far first.
    std::vector<float> layerCameraX;
    bool retroEnabled = false;

    int points = 0;
    /// The world variables Score, Kills, Stage and TotalKills (absent before they exist).
    std::map<std::string, int> variables;
    /// The level settings' wave (from 0) and whether it was begun; the game's end and win.
    int waveIndex = -1;
    bool waveStarted = false;
    bool gameOver = false;
    bool gameWon = false;
    int liveWaveSpawns = 0;
    /// Instances of each waves pool out in the level, by prefab name.
    std::map<std::string, int> spawned;
    /// The game object pool's rock pool: its instances (none while it has no pool, in any scene) and
    /// where the live ones are.
    std::optional<int> rockPool;
    std::vector<eng::Vector3> rocks;

    bool hasWeapon = false;
    int loaded = 0;
    std::optional<int> counted;

    // The sound, upgrade and shield checks' fields (read in every frame, also outside the arena).
    /// Which of the arena's own groups (ArenaTrace::kArenaGroups) exist at the frame's end.
    std::vector<std::string> arenaGroups;
    /// The upgrade notice and panel are shown; the game manager's pause.
    bool noticeShown = false;
    bool panelShown = false;
    bool paused = false;
    /// The upgrade statistics' dodge chance and glide flag.
    float dodge = 0.0f;
    /// The game mixer's upgrade muffle and shield echo parameters.
    float muffle = 0.0f;
    float shieldEcho = 0.0f;
    /// The Hero's shield object is active.
    bool shieldActive = false;

    /// The level settings' listener calls of the frame, in order ("WaveStarted", "WaveCompleted",
    /// "GameWon", "GameOver(true)", "GameLost", ...), and the custom events delivered in it.
    std::vector<std::string> outcomes;
    std::vector<std::string> customEvents;
    /// Where the exit pool's live instances are.
    std::vector<eng::Vector3> exits;
};

/// The arena played alone (`--scene Arena`, its embedded replay) through the entry point the executable
/// uses: headless, dt 1/64, seed 1, a fresh data folder, pictures in a folder of their own. The run
/// stops at the first frame of the scene after the arena (the loading scene); that frame is the
/// trace's last.
struct ArenaTrace : FramedTrace<ArenaFrame> {
    std::vector<std::string> shots;
    /// The mixed output of the arena's first kOutputSeconds.
    std::vector<float> arenaOutput;
    static constexpr double kOutputSeconds = 5.0;
    static constexpr const char* kArenaGroups[] = {"Shot", "Reload", "Step", "Poof"};
    /// The Exit spawner's position, read in the arena's first frame.
    std::optional<eng::Vector3> exitSpawner;

    /// Index of the last frame of the arena.
    std::size_t LastArenaFrame() const;
};

/// The run, made on first use and kept for the whole test program.
const ArenaTrace& ArenaReplay();

/// A suite reading the arena's trace.
class ArenaReplayTest : public TraceSuite<ArenaTrace, ArenaReplay> {};

}  // namespace demo::test
