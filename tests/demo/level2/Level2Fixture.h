#pragma once

#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "character/CharacterStates.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "tests/demo/EventRecorder.h"
#include "tests/demo/TraceQueries.h"
#include "tests/demo/TraceRuns.h"

namespace demo::test {

/// What the second level raised through its event bus; its recorder marks the hero in `onPlayer`.
using Level2Event = GameEvent;

/// One inventory's content at the end of a frame: item id and quantity per filled slot.
using InventoryContent = std::vector<std::pair<std::string, int>>;

/// The second level's state at the end of one frame.
struct Level2Frame : TracedFrame<Level2Event> {
    bool hasHero = false;
    eng::Vector3 hero;
    float health = 0.0f;
    character::CharacterStates::MovementStates movement{};
    character::CharacterStates::CharacterConditions condition{};
    /// The gravity ability's angle, and the hero's z rotation, in degrees.
    float gravityAngle = 0.0f;
    float zRotation = 0.0f;
    /// The hero's box.
    eng::Vector2 colliderSize;
    bool grounded = false;
    /// The controller's speed at the frame's end (as any force set since its step left it).
    eng::Vector2 speed;
    /// The horizontal and vertical movement the input manager read.
    eng::Vector2 input;

    /// The fuel bar's fill (1 full), when shown; the water's low-pass cutoff in the game's mixer.
    std::optional<float> fuel;
    float cutoff = 0.0f;
    /// The swim ability's "in water", set by the water zone.
    bool inWater = false;

    bool hasCamera = false;
    eng::Vector3 camera;
    float cameraSize = 0.0f;
    /// The shake extension's current offset.
    eng::Vector3 shakeOffset;
    int room = -1;
    bool roomTransitioning = false;

    /// The blaster's shots flying at the frame's end: where each is and where it goes.
    struct Shot {
        int id = 0;
        eng::Vector3 position;
        eng::Vector3 direction;
    };
    std::vector<Shot> shots;
    /// The chasing enemy (the bat), while it lives.
    std::optional<eng::Vector3> bat;
    /// The falling platforms in the level (hidden ones left out), left to right.
    std::vector<eng::Vector3> platforms;

    /// The key door's moving panel, when the level has one.
    std::optional<eng::Vector3> doorPanel;

    int points = 0;
    std::string pointsText;
    /// The HUD's ammunition text.
    std::string ammoText;

    bool hasWeapon = false;
    std::string weapon;
    int weaponState = -1;
    int loaded = 0;
    int magazine = 0;
    /// Rounds the weapon's ammunition counts (loaded and in the inventory), when it has one.
    std::optional<int> counted;
    std::map<std::string, InventoryContent> inventories;

    /// Voices of the first level's song playing at the frame's end.
    int musicVoices = 0;
    /// The playlist player's song and its source's volume.
    std::string song;
    float songVolume = 0.0f;

    /// The combo's multiplier; whether the playlist player crossfades, and the outgoing song's volume
    /// while it does.
    int multiplier = 0;
    bool crossfading = false;
    float fadingVolume = 0.0f;
    /// The player's duck state (0 none, 1 requested, 2 ducked or rising) and the music's full level.
    int duckState = 0;
    float unduckedVolume = 0.0f;
    /// Voices of the waterfall's group playing at the frame's end; where the audio listener is.
    int waterfallVoices = 0;
    std::optional<eng::Vector3> listener;
    /// Which of the level's sound groups (kLevel2GroupNames) the audio manager holds, one bit each.
    unsigned levelGroups = 0;

    /// The bat's seeker holds a request at the frame's end; a new path reached the bat in the frame,
    /// and that path's last point.
    bool batRequestPending = false;
    /// Scaled seconds since the run began (they stand still while the game is paused).
    double gameTime = 0.0;
    bool batPathArrived = false;
    std::optional<eng::Vector3> batPathEnd;
};

/// The second level's run-time sound groups, in the order of Level2Frame::levelGroups' bits.
inline constexpr const char* kLevel2GroupNames[] = {"Shot", "Reload", "Door", "Chime", "Step", "Waterfall"};
inline constexpr unsigned kAllLevel2Groups = (1u << std::size(kLevel2GroupNames)) - 1u;

/// The second level played alone (`--scene Level2`, its embedded replay) through the entry point the
/// executable uses: headless, dt 1/64, seed 1, a fresh data folder, pictures in a folder of their own.
/// The run stops at the first frame of the loading scene after the level; that frame is the trace's
/// last.
struct Level2Trace : FramedTrace<Level2Frame> {
    /// Pictures written, in order.
    std::vector<std::string> shots;
    /// The mixed output of the virtual device (interleaved stereo) over the level's first seconds.
    std::vector<float> levelOutput;
    static constexpr double kLevelOutputSeconds = 5.0;
    /// The waterfall group's range (its voice's largest distance), read in the level's first frame.
    float waterfallRange = 0.0f;

    /// Index of the first frame whose movement state is `state`.
    std::optional<std::size_t> FirstIn(character::CharacterStates::MovementStates state) const;
    /// How many times the movement state was entered.
    int TimesEntered(character::CharacterStates::MovementStates state) const;
    /// Index of the last frame of the level.
    std::size_t LastLevelFrame() const;
};

/// The centres of the cells where the second level's map places a prefab, left to right.
std::vector<eng::Vector3> Level2CellsOf(const char* prefab);

/// The run, made on first use and kept for the whole test program.
const Level2Trace& Level2Replay();

/// A suite reading the second level's trace.
class Level2Test : public TraceSuite<Level2Trace, Level2Replay> {};

}  // namespace demo::test
