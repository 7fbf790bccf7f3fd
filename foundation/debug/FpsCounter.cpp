/*
 * Averages per-frame rates over an interval and shows the result as text. Start finds the text
 * component and builds the number strings; Update then adds up frames until the interval runs out,
 * publishes the mean and resets the sums.
 */
#include "foundation/debug/FpsCounter.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/math/Mathf.h"
#include "engine/math/Numeric.h"
#include "engine/ui/Text.h"

namespace foundation {

const std::array<std::string, FpsCounter::kMaxRate + 1>& FpsCounter::rateTexts() {
    static const std::array<std::string, kMaxRate + 1> texts = [] {
        std::array<std::string, kMaxRate + 1> built;
        for (int rate = 0; rate <= kMaxRate; ++rate)
            built[static_cast<std::size_t>(rate)] = eng::FormatInt(rate);
        return built;
    }();
    return texts;
}

void FpsCounter::Start() {
    _text = GetComponent<eng::Text>();
    if (_text == nullptr) {
        eng::Debug::LogWarning(kNoTextWarning, this);
        return;
    }
    // Builds the table now rather than during the first display.
    rateTexts();
    _timeLeft = updateInterval;
}

void FpsCounter::Update() {
    if (!_text.IsSet()) return;  // no text component found at start: idle for good
    const float deltaTime = eng::Time::deltaTime();
    _framesCounted += 1.0f;
    // Dividing the scale by the scaled time cancels slow motion.
    _accumulatedRate += eng::Time::timeScale() / deltaTime;  // 0 / 0 while paused: NaN on purpose
    _timeLeft -= deltaTime;
    if (_timeLeft > 0.0f) return;

    const float mean = _accumulatedRate / _framesCounted;
    // NaN is handled before the conversion, and the clamp keeps the table index within 0 to 300.
    _currentRate = std::isnan(mean) ? 0 : eng::FloatToInt(eng::Mathf::Clamp(mean, 0.0f, float{kMaxRate}));
    if (_text != nullptr) _text->SetText(rateTexts()[static_cast<std::size_t>(_currentRate)]);
    _accumulatedRate = 0.0f;
    _framesCounted = 0.0f;
    _timeLeft = updateInterval;
}

}  // namespace foundation
