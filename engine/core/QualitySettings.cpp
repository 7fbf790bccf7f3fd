/*
 * Keeps the antialiasing sample count in one StaticState record shared by the getter and the
 * setter.
 */
#include "engine/core/QualitySettings.h"

#include "engine/core/StaticState.h"

namespace eng {

namespace {

struct QualityState {
    int antiAliasing = 0;
};

QualityState& State() {
    // Created on the first call.
    static StaticState<QualityState> state;
    return *state;
}

}  // namespace

int QualitySettings::antiAliasing() { return State().antiAliasing; }
void QualitySettings::SetAntiAliasing(int samples) { State().antiAliasing = samples; }

}  // namespace eng
