/*
 * Maps a value onto an image's fill amount.
 */
#include "flow/gui/RadialProgressBar.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace flow {

void RadialProgressBar::Start() { _radialImage = GetComponent<eng::Image>(); }

void RadialProgressBar::UpdateBar(float currentValue, float minValue, float maxValue) {
    // With the default ends 1 and 0, a value of 25 between 0 and 100 gives 1 + 0.25 * -1 = 0.75,
    // so the fill shrinks as the value grows.
    _newPercent = StartValue + (currentValue - minValue) / (maxValue - minValue) * (EndValue - StartValue);
    eng::Image* image = _radialImage.Get();
    if (image == nullptr) return;
    image->SetFillAmount(_newPercent);
    if (image->fillAmount() > 1.0f - Tolerance) image->SetFillAmount(1.0f);
    if (image->fillAmount() < Tolerance) image->SetFillAmount(0.0f);
}

}  // namespace flow
