/*
 * Registers builder functions for three prefab names, so that the arena can spawn simple objects
 * under them. Crawler and flyer share one enemy builder and differ in sprite and vertical flip,
 * while the exit point gets an object with nothing added. The builders run on an object passed in
 * by the caller and attach collider, body, killable and a sprite child to it.
 */
#include "demo/standins/ArenaStandIns.h"

#include "demo/RegisterAll.h"
#include "demo/assets/GameAssets.h"
#include "demo/prefabs/LevelObjects.h"
#include "demo/prefabs/Player.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/PrefabRegistry.h"
#include "waves/core/Killable.h"
#include "waves/core/WorldVariableModifier.h"

namespace demo {

namespace {

// The literal value is the change to apply, so Add("Score", 10) describes a gain of 10.
waves::WorldVariableModifier Add(const char* variable, int amount) {
    waves::WorldVariableModifier modifier(variable, waves::WorldVariableKind::Integer);
    modifier.intAmount.literalValue = amount;
    return modifier;
}

void BuildEnemy(eng::GameObject& go, const eng::Ref<eng::Sprite>& sprite) {
    go.SetLayer(LevelObjectLayout::kEnemyLayer);
    const eng::Ref<eng::BoxCollider2D> box = go.AddComponent<eng::BoxCollider2D>();
    box->SetSize({0.8f, 0.8f});
    box->SetIsTrigger(true);
    eng::AddKinematicBody2D(go);
    const eng::Ref<waves::Killable> killable = go.AddComponent<waves::Killable>();
    killable->hitPoints.literalValue = 1;
    killable->deathMode = waves::KillableDeathMode::AnyCollision;
    killable->hitByNonKillables = true;
    // With the filter on, only the layers listed next count as hits, so enemies touching each
    // other do not die.
    killable->useLayerFilter = true;
    killable->hitLayers = {PlayerLayout::kLayer};
    killable->deathModifiers.modifiers = {Add("Score", 10), Add("Kills", 1), Add("TotalKills", 1)};
    // The sprite sits on a child, so it can be changed without touching the collider on the root.
    const eng::Ref<eng::GameObject> model = eng::GameObject::Create(go.name() + "Sprite");
    model->transform()->SetParent(go.transform(), false);
    const eng::Ref<eng::SpriteRenderer> renderer = model->AddComponent<eng::SpriteRenderer>();
    renderer->SetSprite(sprite);
    renderer->SetSortingLayerName(SortingLayerNames::kCharacters);
}

void BuildCrawler(eng::GameObject& go) { BuildEnemy(go, assets::RegisterAssets().walker[0]); }

void BuildFlyer(eng::GameObject& go) {
    BuildEnemy(go, assets::RegisterAssets().walker[1]);
    // Relies on BuildEnemy having made the sprite object the first child. Adding another child
    // before it would break this lookup.
    go.transform()->GetChild(0)->gameObject()->GetComponent<eng::SpriteRenderer>()->SetFlipY(true);
}

void BuildEmpty(eng::GameObject& /*go*/) {}

}  // namespace

void RegisterArenaStandIns() {
    using Layout = ArenaStandInLayout;
    // Each name is tested separately, so a name registered elsewhere keeps its builder and the
    // others are still added.
    if (!eng::PrefabRegistry::Contains(Layout::kCrawler))
        eng::PrefabRegistry::Add(Layout::kCrawler, BuildCrawler);
    if (!eng::PrefabRegistry::Contains(Layout::kFlyer)) eng::PrefabRegistry::Add(Layout::kFlyer, BuildFlyer);
    if (!eng::PrefabRegistry::Contains(Layout::kExitPoint))
        eng::PrefabRegistry::Add(Layout::kExitPoint, BuildEmpty);
}

}  // namespace demo
