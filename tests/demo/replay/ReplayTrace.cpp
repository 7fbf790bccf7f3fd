/*
 * Runs the demo's replay once and turns it into the trace that the replay tests read. Run hands
 * RunTraced a callback that builds a Watcher and subscribes it to the game's events. At the end of
 * a frame the Watcher looks up the scene's objects, copies their state into a TraceFrame, captures
 * level audio and describes new pictures, then appends the frame. DefaultReplay keeps the finished
 * run, so later callers share it, and SceneStart and Level1CellsOf help tests find their way in
 * it.
 */
#include "tests/demo/replay/ReplayTrace.h"

#include <array>
#include <memory>
#include <utility>

#include "audio/GroupInfo.h"
#include "audio/SoundDirector.h"
#include "character/Character.h"
#include "character/EngineEvent.h"
#include "character/Health.h"
#include "character/PlatformLayers.h"
#include "character/PointsEvent.h"
#include "character/SWCharacterEvent.h"
#include "character/SWDamageTakenEvent.h"
#include "character/TalonfieldController.h"
#include "combat/pickups/PickableItemEvent.h"
#include "demo/RunRecorder.h"
#include "demo/levels/Level1Map.h"
#include "demo/prefabs/Player.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"  // complete for the game manager's fields
#include "engine/audio/AudioSource.h"
#include "engine/audio/device/VirtualAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/gui/ProgressBar.h"
#include "flow/input/InputManager.h"
#include "flow/level/LevelManager.h"
#include "foundation/movement/CurvePathMovement.h"
#include "tests/demo/TraceRuns.h"

namespace demo::test {

namespace {

constexpr const char* kLevelScene = "Level1";
constexpr const char* kMusicGroup = "Music";

// Also the filter given to EventRecorder, so it has to cope with a null character.
bool IsPlayer(const character::Character* character) {
    return character != nullptr && character->PlayerID == PlayerLayout::kPlayerID;
}

// Returns two opposite corners, which the picture tests read as low and high. An object without a
// RectTransform yields a default pair, so a caller storing the result in an optional still gets an
// engaged one.
std::pair<eng::Vector3, eng::Vector3> CornersOf(const eng::GameObject& object) {
    const eng::Ref<eng::RectTransform> rect = object.GetComponent<eng::RectTransform>();
    if (rect == nullptr) return {};
    const std::array<eng::Vector3, 4> corners = rect->GetWorldCorners();
    return {corners[0], corners[2]};
}

// Follows the run from inside: the game's events and sounds as they come, the state at the end of
// every frame, and what each picture shows. Of the character events it keeps the jumps alone.
struct Watcher : EventRecorder {
    // Both the trace and the recorder are kept by reference, so they must outlive the watcher.
    Watcher(ReplayTrace& t, eng::Engine& engine, const RunRecorder& r)
        : EventRecorder(engine, IsPlayer, CharacterEvents::JumpsOnly), trace(t), recorder(r) {}

    ReplayTrace& trace;
    const RunRecorder& recorder;

    // What the current scene holds, found once it exists.
    std::string scene;
    // Frames finished since the scene last changed; it limits how much audio is captured.
    std::size_t levelFrames = 0;
    eng::Ref<flow::LevelManager> levelManager;
    eng::Ref<character::Character> player;
    eng::Ref<eng::GameObject> platform;
    eng::Ref<flow::ProgressBar> healthBar;
    eng::Ref<eng::Text> pointsText;

    // Called every frame, but searches only for what is still unset, so objects that appear some
    // frames after the scene starts are found as well. The level manager comes first because the
    // player is taken from its list.
    void FindSceneObjects() {
        if (levelManager == nullptr) levelManager = eng::Object::FindObjectOfType<flow::LevelManager>();
        if (player == nullptr && levelManager != nullptr && !levelManager->Players().empty())
            player = levelManager->Players().front();
        if (platform == nullptr) {
            // The loop does not stop at a match: with several paths on the moving-platform layer,
            // the last one is kept.
            for (const eng::Ref<foundation::CurvePathMovement>& path :
                 eng::Object::FindObjectsOfType<foundation::CurvePathMovement>()) {
                if (path->gameObject()->layer() == character::PlatformLayers::MovingPlatforms)
                    platform = eng::Ref<eng::GameObject>(path->gameObject());
            }
        }
        if (healthBar == nullptr) {
            for (const eng::Ref<flow::ProgressBar>& bar :
                 eng::Object::FindObjectsOfType<flow::ProgressBar>()) {
                if (bar->PlayerID == PlayerLayout::kPlayerID) healthBar = bar;
            }
        }
        if (pointsText == nullptr) {
            if (const eng::Ref<eng::GameObject> text = eng::GameObject::Find("PointsText"); text != nullptr)
                pointsText = text->GetComponent<eng::Text>();
        }
    }

    void EndFrame(eng::Engine& engine) {
        TraceFrame frame;
        // Must come first, since the scene name compared below is taken from the stamped frame.
        Stamp(frame, engine);
        // Drops what was found in the previous scene, so the searches start afresh. A change is
        // noticed by name only: two stays in the same scene with nothing between them count as
        // one.
        if (frame.scene != scene) {
            scene = frame.scene;
            levelFrames = 0;
            levelManager = {};
            player = {};
            platform = {};
            healthBar = {};
            pointsText = {};
        }
        FindSceneObjects();

        // The has... flags tell a test whether a position was really read; without a player these
        // fields keep their defaults.
        if (const character::Character* character = player.Get()) {
            frame.hasPlayer = true;
            frame.player = character->transform()->position();
            if (const eng::Ref<character::Health> health = character->GetComponent<character::Health>())
                frame.health = health->CurrentHealth;
            frame.movement = character->MovementState->CurrentState();
            frame.condition = character->ConditionState->CurrentState();
            frame.facingRight = character->IsFacingRight();
            if (const eng::Ref<character::TalonfieldController> controller =
                    character->GetComponent<character::TalonfieldController>()) {
                frame.grounded = controller->State().IsCollidingBelow;
                frame.ownSpeed = controller->Speed().x;
                // The null test is needed: without it, a player standing on nothing in a scene
                // with no platform would compare null with null and count as riding.
                frame.onPlatform = platform != nullptr && controller->StandingOn == platform;
            }
        }
        if (const eng::Ref<flow::InputManager> input = eng::Object::FindObjectOfType<flow::InputManager>())
            frame.horizontalInput = input->PrimaryMovement().x;
        if (const eng::GameObject* moving = platform.Get()) {
            frame.hasPlatform = true;
            frame.platform = moving->transform()->position();
        }
        const eng::Ref<eng::Camera> camera = eng::Camera::main();
        if (camera != nullptr) {
            frame.hasCamera = true;
            frame.camera = camera->transform()->position();
        }
        if (const eng::Ref<flow::GameManager> manager = flow::GameManager::FindInstance())
            frame.points = manager->Points;
        if (const eng::Text* text = pointsText.Get()) frame.pointsText = text->text();
        if (const flow::ProgressBar* bar = healthBar.Get()) frame.healthBarTarget = bar->BarProgress();
        // The group may not be there, in which case the pointer is null and the flag stays false.
        if (const std::vector<audio::VoiceInfo>* voices =
                audio::SoundDirector::GetGroupVoices(kMusicGroup, false)) {
            for (const audio::VoiceInfo& voice : *voices) {
                // One playing voice is enough, whatever the state of the group's others.
                if (voice.source != nullptr && voice.source->isPlaying()) frame.musicPlaying = true;
            }
        }
        HandOver(frame);

        // Captures only the opening seconds of the level. With 64 frames a second and 48 kHz
        // stereo, a frame brings 48000 / 64 * 2 = 1500 floats. Another visit to the level would
        // start the count again and append more.
        if (scene == kLevelScene &&
            static_cast<double>(levelFrames) < ReplayTrace::kLevelOutputSeconds * 64.0) {
            const std::vector<float>& output = eng::Audio::virtualDevice(engine).lastFrame();
            trace.levelOutput.insert(trace.levelOutput.end(), output.begin(), output.end());
        }
        // Raised after the test above, so the first frame of a scene is number 0.
        ++levelFrames;

        const RunSummary summary = recorder.Summary();
        // The shots already described tell where the new pictures begin, so each is described once
        // and in order, with the state of the frame in which it first appears in the summary. This
        // has to happen before the frame is moved into the trace.
        for (std::size_t i = trace.shots.size(); i < summary.screenshots.size(); ++i)
            trace.shots.push_back(Shot(summary.screenshots[i].path, frame, camera));
        trace.frames.push_back(std::move(frame));
    }

    // Works out where the things of interest lie on the screen while the scene still exists.
    // Whatever is absent leaves its field unset, which is why the tests assert a field before
    // using it.
    TraceShot Shot(const std::string& path, const TraceFrame& frame,
                   const eng::Ref<eng::Camera>& camera) const {
        TraceShot shot;
        shot.path = path;
        shot.frame = frame.frame;
        shot.scene = frame.scene;
        if (camera != nullptr) {
            shot.sky = eng::Color32(camera->backgroundColor());
            if (frame.hasPlayer) {
                shot.playerCentre = camera->WorldToScreenPoint(frame.player);
                // The player's position is its centre, so the feet are half its height below.
                const eng::Vector3 feet(frame.player.x, frame.player.y - PlayerLayout::kHeight / 2.0f,
                                        frame.player.z);
                shot.playerFeet = camera->WorldToScreenPoint(feet);
            }
        }
        if (const eng::Text* text = pointsText.Get()) shot.pointsTextRect = CornersOf(*text->gameObject());
        if (const eng::Ref<eng::GameObject> bar = eng::GameObject::Find("LoadingProgressBar");
            bar != nullptr) {
            shot.loadingBarRect = CornersOf(*bar);
            if (const eng::Ref<eng::Image> image = bar->GetComponent<eng::Image>())
                shot.loadingBarColor = eng::Color32(image->color());
        }
        return shot;
    }
};

// The run works on a local trace through references; it is handed back once RunTraced has
// returned.
ReplayTrace Run(const std::string& root) {
    ReplayTrace trace;
    // The first level's run ends as the next one starts.
    RunTraced(trace, {.root = root, .stopAtScene = "Level2", .systemName = "test.replay.trace"},
              [&trace](eng::Engine& engine, const RunRecorder& recorder) {
                  const auto watcher = std::make_shared<Watcher>(trace, engine, recorder);
                  // The list has to name each event type the watcher is to hear.
                  ListenTo<character::EngineEvent, character::SWDamageTakenEvent, character::PointsEvent,
                           combat::PickableItemEvent, character::SWCharacterEvent>(watcher);
                  return watcher;
              });
    return trace;
}

}  // namespace

// `visit` counts from 0. With LoadingScreen entered twice, visit 0 gives the first stay and visit
// 1 the second; a visit that never took place gives nullopt.
std::optional<std::size_t> ReplayTrace::SceneStart(const std::string& scene, int visit) const {
    int seen = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // A frame starts a stay when it is the trace's first or the one before it shows another
        // scene. The i > 0 test keeps the index from wrapping below zero.
        if (frames[i].scene != scene || (i > 0 && frames[i - 1].scene == scene)) continue;
        if (seen++ == visit) return i;
    }
    return std::nullopt;
}

std::vector<eng::Vector3> Level1CellsOf(const char* prefab) {
    return PrefabCellsOf(levels::Level1MapText(), levels::kLevel1MapSource, prefab);
}

const ReplayTrace& DefaultReplay() {
    // A function-local static is built on the first call and then reused, so the costly run is not
    // repeated for each test in the process.
    static const KeptRun<ReplayTrace> replay("demo-replay", Run);
    return replay.trace();
}

}  // namespace demo::test
