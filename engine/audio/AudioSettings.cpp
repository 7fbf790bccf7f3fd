/*
 * Turns the count of mixed frames into seconds: 24000 gives 0.5.
 */
#include "engine/audio/AudioSettings.h"

#include "engine/audio/Audio.h"

namespace eng {

double AudioSettings::dspTime() { return static_cast<double>(Audio::DspSample()) / outputSampleRate; }

}  // namespace eng
