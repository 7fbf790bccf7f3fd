/*
 * Keeps duplicates out of a bus's list of active voice ids, so its length can serve as the count
 * tested against the limit.
 */
#include "audio/SoundBus.h"

#include <algorithm>

namespace audio {

void SoundBus::AddActiveVoice(int id) {
    if (std::find(activeVoiceIds.begin(), activeVoiceIds.end(), id) == activeVoiceIds.end()) {
        activeVoiceIds.push_back(id);
    }
}

bool SoundBus::RemoveActiveVoice(int id) {
    const auto found = std::find(activeVoiceIds.begin(), activeVoiceIds.end(), id);
    if (found == activeVoiceIds.end()) return false;
    activeVoiceIds.erase(found);
    return true;
}

}  // namespace audio
