/*
 * Checks a tween's timing, duration first, so when both values are bad only the duration is
 * logged; zero passes for both.
 */
#include "engine/services/tween/TweenService.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/runtime/NumberText.h"

namespace eng {

bool TweenService::CheckTiming(float seconds, float delay) {
    // NaN and positive infinity are not below zero, so the sign test alone would accept them.
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        Debug::LogError("Tween: the duration must be a finite number of seconds, not " +
                        FormatFloat(seconds));
        return false;
    }
    if (!std::isfinite(delay) || delay < 0.0f) {
        Debug::LogError("Tween: the delay must be a finite number of seconds, not " + FormatFloat(delay));
        return false;
    }
    return true;
}

}  // namespace eng
