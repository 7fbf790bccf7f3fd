/*
 * Puts together the arena's enemies, hazards, pickups and upgrade screen out of components. The
 * Build functions describe one prefab each, and RegisterArenaPrefabs enters them in the prefab
 * registry under their layout names. The AddArena functions make scene objects: the world
 * variables, the rock pool, a character's shield and the upgrade canvas. Registration has to come
 * before the rock pool is added, as the pool fetches the rock from the registry and uses it
 * unchecked. In play the pieces meet through names and pools: a kill changes the variables by
 * name, and a mortar drops rocks the pool has preloaded.
 */
#include "demo/prefabs/ArenaObjects.h"

#include <string>
#include <vector>

#include "audio/EventSoundAction.h"
#include "audio/EventSounds.h"
#include "character/Character.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterFly.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "combat/ai/AiBrain.h"
#include "combat/ai/ClassicAi.h"
#include "combat/damage/DamageOnTouch.h"
#include "combat/upgrades/UpgradeThresholds.h"
#include "demo/RegisterAll.h"
#include "demo/assets/ArenaArt.h"
#include "demo/assets/GameAssets.h"
#include "demo/prefabs/GameMixer.h"
#include "demo/prefabs/Level2Items.h"
#include "demo/prefabs/LevelObjects.h"
#include "demo/prefabs/Player.h"
#include "demo/prefabs/UiBuild.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/zones/FinishLevel.h"
#include "foundation/TimeManager.h"
#include "game/components/GameAiActions.h"
#include "game/health/GameHealth.h"
#include "game/pools/PoolDespawner.h"
#include "game/pools/PoolSceneInitializer.h"
#include "game/pools/PooledSpawner.h"
#include "game/upgrades/MixerEffectController.h"
#include "game/upgrades/ShieldPickup.h"
#include "game/upgrades/UpgradeCard.h"
#include "game/upgrades/UpgradePanel.h"
#include "waves/core/Despawners.h"
#include "waves/core/Killable.h"
#include "waves/core/WorldVariable.h"
#include "waves/core/WorldVariableModifier.h"
#include "waves/core/WorldVariableTracker.h"

namespace demo {

// Sets the velocity on every enable, so a rock reused from the pool falls at `speed` again,
// whatever its last fall left in the body. BuildRock turns gravity off, so nothing is added to it
// on the way down. Without a body it does nothing.
void ArenaRockFall::OnEnable() {
    if (const eng::Ref<eng::Rigidbody2D> body = GetComponent<eng::Rigidbody2D>(); body != nullptr) {
        body->SetVelocity({0.0f, -speed});
    }
}

namespace {

using Layout = ArenaLayout;

// A mask has one bit per layer, so the layer's number becomes a shift: a layer 9 would give 1 << 9
// = 512.
constexpr int kPlayerMask = 1 << PlayerLayout::kLayer;

// The child is parented before its position is set, so `offset` is relative to the parent. A
// component added to it afterwards stays asleep while the parent is inactive, which
// AddArenaWorldVariables relies on.
eng::Ref<eng::GameObject> AddChild(eng::GameObject& parent, const std::string& name,
                                   eng::Vector3 offset = eng::Vector3::zero()) {
    const eng::Ref<eng::GameObject> child = eng::GameObject::Create(name);
    child->transform()->SetParent(parent.transform(), false);
    child->transform()->SetLocalPosition(offset);
    return child;
}

void AddSprite(eng::GameObject& go, const eng::Ref<eng::Sprite>& sprite, const char* sortingLayer) {
    const eng::Ref<eng::SpriteRenderer> renderer = go.AddComponent<eng::SpriteRenderer>();
    renderer->SetSprite(sprite);
    renderer->SetSortingLayerName(sortingLayer);
}

// The mask limits the damage to the player's layer, so enemies and rocks do not hurt one another.
void AddTouchDamage(eng::GameObject& go, int damage) {
    const eng::Ref<combat::DamageOnTouch> hurt = go.AddComponent<combat::DamageOnTouch>();
    hurt->TargetLayerMask = kPlayerMask;
    hurt->DamageCaused = damage;
}

// Add mode makes `amount` a change and not a new value: with an amount of 1, a count of 4 becomes
// 5.
waves::WorldVariableModifier Add(const char* variable, int amount) {
    waves::WorldVariableModifier modifier(variable, waves::WorldVariableKind::Integer);
    modifier.intAmount.literalValue = amount;
    modifier.intAmount.modifierMode = waves::ModifierMode::Add;
    return modifier;
}

// The waves killable of both enemies: one hit point, killed by any contact of an object on the
// blaster shots' layer that is no killable (the kit's projectiles find no health on it and die), and
// only of those: the Default layer's pickups and zones leave it alone. Its death adds to the score and kill
// counts and leaves a poof from the waves pool.
void AddKillable(eng::GameObject& go) {
    const eng::Ref<waves::Killable> killable = go.AddComponent<waves::Killable>();
    killable->hitPoints.literalValue = 1;
    killable->deathMode = waves::KillableDeathMode::AnyCollision;
    killable->hitByNonKillables = true;
    killable->useLayerFilter = true;
    killable->hitLayers = {Level2ItemLayout::kBlasterShotLayer};
    // One death changes three integer variables, found by name, so these names must match the
    // children AddArenaWorldVariables creates.
    killable->deathModifiers.modifiers = {Add(Layout::kScore, Layout::kKillScore), Add(Layout::kKills, 1),
                                          Add(Layout::kTotalKills, 1)};
    killable->deathPrefabSource = waves::DeathPrefabSource::Specific;
    // The registry's result is used unchecked, so the poof must be registered before a killable is
    // built.
    killable->deathPrefab = eng::PrefabRegistry::Get(Layout::kPoof)->transform();
    // The poof bursts on the spot and does not drift on at the enemy's speed.
    killable->deathPrefabKeepsVelocity = false;
}

// An AI character on the enemies' layer: a trigger box the controller casts from (the Hero walks
// through it and is hurt), a kinematic body and the platformer's controller on the platform layers.
void AddCharacterBody(eng::GameObject& go, eng::Vector2 size) {
    go.SetLayer(LevelObjectLayout::kEnemyLayer);
    const eng::Ref<eng::BoxCollider2D> box = go.AddComponent<eng::BoxCollider2D>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    eng::AddKinematicBody2D(go);
    const eng::Ref<character::TalonfieldController> controller =
        go.AddComponent<character::TalonfieldController>();
    // The trigger box stops nothing by itself; the controller's rays need these masks to find
    // floors and walls.
    SetPlatformLayerMasks(*controller);
    controller->DefaultParameters.DrawRaycastsGizmos = false;
}

// Walks its floor back and forth, turning at walls and ledges.
void BuildCrawler(eng::GameObject& go) {
    // The height set here also feeds the hole ray's offset below, so a box of another height needs
    // that offset changed with it.
    AddCharacterBody(go, {0.8f, Layout::kCrawlerHeight});
    go.AddComponent<character::CharacterHorizontalMovement>()->WalkSpeed = Layout::kCrawlerSpeed;
    go.AddComponent<character::Character>()->CharacterType = character::CharacterTypes::AI;
    const eng::Ref<combat::AIWalk> walk = go.AddComponent<combat::AIWalk>();
    walk->WalkBehaviour = combat::AIWalk::WalkBehaviours::Patrol;
    // Turns the walk round at a ledge, which the hole ray set up next looks for.
    walk->AvoidFalling = true;
    // The hole ray starts half a unit below the centre plus this: 0.1 above the low box's bottom.
    walk->HoleDetectionOffset = eng::Vector3(0.1f, 0.1f + 0.5f - Layout::kCrawlerHeight * 0.5f, 0.0f);
    AddTouchDamage(go, Layout::kTouchDamage);
    AddKillable(go);
    AddSprite(go, assets::RegisterArenaArt().crawler, SortingLayerNames::kCharacters);
}

// Flies at the level's player on both axes, always flying (the controller's gravity off).
void BuildFlyer(eng::GameObject& go) {
    AddCharacterBody(go, {0.8f, 0.6f});
    const eng::Ref<character::CharacterFly> fly = go.AddComponent<character::CharacterFly>();
    fly->FlySpeed = Layout::kFlyerSpeed;
    fly->AlwaysFlying = true;
    go.AddComponent<character::Character>()->CharacterType = character::CharacterTypes::AI;
    // The action is a component of the flyer itself, and the brain's state refers to this same
    // instance, so it has to exist before the state lists it.
    const eng::Ref<game::FlyTowardPlayerAction> toward = go.AddComponent<game::FlyTowardPlayerAction>();
    toward->minimumDistance = 0.25f;
    const eng::Ref<combat::AiBrain> brain = go.AddComponent<combat::AiBrain>();
    combat::AiState flying;
    flying.StateName = "Fly";
    flying.Actions.Add(toward);
    // This is the brain's one state and no transitions are set on it, so flying at the player is
    // all the flyer does.
    brain->States = {flying};
    AddTouchDamage(go, Layout::kTouchDamage);
    AddKillable(go);
    AddSprite(go, assets::RegisterArenaArt().flyer, SortingLayerNames::kCharacters);
}

// A burst of pale quads where an enemy died, playing "Poof" as the pool spawns it and going back to
// the pool once the last particle has died.
void BuildPoof(eng::GameObject& go) {
    const eng::Ref<eng::ParticleSystem> particles = go.AddComponent<eng::ParticleSystem>();
    eng::ParticleSystem::MainModule& main = particles->main();
    // The duration equals the particles' lifetime. As the particles all come from the burst at
    // time 0, they die together after about kPoofLifetime, and the poof can go back.
    main.duration = Layout::kPoofLifetime;
    // A looping system would keep making particles, and the despawner added below waits for the
    // last one to die.
    main.loop = false;
    main.playOnAwake = true;
    main.startLifetime = Layout::kPoofLifetime;
    main.startSpeed = 2.0f;
    main.startSize = 0.15f;
    main.startColor = assets::RegisterArenaArt().colors.poof;
    // In world space the particles stay where they burst, even if the object's transform changes
    // afterwards.
    main.simulationSpace = eng::ParticleSystemSimulationSpace::World;
    main.maxParticles = 12;
    // No steady emission: the burst of 12 at time 0 is the whole effect, and it fills maxParticles
    // exactly.
    particles->emission().rateOverTime = 0.0f;
    particles->emission().bursts = {{0.0f, 12}};
    particles->shape().shapeType = eng::ParticleSystemShapeType::Circle;
    particles->shape().radius = 0.2f;
    go.AddComponent<eng::ParticleSystemRenderer>()->SetSortingLayerName(SortingLayerNames::kForeground);
    go.AddComponent<waves::ParticleDespawner>();

    const eng::Ref<audio::EventSounds> sounds = go.AddComponent<audio::EventSounds>();
    sounds->soundSpawnMode = audio::SoundSpawnMode::AtPosition;
    sounds->usePoolEvents = true;
    sounds->useSpawnedSound = true;
    audio::EventSoundAction play;
    play.actionType = audio::EventActionType::PlaySound;
    play.soundGroup = Layout::kPoofSound;
    sounds->spawnedSound.actions = {play};
}

// Once spawned (enabled), drops kRocks rocks from the game pool kRockInterval s apart over its four
// points, then waits for its timed despawner to hand it back to the waves pool.
void BuildMortar(eng::GameObject& go) {
    AddSprite(go, assets::RegisterArenaArt().mortar, SortingLayerNames::kItems);
    const eng::Ref<game::PooledSpawner> spawner = go.AddComponent<game::PooledSpawner>();
    // Starting on enable, and not just once in the object's life, lets a mortar reused by the
    // waves pool drop its rocks again.
    spawner->startMode = game::SpawnerStartMode::WhenEnabled;
    spawner->spawnAmount = Layout::kRocks;
    spawner->interval = Layout::kRockInterval;
    // The waves pool holds the mortar, not the game's: the timed despawner returns it.
    spawner->despawnWhenFinished = false;
    spawner->spawnAtSelf = false;
    spawner->pointSource = game::SpawnPointSource::Transforms;
    // Points are drawn by weight and not in turn, so one point may get several rocks and another
    // none.
    spawner->pointSelection = game::SpawnSelection::WeightedRandom;
    spawner->prefabs = {game::SpawnPrefabEntry(eng::PrefabRegistry::Get(Layout::kRock)->transform())};
    // Each pass reads kPointOffsets at i, so that array needs at least kMortarPoints entries. The
    // points are children of the mortar and move with it to wherever it is spawned.
    for (int i = 0; i < Layout::kMortarPoints; ++i) {
        const eng::Ref<eng::GameObject> point =
            AddChild(go, "MortarPoint" + std::to_string(i),
                     {Layout::kPointOffsets[static_cast<std::size_t>(i)], Layout::kPointHeight, 0.0f});
        spawner->spawnPoints.emplace_back(point->transform());
    }
    // The lifetime must cover the last drop. After the first rock the others take (kRocks - 1)
    // intervals, so 4 rocks 0.5 s apart, for example, would need more than 1.5 s.
    go.AddComponent<waves::TimedDespawner>()->lifeSeconds = Layout::kMortarLifetime;
}

// Falls from its point and goes back to the game pool at its first trigger contact (a floor, a wall,
// the Hero, whom it hurts), or after 5 s.
void BuildRock(eng::GameObject& go) {
    const eng::Ref<eng::CircleCollider2D> circle = go.AddComponent<eng::CircleCollider2D>();
    circle->SetRadius(0.25f);
    circle->SetIsTrigger(true);
    const eng::Ref<eng::Rigidbody2D> body = go.AddComponent<eng::Rigidbody2D>();
    body->SetGravityScale(0.0f);
    body->SetFreezeRotation(true);
    go.AddComponent<ArenaRockFall>();
    AddTouchDamage(go, Layout::kRockDamage);
    const eng::Ref<game::PoolDespawner> despawner = go.AddComponent<game::PoolDespawner>();
    despawner->despawnMode = game::DespawnMode::Trigger2D;
    despawner->triggerEnter2D = true;
    despawner->delay = 5.0f;
    AddSprite(go, assets::RegisterArenaArt().rock, SortingLayerNames::kForeground);
}

// The level exit spawned by the waves: touched, it ends the arena for the start screen.
void BuildExit(eng::GameObject& go) {
    const eng::Ref<eng::BoxCollider2D> box = go.AddComponent<eng::BoxCollider2D>();
    // Two high and raised by 0.5, the box reaches from 0.5 below the object's position to 1.5
    // above it, so an exit at a cell's centre stands on that cell's floor.
    box->SetSize({1.0f, 2.0f});
    box->SetOffset({0.0f, 0.5f});
    box->SetIsTrigger(true);
    const eng::Ref<flow::FinishLevel> exit = go.AddComponent<flow::FinishLevel>();
    exit->LevelName = Layout::kExitDestination;
    // Activates on contact and asks for no button activation ability, so walking in is enough.
    exit->AutoActivation = true;
    exit->RequiresButtonActivationAbility = false;
    exit->UnlimitedActivations = false;
    // One use, so a second contact while the level is ending does not finish it again.
    exit->NumberOfActivations = 1;
    exit->DelayBetweenUses = 0.0f;
    exit->AlwaysShowPrompt = false;
    exit->ShowPromptWhenColliding = false;
    // Lifted by 0.5 like the box, so the picture and the trigger share a centre.
    const eng::Ref<eng::GameObject> sprite = AddChild(go, "ArenaExitSprite", {0.0f, 0.5f, 0.0f});
    AddSprite(*sprite, assets::RegisterAssets().levelExit, SortingLayerNames::kItems);
}

// Switches on the picker's shield (AddArenaShield); never expires.
void BuildShieldPicker(eng::GameObject& go) {
    const eng::Ref<eng::BoxCollider2D> box = go.AddComponent<eng::BoxCollider2D>();
    box->SetSize({0.8f, 0.8f});
    box->SetIsTrigger(true);
    const eng::Ref<game::ShieldPickup> pickup = go.AddComponent<game::ShieldPickup>();
    pickup->ExpireDelay = 0.0f;
    pickup->BoostsCombo = false;
    const eng::Ref<eng::GameObject> sprite = AddChild(go, "ShieldPickerSprite");
    AddSprite(*sprite, assets::RegisterArenaArt().shieldPickup, SortingLayerNames::kItems);
}

// Marks the exit spawner's place; nothing else.
void BuildExitPoint(eng::GameObject& /*go*/) {}

struct PrefabEntry {
    const char* name;
    void (*build)(eng::GameObject&);
};

// The poof and the rock come before what refers to them.
constexpr PrefabEntry kPrefabs[] = {
    {Layout::kPoof, BuildPoof},
    {Layout::kCrawler, BuildCrawler},
    {Layout::kFlyer, BuildFlyer},
    {Layout::kRock, BuildRock},
    {Layout::kMortar, BuildMortar},
    {Layout::kExit, BuildExit},
    {Layout::kShieldPicker, BuildShieldPicker},
    {Layout::kExitPoint, BuildExitPoint},
};

eng::Ref<eng::Text> AddText(const eng::Ref<eng::GameObject>& object, const std::string& value) {
    const eng::Ref<eng::Text> text = object->AddComponent<eng::Text>();
    text->SetFont(assets::RegisterAssets().font);
    text->SetFontSize(8);
    text->SetAlignment(eng::TextAnchor::MiddleCenter);
    text->SetColor(eng::Color::white());
    text->SetText(value);
    return text;
}

// `title` serves as the object's name, the card's own title and the text shown. `x` is the
// distance of the card's centre from the panel's middle: with cards 96 wide, -60 and 60 cover -108
// to -12 and 12 to 108, leaving a gap of 24.
eng::Ref<game::UpgradeCard> AddCard(const eng::Ref<eng::GameObject>& panel, const char* title,
                                    const char* description, float x) {
    const assets::ArenaSprites& art = assets::RegisterArenaArt();
    const eng::Ref<eng::GameObject> object =
        ui::UiChild(title, panel, {0.5f, 0.5f}, {96.0f, 120.0f}, {0.5f, 0.5f}, {x, 0.0f});
    const eng::Ref<eng::Image> face = object->AddComponent<eng::Image>();
    face->SetSprite(art.card);
    face->SetColor(art.colors.card);
    const eng::Ref<game::UpgradeCard> card = object->AddComponent<game::UpgradeCard>();
    card->title = title;
    card->description = description;
    card->titleText = AddText(
        ui::UiChild("Title", object, {0.5f, 1.0f}, {90.0f, 12.0f}, {0.5f, 1.0f}, {0.0f, -8.0f}), title);
    card->descriptionText =
        AddText(ui::UiChild("Description", object, {0.5f, 0.5f}, {90.0f, 40.0f}), description);
    const eng::Ref<eng::Button> button = object->AddComponent<eng::Button>();
    // The press calls Choose on this very card, so the card has to be added before the listener.
    button->onClick.AddPersistentListener(card, &game::UpgradeCard::Choose, "Choose");
    return card;
}

}  // namespace

void RegisterArenaPrefabs() {
    // Names already registered are skipped, so a second call adds nothing, and a builder
    // registered earlier under the same name stays in force.
    for (const PrefabEntry& entry : kPrefabs) {
        if (!eng::PrefabRegistry::Contains(entry.name)) eng::PrefabRegistry::Add(entry.name, entry.build);
    }
}

eng::Ref<eng::GameObject> AddArenaWorldVariables() {
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create("WorldVariables");
    // Off while the children are added, so the tracker and the variables wake together, with their
    // start values and persistence already set.
    object->SetActive(false);
    object->AddComponent<waves::WorldVariableTracker>();
    struct Definition {
        const char* name;
        int start;
        int persistence;
    };
    // The score and both kill counts start at 0, the stage at 1. A death adds 1 to kKills and
    // kTotalKills alike; they differ in persistence, 0 against 1.
    for (const Definition& wanted :
         {Definition{Layout::kScore, 0, 0}, Definition{Layout::kKills, 0, 0},
          Definition{Layout::kStage, 1, 0}, Definition{Layout::kTotalKills, 0, 1}}) {
        const eng::Ref<waves::WorldVariable> variable =
            AddChild(*object, wanted.name)->AddComponent<waves::WorldVariable>();
        variable->startIntValue = wanted.start;
        variable->persistence = wanted.persistence;
    }
    // The variables wake here, but ListenToScore still has to run before they start, as the start
    // hands the listener its first value.
    object->SetActive(true);
    return object;
}

eng::Ref<eng::GameObject> AddArenaRockPool() {
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create("RockPool");
    // Off until the item list is set, as the initializer would otherwise wake with nothing to
    // preload.
    object->SetActive(false);
    const eng::Ref<game::PoolSceneInitializer> initializer =
        object->AddComponent<game::PoolSceneInitializer>();
    game::PoolItem rocks;
    rocks.prefab = eng::PrefabRegistry::Get(Layout::kRock)->transform();
    rocks.preloadAmount = Layout::kRockPool;
    // The pool may not grow, so kRockPool has to cover the rocks in flight at one time from all
    // mortars together.
    rocks.allowGrowth = false;
    initializer->items = {rocks};
    object->SetActive(true);
    return object;
}

eng::Ref<eng::GameObject> AddArenaShield(eng::GameObject& character) {
    const eng::Ref<eng::GameObject> shield = eng::GameObject::Create(Layout::kShield);
    // Created off and returned off: switching it on is left to the shield pickup. The effect's
    // mixer and lifetime are therefore set before it is first enabled.
    shield->SetActive(false);
    shield->transform()->SetParent(character.transform(), false);
    AddSprite(*shield, assets::RegisterArenaArt().shield, SortingLayerNames::kForeground);
    const eng::Ref<game::MixerEffectController> effect = shield->AddComponent<game::MixerEffectController>();
    effect->mixer = GameMixer();
    effect->lifetime = Layout::kShieldLifetime;
    // The shield's (and the panel's) dodge and the armour card reach hits only through the upgrades.
    if (const eng::Ref<game::GameHealth> health = character.GetComponent<game::GameHealth>();
        health != nullptr) {
        // A character without a GameHealth still gets the shield as a child, but no health then
        // refers to it and no damage upgrades are switched on.
        health->shieldObject = shield;
        health->useDamageUpgrades = true;
    }
    return shield;
}

ArenaUpgrades AddArenaUpgrades(const eng::Ref<eng::GameObject>& notice) {
    ArenaUpgrades built;
    // The panel pauses through the game manager's toggle, which only the time manager carries out.
    if (eng::Object::FindObjectOfType<foundation::TimeManager>() == nullptr) {
        eng::GameObject::Create("TimeManager")->AddComponent<foundation::TimeManager>();
    }
    if (eng::EventSystem::current() == nullptr) {
        eng::GameObject::Create("EventSystem")->AddComponent<eng::EventSystem>();
    }
    built.canvas = eng::GameObject::Create(Layout::kUpgradeCanvas);
    // Off until the panel, the cards and the thresholds are linked, so UpgradePanel and
    // UpgradeThresholds wake with complete fields.
    built.canvas->SetActive(false);
    built.canvas->AddComponent<eng::RectTransform>();
    const eng::Ref<eng::Canvas> canvas = built.canvas->AddComponent<eng::Canvas>();
    canvas->SetRenderMode(eng::RenderMode::ScreenSpaceOverlay);
    // Over the HUD.
    canvas->SetSortingOrder(10);
    built.canvas->AddComponent<eng::GraphicRaycaster>();

    const eng::Ref<eng::GameObject> panel = ui::FullScreenChild(Layout::kUpgradePanel, built.canvas);
    panel->AddComponent<eng::Image>()->SetColor(assets::RegisterArenaArt().colors.panel);
    built.glide = AddCard(panel, Layout::kGlideCard, "Glide over pits", -60.0f);
    // What a card grants is set on it after AddCard returns: the glide here, one point of armour
    // on the other.
    built.glide->unlocksGlide = true;
    built.armour = AddCard(panel, Layout::kArmourCard, "+1 armour", 60.0f);
    built.armour->armorBonus = 1;
    // The panel is hidden by itself and the canvas is not, so UpgradePanel and UpgradeThresholds,
    // which sit on the canvas, stay active while the cards are out of sight.
    panel->SetActive(false);

    built.panel = built.canvas->AddComponent<game::UpgradePanel>();
    built.panel->panel = panel;
    built.panel->mixer = GameMixer();
    built.thresholds = built.canvas->AddComponent<combat::UpgradeThresholds>();
    // Copies the layout's thresholds, in their order, into the component's own list.
    built.thresholds->PointThresholds.assign(Layout::kUpgradeThresholds.begin(),
                                             Layout::kUpgradeThresholds.end());
    built.thresholds->Notice = notice;
    built.thresholds->PanelDelay = Layout::kPanelDelay;
    built.canvas->SetActive(true);
    return built;
}

}  // namespace demo
