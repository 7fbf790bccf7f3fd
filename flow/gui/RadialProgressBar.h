#pragma once

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace eng {
class Image;
}

namespace flow {

/// Shows a value as the radial fill of the Image on its own object, from StartValue at the minimum to
/// EndValue at the maximum; a fill within Tolerance of full or empty snaps there.
class RadialProgressBar : public eng::MonoBehaviour {
    ENG_COMPONENT(RadialProgressBar, eng::MonoBehaviour)
public:
    float StartValue = 1.0f;
    float EndValue = 0.0f;
    float Tolerance = 0.01f;
    ENG_FIELDS(StartValue, EndValue, Tolerance)

    virtual void UpdateBar(float currentValue, float minValue, float maxValue);

protected:
    void Start() override;

    eng::Ref<eng::Image> _radialImage;
    float _newPercent = 0.0f;
};

}  // namespace flow
