#include "demo/prefabs/Enemies.h"

#include "character/Character.h"
#include "character/PlatformLayers.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "combat/ai/AiBrain.h"
#include "combat/ai/ClassicAi.h"
#include "combat/ai/actions/AiActionShoot.h"
#include "combat/ai/decisions/AiDecisionDetectTarget.h"
#include "combat/damage/DamageOnTouch.h"
#include "combat/damage/Stompable.h"
#include "combat/weapons/CharacterHandleWeapon.h"
#include "combat/weapons/Weapon.h"
#include "demo/RegisterAll.h"
#include "demo/assets/Level2Art.h"
#include "demo/prefabs/Level2Items.h"
#include "demo/prefabs/LevelObjects.h"
#include "demo/prefabs/Player.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/services/pathfinding/Seeker.h"
#include "game/components/ChasingEnemy.h"
#include "game/components/GameAiActions.h"
#include "game/health/GameHealth.h"

namespace demo {

namespace {

using Layout = EnemyLayout;
using character::PlatformLayers;

constexpr int kPlayerMask = 1 << PlayerLayout::kLayer;

void AddSprite(eng::GameObject& go, const eng::Ref<eng::Sprite>& sprite) {
    const eng::Ref<eng::SpriteRenderer> renderer = go.AddComponent<eng::SpriteRenderer>();
    renderer->SetSprite(sprite);
    renderer->SetSortingLayerName(SortingLayerNames::kCharacters);
}

void AddTouchDamage(eng::GameObject& go) {
    const eng::Ref<combat::DamageOnTouch> hurt = go.AddComponent<combat::DamageOnTouch>();
    hurt->TargetLayerMask = kPlayerMask;
    hurt->DamageCaused = Layout::kTouchDamage;
}

void AddHealth(eng::GameObject& go, int health) {
    const eng::Ref<game::GameHealth> gameHealth = go.AddComponent<game::GameHealth>();
    gameHealth->InitialHealth = health;
    gameHealth->MaximumHealth = health;
    gameHealth->PointsWhenDestroyed = Layout::kKillPoints;
}

// A walking AI character on the enemies' layer: a trigger box the size of a cell (the controller
// casts from it; the player walks through it and is hurt), a kinematic body, the platformer's
// controller on the level's platform layers, the horizontal movement at `speed` and `health`.
void BuildWalkingCharacter(eng::GameObject& go, float speed, int health) {
    go.SetLayer(LevelObjectLayout::kEnemyLayer);
    const eng::Ref<eng::BoxCollider2D> box = go.AddComponent<eng::BoxCollider2D>();
    box->SetSize({0.8f, 1.0f});
    box->SetIsTrigger(true);
    eng::AddKinematicBody2D(go);

    const eng::Ref<character::TalonfieldController> controller =
        go.AddComponent<character::TalonfieldController>();
    SetPlatformLayerMasks(*controller);
    controller->DefaultParameters.DrawRaycastsGizmos = false;

    go.AddComponent<character::CharacterHorizontalMovement>()->WalkSpeed = speed;
    AddHealth(go, health);
    go.AddComponent<character::Character>()->CharacterType = character::CharacterTypes::AI;
    AddTouchDamage(go);
}

// Patrols its floor, turning at walls and ledges; once it sees the player on a line of kGuardSight
// ahead it turns to it and holds its gun's trigger (one shot a second) until it loses sight.
void BuildGuard(eng::GameObject& go) {
    BuildWalkingCharacter(go, Layout::kGuardSpeed, Layout::kGuardHealth);

    const eng::Ref<eng::GameObject> hand = eng::GameObject::Create(Layout::kGuardHand);
    hand->transform()->SetParent(go.transform(), false);
    hand->transform()->SetLocalPosition({0.3f, 0.0f, 0.0f});
    const eng::Ref<combat::CharacterHandleWeapon> handle = go.AddComponent<combat::CharacterHandleWeapon>();
    handle->InitialWeapon =
        eng::PrefabRegistry::Get(Level2ItemLayout::kGuardGun)->GetComponent<combat::Weapon>();
    handle->WeaponAttachment = hand->transform();

    const eng::Ref<game::GamePatrolAction> patrol = go.AddComponent<game::GamePatrolAction>();
    patrol->holeTurning = true;
    patrol->holeRayOffset = eng::Vector3(0.1f, 0.1f, 0.0f);
    const eng::Ref<combat::AiDecisionDetectTargetLine> sight =
        go.AddComponent<combat::AiDecisionDetectTargetLine>();
    sight->TargetCheckDistance = Layout::kGuardSight;
    sight->TargetLayer = kPlayerMask;
    sight->ObstacleMask = 1 << PlatformLayers::Platforms;
    const eng::Ref<combat::AiActionShoot> shoot = go.AddComponent<combat::AiActionShoot>();
    shoot->FaceTarget = true;

    const eng::Ref<combat::AiBrain> brain = go.AddComponent<combat::AiBrain>();
    combat::AiState patrolling;
    patrolling.StateName = Layout::kPatrolState;
    patrolling.Actions.Add(patrol);
    combat::AiTransition seen;
    seen.Decision = sight;
    seen.TrueState = Layout::kShootState;
    patrolling.Transitions.Add(seen);
    combat::AiState shooting;
    shooting.StateName = Layout::kShootState;
    shooting.Actions.Add(shoot);
    combat::AiTransition lost;
    lost.Decision = sight;
    lost.FalseState = Layout::kPatrolState;
    shooting.Transitions.Add(lost);
    brain->States = {patrolling, shooting};

    AddSprite(go, assets::RegisterLevel2Art().guard[0]);
}

// Walks its floor back and forth, turning at walls and ledges; a character landing on it knocks it
// out and bounces up with a force of (0, kStompForce).
void BuildHopper(eng::GameObject& go) {
    BuildWalkingCharacter(go, Layout::kHopperSpeed, Layout::kHopperHealth);
    const eng::Ref<combat::AIWalk> walk = go.AddComponent<combat::AIWalk>();
    walk->WalkBehaviour = combat::AIWalk::WalkBehaviours::Patrol;
    walk->AvoidFalling = true;
    walk->HoleDetectionOffset = eng::Vector3(0.1f, 0.1f, 0.0f);
    const eng::Ref<combat::Stompable> stompable = go.AddComponent<combat::Stompable>();
    stompable->PlayerMask = kPlayerMask;
    stompable->DamagePerStomp = Layout::kHopperHealth;
    stompable->KnockbackForce = eng::Vector2(0.0f, Layout::kStompForce);
    stompable->KnockbackStyle = combat::Stompable::KnockbackStyles::SetForce;
    AddSprite(go, assets::RegisterLevel2Art().hopper[0]);
}

// Flies after the object tagged "Player" along paths asked for twice a second, its velocity set each
// physics step; a trigger circle, so it passes walls its path goes round anyway.
void BuildBat(eng::GameObject& go) {
    go.SetLayer(LevelObjectLayout::kEnemyLayer);
    const eng::Ref<eng::CircleCollider2D> circle = go.AddComponent<eng::CircleCollider2D>();
    circle->SetRadius(0.4f);
    circle->SetIsTrigger(true);
    const eng::Ref<eng::Rigidbody2D> body = go.AddComponent<eng::Rigidbody2D>();
    body->SetGravityScale(0.0f);
    body->SetFreezeRotation(true);
    const eng::Ref<eng::Seeker> seeker = go.AddComponent<eng::Seeker>();

    const eng::Ref<game::ChasingEnemy> chase = go.AddComponent<game::ChasingEnemy>();
    chase->seeker = seeker;
    chase->body = body;
    chase->repathRate = Layout::kBatRepathRate;
    chase->speed = Layout::kBatSpeed;
    chase->useVelocity = true;
    chase->waypointReachDistance = 0.5f;
    // Its own layer stays out, or the ray would stop at the bat itself.
    chase->sightMask = kPlayerMask | (1 << PlatformLayers::Platforms);

    AddHealth(go, Layout::kBatHealth);
    AddTouchDamage(go);
    AddSprite(go, assets::RegisterLevel2Art().bat[0]);
}

struct PrefabEntry {
    const char* name;
    void (*build)(eng::GameObject&);
};

constexpr PrefabEntry kPrefabs[] = {
    {Layout::kGuard, BuildGuard},
    {Layout::kHopper, BuildHopper},
    {Layout::kBat, BuildBat},
};

}  // namespace

void RegisterEnemyPrefabs() {
    RegisterLevel2Items();
    for (const PrefabEntry& entry : kPrefabs) {
        if (!eng::PrefabRegistry::Contains(entry.name)) eng::PrefabRegistry::Add(entry.name, entry.build);
    }
}

}  // namespace demo
