/*
 * Moves an object to another Teleporter's position without letting it bounce straight back.
 * Entering either teleports at once or passes the collider to the base zone, whose button action
 * later teleports the character held in _player. Teleport moves the object, updates the ignore
 * lists on both sides, plays both effects and starts the fade and camera coroutine.
 */
#include "combat/level/Teleporter.h"

#include <algorithm>

#include "character/Character.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/scene/Instantiate.h"
#include "flow/camera/CameraController.h"
#include "flow/level/LevelManager.h"
#include "foundation/EventManager.h"
#include "foundation/EventRecords.h"

namespace combat {

namespace {

eng::Ref<flow::CameraController> LevelCamera() {
    // Without a level manager the result is null, which TeleportSequence treats as having no
    // camera to move.
    if (!flow::LevelManager::HasInstance()) return nullptr;
    return flow::LevelManager::Instance()->LevelCameraController();
}

}  // namespace

void Teleporter::Awake() { _ignoreList.clear(); }

bool Teleporter::IsIgnored(const eng::Ref<eng::Transform>& target) const {
    return std::find(_ignoreList.begin(), _ignoreList.end(), target) != _ignoreList.end();
}

void Teleporter::RemoveFromIgnoreList(const eng::Ref<eng::Transform>& target) {
    // Erases every matching entry, so duplicates pushed by AddToIgnoreList go together; a target
    // that is not listed changes nothing.
    _ignoreList.erase(std::remove(_ignoreList.begin(), _ignoreList.end(), target), _ignoreList.end());
}

void Teleporter::OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) {
    // Returns before the arrival can become _player or reach the base zone, so it must leave and
    // enter again to use this teleporter.
    if (IsIgnored(collider->transform())) return;
    const eng::Ref<character::Character> character =
        collider->gameObject()->GetComponent<character::Character>();
    // Only a player becomes the user: an enemy walking in later must not be teleported by the press.
    if (character != nullptr && character->CharacterType == character::CharacterTypes::Player) {
        _player = character;
    }
    if (OnlyAffectsPlayer || !AutoActivation) {
        ButtonActivatedZone::OnTriggerEnter2D(collider);
    } else {
        Teleport(collider);
    }
}

void Teleporter::TriggerButtonAction() {
    if (!CheckNumberOfUses()) return;
    if (_player != nullptr) {
        if (const eng::Ref<eng::Collider2D> collider = _player->GetComponent<eng::Collider2D>();
            collider != nullptr) {
            ButtonActivatedZone::TriggerButtonAction();
            Teleport(collider);
        }
    }
    ActivateZone();
}

void Teleporter::OnTriggerExit2D(eng::Ref<eng::Collider2D> collider) {
    RemoveFromIgnoreList(collider->transform());
    // Compared by game object, because the collider that leaves need not be the one the player was
    // found through.
    if (_player != nullptr && collider->gameObject() == _player->gameObject()) _player = nullptr;
    ButtonActivatedZone::OnTriggerExit2D(collider);
}

void Teleporter::Teleport(eng::Ref<eng::Collider2D> collider) {
    if (Destination == nullptr) return;
    const eng::Ref<eng::Transform> moved = collider->transform();
    moved->SetPosition(Destination->transform()->position());
    RemoveFromIgnoreList(moved);
    // Listed in the same call as the move, so that the destination's enter callback finds the
    // object there and returns early.
    Destination->AddToIgnoreList(moved);
    InstantiateTeleportEffect();
    Destination->InstantiateTeleportEffect();
    StartCoroutine(TeleportSequence());
}

// The object has already moved when this starts. With a fade, the camera jump waits until
// FadeDuration has passed, so it happens behind the fade; with 0.5, the fade-in event follows the
// fade-out event by 0.5 seconds. Without a fade the camera jumps at once.
eng::Routine Teleporter::TeleportSequence() {
    const eng::Ref<flow::CameraController> camera = TeleportCamera ? LevelCamera() : nullptr;
    if (FadeToBlack) {
        // Keeps the camera from following the moved player while the screen is still fading out.
        if (camera != nullptr) camera->SetFollowsPlayer(false);
        foundation::EventManager::TriggerEvent(foundation::SWFadeOutEvent(FadeDuration));
        co_yield eng::WaitForSeconds{FadeDuration};
        // The camera may have gone with its scene during the wait.
        const eng::Ref<flow::CameraController> after = TeleportCamera ? LevelCamera() : nullptr;
        if (after != nullptr) {
            after->TeleportCameraToTarget();
            after->SetFollowsPlayer(true);
        }
        foundation::EventManager::TriggerEvent(foundation::SWFadeInEvent(FadeDuration));
        co_return;
    }
    if (camera != nullptr) camera->TeleportCameraToTarget();
    co_return;
}

void Teleporter::AddToIgnoreList(eng::Ref<eng::Transform> target) { _ignoreList.push_back(target); }

void Teleporter::InstantiateTeleportEffect() {
    if (TeleportEffect == nullptr) return;
    eng::Instantiate(TeleportEffect, transform()->position(), eng::Quaternion::identity());
}

}  // namespace combat
