/*
 * Keeps one per-run tally of vibration requests: Vibrate adds to it and vibrationCount reads it
 * back.
 */
#include "engine/services/haptics/Handheld.h"

#include "engine/core/StaticState.h"

namespace eng {

namespace {

int& Requests() {
    static StaticState<int> requests;
    return *requests;
}

}  // namespace

void Handheld::Vibrate() { ++Requests(); }

int Handheld::vibrationCount() { return Requests(); }

}  // namespace eng
