/*
 * Checks that a wave record's ranges are ordered and picks spawn offsets, keeping the in-order
 * position in the record itself.
 */
#include "waves/spawners/WaveSettings.h"

#include "engine/math/Random.h"

namespace waves {

bool WaveSettings::IsUsable() {
    return isEnabled && repeatPauseMinimum.Value() <= repeatPauseMaximum.Value() &&
           maximumQuantity.Value() >= minimumQuantity.Value();
}

eng::Vector3 WaveSettings::GetNextWaveOffset() {
    if (waveOffsets.empty()) {
        // The zero entry stays in the list, so later calls go through the switch.
        waveOffsets.push_back(eng::Vector3::zero());
        return eng::Vector3::zero();
    }
    const int count = static_cast<int>(waveOffsets.size());
    switch (offsetChoice) {
        case WaveOffsetChoice::InOrder: {
            // A cursor left out of range by an edited list starts over.
            if (offsetCursor < 0 || offsetCursor >= count) offsetCursor = 0;
            const eng::Vector3 offset = waveOffsets[static_cast<std::size_t>(offsetCursor)];
            ++offsetCursor;
            // With three offsets, cursor 2 returns the third and wraps to 0.
            if (offsetCursor >= count) offsetCursor = 0;
            return offset;
        }
        case WaveOffsetChoice::PickRandom:
            return waveOffsets[static_cast<std::size_t>(eng::Random::Range(0, count))];
    }
    // Reached when offsetChoice matches neither case.
    return waveOffsets.front();
}

}  // namespace waves
