/*
 * Turns flash records into image visibility: OnEvent tints the material and raises a flag, which
 * the next Update consumes.
 */
#include "flow/gui/ScreenFlash.h"

#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "foundation/EventManager.h"

namespace flow {

using foundation::EventManager;

void ScreenFlash::OnEvent(foundation::FlashEvent record) {
    _flashing = true;
    _image->material()->SetColor(record.FlashColor);
}

void ScreenFlash::Start() { _image = GetComponent<eng::Image>(); }

void ScreenFlash::Update() {
    if (_flashing) {
        _image->SetEnabled(true);
        _flashing = false;
    } else {
        _image->SetEnabled(false);
    }
}

// Listening follows the enabled state: OnDisable removes what is added here, so a disabled flash
// takes no records.
void ScreenFlash::OnEnable() { EventManager::AddListener<foundation::FlashEvent>(*this); }

void ScreenFlash::OnDisable() { EventManager::RemoveListener<foundation::FlashEvent>(*this); }

}  // namespace flow
