/*
 * Turns inventory events into one-shot sounds. Setup, run from Start and again by the display's
 * own setup, makes sure there is an audio source and copies the inventory name from the display on
 * the same object; events carrying another name are ignored. Interface events go by key to a
 * configured clip, while item events try the item's own clip first and may fall back to a key.
 * Events are received only between OnEnable and OnDisable.
 */
#include "combat/inventory/InventorySoundPlayer.h"

#include <string_view>

#include "combat/inventory/InventoryItem.h"
#include "combat/inventory/display/InventoryDisplay.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "foundation/EventManager.h"

namespace combat {

using eng::Ref;

void InventorySoundPlayer::Start() { SetupInventorySoundPlayer(); }

void InventorySoundPlayer::SetupInventorySoundPlayer() {
    // The source must exist before it is fetched on the next line. An existing one is left alone,
    // so setup can run repeatedly without piling up sources.
    AddAudioSource();
    _audioSource = GetComponent<eng::AudioSource>();
    if (const Ref<InventoryDisplay> display = GetComponent<InventoryDisplay>(); display != nullptr) {
        // This is a copy: if the display is pointed at another inventory, setup has to run again
        // before events match.
        _targetInventoryName = display->TargetInventoryName;
    }
}

void InventorySoundPlayer::AddAudioSource() {
    if (GetComponent<eng::AudioSource>() == nullptr) gameObject()->AddComponent<eng::AudioSource>();
}

void InventorySoundPlayer::PlaySound(const std::string& soundFx) {
    if (soundFx.empty()) return;
    const std::string_view key = soundFx;
    Ref<eng::AudioClip> clip;
    float volume = 1.0f;
    if (key == kErrorSound) {
        clip = ErrorFx;
    } else if (key == kSelectSound) {
        clip = SelectionChangeFx;
        volume = kInterfaceVolume;
    } else if (key == kClickSound) {
        clip = ClickFx;
        volume = kInterfaceVolume;
    } else if (key == kOpenSound) {
        clip = OpenFx;
    } else if (key == kCloseSound) {
        clip = CloseFx;
    } else if (key == kMoveSound) {
        clip = MoveFx;
    } else if (key == kUseSound) {
        clip = UseFx;
    } else if (key == kDropSound) {
        clip = DropFx;
    } else if (key == kEquipSound) {
        clip = EquipFx;
    }
    if (clip != nullptr) PlaySound(clip, volume);
}

void InventorySoundPlayer::PlaySound(Ref<eng::AudioClip> clip, float volume) {
    if (clip == nullptr) return;
    // A player set up by hand (never started) still finds its source.
    if (_audioSource == nullptr) _audioSource = GetComponent<eng::AudioSource>();
    if (_audioSource != nullptr) _audioSource->PlayOneShot(clip, volume);
}

void InventorySoundPlayer::PlayItemSound(const Ref<InventoryItem>& item,
                                         Ref<eng::AudioClip> InventoryItem::*clip, const char* defaultKey) {
    // An empty slot's item plays nothing, not even the default sound.
    if (InventoryItem::IsNull(item)) return;
    // The member pointer picks which of the item's clips to read, so one routine serves moves,
    // uses, equips and drops.
    if ((*item).*clip != nullptr) {
        PlaySound((*item).*clip, 1.0f);
    } else if (item->UseDefaultSoundsIfNull) {
        PlaySound(defaultKey);
    }
}

void InventorySoundPlayer::OnEvent(SWInventoryEvent record) {
    if (record.TargetInventoryName != _targetInventoryName) return;
    switch (record.InventoryEventType) {
        case InventoryEventType::Select:
            PlaySound(kSelectSound);
            break;
        case InventoryEventType::Click:
            PlaySound(kClickSound);
            break;
        case InventoryEventType::Move:
            PlayItemSound(record.EventItem, &InventoryItem::MovedSound, kMoveSound);
            break;
        case InventoryEventType::ItemUsed:
            PlayItemSound(record.EventItem, &InventoryItem::UsedSound, kUseSound);
            break;
        case InventoryEventType::ItemEquipped:
            PlayItemSound(record.EventItem, &InventoryItem::EquippedSound, kEquipSound);
            break;
        case InventoryEventType::Drop:
            PlayItemSound(record.EventItem, &InventoryItem::DroppedSound, kDropSound);
            break;
        case InventoryEventType::Error:
            PlaySound(kErrorSound);
            break;
        case InventoryEventType::InventoryOpens:
            PlaySound(kOpenSound);
            break;
        case InventoryEventType::InventoryCloses:
            PlaySound(kCloseSound);
            break;
        // Events without a case, such as Pick, Redraw and ContentChanged, are silent here.
        default:
            break;
    }
}

void InventorySoundPlayer::OnEnable() { foundation::EventManager::AddListener<SWInventoryEvent>(*this); }

void InventorySoundPlayer::OnDisable() { foundation::EventManager::RemoveListener<SWInventoryEvent>(*this); }

}  // namespace combat
