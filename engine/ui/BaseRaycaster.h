#pragma once

#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"

namespace eng {

/// Finds what lies under a pointer for the event system. Enabled raycasters register themselves; the
/// event system asks every one and sorts the hits topmost first.
class BaseRaycaster : public MonoBehaviour {
    ENG_COMPONENT(BaseRaycaster, MonoBehaviour)
public:
    /// Appends the hits under eventData.position.
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) = 0;

    /// The enabled raycasters in the order they were enabled (valid within one call).
    static const std::vector<Ref<BaseRaycaster>>& all();

    void OnEnable() override;
    void OnDisable() override;

protected:
    BaseRaycaster() = default;
};

}  // namespace eng
