#pragma once

#include <limits>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/targets/RenderTexture.h"

namespace camera {

/// Bars of `color` over the bottom and the top of the camera's image, each `amount` (clamped to 0..1)
/// of the view's height: a full-screen image effect on the camera it sits on. An amount of about 0
/// copies the image unchanged.
class Letterbox : public eng::MonoBehaviour {
    ENG_COMPONENT(Letterbox, eng::MonoBehaviour)
public:
    float amount = 0.0f;
    eng::Color color = eng::Color(0.0f, 0.0f, 0.0f, 0.0f);
    ENG_FIELDS(amount, color)

    /// Stops this component's routines, then eases `amount` to `target` over `duration` seconds of
    /// scaled frame time (a duration of 0 or less lands at the first step).
    void TweenTo(float target, float duration);

    /// The material in use (none until the first pass with bars, and after OnDisable).
    eng::Ref<eng::Material> Material() const { return _material; }

protected:
    void Start() override;
    void OnDisable() override;
    void OnRenderImage(eng::Ref<eng::RenderTexture> source,
                       eng::Ref<eng::RenderTexture> destination) override;

private:
    bool EnsureMaterial();
    eng::Routine AmountRoutine(float target, float duration);

    eng::Ref<eng::Material> _material;
    int _openId = 0;
    int _amountId = 0;
    int _colorId = 0;
    float _lastAmount = std::numeric_limits<float>::max();
};

}  // namespace camera
