#include "demo/scenes/Level2Scene.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/EventSoundAction.h"
#include "audio/EventSounds.h"
#include "character/Character.h"
#include "character/PlatformLayers.h"
#include "demo/assets/GameSounds.h"
#include "demo/levels/Level2Map.h"
#include "demo/levels/LevelAreas.h"
#include "demo/levels/LevelBuilder.h"
#include "demo/prefabs/Hero.h"
#include "demo/prefabs/Hud.h"
#include "demo/prefabs/Level2Objects.h"
#include "demo/prefabs/Managers.h"
#include "demo/scenes/Level2Setup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/services/pathfinding/GridGraph.h"
#include "engine/services/pathfinding/Pathfinder.h"
#include "flow/checkpoints/Checkpoint.h"
#include "flow/input/InputManager.h"
#include "flow/level/LevelManager.h"
#include "flow/zones/FinishLevel.h"
#include "foundation/TimeManager.h"
#include "game/progress/ComboManager.h"
#include "tilemap/GridweaveTilemap.h"

namespace demo {

namespace {

std::vector<eng::Rect> CaveRooms() {
    std::vector<eng::Rect> rooms;
    for (int i = 0; i < 2; ++i) {
        rooms.emplace_back(Level2Layout::kCaveLeft + static_cast<float>(i) * Level2Layout::kRoomWidth,
                           Level2Layout::kCaveFloor, Level2Layout::kRoomWidth, Level2Layout::kRoomHeight);
    }
    return rooms;
}

// The level's effects and ambience, and the playlist's eight songs: the combo's song names over the
// four loops of rising intensity.
void AddSounds() {
    std::vector<Level2SoundGroup> groups;
    for (const assets::SoundId id : {assets::SoundId::Shot, assets::SoundId::Reload, assets::SoundId::Door,
                                     assets::SoundId::Chime, assets::SoundId::Step}) {
        const std::string name(assets::SoundName(id));
        Level2SoundGroup& group = groups.emplace_back();
        group.name = name;
        group.resourcePath = "Audio/" + name;
        group.keepClip = id == assets::SoundId::Step;
    }
    const std::string waterfall(assets::LoopName(assets::LoopId::Waterfall));
    groups.push_back({waterfall, "Audio/" + waterfall, true, 1.0f, Level2SetupLayout::kWaterfallRange});
    std::vector<Level2Song> songs;
    for (int step = 0; step < 8; ++step) {
        const std::string loop(assets::LoopName(assets::SongLoopFor(step)));
        songs.push_back({game::ComboManager::SongName(1 << step), "Audio/" + loop});
    }
    AddLevel2Sounds(groups, songs);
}

void RegisterAreas() {
    levels::RegisterAreaBuilder(Level2Layout::kWaterArea, BuildWaterArea);
    levels::RegisterAreaBuilder(Level2Layout::kLadderArea, BuildLadderArea);
    levels::RegisterAreaBuilder(Level2Layout::kGravityZoneArea, BuildGravityZoneArea);
}

// The bat finds its way through the cave: a grid of cells over both rooms, blocked by the ground.
void AddPathfinder() {
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create("Pathfinder");
    object->SetActive(false);
    eng::GridGraph graph;
    graph.center = {Level2Layout::kCaveLeft + Level2Layout::kRoomWidth,
                    Level2Layout::kCaveFloor + Level2Layout::kRoomHeight / 2.0f};
    graph.width = static_cast<int>(2.0f * Level2Layout::kRoomWidth);
    graph.depth = static_cast<int>(std::floor(Level2Layout::kRoomHeight));
    graph.nodeSize = 1.0f;
    graph.obstacleMask = 1 << character::PlatformLayers::Platforms;
    graph.diameter = 0.8f;
    object->AddComponent<eng::Pathfinder>()->graphs = {graph};
    object->SetActive(true);
}

// The objects the map places whose prefab is `name`, left to right.
std::vector<eng::Ref<eng::GameObject>> ObjectsOf(const levels::BuiltLevel& level, std::string_view name) {
    std::vector<eng::Ref<eng::GameObject>> found;
    for (const eng::Ref<eng::GameObject>& object : level.objects) {
        if (object != nullptr && object->name().starts_with(name)) found.push_back(object);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a->transform()->position().x < b->transform()->position().x;
    });
    return found;
}

// The checkpoint fires "CheckpointReached" as the hero enters it (the level's event sounds chime).
void AnnounceCheckpoint(eng::GameObject& checkpoint) {
    const eng::Ref<audio::EventSounds> sounds = checkpoint.AddComponent<audio::EventSounds>();
    sounds->soundSpawnMode = audio::SoundSpawnMode::NoPosition;
    sounds->useTriggerEnter2dSound = true;
    sounds->triggerEnter2dSound.useTagFilter = true;
    sounds->triggerEnter2dSound.matchingTags = {HeroLayout::kTag};
    audio::EventSoundAction fire;
    fire.actionType = audio::EventActionType::CustomEvent;
    fire.customEventCommand = audio::CustomEventCommand::Fire;
    fire.customEventName = Level2SetupLayout::kCheckpointEvent;
    sounds->triggerEnter2dSound.actions = {fire};
}

void WireObjects(const levels::BuiltLevel& level) {
    for (const eng::Ref<eng::GameObject>& object : level.objects) {
        if (const eng::Ref<flow::FinishLevel> exit = object->GetComponent<flow::FinishLevel>())
            exit->LevelName = Level2Layout::kExitDestination;
    }
    // The falling platforms come back when the hero respawns at the first checkpoint.
    const std::vector<eng::Ref<eng::GameObject>> checkpoints = ObjectsOf(level, "Checkpoint");
    for (const eng::Ref<eng::GameObject>& checkpoint : checkpoints) AnnounceCheckpoint(*checkpoint);
    if (!checkpoints.empty()) {
        for (const eng::Ref<eng::GameObject>& platform :
             ObjectsOf(level, Level2ObjectLayout::kFallingPlatform))
            AssignToCheckpoint(platform, checkpoints.front());
    }
    // The cave's teleporter leads to the one by the exit.
    const std::vector<eng::Ref<eng::GameObject>> teleporters =
        ObjectsOf(level, Level2ObjectLayout::kTeleporter);
    if (teleporters.size() == 2) SetTeleporterDestination(teleporters[0], teleporters[1]);
}

}  // namespace

void BuildLevel2Scene(eng::Scene /*scene*/) {
    AddSceneManagers();
    // Before anything starts: the level's groups and playlist exist from its first frame.
    AddSounds();
    RegisterHeroPrefab();
    RegisterLevel2Prefabs();
    RegisterAreas();

    eng::GameObject::Create("InputManager")->AddComponent<flow::InputManager>()->PlayerID =
        HeroLayout::kPlayerID;
    AddUpgradeStats();
    // The open inventory pauses through the game manager's toggle, which only a time manager carries
    // out: without one, closing the inventory paused again and the game stayed paused for good.
    eng::GameObject::Create("TimeManager")->AddComponent<foundation::TimeManager>();
    AddHeroInventories();
    const Level2Hud hud = BuildLevel2Hud();
    if (hud.hud.comboManager != nullptr)
        hud.hud.comboManager->playlistNames = {Level2SetupLayout::kPlaylistName};

    const std::optional<levels::BuiltLevel> level =
        levels::BuildLevelFromText(levels::Level2MapText(), levels::kLevel2MapSource);
    AddLevel2Camera(level ? level->spawn : eng::Vector3::zero(),
                    level ? level->bounds : eng::Bounds(eng::Vector3::zero(), eng::Vector3::zero()),
                    CaveRooms());
    AddLevel2TransitionStarter();
    if (!level) return;
    // The background holds the cave's back wall and torches, which must stay with the cave.
    level->background->SetParallaxFactor({1.0f, 1.0f});
    WireObjects(*level);
    // After the tilemaps: it scans their colliders as it wakes.
    AddPathfinder();

    // Built inactive: its wake-up copies the hero from the prefab list.
    const eng::Ref<eng::GameObject> managerObject = eng::GameObject::Create("LevelManager");
    managerObject->SetActive(false);
    const eng::Ref<flow::LevelManager> manager = managerObject->AddComponent<flow::LevelManager>();
    manager->PlayableCharacters = {
        eng::PrefabRegistry::Get(HeroLayout::kPrefabName)->GetComponent<character::Character>()};
    manager->LevelBounds = level->bounds;
    managerObject->SetActive(true);
}

void RegisterLevel2Scene() {
    if (eng::SceneRegistry::IndexOf(Level2Layout::kSceneName) >= 0) return;
    eng::SceneRegistry::Add(Level2Layout::kSceneName, BuildLevel2Scene);
}

}  // namespace demo
