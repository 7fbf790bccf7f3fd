/*
 * Builds the arena in code and registers that builder under the scene's name. BuildArenaScene sets
 * the order, because later steps use what earlier ones made: prefabs by name, the map's bounds and
 * exit point, the hero. The waves are tied together by shared names: the first two raise a stage
 * variable that arms the ambush, and the last fires an event that spawns the exit. Many objects
 * are configured while inactive and then switched on, so that their components wake with their
 * settings in place.
 */
#include "demo/scenes/ArenaScene.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/RuntimeSoundGroup.h"
#include "camera/Lensrig2D.h"
#include "camera/effects/CrtEffectProfile.h"
#include "camera/effects/RetroCamera.h"
#include "camera/extensions/Parallax.h"
#include "camera/extensions/PixelPerfect.h"
#include "camera/extensions/Rails.h"
#include "camera/extensions/Shake.h"
#include "camera/extensions/ShakePreset.h"
#include "camera/triggers/TriggerZoom.h"
#include "character/Character.h"
#include "combat/damage/DamageOnTouch.h"
#include "combat/inventory/ItemPicker.h"
#include "combat/pickups/PickableItem.h"
#include "demo/RegisterAll.h"
#include "demo/assets/GameAssets.h"
#include "demo/assets/GameSounds.h"
#include "demo/levels/ArenaMap.h"
#include "demo/levels/LevelBuilder.h"
#include "demo/prefabs/ArenaHud.h"
#include "demo/prefabs/ArenaObjects.h"
#include "demo/prefabs/CameraParts.h"
#include "demo/prefabs/Hero.h"
#include "demo/prefabs/Hud.h"
#include "demo/prefabs/Level2Objects.h"
#include "demo/prefabs/LevelObjects.h"
#include "demo/prefabs/Managers.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/scene/SceneRegistry.h"
#include "flow/input/InputManager.h"
#include "flow/level/LevelManager.h"
#include "flow/zones/FinishLevel.h"
#include "game/progress/CameraEffectsApplier.h"
#include "game/progress/ComboManager.h"
#include "game/progress/UpgradeStats.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/LevelCustomEvent.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/LevelWave.h"
#include "waves/core/PoolItem.h"
#include "waves/core/PoolManager.h"
#include "waves/core/PrefabPool.h"
#include "waves/core/WorldVariable.h"
#include "waves/core/WorldVariableModifier.h"
#include "waves/core/WorldVariableTracker.h"
#include "waves/spawners/SyncroSpawner.h"
#include "waves/spawners/TriggeredSpawnerV2.h"
#include "waves/spawners/TriggeredWaveSettings.h"
#include "waves/spawners/WaveSettings.h"

namespace demo {

namespace {

using Layout = ArenaSceneLayout;

// The new object keeps its local pose when parented, so it starts at the parent's own origin;
// callers that want it elsewhere move it afterwards.
eng::Ref<eng::GameObject> Child(const eng::Ref<eng::Transform>& parent, std::string_view name) {
    eng::Ref<eng::GameObject> child = eng::GameObject::Create(std::string(name));
    child->transform()->SetParent(parent, false);
    return child;
}

// An unregistered name gives a null reference here, not an error, and the wave or pool that asked
// for it is left without a prefab. The prefabs must therefore be registered before any wave or
// pool is described.
eng::Ref<eng::Transform> PrefabOf(const char* name) {
    const eng::Ref<eng::GameObject> prefab = eng::PrefabRegistry::Get(name);
    return prefab != nullptr ? prefab->transform() : eng::Ref<eng::Transform>();
}

// ---- Sounds -------------------------------------------------------------------------------------

// The level's effects as run-time groups of the persistent audio manager, and the combo's playlist
// under the arena's name, for as long as the scene lives.
void AddSounds() {
    EnsureSoundGroupTemplate();
    // Built inactive, so the creator reads its children as it is enabled.
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create(Layout::kSoundCreatorName);
    object->SetActive(false);
    const eng::Ref<audio::RuntimeSoundGroupCreator> creator =
        object->AddComponent<audio::RuntimeSoundGroupCreator>();
    // Each sound becomes a group object with a single voice child, both carrying the sound's name.
    // The same name completes the clip's path under "Audio/", so renaming a sound also means
    // renaming its resource.
    for (const assets::SoundId id :
         {assets::SoundId::Shot, assets::SoundId::Reload, assets::SoundId::Step, assets::SoundId::Poof}) {
        const std::string name(assets::SoundName(id));
        const eng::Ref<eng::GameObject> groupObject = Child(object->transform(), name);
        const eng::Ref<audio::RuntimeSoundGroup> definition =
            groupObject->AddComponent<audio::RuntimeSoundGroup>();
        definition->loadResourceClipsAsync = false;
        // A side-scroller: heard flat, wherever it plays.
        definition->spatialMode = 0;
        const eng::Ref<eng::GameObject> voiceObject = Child(groupObject->transform(), name);
        const eng::Ref<eng::AudioSource> source = voiceObject->AddComponent<eng::AudioSource>();
        source->SetPlayOnAwake(false);
        const eng::Ref<audio::RuntimeGroupVariation> voice =
            voiceObject->AddComponent<audio::RuntimeGroupVariation>();
        // The footsteps and the poofs, heard over and over, keep the clip they take from the resources
        // as the group is made; the manager would unload a resource clip whenever its voice stops, and
        // load a fresh one at the next play.
        if (id == assets::SoundId::Step || id == assets::SoundId::Poof) {
            source->SetClip(eng::Resources::Load<eng::AudioClip>("Audio/" + name));
        } else {
            voice->audioOrigin = audio::AudioOrigin::ResourceFile;
            voice->resourceFileName = "Audio/" + name;
        }
    }
    // A copy of the second level's playlist under a new name. BuildArenaScene gives the combo
    // manager that same name, so the two have to stay equal.
    audio::Playlist playlist = Level2Playlist();
    playlist.playlistName = Layout::kPlaylistName;
    creator->playlistsToCreate = {playlist};
    // Comes last: groups or playlists added after this point would miss the creator's wake-up.
    object->SetActive(true);
}

// ---- Camera -------------------------------------------------------------------------------------

eng::Ref<eng::Camera> AddLayerCamera(const char* name, int layer, float depth, eng::CameraClearFlags clear,
                                     const eng::Vector3& start) {
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create(name);
    object->transform()->SetPosition(start);
    const eng::Ref<eng::Camera> camera = object->AddComponent<eng::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(Layout::kOrthographicSize);
    camera->SetClearFlags(clear);
    camera->SetBackgroundColor(assets::RegisterAssets().sky);
    // The mask has one bit set, so the camera draws this layer and nothing else; layer 8, for
    // example, gives 256. The layer has to lie between 0 and 31.
    camera->SetCullingMask(1 << layer);
    camera->SetDepth(depth);
    return camera;
}

// A strip of blocks on a parallax layer: the far one low and dark, the near one higher and lighter.
void AddParallaxStrip(int layer, float y, float step, const eng::Color& tint) {
    const eng::Ref<eng::GameObject> strip = eng::GameObject::Create("ParallaxStrip" + std::to_string(layer));
    strip->SetLayer(layer);
    // Sixteen blocks reach from x = 0 to 15 steps: 75 for the far strip with its step of 5, 60 for
    // the near strip with its step of 4. A wider arena would need more blocks or a longer step.
    for (int i = 0; i < 16; ++i) {
        const eng::Ref<eng::GameObject> block = Child(strip->transform(), "Block" + std::to_string(i));
        block->SetLayer(layer);
        const float x = static_cast<float>(i) * step;
        // Heights repeat every three blocks and vertical scales every two, so the pattern as a
        // whole repeats every six. Block 5 of the far strip stands at x = 25 and y = 2 + 2 * 0.5 =
        // 3, and is scaled 3 high.
        block->transform()->SetPosition({x, y + static_cast<float>(i % 3) * 0.5f, 0.0f});
        block->transform()->SetLocalScale({2.0f, 2.0f + static_cast<float>(i % 2), 1.0f});
        const eng::Ref<eng::SpriteRenderer> renderer = block->AddComponent<eng::SpriteRenderer>();
        renderer->SetSprite(assets::RegisterAssets().platformBlock);
        renderer->SetColor(tint);
        renderer->SetSortingLayerName(SortingLayerNames::kBackground);
    }
}

// Makes the two backdrop cameras with their strips, then the main camera with its extensions, and
// finally the zoom zone. The backdrop cameras come first because the parallax extension needs
// references to both.
void AddCamera(const eng::Vector3& spawn, const eng::Bounds& bounds) {
    const assets::GameAssets& assets = assets::RegisterAssets();
    // The hero's column but the rail's height: the rails below follow horizontally at that height,
    // so the view already starts on its line. All three cameras share this start, which keeps the
    // backdrops aligned with the main view.
    const eng::Vector3 start(spawn.x, Layout::kRailY, Layout::kCameraDepth);
    const eng::Ref<eng::Camera> far =
        AddLayerCamera("FarLayerCamera", Layout::kFarLayer, -2.0f, eng::CameraClearFlags::SolidColor, start);
    // Clears depth only, so the far layer's picture, drawn just before at depth -2, stays visible
    // behind the near strip. A solid colour here would paint over it.
    const eng::Ref<eng::Camera> near =
        AddLayerCamera("NearLayerCamera", Layout::kNearLayer, -1.0f, eng::CameraClearFlags::Depth, start);
    AddParallaxStrip(Layout::kFarLayer, 2.0f, 5.0f, {0.45f, 0.55f, 0.75f, 1.0f});
    AddParallaxStrip(Layout::kNearLayer, 1.0f, 4.0f, {0.35f, 0.6f, 0.4f, 1.0f});

    const eng::Ref<eng::GameObject> object = eng::GameObject::Create("Main Camera");
    // Kept inactive until the map limits, rails, pixel grid, parallax, shakes and screen effect
    // are all set, so that none of them wakes half configured.
    object->SetActive(false);
    object->SetTag("MainCamera");
    object->transform()->SetPosition(start);
    const eng::Ref<eng::Camera> camera = object->AddComponent<eng::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(Layout::kOrthographicSize);
    // The layer cameras draw the sky and the backdrops first.
    camera->SetClearFlags(eng::CameraClearFlags::Depth);
    camera->SetBackgroundColor(assets.sky);
    // Everything except the two backdrop layers. With those bits left in, the strips would be
    // drawn a second time, moving at the main camera's speed. A new parallax layer has to be taken
    // out of this mask as well.
    camera->SetCullingMask(~((1 << Layout::kFarLayer) | (1 << Layout::kNearLayer)));
    object->AddComponent<eng::AudioListener>();
    object->AddComponent<camera::Lensrig2D>();

    AddMapLimits(*object, bounds);

    const eng::Ref<camera::Rails> rails = object->AddComponent<camera::Rails>();
    rails->followMode = camera::RailsFollowMode::Horizontal;
    // Two nodes at one height make a level rail from the map's left edge to its right edge.
    rails->railNodes = {{bounds.min().x, Layout::kRailY, 0.0f}, {bounds.max().x, Layout::kRailY, 0.0f}};

    const eng::Ref<camera::PixelPerfect> pixels = object->AddComponent<camera::PixelPerfect>();
    pixels->pixelsPerUnit = Layout::kPixelsPerUnit;
    pixels->targetViewportSizeInPixels = {Layout::kViewWidthPixels, Layout::kViewHeightPixels};

    const eng::Ref<camera::Parallax> parallax = object->AddComponent<camera::Parallax>();
    camera::ParallaxLayerSettings farLayer;
    farLayer.parallaxCamera = far;
    farLayer.speed = Layout::kFarSpeed;
    camera::ParallaxLayerSettings nearLayer;
    nearLayer.parallaxCamera = near;
    nearLayer.speed = Layout::kNearSpeed;
    // The settings are copied into the list here, so each layer's camera and speed must be filled
    // in before this line.
    parallax->parallaxLayers = {farLayer, nearLayer};
    parallax->parallaxVertical = false;

    const eng::Ref<camera::Shake> shake = object->AddComponent<camera::Shake>();
    shake->shakePresets = {MakeShake(Layout::kHitShake, 0.3f, 0.3f),
                           MakeShake(Layout::kRecoilShake, 0.08f, 0.1f)};

    const eng::Ref<camera::RetroCamera> retro = object->AddComponent<camera::RetroCamera>();
    // A fresh profile instance for this scene, so changing its values does not alter a profile
    // used elsewhere.
    retro->profile = eng::ScriptableObject::CreateInstance<camera::CrtEffectProfile>();
    object->SetActive(true);

    // The zoom zone over the upper platform: the view widens while the rig's targets are inside it.
    const eng::Ref<eng::GameObject> zoomObject = eng::GameObject::Create("ZoomZone");
    zoomObject->SetActive(false);
    zoomObject->transform()->SetPosition({Layout::kZoomX, Layout::kZoomY, 0.0f});
    zoomObject->transform()->SetLocalScale({Layout::kZoomWidth, Layout::kZoomHeight, 1.0f});
    const eng::Ref<camera::TriggerZoom> zoom = zoomObject->AddComponent<camera::TriggerZoom>();
    zoom->Shape = camera::TriggerBase::kRectangle;
    zoom->setSizeAsMultiplier = true;
    zoom->targetZoom = Layout::kZoom;
    zoom->resetSizeOnExit = true;
    zoomObject->SetActive(true);
}

// ---- Waves --------------------------------------------------------------------------------------

waves::WorldVariableModifier Add(const char* variable, int amount) {
    waves::WorldVariableModifier modifier(variable, waves::WorldVariableKind::Integer);
    modifier.intAmount.literalValue = amount;
    return modifier;
}

// The preload count is also the ceiling: a pool of 4 starts with four instances and may not make a
// fifth. The count must therefore cover as many as can be alive at once.
waves::PoolItem PoolOf(const char* prefab, int count) {
    waves::PoolItem item;
    item.prefab = PrefabOf(prefab);
    item.preloadCount = count;
    item.allowInstantiateMore = false;
    item.maxInstances = count;
    return item;
}

void AddPools() {
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create("WavePools");
    object->SetActive(false);
    const eng::Ref<waves::PoolManager> manager = object->AddComponent<waves::PoolManager>();
    // One pool serves every spawner that uses its prefab. The crawlers of the two doors, the gate
    // and the ambush all draw on the same one, so a change to any of those waves bears on its
    // size.
    manager->poolItems = {
        PoolOf(ArenaLayout::kCrawler, Layout::kCrawlerPool), PoolOf(ArenaLayout::kFlyer, Layout::kFlyerPool),
        PoolOf(ArenaLayout::kPoof, Layout::kPoofPool), PoolOf(ArenaLayout::kMortar, Layout::kMortarPool),
        PoolOf(ArenaLayout::kExit, Layout::kExitPool)};
    object->SetActive(true);
}

// Describes one spawner's share of a wave. Levels and waves count from zero, and equal minimum and
// maximum make the quantity exact. Spawn(1, ArenaLayout::kFlyer, 3, 6.0f, 3.0f) asks for three
// flyers in the second wave, after a delay of 6 and spread over 3.
waves::WaveSettings Spawn(int wave, const char* prefab, int count, float delay, float over) {
    waves::WaveSettings settings;
    settings.levelIndex = 0;
    settings.waveIndex = wave;
    settings.prefab = PrefabOf(prefab);
    settings.minimumQuantity.literalValue = count;
    settings.maximumQuantity.literalValue = count;
    settings.startDelay.literalValue = delay;
    settings.spawnDuration.literalValue = over;
    return settings;
}

// The holder belongs to the still inactive level settings object, so the spawner does not wake
// before its records are assigned, although this object is never switched off itself.
void AddSyncroSpawner(const eng::Ref<eng::Transform>& holder, const char* name, const eng::Vector3& position,
                      std::vector<waves::WaveSettings> records) {
    const eng::Ref<eng::GameObject> object = Child(holder, name);
    object->transform()->SetPosition(position);
    object->AddComponent<waves::SyncroSpawner>()->waveSpawns = std::move(records);
}

// The bonus modifiers are tied to the wave's completion, not to its start. This is how finishing
// one wave moves the stage on for the next.
waves::LevelWave Wave(waves::LevelWaveType type, int seconds,
                      std::vector<waves::WorldVariableModifier> bonus) {
    waves::LevelWave wave;
    wave.waveType = type;
    wave.duration->literalValue = seconds;
    wave.useCompletionModifiers = true;
    wave.completionModifiers->modifiers = std::move(bonus);
    return wave;
}

eng::Ref<waves::TriggeredSpawnerV2> AddAmbush() {
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create(Layout::kAmbush);
    object->SetActive(false);
    object->transform()->SetPosition({Layout::kAmbushX, Layout::kAmbushY, 0.0f});
    // Trigger messages need a body on at least one side; a kinematic one supplies it while gravity
    // leaves the zone in place.
    object->AddComponent<eng::Rigidbody2D>()->SetBodyType(eng::RigidbodyType2D::Kinematic);
    const eng::Ref<eng::BoxCollider2D> zone = object->AddComponent<eng::BoxCollider2D>();
    zone->SetIsTrigger(true);
    zone->SetSize({Layout::kAmbushWidth, Layout::kAmbushHeight});
    const eng::Ref<waves::TriggeredSpawnerV2> spawner = object->AddComponent<waves::TriggeredSpawnerV2>();
    // Only the third wave's stage arms it.
    spawner->activeMode = waves::SpawnerActiveMode::WhileAllInRange;
    waves::WorldVariableRange stage(Layout::kStage, waves::WorldVariableKind::Integer);
    // Equal bounds let only the value 3 through. The first two waves each add 1 on completion, so
    // the stage has to begin at 1 for the third wave to match. Adding an earlier wave that also
    // raises the stage would mean changing both bounds.
    stage.intMinimum = 3;
    stage.intMaximum = 3;
    spawner->activeConditions.ranges = {stage};
    waves::TriggeredWaveSettings& wave = spawner->triggerEnter2DWaves.emplace_back();
    wave.isEnabled = true;
    wave.prefab = PrefabOf(ArenaLayout::kCrawler);
    wave.minimumQuantity.literalValue = 2;
    wave.maximumQuantity.literalValue = 2;
    wave.spawnDuration.literalValue = 0.5f;
    // Ties the ambush's completion to its two crawlers being eliminated, not merely spawned; the
    // level's last wave waits for that completion.
    wave.completeByElimination = true;
    wave.useLayerFilter = true;
    // Only the hero's layer springs the ambush. Without the filter, an enemy crossing the zone
    // could set it off.
    wave.layerFilter = {HeroLayout::kLayer};
    object->SetActive(true);
    // Returned so that AddLevelSettings can name this spawner as a requirement of the last wave.
    return spawner;
}

void AddExitSpawner(const eng::Vector3& position) {
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create(Layout::kExit);
    object->SetActive(false);
    object->transform()->SetPosition(position);
    const eng::Ref<waves::TriggeredSpawnerV2> spawner = object->AddComponent<waves::TriggeredSpawnerV2>();
    // The event comes with the last wave's completion, which wins the game: it spawns all the same.
    spawner->gameOverBehavior = 0;
    waves::TriggeredWaveSettings& wave = spawner->customEventWaves.emplace_back();
    wave.isEnabled = true;
    wave.prefab = PrefabOf(ArenaLayout::kExit);
    wave.minimumQuantity.literalValue = 1;
    wave.maximumQuantity.literalValue = 1;
    wave.isCustomEventWave = true;
    wave.listenToCustomEvent = true;
    // The name must be the same in three places: here, in the custom events the level settings
    // declare, and in the last wave's completion events. If one differs, the exit is not called
    // for.
    wave.customEventName = Layout::kClearedEvent;
    object->SetActive(true);
}

// Sets up the pools, the ambush, the timed spawners and the three waves, then the exit's spawner.
// The ambush is made before the waves because the last of them refers to it.
void AddLevelSettings(const eng::Vector3& exitPoint) {
    AddPools();
    AddArenaRockPool();
    const eng::Ref<waves::TriggeredSpawnerV2> ambush = AddAmbush();

    // The whole tree below, with its prefab pools and spawners, is built under this inactive root
    // and wakes together when the root is switched on.
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create("LevelSettings");
    object->SetActive(false);
    const eng::Ref<eng::Transform> root = object->transform();

    // The third wave's mixture: two crawlers, then a flyer, before any repeats.
    const eng::Ref<eng::GameObject> pools = Child(root, waves::texts::kPrefabPoolsHolderName);
    const eng::Ref<waves::PrefabPool> mixed =
        Child(pools->transform(), Layout::kMixedPool)->AddComponent<waves::PrefabPool>();
    // In order and exhausted before repeating, weights 2 and 1 make a round of three: crawler,
    // crawler, flyer. The gate spawns exactly three, so it uses one full round; a fourth spawn
    // would begin again with a crawler.
    mixed->dispersalMode = waves::PoolDispersalMode::InOrder;
    mixed->exhaustBeforeRepeat = true;
    waves::PrefabPoolItem crawler;
    crawler.prefab = PrefabOf(ArenaLayout::kCrawler);
    crawler.weight.literalValue = 2;
    waves::PrefabPoolItem flyer;
    flyer.prefab = PrefabOf(ArenaLayout::kFlyer);
    flyer.weight.literalValue = 1;
    mixed->poolItems = {crawler, flyer};

    const eng::Ref<eng::Transform> holder = Child(root, waves::texts::kSyncroSpawnersHolderName)->transform();
    // Two crawlers from each door, with the same delay and duration, make four enemies to
    // eliminate in the first wave.
    AddSyncroSpawner(holder, Layout::kWest, {Layout::kWestX, Layout::kFloorY, 0.0f},
                     {Spawn(0, ArenaLayout::kCrawler, 2, 1.0f, 2.0f)});
    AddSyncroSpawner(holder, Layout::kEast, {Layout::kEastX, Layout::kFloorY, 0.0f},
                     {Spawn(0, ArenaLayout::kCrawler, 2, 1.0f, 2.0f)});
    // The flyers begin after a delay of 6 and are spread over 3; the mortar follows at 8, while
    // they are still arriving. Both belong to the second wave, whose end is set by its time of 24.
    AddSyncroSpawner(holder, Layout::kSky, {Layout::kSkyX, Layout::kSkyY, 0.0f},
                     {Spawn(1, ArenaLayout::kFlyer, 3, 6.0f, 3.0f)});
    AddSyncroSpawner(holder, Layout::kMortar, {Layout::kMortarX, Layout::kMortarY, 0.0f},
                     {Spawn(1, ArenaLayout::kMortar, 1, 8.0f, 0.0f)});
    waves::WaveSettings gate = Spawn(2, ArenaLayout::kCrawler, 3, 1.0f, 2.0f);
    // Spawn always fills in a prefab, but the gate draws from the mixed pool instead, so the
    // direct prefab is cleared. The pool is found by name, which has to equal the name of the pool
    // object made above.
    gate.prefab = {};
    gate.spawnSource = waves::WaveSpawnSource::FromPrefabPool;
    gate.prefabPoolName = Layout::kMixedPool;
    AddSyncroSpawner(holder, Layout::kGate, {Layout::kGateX, Layout::kFloorY, 0.0f}, {gate});

    const eng::Ref<waves::LevelSettings> settings = object->AddComponent<waves::LevelSettings>();
    settings->useMusicSettings = false;
    settings->afterLastLevel = waves::LastLevelAction::WinGame;
    waves::LevelCustomEvent cleared;
    cleared.eventName = Layout::kClearedEvent;
    settings->customEvents = {cleared};
    waves::LevelDefinition level;
    // Positions in this list are the wave indices given to Spawn: 0 for the doors, 1 for the sky
    // and the mortar, 2 for the gate. Inserting a wave shifts the later ones, and their spawners'
    // indices must follow. The last wave gives score only, so completing it does not move the
    // stage past the ambush's value.
    level.waves = {Wave(waves::LevelWaveType::Elimination, 5,
                        {Add(Layout::kScore, Layout::kWaveBonus), Add(Layout::kStage, 1)}),
                   Wave(waves::LevelWaveType::Timed, 24,
                        {Add(Layout::kScore, Layout::kWaveBonus), Add(Layout::kStage, 1)}),
                   Wave(waves::LevelWaveType::Elimination, 5, {Add(Layout::kScore, Layout::kWaveBonus)})};
    // A reference into the list, so the edits below change the stored wave itself. They have to
    // come before the level is handed to the settings, and the list must not grow while the
    // reference is in use.
    waves::LevelWave& last = level.waves.back();
    last.fireCompletionEvents = true;
    waves::CustomEventEntry event;
    event.customEventName = Layout::kClearedEvent;
    last.completionEvents->push_back(event);
    // Shooting the gate's three enemies is not enough to finish the level: the hero must also
    // enter the ambush's zone and defeat what appears there. Only then does the cleared event fire
    // and the exit come.
    last.waitForTriggeredWaves = true;
    last.triggeredWaveRequirements->push_back(
        {eng::Ref<eng::MonoBehaviour>(ambush), waves::TriggeredEventType::TriggerEnter2D, ""});
    settings->levels = {level};
    object->SetActive(true);

    AddExitSpawner(exitPoint);
}

// ---- The map's objects ---------------------------------------------------------------------------

eng::Vector3 WireObjects(const levels::BuiltLevel& level) {
    eng::Vector3 exitPoint = level.spawn;
    for (const eng::Ref<eng::GameObject>& object : level.objects) {
        if (object == nullptr) continue;
        if (object->name().starts_with(ArenaLayout::kExitPoint)) exitPoint = object->transform()->position();
        if (object->name().starts_with(LevelObjectLayout::kSpikes)) {
            if (const eng::Ref<combat::DamageOnTouch> hurt = object->GetComponent<combat::DamageOnTouch>())
                hurt->DamageCaused = Layout::kSpikesDamage;
        }
        // The shield protects and scores nothing: the arena's points are its coins'.
        if (object->name().starts_with(ArenaLayout::kShieldPicker)) {
            if (const eng::Ref<combat::PickableItem> pickup = object->GetComponent<combat::PickableItem>())
                pickup->Points = 0;
        }
        if (object->name().starts_with(Level2ObjectLayout::kAmmoPicker)) {
            if (const eng::Ref<combat::ItemPicker> picker = object->GetComponent<combat::ItemPicker>())
                picker->Quantity = Layout::kRounds;
        }
    }
    return exitPoint;
}

}  // namespace

// Gives every player of the level manager the arena's shield. It waits for Start because the
// players are made during the manager's wake-up, which comes earlier.
void ArenaStart::Start() {
    // Placed before the manager check, so the camera effects are applied even in a scene without
    // players.
    game::CameraEffectsApplier::Apply();
    const eng::Ref<flow::LevelManager> manager = eng::Object::FindObjectOfType<flow::LevelManager>();
    if (manager == nullptr) return;
    for (const eng::Ref<character::Character>& player : manager->Players()) {
        if (player != nullptr) AddArenaShield(*player->gameObject());
    }
}

void BuildArenaScene(eng::Scene /*scene*/) {
    AddSceneManagers();
    // Before anything starts: the level's groups and playlist exist from its first frame.
    AddSounds();
    // Registration comes before the map, the waves and the level manager, all of which take their
    // prefabs from the registry.
    RegisterHeroPrefab();
    RegisterLevelObjectPrefabs();
    RegisterLevel2Prefabs();
    RegisterArenaPrefabs();

    const eng::Ref<flow::InputManager> input =
        eng::GameObject::Create("InputManager")->AddComponent<flow::InputManager>();
    // The input manager and the hero are matched by this id, so both take it from the same
    // constant.
    input->PlayerID = HeroLayout::kPlayerID;
    AddUpgradeStats();
    AddHeroInventories();
    const Level2Hud hud = BuildLevel2Hud();
    // Replaces the combo manager's list, so that it plays the playlist created in AddSounds for
    // this scene.
    if (hud.hud.comboManager != nullptr) hud.hud.comboManager->playlistNames = {Layout::kPlaylistName};
    const ArenaHud arenaHud = BuildArenaHud(hud.hud.canvas, input);
    // Before the variables start: the score text hears Score's first value.
    ListenToScore(arenaHud, AddArenaWorldVariables());
    // The third coin's points show the notice and then the panel; its Glide card crosses the pit.
    AddArenaUpgrades(arenaHud.upgradeNotice);

    const std::optional<levels::BuiltLevel> level =
        levels::BuildLevelFromText(levels::ArenaMapText(), levels::kArenaMapSource);
    // The camera is made even if the map could not be built, with a zero spawn and empty bounds.
    // In that case the function ends just below, without waves, a level manager or a hero, and the
    // scene still has a view.
    AddCamera(level ? level->spawn : eng::Vector3::zero(),
              level ? level->bounds : eng::Bounds(eng::Vector3::zero(), eng::Vector3::zero()));
    if (!level) return;
    // WireObjects runs first, as the argument, so the spikes and pickups have the arena's values
    // before any wave is set up.
    AddLevelSettings(WireObjects(*level));

    // Built inactive: its wake-up copies the hero from the prefab list.
    const eng::Ref<eng::GameObject> managerObject = eng::GameObject::Create("LevelManager");
    managerObject->SetActive(false);
    const eng::Ref<flow::LevelManager> manager = managerObject->AddComponent<flow::LevelManager>();
    // The lookup's result is used at once, so the hero's prefab has to be registered by this
    // point. The manager gets the prefab's character component, not a character already standing
    // in the scene.
    manager->PlayableCharacters = {
        eng::PrefabRegistry::Get(HeroLayout::kPrefabName)->GetComponent<character::Character>()};
    manager->LevelBounds = level->bounds;
    managerObject->SetActive(true);
    // After the level manager: its wake-up made the hero.
    eng::GameObject::Create("ArenaStart")->AddComponent<ArenaStart>();
}

void RegisterArenaScene() {
    // A negative index means the name is not registered yet. The check makes repeated calls
    // harmless: the scene is entered in the registry once and keeps its index.
    if (eng::SceneRegistry::IndexOf(Layout::kSceneName) >= 0) return;
    eng::SceneRegistry::Add(Layout::kSceneName, BuildArenaScene);
}

}  // namespace demo
