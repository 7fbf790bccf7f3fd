#pragma once

#include <string>

#include "combat/inventory/InventoryEvent.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "foundation/IEventListener.h"

namespace eng {
class AudioClip;
class AudioSource;
}  // namespace eng

namespace combat {

class InventoryItem;

/// Plays the interface sounds of the inventory shown by the display on its object, preferring the
/// item's own sound for moves, uses, equips and drops.
class InventorySoundPlayer : public eng::MonoBehaviour, public foundation::IEventListener<SWInventoryEvent> {
    ENG_COMPONENT(InventorySoundPlayer, eng::MonoBehaviour)
public:
    static constexpr const char* kOpenSound = "open";
    static constexpr const char* kCloseSound = "close";
    static constexpr const char* kSelectSound = "select";
    static constexpr const char* kClickSound = "click";
    static constexpr const char* kMoveSound = "move";
    static constexpr const char* kErrorSound = "error";
    static constexpr const char* kUseSound = "use";
    static constexpr const char* kDropSound = "drop";
    static constexpr const char* kEquipSound = "equip";
    /// The volume of the selection and click sounds; every other sound plays at 1.
    static constexpr float kInterfaceVolume = 0.5f;

    eng::Ref<eng::AudioClip> OpenFx;
    eng::Ref<eng::AudioClip> CloseFx;
    eng::Ref<eng::AudioClip> SelectionChangeFx;
    eng::Ref<eng::AudioClip> ClickFx;
    eng::Ref<eng::AudioClip> MoveFx;
    eng::Ref<eng::AudioClip> ErrorFx;
    eng::Ref<eng::AudioClip> UseFx;
    eng::Ref<eng::AudioClip> DropFx;
    eng::Ref<eng::AudioClip> EquipFx;
    ENG_FIELDS(OpenFx, CloseFx, SelectionChangeFx, ClickFx, MoveFx, ErrorFx, UseFx, DropFx, EquipFx)

    const std::string& TargetInventoryName() const { return _targetInventoryName; }

    void OnEvent(SWInventoryEvent record) override;
    void Start() override;
    /// Takes the audio source (added when missing) and the inventory name of the display beside it.
    virtual void SetupInventorySoundPlayer();
    virtual void AddAudioSource();
    /// One of the sound keys; any other name, or a key whose clip is unset, plays nothing.
    virtual void PlaySound(const std::string& soundFx);
    virtual void PlaySound(eng::Ref<eng::AudioClip> clip, float volume);

protected:
    void OnEnable() override;
    void OnDisable() override;

    /// The item's own clip at 1, else the default key when the item allows it, else nothing.
    void PlayItemSound(const eng::Ref<InventoryItem>& item, eng::Ref<eng::AudioClip> InventoryItem::*clip,
                       const char* defaultKey);

    std::string _targetInventoryName;
    eng::Ref<eng::AudioSource> _audioSource;
};

}  // namespace combat
