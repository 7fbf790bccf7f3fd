/*
 * Picks a wave's next position offset in the cases the inline GetNextWaveOffset leaves over,
 * seeding an empty list and keeping the in-order cursor between calls.
 */
#include "waves/spawners/TriggeredWaveSettings.h"

#include "engine/math/Random.h"

namespace waves {

eng::Vector3 TriggeredWaveSettings::OtherWaveOffset() {
    if (waveOffsets.empty()) {
        waveOffsets.push_back(eng::Vector3::zero());
        return eng::Vector3::zero();
    }
    const int count = static_cast<int>(waveOffsets.size());
    int index = 0;
    switch (offsetChoice) {
        case WaveOffsetChoice::PickRandom:
            index = eng::Random::Range(0, count);
            break;
        case WaveOffsetChoice::InOrder:
            // A cursor edited out of range starts over rather than reading past the list.
            index = offsetCursor >= 0 && offsetCursor < count ? offsetCursor : 0;
            // With three offsets and the cursor at 2, entry 2 is returned and the cursor wraps to
            // 0.
            offsetCursor = index + 1 >= count ? 0 : index + 1;
            break;
        default:
            break;
    }
    return waveOffsets[static_cast<std::size_t>(index)];
}

}  // namespace waves
