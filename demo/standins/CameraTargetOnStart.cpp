#include "demo/standins/CameraTargetOnStart.h"

#include "camera/Lensrig2D.h"
#include "engine/core/Object.h"

namespace demo {

void CameraTargetOnStart::Start() {
    const eng::Ref<camera::Lensrig2D> rig = eng::Object::FindObjectOfType<camera::Lensrig2D>();
    if (rig == nullptr) return;
    rig->AddCameraTarget(transform(), horizontalInfluence, verticalInfluence);
}

}  // namespace demo
