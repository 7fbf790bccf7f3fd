/*
 * Plays the second level through once and turns each engine frame into a Level2Frame that the
 * tests can query. Level2Replay hands Run to a kept run. Run starts the engine with a Watcher,
 * whose EndFrame reads the hero, camera, enemies, inventories and sound and appends the result to
 * the trace. The watcher keeps references to scene objects between frames and drops them when the
 * scene name changes. Recording stops with the first frame after the level. The Level2Trace
 * queries work on the stored frames alone and need no running engine.
 */
#include "tests/demo/level2/Level2Fixture.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "audio/GroupInfo.h"
#include "audio/PlaylistPlayer.h"
#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundVariation.h"
#include "camera/extensions/Rooms.h"
#include "camera/extensions/Shake.h"
#include "character/Character.h"
#include "character/EngineEvent.h"
#include "character/Health.h"
#include "character/PointsEvent.h"
#include "character/SWCharacterEvent.h"
#include "character/SWDamageTakenEvent.h"
#include "character/TalonfieldController.h"
#include "character/Water.h"
#include "character/abilities/CharacterGravity.h"
#include "character/abilities/CharacterSwim.h"
#include "combat/environment/FallingPlatform.h"
#include "combat/inventory/Inventory.h"
#include "combat/inventory/InventoryEvent.h"
#include "combat/inventory/InventoryItem.h"
#include "combat/weapons/CharacterHandleWeapon.h"
#include "combat/weapons/Projectile.h"
#include "combat/weapons/Weapon.h"
#include "combat/weapons/WeaponAmmo.h"
#include "demo/RunRecorder.h"
#include "demo/assets/GameSounds.h"
#include "demo/levels/Level2Map.h"
#include "demo/prefabs/GameMixer.h"
#include "demo/prefabs/Hud.h"
#include "demo/prefabs/Level2Items.h"
#include "demo/prefabs/Level2Objects.h"
#include "demo/scenes/Level2Scene.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"  // complete for the game manager's fields
#include "engine/audio/AudioSource.h"
#include "engine/audio/device/VirtualAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/services/pathfinding/Path.h"
#include "engine/services/pathfinding/Seeker.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/gui/ProgressBar.h"
#include "flow/input/InputManager.h"
#include "flow/level/LevelManager.h"
#include "game/components/ChasingEnemy.h"
#include "game/progress/ComboManager.h"
#include "tests/demo/TraceRuns.h"

namespace demo::test {

namespace {

// A null character counts as not the hero, so the recorder can pass whatever an event carries.
bool IsHero(const character::Character* character) {
    return character != nullptr && character->CharacterType == character::CharacterTypes::Player;
}

// The level's character events all kept, each with its type's number.
struct Watcher : EventRecorder {
    // The game clock is sampled here, so gameTime is measured from the watcher's construction: a
    // clock at 2.5 now and 3.0 later gives 0.5.
    Watcher(Level2Trace& t, eng::Engine& engine)
        : EventRecorder(engine, IsHero, CharacterEvents::All),
          trace(t),
          startGameTime(engine.clocks().time) {}

    // Refers to the trace owned by Run, which must outlive the watcher's last EndFrame.
    Level2Trace& trace;
    double startGameTime;
    // Latches once the level has been on screen, so scenes before it can't end the recording.
    bool levelSeen = false;
    bool done = false;
    // Counts frames inside the level only; it limits how much audio output is kept.
    std::size_t levelFrames = 0;

    // The scene that the references below belong to; a different name in a new frame clears them
    // all.
    std::string scene;
    eng::Ref<flow::LevelManager> levelManager;
    eng::Ref<character::Character> hero;
    eng::Ref<eng::Text> pointsText;
    eng::Ref<eng::Text> ammoText;
    eng::Ref<eng::GameObject> doorPanel;
    eng::Ref<flow::ProgressBar> fuelBar;
    // Kept only to compare identity with the next frame's path; it is never dereferenced, so it
    // may outlive the path it points to.
    const eng::Path* batPath = nullptr;

    // Searches only for what is still missing, so an object that appears some frames into the
    // level is picked up then, and one already found costs no further search.
    void FindSceneObjects() {
        if (levelManager == nullptr) levelManager = eng::Object::FindObjectOfType<flow::LevelManager>();
        // Depends on the level manager found just above. While its player list is empty the hero
        // stays unset and the next frame tries again.
        if (hero == nullptr && levelManager != nullptr && !levelManager->Players().empty())
            hero = levelManager->Players().front();
        if (pointsText == nullptr) {
            if (const eng::Ref<eng::GameObject> text = eng::GameObject::Find("PointsText"); text != nullptr)
                pointsText = text->GetComponent<eng::Text>();
        }
        if (ammoText == nullptr) {
            if (const eng::Ref<eng::GameObject> text = eng::GameObject::Find(Level2HudLayout::kAmmoTextName))
                ammoText = text->GetComponent<eng::Text>();
        }
        if (doorPanel == nullptr) doorPanel = eng::GameObject::Find(Level2ObjectLayout::kDoorPanel);
        if (fuelBar == nullptr) {
            if (const eng::Ref<eng::GameObject> bar = eng::GameObject::Find(Level2HudLayout::kFuelBarName))
                fuelBar = bar->GetComponent<flow::ProgressBar>();
        }
    }

    // Without a hero the frame keeps its defaults and hasHero stays false, so readers must test
    // hasHero before trusting the other hero fields. A missing component likewise leaves only its
    // own fields at their defaults.
    void ReadHero(Level2Frame& frame) const {
        const character::Character* character = hero.Get();
        if (character == nullptr) return;
        frame.hasHero = true;
        frame.hero = character->transform()->position();
        frame.zRotation = character->transform()->eulerAngles().z;
        if (const eng::Ref<character::Health> health = character->GetComponent<character::Health>())
            frame.health = health->CurrentHealth;
        frame.movement = character->MovementState->CurrentState();
        frame.condition = character->ConditionState->CurrentState();
        if (const eng::Ref<character::CharacterSwim> swim =
                character->GetComponent<character::CharacterSwim>())
            frame.inWater = swim->InWater();
        if (const eng::Ref<character::CharacterGravity> gravity =
                character->GetComponent<character::CharacterGravity>())
            frame.gravityAngle = gravity->GravityAngle();
        if (const eng::Ref<eng::BoxCollider2D> box = character->GetComponent<eng::BoxCollider2D>())
            frame.colliderSize = box->size();
        if (const eng::Ref<character::TalonfieldController> controller =
                character->GetComponent<character::TalonfieldController>()) {
            frame.grounded = controller->State().IsCollidingBelow;
            frame.speed = controller->Speed();
        }
        if (const eng::Ref<combat::CharacterHandleWeapon> handle =
                character->GetComponent<combat::CharacterHandleWeapon>()) {
            // With no weapon in hand, hasWeapon stays false and weaponState stays at -1.
            if (const combat::Weapon* weapon = handle->CurrentWeapon.Get()) {
                frame.hasWeapon = true;
                frame.weapon = weapon->gameObject()->name();
                frame.weaponState = static_cast<int>(weapon->WeaponState->CurrentState());
                frame.loaded = weapon->CurrentAmmoLoaded;
                frame.magazine = weapon->MagazineSize;
                // Left empty for a weapon without an ammunition component, which keeps that case
                // apart from a count of 0.
                if (const eng::Ref<combat::WeaponAmmo> ammo = weapon->GetComponent<combat::WeaponAmmo>())
                    frame.counted = ammo->CurrentAmmoAvailable;
            }
        }
    }

    // The camera position is stored as it stands, shake included, with the container's local
    // offset beside it. A test that wants the unshaken rig subtracts one from the other.
    void ReadCamera(Level2Frame& frame) const {
        const eng::Ref<eng::Camera> camera = eng::Camera::main();
        if (camera == nullptr) return;
        frame.hasCamera = true;
        frame.camera = camera->transform()->position();
        frame.cameraSize = camera->orthographicSize();
        if (const eng::Ref<camera::Shake> shake = eng::Object::FindObjectOfType<camera::Shake>()) {
            if (const eng::Ref<eng::Transform> container = shake->Container())
                frame.shakeOffset = container->localPosition();
        }
        // Without a rooms extension the room index stays at -1, which the tests read as being in
        // no room.
        if (const eng::Ref<camera::Rooms> rooms = eng::Object::FindObjectOfType<camera::Rooms>()) {
            frame.room = rooms->CurrentRoomIndex();
            frame.roomTransitioning = rooms->IsTransitioning();
        }
    }

    // Runs for every recorded frame, inside the level or not, so the music can also be followed
    // into the scene after it.
    void ReadSound(Level2Frame& frame) const {
        if (const std::vector<audio::VoiceInfo>* voices =
                audio::SoundDirector::GetGroupVoices(std::string(assets::kMusicName), false)) {
            for (const audio::VoiceInfo& voice : *voices) {
                // A group holds voices that may be idle, so only those with a playing source are
                // counted.
                if (voice.source != nullptr && voice.source->isPlaying()) ++frame.musicVoices;
            }
        }
        // The players all write to the same fields, so with several of them the last one that has
        // a value to give decides each field.
        for (const eng::Ref<audio::PlaylistPlayer>& player : audio::PlaylistPlayer::AllPlayers()) {
            if (player == nullptr) continue;
            // The alias wins over the song name when there is one, so tests must compare against
            // the alias for such songs.
            if (const std::optional<audio::SongSetting>& song = player->CurrentSong(); song.has_value())
                frame.song = song->alias.empty() ? song->songName : song->alias;
            if (const eng::Ref<eng::AudioSource> source = player->ActiveSource())
                frame.songVolume = source->volume();
            frame.crossfading = player->IsCrossfading();
            if (const eng::Ref<eng::AudioSource> fading = player->FadingSource())
                frame.fadingVolume = fading->volume();
            frame.duckState = player->duckState;
            frame.unduckedVolume = player->unduckedVolume;
        }
        ReadLevelSound(frame);
    }

    // Measured on the group's first voice. A result of 0 means the group, its voice or the source
    // isn't there yet, and EndFrame asks again in the next level frame.
    static float WaterfallRange() {
        const eng::Ref<audio::SoundGroup> group =
            audio::SoundDirector::FindGroup(assets::LoopName(assets::LoopId::Waterfall), false);
        if (group == nullptr || group->voices.empty() || group->voices.front() == nullptr) return 0.0f;
        const eng::Ref<eng::AudioSource> source = group->voices.front()->GetComponent<eng::AudioSource>();
        return source != nullptr ? source->maxDistance() : 0.0f;
    }

    static void ReadLevelSound(Level2Frame& frame) {
        if (const eng::Ref<game::ComboManager> combo = game::ComboManager::Instance())
            frame.multiplier = combo->multiplier;
        if (const eng::Ref<eng::AudioListener> listener = eng::Object::FindObjectOfType<eng::AudioListener>())
            frame.listener = listener->transform()->position();
        // The multiplier and the listener are read before this return, so they are filled even
        // when no sound director exists; the group bits and the waterfall count then stay 0.
        if (!audio::SoundDirector::InstanceExists()) return;
        for (std::size_t i = 0; i < std::size(kLevel2GroupNames); ++i) {
            // Bit i stands for name i: "Door" at index 2 sets 4, and all six groups together give
            // 63, the value of kAllLevel2Groups. Reordering the names changes what the bits mean.
            if (audio::SoundDirector::GroupExists(kLevel2GroupNames[i])) frame.levelGroups |= 1u << i;
        }
        if (const std::vector<audio::VoiceInfo>* voices =
                audio::SoundDirector::GetGroupVoices(assets::LoopName(assets::LoopId::Waterfall), false)) {
            for (const audio::VoiceInfo& voice : *voices) {
                if (voice.source != nullptr && voice.source->isPlaying()) ++frame.waterfallVoices;
            }
        }
    }

    // Builds one frame per call. The stamp comes first because the scene name decides what else is
    // read; the hand-over and the push come last, once the fields are filled.
    void EndFrame(eng::Engine& engine) {
        if (done) return;
        Level2Frame frame;
        Stamp(frame, engine);
        frame.gameTime = engine.clocks().time - startGameTime;
        // References from the previous scene must not be read as if they belonged to the new one,
        // so they are all dropped and looked up afresh.
        if (frame.scene != scene) {
            scene = frame.scene;
            levelManager = {};
            hero = {};
            pointsText = {};
            ammoText = {};
            doorPanel = {};
            fuelBar = {};
        }
        const bool inLevel = scene == Level2Layout::kSceneName;
        levelSeen = levelSeen || inLevel;
        if (inLevel) {
            FindSceneObjects();
            ReadHero(frame);
            ReadCamera(frame);
            for (const eng::Ref<combat::Projectile>& projectile :
                 eng::Object::FindObjectsOfType<combat::Projectile>()) {
                const eng::GameObject* shot = projectile->gameObject().Get();
                // Projectiles on other layers are not the blaster's and are left out.
                if (shot->layer() != Level2ItemLayout::kBlasterShotLayer) continue;
                frame.shots.push_back(
                    {shot->GetInstanceID(), shot->transform()->position(), projectile->Direction});
            }
            for (const eng::Ref<combat::FallingPlatform>& platform :
                 eng::Object::FindObjectsOfType<combat::FallingPlatform>())
                frame.platforms.push_back(platform->transform()->position());
            // Sorting by x makes an index independent of the order in which the search returns the
            // platforms, so index 0 is the leftmost one in each frame.
            std::sort(frame.platforms.begin(), frame.platforms.end(),
                      [](const eng::Vector3& a, const eng::Vector3& b) { return a.x < b.x; });
            if (const eng::Ref<game::ChasingEnemy> chaser =
                    eng::Object::FindObjectOfType<game::ChasingEnemy>()) {
                frame.bat = chaser->transform()->position();
                if (const eng::Ref<eng::Seeker> seeker = chaser->GetComponent<eng::Seeker>())
                    frame.batRequestPending = !seeker->IsDone();
                // A path counts as new when its pointer differs from the one seen in the previous
                // level frame with a bat, so this test must come before batPath is updated. If
                // path A is held in frame 10 and B in frames 11 and 12, only frame 11 reports an
                // arrival. Losing the path is no arrival.
                frame.batPathArrived = chaser->path != nullptr && chaser->path.get() != batPath;
                batPath = chaser->path.get();
                // Set only in the frame of arrival and only for a path with points; an empty path
                // still counts as arrived but leaves the end unset.
                if (frame.batPathArrived && !chaser->path->vectorPath.empty())
                    frame.batPathEnd = chaser->path->vectorPath.back();
            }
            if (const eng::GameObject* panel = doorPanel.Get())
                frame.doorPanel = panel->transform()->position();
            if (const flow::ProgressBar* bar = fuelBar.Get()) frame.fuel = bar->BarProgress();
            // GetFloat writes straight into the frame; without a game manager or a mixer the
            // cutoff stays 0.
            if (const eng::Ref<flow::GameManager> manager = flow::GameManager::FindInstance();
                manager != nullptr && manager->TargetMixer != nullptr)
                manager->TargetMixer->GetFloat(character::Water::kMixerParameterName, frame.cutoff);
            if (const eng::Ref<flow::InputManager> input =
                    eng::Object::FindObjectOfType<flow::InputManager>())
                frame.input = input->PrimaryMovement();
            for (const eng::Ref<combat::Inventory>& inventory :
                 eng::Object::FindObjectsOfType<combat::Inventory>()) {
                // Indexing creates the entry even when nothing is inside, so an empty inventory
                // can be told from one that doesn't exist.
                InventoryContent& content = frame.inventories[inventory->gameObject()->name()];
                for (const eng::Ref<combat::InventoryItem>& item : inventory->Content) {
                    // Empty slots are skipped, so a position in the content is not a slot number:
                    // slots holding A, nothing and B give two entries.
                    if (item != nullptr) content.emplace_back(item->ItemID, item->Quantity);
                }
            }
            // Five seconds at 64 frames each make 320 frames, so level frames 0 to 319 add their
            // output and later ones don't.
            if (static_cast<double>(levelFrames) < Level2Trace::kLevelOutputSeconds * 64.0) {
                const std::vector<float>& output = eng::Audio::virtualDevice(engine).lastFrame();
                trace.levelOutput.insert(trace.levelOutput.end(), output.begin(), output.end());
            }
            ++levelFrames;
            // Stops asking once a range above 0 has been read.
            if (trace.waterfallRange == 0.0f) trace.waterfallRange = WaterfallRange();
        }
        // Read outside the level too, so the closing frame still carries the points. The two texts
        // below are only looked up in the level and are blank in that frame.
        if (const eng::Ref<flow::GameManager> manager = flow::GameManager::FindInstance())
            frame.points = manager->Points;
        if (const eng::Text* text = pointsText.Get()) frame.pointsText = text->text();
        if (const eng::Text* text = ammoText.Get()) frame.ammoText = text->text();
        ReadSound(frame);
        // Must run before the push, because the frame is moved into the trace and can't be used
        // afterwards.
        HandOver(frame);
        trace.frames.push_back(std::move(frame));
        // Set after the push, so the first frame outside the level is still stored as the trace's
        // last one and the next call returns at once.
        done = levelSeen && !inLevel;
    }
};

// The trace is filled by reference while the engine runs, so the callback and the watcher it
// creates may only be used until RunTraced is finished with them.
Level2Trace Run(const std::string& root) {
    Level2Trace trace;
    RunTraced(trace, {.root = root, .scene = Level2Layout::kSceneName, .systemName = "test.level2.trace"},
              [&trace](eng::Engine& engine, const RunRecorder&) {
                  // Shared ownership, since the same watcher is handed both to the event listeners
                  // and back to the run.
                  const auto watcher = std::make_shared<Watcher>(trace, engine);
                  ListenTo<character::EngineEvent, character::SWDamageTakenEvent, character::PointsEvent,
                           combat::SWInventoryEvent, character::SWCharacterEvent>(watcher);
                  return watcher;
              });
    // The picture paths come from the run's summary, so they are copied only after RunTraced has
    // returned.
    for (const auto& shot : trace.summary.screenshots) trace.shots.push_back(shot.path);
    return trace;
}

}  // namespace

// Frames without a hero hold the default movement state, which could match the one asked for, so
// they are skipped. Gives no value when the state never occurs.
std::optional<std::size_t> Level2Trace::FirstIn(character::CharacterStates::MovementStates state) const {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].hasHero && frames[i].movement == state) return i;
    }
    return std::nullopt;
}

// Counts unbroken stretches of the state, not frames: walking, walking, jumping, walking enters
// walking twice. Leaving and re-entering between two frame ends goes unseen.
int Level2Trace::TimesEntered(character::CharacterStates::MovementStates state) const {
    int count = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!frames[i].hasHero || frames[i].movement != state) continue;
        // The check for index 0 comes first so that the frame before the first one is never read.
        if (i == 0 || frames[i - 1].movement != state) ++count;
    }
    return count;
}

// Walks back with i one above the index it looks at, because an unsigned counter could never drop
// below 0 to end the loop. A result of 0 also stands for a trace with no level frame.
std::size_t Level2Trace::LastLevelFrame() const {
    for (std::size_t i = frames.size(); i > 0; --i) {
        if (frames[i - 1].scene == Level2Layout::kSceneName) return i - 1;
    }
    return 0;
}

std::vector<eng::Vector3> Level2CellsOf(const char* prefab) {
    return PrefabCellsOf(levels::Level2MapText(), levels::kLevel2MapSource, prefab);
}

// The local static is constructed by the first call, and later calls get the same trace, so the
// tests share one run and can only read it.
const Level2Trace& Level2Replay() {
    static const KeptRun<Level2Trace> replay("demo-level2", Run);
    return replay.trace();
}

}  // namespace demo::test
