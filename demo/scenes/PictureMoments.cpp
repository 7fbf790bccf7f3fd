/*
 * Lists the moments worth a picture, each as a scene name, a label and a factory that makes a
 * predicate on the running scene. Four of the five predicates read live state whenever they are
 * called, while the one for the player's hit is fed by a damage event and then compares frame
 * numbers. The factories are called only when a watch is wanted, so cached references and the
 * event subscription belong to that watch and not to the list.
 */
#include "demo/scenes/PictureMoments.h"

#include <cmath>
#include <memory>

#include "character/Character.h"
#include "character/CharacterEnums.h"
#include "character/SWDamageTakenEvent.h"
#include "combat/inventory/InventoryInputManager.h"
#include "combat/inventory/display/InventoryDisplay.h"  // complete for the HUD's fields
#include "combat/inventory/display/InventoryHotbar.h"
#include "demo/prefabs/Hud.h"
#include "demo/scenes/ArenaScene.h"
#include "demo/scenes/Level2Scene.h"
#include "engine/audio/AudioMixer.h"  // complete for the game manager's fields
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "flow/GameManager.h"
#include "foundation/EventManager.h"
#include "foundation/IEventListener.h"
#include "game/upgrades/UpgradePanel.h"
#include "waves/core/LevelSettings.h"

namespace demo {

namespace {

// The inventory panel open and at full opacity (it fades in over a few frames).
PictureWatch InventoryShown() {
    // The lambda is mutable because it keeps what it finds between calls. Each call searches only
    // for the reference that is still null, so the input manager and the panel may turn up in
    // different frames.
    return
        [input = eng::Ref<combat::InventoryInputManager>(), panel = eng::Ref<eng::CanvasGroup>()]() mutable {
            if (input == nullptr) input = eng::Object::FindObjectOfType<combat::InventoryInputManager>();
            if (panel == nullptr) {
                if (const eng::Ref<eng::GameObject> object =
                        eng::GameObject::Find(Level2HudLayout::kInventoryPanelName))
                    panel = object->GetComponent<eng::CanvasGroup>();
            }
            return input != nullptr && panel != nullptr && input->InventoryIsOpen() && panel->alpha() >= 1.0f;
        };
}

// Remembers the frame of the first damage a player takes.
struct FirstPlayerHit : foundation::IEventListener<character::SWDamageTakenEvent> {
    // -1 stands for no hit yet. Once a frame number is stored, the test in OnEvent ignores later
    // hits.
    int frame = -1;

    void OnEvent(character::SWDamageTakenEvent record) override {
        // Hits on other characters and hits that cause no damage must not start the count.
        const character::Character* character = record.AffectedCharacter.Get();
        if (frame >= 0 || character == nullptr ||
            character->CharacterType != character::CharacterTypes::Player || record.DamageCaused <= 0.0f)
            return;
        frame = eng::Engine::current().frameCount();
    }
};

// `frames` frames after the one in which a player was first hurt (the shake is then well under way).
PictureWatch AfterFirstPlayerHit(int frames) {
    // The returned lambda owns the listener, and the event manager gets only a weak pointer.
    // Without the captured copy the listener would die as this function returns, and no hit would
    // be recorded.
    const auto hit = std::make_shared<FirstPlayerHit>();
    foundation::EventManager::AddListener<character::SWDamageTakenEvent>(
        std::weak_ptr<foundation::IEventListener<character::SWDamageTakenEvent>>(hit));
    return [hit, frames] {
        // True during one frame only: a hit in frame 120 with frames = 3 matches frame 123. The
        // first test matters because an unset -1 plus 3 would match frame 2.
        return hit->frame >= 0 && eng::Engine::current().frameCount() == hit->frame + frames;
    };
}

PictureWatch LiveWaveSpawns(int count) {
    // At least, not exactly, since several spawns in one frame can carry the number past the
    // target.
    return [count] { return waves::LevelSettings::LiveWaveSpawnCount() >= count; };
}

PictureWatch CameraSize(float size) {
    return [size] {
        const eng::Ref<eng::Camera> camera = eng::Camera::main();
        // The wanted size comes from a division, so a small tolerance replaces an exact float
        // comparison.
        return camera != nullptr && std::abs(camera->orthographicSize() - size) < 1e-4f;
    };
}

// The game paused with the upgrade panel shown.
PictureWatch PausedByUpgradePanel() {
    return [] {
        const eng::Ref<flow::GameManager> manager = flow::GameManager::FindInstance();
        const eng::Ref<game::UpgradePanel> upgrades = game::UpgradePanel::Instance();
        return manager != nullptr && manager->Paused && upgrades != nullptr && upgrades->panel != nullptr &&
               upgrades->panel->activeInHierarchy();
    };
}

}  // namespace

std::vector<PictureMoment> GamePictureMoments() {
    using Arena = ArenaSceneLayout;
    constexpr int kFramesAfterHit = 3;
    constexpr int kWaveSpawns = 4;
    return {
        {Level2Layout::kSceneName, "inventory", [] { return InventoryShown(); }},
        {Level2Layout::kSceneName, "shake", [] { return AfterFirstPlayerHit(kFramesAfterHit); }},
        {Arena::kSceneName, "wave", [] { return LiveWaveSpawns(kWaveSpawns); }},
        {Arena::kSceneName, "zoom", [] { return CameraSize(Arena::kOrthographicSize / Arena::kZoom); }},
        {Arena::kSceneName, "upgrade", [] { return PausedByUpgradePanel(); }},
    };
}

}  // namespace demo
