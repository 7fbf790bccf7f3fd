#include "demo/standins/CameraTargetOnStart.h"

#include "camera/Lensrig2D.h"
#include "camera/extensions/Rails.h"
#include "engine/core/Object.h"

namespace demo {

void CameraTargetOnStart::Start() {
    // On rails the rig follows the rails' proxy of this object, not the object itself.
    if (const eng::Ref<camera::Rails> rails = eng::Object::FindObjectOfType<camera::Rails>();
        rails != nullptr) {
        rails->AddRailTarget(transform(), horizontalInfluence, verticalInfluence);
        return;
    }
    const eng::Ref<camera::Lensrig2D> rig = eng::Object::FindObjectOfType<camera::Lensrig2D>();
    if (rig == nullptr) return;
    rig->AddCameraTarget(transform(), horizontalInfluence, verticalInfluence);
}

}  // namespace demo
