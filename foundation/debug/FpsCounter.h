#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace eng {
class Text;
}

namespace foundation {

/// Shows the measured frame rate in the text component on its object, as the mean of the per-frame
/// rates over each interval of scaled time. A paused frame (time scale 0) adds NaN to the sum, so the
/// first interval after a pause shows 0. The texts are built once, so counting allocates nothing.
class FpsCounter : public eng::MonoBehaviour {
    ENG_COMPONENT(FpsCounter, eng::MonoBehaviour)
public:
    static constexpr int kMaxRate = 300;
    static constexpr std::string_view kNoTextWarning =
        "FpsCounter requires a Text component on its game object; it will stay idle.";

    float updateInterval = 0.3f;
    ENG_FIELDS(updateInterval)

    /// Entry n is the text shown for n frames a second (the decimal number), 0 to 300.
    static const std::array<std::string, kMaxRate + 1>& rateTexts();

    int currentRate() const { return _currentRate; }

    void Start() override;
    void Update() override;

private:
    float _accumulatedRate = 0.0f;
    float _framesCounted = 0.0f;
    float _timeLeft = 0.0f;
    eng::Ref<eng::Text> _text;
    int _currentRate = 0;
};

}  // namespace foundation
