#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"

namespace eng {
class GameObject;
}

namespace audio {
class RuntimeSoundGroupCreator;
}

namespace demo {

/// The second level's camera and sound settings.
struct Level2SetupLayout {
    /// 20 x 11.25 units on screen, as in the first level: a cave room fills the view exactly.
    static constexpr float kOrthographicSize = 5.625f;
    static constexpr float kCameraDepth = -10.0f;
    /// The rig's horizontal follow time, in seconds.
    static constexpr float kHorizontalSmoothness = 0.05f;

    static constexpr const char* kHitShake = "Hit";
    static constexpr const char* kRecoilShake = "Recoil";
    /// The hit shake: strong enough to read in a picture three frames after the hit.
    static constexpr float kHitStrength = 0.3f;
    static constexpr float kHitDuration = 0.3f;
    static constexpr float kRecoilStrength = 0.08f;
    static constexpr float kRecoilDuration = 0.1f;

    /// The enter transition uncovers the level with a wipe, the exit covers it with a fade.
    static constexpr int kEnterKind = 2;
    static constexpr float kEnterSeconds = 1.0f;
    static constexpr int kExitKind = 0;
    static constexpr float kExitSeconds = 0.5f;

    static constexpr float kRoomSeconds = 0.5f;

    static constexpr const char* kSoundCreatorName = "Level2Sounds";
    static constexpr const char* kDuckGroup = "Door";
    static constexpr float kDuckDecibels = -6.0f;
    static constexpr const char* kPlaylistName = "Level2";
    static constexpr float kCrossfadeSeconds = 1.0f;
    /// The custom event the checkpoints fire as the player enters them.
    static constexpr const char* kCheckpointEvent = "CheckpointReached";
    static constexpr const char* kChimeGroup = "Chime";
    /// The first level's song, faded out as the level starts.
    static constexpr float kMusicFadeSeconds = 0.5f;
    /// The waterfall is heard within this distance of the listener (10 in front of the level): from
    /// about 12.5 units to either side, so not in the cave.
    static constexpr float kWaterfallRange = 16.0f;
};

/// One sound group of the level: its name, and the resource path of its clip ("Audio/<name>").
struct Level2SoundGroup {
    std::string name;
    std::string resourcePath;
    bool loop = false;
    float volume = 1.0f;
    /// The voice's largest distance: an ambient sound's follower plays the group within it.
    float maxDistance = 500.0f;
    /// The clip is taken from the resources once, as the group is made, instead of at every play: the
    /// manager unloads a resource clip whenever its voice stops, so a sound played over and over (the
    /// footsteps) would load a fresh one each time.
    bool keepClip = false;
};

/// One song of the level's playlist: its name (the combo's song name) and its clip's resource path.
struct Level2Song {
    std::string name;
    std::string resourcePath;
};

/// Adds the main camera (tag "MainCamera", orthographic, the sky as its clear colour, the audio
/// listener) with the camera rig and its extensions: numeric boundaries at the map's bounds, the shake
/// presets "Hit" and "Recoil", the screen transitions (enter: a wipe over 1 s; exit: a fade over
/// 0.5 s) and the rooms (0.5 s transitions, the default view restored on leaving them). Its targets
/// come from the player as it starts. The camera starts at `spawn`.
eng::Ref<eng::GameObject> AddLevel2Camera(const eng::Vector3& spawn, const eng::Bounds& mapBounds,
                                          const std::vector<eng::Rect>& rooms);

/// Adds the level's run-time sound groups (each a voice of its resource clip), the duck entry "Door"
/// (-6 dB), the custom event "CheckpointReached" and the playlist "Level2" (the songs, crossfading
/// over 1 s) to the persistent audio manager while the scene lives, and the event sounds that fade
/// the first level's song out at the start and play "Chime" on each "CheckpointReached".
eng::Ref<audio::RuntimeSoundGroupCreator> AddLevel2Sounds(const std::vector<Level2SoundGroup>& groups,
                                                          const std::vector<Level2Song>& songs);

/// Adds the transition starter: the enter transition at the level's start, the exit at its end.
void AddLevel2TransitionStarter();

}  // namespace demo
