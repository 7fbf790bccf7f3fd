#pragma once

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "foundation/EventRecords.h"
#include "foundation/IEventListener.h"

namespace eng {
class Image;
}

namespace flow {

/// Shows its Image in the flash record's colour for the frames in which flash records arrive: the
/// image is on at the first Update after a record and off at the first Update without a new one.
///
/// The colour goes to the image's material, so the image needs a material of its own; with the shared
/// interface material every image would be tinted (and with none, a flash is a null-reference error).
class ScreenFlash : public eng::MonoBehaviour, public foundation::IEventListener<foundation::FlashEvent> {
    ENG_COMPONENT(ScreenFlash, eng::MonoBehaviour)
public:
    void OnEvent(foundation::FlashEvent record) override;

protected:
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    eng::Ref<eng::Image> _image;
    bool _flashing = false;
};

}  // namespace flow
