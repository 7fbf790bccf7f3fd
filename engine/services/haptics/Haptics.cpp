/*
 * Keeps the device settings, the feedback log and the rumble output in one per-run State that the
 * static functions here read and write. Each feedback call hands its fixed strength and duration
 * to Feedback, which records and emits it, but only after the generators were instantiated.
 * Vibrations skip that gate: they are counted and emitted with or without generators.
 */
#include <utility>

#include "engine/core/StaticState.h"
#include "engine/services/haptics/Device.h"
#include "engine/services/haptics/Handheld.h"
#include "engine/services/haptics/HapticsNative.h"
#include "engine/services/haptics/HapticsOutput.h"

namespace eng {

namespace {

struct State {
    int generation = 0;
    std::string systemVersion;
    HapticsOutput::Function output;
    bool generators = false;
    std::vector<HapticsNative::Entry> entries;
    int vibrations = 0;
};

State& Current() {
    static StaticState<State> state;
    return *state;
}

void Feedback(HapticsNative::Generator generator, int notificationType, float strength, int ms) {
    State& state = Current();
    if (!state.generators) return;
    // Recorded before emitting, so the entry exists even with no output set, and an output that
    // reads entries() already finds it.
    state.entries.push_back(HapticsNative::Entry{generator, notificationType});
    HapticsOutput::Emit(strength, ms);
}

}  // namespace

int Device::generation() { return Current().generation; }
void Device::SetGeneration(int value) { Current().generation = value; }
std::string Device::systemVersion() { return Current().systemVersion; }
void Device::SetSystemVersion(std::string value) { Current().systemVersion = std::move(value); }

void HapticsOutput::Set(Function output) { Current().output = std::move(output); }
bool HapticsOutput::installed() { return static_cast<bool>(Current().output); }
void HapticsOutput::Emit(float strength, int durationMs) {
    // A copy, so an output that replaces itself finishes its call.
    const Function output = Current().output;
    // Calling an empty std::function would throw, so with no output set the request ends here.
    if (output) output(strength, durationMs);
}

void HapticsNative::InstantiateFeedbackGenerators() { Current().generators = true; }
// Only the flag drops: entries recorded so far stay in the log.
void HapticsNative::ReleaseFeedbackGenerators() { Current().generators = false; }
bool HapticsNative::hasGenerators() { return Current().generators; }
// This is the live log, not a copy: a later feedback call may reallocate it and invalidate
// iterators a caller still holds.
const std::vector<HapticsNative::Entry>& HapticsNative::entries() { return Current().entries; }

void HapticsNative::SelectionHaptic() { Feedback(Generator::Selection, -1, 0.2f, 20); }
void HapticsNative::SuccessHaptic() { Feedback(Generator::Notification, kSuccess, 0.5f, 60); }
void HapticsNative::WarningHaptic() { Feedback(Generator::Notification, kWarning, 0.7f, 80); }
void HapticsNative::ErrorHaptic() { Feedback(Generator::Notification, kError, 1.0f, 120); }
void HapticsNative::LightImpactHaptic() { Feedback(Generator::ImpactLight, -1, 0.3f, 30); }
void HapticsNative::MediumImpactHaptic() { Feedback(Generator::ImpactMedium, -1, 0.6f, 50); }
void HapticsNative::HeavyImpactHaptic() { Feedback(Generator::ImpactHeavy, -1, 1.0f, 80); }

void Handheld::Vibrate() {
    ++Current().vibrations;
    HapticsOutput::Emit(1.0f, 400);
}

int Handheld::vibrationCount() { return Current().vibrations; }

}  // namespace eng
