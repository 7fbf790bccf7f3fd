/*
 * Builds the hero as a prefab, along with its animator controller and the scene objects it depends
 * on. The prefab registry is given a builder function that fills a bare game object: layer and
 * collider first, then the child objects, then the components that hold references to them. The
 * builder asks for a new animator controller each time it runs, so heroes do not share one.
 * Inventories and upgrade values come from separate calls, and the hero is tied to its inventories
 * by name alone.
 */
#include "demo/prefabs/Hero.h"

#include <string>
#include <utility>
#include <vector>

#include "audio/AnimStateSounds.h"
#include "character/Character.h"
#include "character/CharacterLevelBounds.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterButtonActivation.h"
#include "character/abilities/CharacterCrouch.h"
#include "character/abilities/CharacterDash.h"
#include "character/abilities/CharacterGlide.h"
#include "character/abilities/CharacterGravity.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "character/abilities/CharacterJetpack.h"
#include "character/abilities/CharacterJump.h"
#include "character/abilities/CharacterLadder.h"
#include "character/abilities/CharacterSwim.h"
#include "combat/inventory/CharacterInventory.h"
#include "combat/inventory/Inventory.h"
#include "combat/weapons/CharacterHandleWeapon.h"
#include "demo/RegisterAll.h"
#include "demo/assets/GameAssets.h"
#include "demo/prefabs/Player.h"
#include "demo/standins/CameraTargetOnStart.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/PrefabRegistry.h"
#include "game/components/GameWallAbilities.h"
#include "game/health/GameHealth.h"
#include "game/progress/UpgradeStats.h"

namespace demo {

namespace {

using eng::AnimatorConditionMode;

constexpr std::string_view kWalkingParameter = character::CharacterHorizontalMovement::kWalkingParameter;

// Footfalls at these fractions of the walk's stride.
constexpr float kFirstStep = 0.05f;
// Half a stride after the first. At 8 frames a second a four-frame stride lasts 0.5 s, so the
// steps sound 0.025 s and 0.275 s into it.
constexpr float kSecondStep = 0.55f;

eng::AnimatorStateTransition To(std::string_view destination,
                                std::vector<eng::AnimatorCondition> conditions) {
    eng::AnimatorStateTransition transition;
    transition.destination = std::string(destination);
    transition.conditions = std::move(conditions);
    // The conditions remain true as long as the hero keeps walking, falling or standing. If a
    // state could be entered from itself, it would restart over and over and its flipbook would
    // stay on the first picture.
    transition.canTransitionToSelf = false;
    return transition;
}

// Makes a new behaviour at each call. The walk state stores this function instead of one finished
// object, so instances need not share their progress through the stride.
std::unique_ptr<eng::StateMachineBehaviour> MakeStepSounds() {
    auto sounds = std::make_unique<audio::AnimStateSounds>();
    sounds->playMultipleSounds = true;
    // The walk clip loops without leaving its state, so without this the two steps would sound in
    // the first stride only.
    sounds->retriggerOnLoop = true;
    sounds->multipleSoundCount = 2;
    sounds->multipleSoundTime1 = kFirstStep;
    sounds->multipleSoundTime2 = kSecondStep;
    sounds->multipleSoundGroup = std::string(HeroLayout::kStepGroup);
    sounds->soundFollowsObject = true;
    return sounds;
}

void AddHeroState(eng::AnimatorController& controller, int layer, std::string_view name,
                  std::shared_ptr<const eng::AnimationClip> motion) {
    eng::AnimatorState state;
    state.name = std::string(name);
    state.motion = std::move(motion);
    if (name == HeroLayout::kWalkState) state.behaviours.emplace_back(MakeStepSounds);
    controller.AddState(layer, std::move(state));
}

// Creates an object placed in the parent's own space. The layer is copied as it is at that moment;
// changing the parent's layer later does not update the child here.
eng::Ref<eng::GameObject> AddChild(eng::GameObject& parent, const char* name, const eng::Vector3& position) {
    const eng::Ref<eng::GameObject> child = eng::GameObject::Create(name);
    child->transform()->SetParent(parent.transform(), false);
    child->transform()->SetLocalPosition(position);
    child->SetLayer(parent.layer());
    return child;
}

// Short-lived orange puffs blown down and out from the hero's back; the jetpack turns the emission on
// and off.
eng::Ref<eng::ParticleSystem> AddExhaust(eng::GameObject& go) {
    const eng::Ref<eng::GameObject> object =
        AddChild(go, HeroLayout::kExhaustName, eng::Vector3(-0.2f, -0.45f, 0.0f));
    // Emitting along local +x: turned to blow straight down.
    object->transform()->SetLocalRotation(eng::Quaternion::Euler(0.0f, 0.0f, -90.0f));
    const eng::Ref<eng::ParticleSystem> exhaust = object->AddComponent<eng::ParticleSystem>();
    exhaust->useAutoRandomSeed = false;
    exhaust->randomSeed = HeroLayout::kExhaustSeed;
    eng::ParticleSystem::MainModule& main = exhaust->main();
    main.startLifetime = 0.3f;
    main.startSpeed = 4.0f;
    main.startSize = 0.15f;
    main.startColor = eng::Color(1.0f, 0.63f, 0.16f, 1.0f);
    // In world space the puffs stay where they were blown out while the hero flies on; in local
    // space the whole trail would move along with it.
    main.simulationSpace = eng::ParticleSystemSimulationSpace::World;
    main.maxParticles = 64;
    // At 40 a second and 0.3 s of life about 12 puffs exist at once, well under the limit of 64,
    // so the limit cuts nothing off.
    exhaust->emission().rateOverTime = 40.0f;
    exhaust->shape().angle = 15.0f;
    exhaust->shape().radius = 0.1f;
    object->AddComponent<eng::ParticleSystemRenderer>()->SetSortingLayerName(SortingLayerNames::kCharacters);
    return exhaust;
}

void BuildHero(eng::GameObject& go) {
    const assets::GameAssets& assets = assets::RegisterAssets();
    // Before the children are made, since AddChild copies the layer from here.
    go.SetLayer(HeroLayout::kLayer);
    go.SetTag(HeroLayout::kTag);
    go.AddComponent<eng::BoxCollider2D>()->SetSize({HeroLayout::kWidth, HeroLayout::kHeight});
    eng::AddKinematicBody2D(go);
    SetPlatformLayerMasks(*go.AddComponent<character::TalonfieldController>());

    // The model: the sprite, its animator, flipped as the hero turns.
    const eng::Ref<eng::GameObject> model = AddChild(go, HeroLayout::kModelName, eng::Vector3::zero());
    // The scale sits on the child, so the picture grows by half while the collider on the root
    // keeps its 0.75 by 1.5 size.
    model->transform()->SetLocalScale(eng::Vector3(HeroLayout::kModelScale, HeroLayout::kModelScale, 1.0f));
    const eng::Ref<eng::SpriteRenderer> sprite = model->AddComponent<eng::SpriteRenderer>();
    sprite->SetSprite(assets.player.idle[0]);
    sprite->SetSortingLayerName(SortingLayerNames::kCharacters);
    const eng::Ref<eng::Animator> animator = model->AddComponent<eng::Animator>();
    animator->SetRuntimeAnimatorController(HeroAnimatorController());

    // A child of the root and not of the model, so the model's scale of 1.5 does not reach the
    // weapon or its offset.
    const eng::Ref<eng::GameObject> attachment =
        AddChild(go, HeroLayout::kWeaponAttachmentName,
                 eng::Vector3(HeroLayout::kWeaponAttachmentX, HeroLayout::kWeaponAttachmentY, 0.0f));

    const eng::Ref<game::GameHealth> health = go.AddComponent<game::GameHealth>();
    health->InitialHealth = HeroLayout::kHealth;
    health->MaximumHealth = HeroLayout::kHealth;
    health->DamageSfx = assets.sounds[assets::SoundId::Hurt];
    health->damageShakePreset = HeroLayout::kDamageShakePreset;
    health->modelRoot = model;

    const eng::Ref<character::Character> hero = go.AddComponent<character::Character>();
    hero->CharacterType = character::CharacterTypes::Player;
    hero->PlayerID = HeroLayout::kPlayerID;
    hero->CharacterModel = model;
    hero->CharacterAnimator = animator;

    go.AddComponent<character::CharacterHorizontalMovement>()->LandingSfx =
        assets.sounds[assets::SoundId::Landing];
    const auto jump = go.AddComponent<character::CharacterJump>();
    jump->AbilityStartSfx = std::string(assets::SoundName(assets::SoundId::Jump));
    jump->NumberOfJumps = 1;
    const eng::Ref<character::CharacterCrouch> crouch = go.AddComponent<character::CharacterCrouch>();
    crouch->ResizeColliderWhenCrouched = true;
    crouch->CrouchedBoxColliderSize = {HeroLayout::kWidth, HeroLayout::kCrouchedHeight};
    go.AddComponent<character::CharacterLadder>();
    go.AddComponent<character::CharacterButtonActivation>();
    go.AddComponent<game::GameWallClinging>();
    go.AddComponent<game::GameWallJump>();
    go.AddComponent<character::CharacterDash>();
    // The right side of an assignment is evaluated first (since C++17), so the exhaust child is
    // complete before the jetpack component is added.
    go.AddComponent<character::CharacterJetpack>()->ParticleEmitter = AddExhaust(go);
    go.AddComponent<character::CharacterGravity>();
    go.AddComponent<character::CharacterSwim>();
    // Locked: it reads the level's upgrade values, whose glide flag starts off.
    go.AddComponent<character::CharacterGlide>();
    go.AddComponent<character::CharacterLevelBounds>();
    go.AddComponent<combat::CharacterHandleWeapon>()->WeaponAttachment = attachment->transform();
    const eng::Ref<combat::CharacterInventory> inventory = go.AddComponent<combat::CharacterInventory>();
    // Only names are stored. They must match those AddHeroInventories gives its objects, since
    // building the hero creates no inventory.
    inventory->MainInventoryName = HeroLayout::kMainInventoryName;
    inventory->WeaponInventoryName = HeroLayout::kWeaponInventoryName;
    inventory->HotbarInventoryName = HeroLayout::kHotbarInventoryName;

    go.AddComponent<CameraTargetOnStart>();
}

// Creates the object inactive, so the component does not wake until its slots, type and
// persistence are set; on an active object it would wake inside AddComponent with its defaults.
void AddInventory(const char* name, int size, combat::InventoryType type) {
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create(name);
    object->SetActive(false);
    const eng::Ref<combat::Inventory> inventory = object->AddComponent<combat::Inventory>();
    // The number of slots is the length of this list. The size must not be negative, as the cast
    // would turn it into a huge count.
    inventory->Content.resize(static_cast<std::size_t>(size));
    inventory->InventoryType = type;
    inventory->Persistent = false;
    object->SetActive(true);
}

}  // namespace

// Works in three stages that build on one another: parameters, then states, then any-state
// transitions that refer to both by name. A name that differs between stages would break the link.
std::shared_ptr<eng::AnimatorController> HeroAnimatorController() {
    const assets::GameAssets& assets = assets::RegisterAssets();
    const std::string grounded(character::Character::kGroundedParameter);
    const std::string ySpeed(character::Character::kVerticalSpeedParameter);
    const std::string walking(kWalkingParameter);
    const std::string crouching(character::CharacterCrouch::kCrouchingParameter);
    const std::string crawling(character::CharacterCrouch::kCrawlingParameter);
    auto controller = std::make_shared<eng::AnimatorController>("Hero");
    for (const std::string& name : {grounded, walking, crouching, crawling})
        controller->AddParameter(name, eng::AnimatorControllerParameterType::Bool);
    controller->AddParameter(ySpeed, eng::AnimatorControllerParameterType::Float);

    const int layer = controller->AddLayer("Base");
    const std::vector<eng::Ref<eng::Sprite>> idle(assets.player.idle.begin(), assets.player.idle.end());
    const std::vector<eng::Ref<eng::Sprite>> walk(assets.player.walk.begin(), assets.player.walk.end());
    AddHeroState(*controller, layer, HeroLayout::kIdleState,
                 eng::AnimationClip::Flipbook("HeroIdle", idle, HeroLayout::kIdleFrameRate));
    AddHeroState(*controller, layer, HeroLayout::kWalkState,
                 eng::AnimationClip::Flipbook("HeroWalk", walk, HeroLayout::kWalkFrameRate));
    AddHeroState(*controller, layer, HeroLayout::kJumpState,
                 eng::AnimationClip::Flipbook("HeroJump", {assets.player.jump}, 1.0f, false));
    AddHeroState(*controller, layer, HeroLayout::kFallState,
                 eng::AnimationClip::Flipbook("HeroFall", {assets.player.fall}, 1.0f, false));
    AddHeroState(*controller, layer, HeroLayout::kCrouchState,
                 eng::AnimationClip::Flipbook("HeroCrouch", {assets.heroCrouch}, 1.0f, false));

    // In order: the first whose conditions hold wins.
    using Mode = AnimatorConditionMode;
    // Either flag alone selects the crouch, and as the conditions of one transition must all hold,
    // that takes two transitions. Standing first, they win over the walk when a moving hero ducks.
    controller->AddAnyStateTransition(layer, To(HeroLayout::kCrouchState, {{Mode::If, crouching, 0.0f}}));
    controller->AddAnyStateTransition(layer, To(HeroLayout::kCrouchState, {{Mode::If, crawling, 0.0f}}));
    // Both comparisons are strict: airborne at speed 3 picks the jump, at -2 the fall, and at
    // exactly 0, the top of the arc, neither, so the state already showing stays.
    controller->AddAnyStateTransition(
        layer, To(HeroLayout::kJumpState, {{Mode::IfNot, grounded, 0.0f}, {Mode::Greater, ySpeed, 0.0f}}));
    controller->AddAnyStateTransition(
        layer, To(HeroLayout::kFallState, {{Mode::IfNot, grounded, 0.0f}, {Mode::Less, ySpeed, 0.0f}}));
    controller->AddAnyStateTransition(
        layer, To(HeroLayout::kWalkState, {{Mode::If, grounded, 0.0f}, {Mode::If, walking, 0.0f}}));
    // The crouch tests matter once the hero is already crouched: the transitions into Crouch
    // cannot fire from Crouch itself, and without these tests idle could take over while the
    // crouch is held.
    controller->AddAnyStateTransition(layer, To(HeroLayout::kIdleState, {{Mode::If, grounded, 0.0f},
                                                                         {Mode::IfNot, walking, 0.0f},
                                                                         {Mode::IfNot, crouching, 0.0f},
                                                                         {Mode::IfNot, crawling, 0.0f}}));
    return controller;
}

void RegisterHeroPrefab() {
    if (eng::PrefabRegistry::Contains(HeroLayout::kPrefabName)) return;
    // What is registered is the builder function, not a finished hero.
    eng::PrefabRegistry::Add(HeroLayout::kPrefabName, BuildHero);
}

// Makes new objects at each call without looking for earlier ones, so the caller has to check. The
// hotbar is an ordinary Main inventory; only the weapon slot is Equipment.
void AddHeroInventories() {
    AddInventory(HeroLayout::kMainInventoryName, HeroLayout::kMainInventorySize, combat::InventoryType::Main);
    AddInventory(HeroLayout::kWeaponInventoryName, 1, combat::InventoryType::Equipment);
    AddInventory(HeroLayout::kHotbarInventoryName, HeroLayout::kHotbarSize, combat::InventoryType::Main);
}

eng::Ref<game::UpgradeStats> AddUpgradeStats() {
    return eng::GameObject::Create("UpgradeStats")->AddComponent<game::UpgradeStats>();
}

}  // namespace demo
