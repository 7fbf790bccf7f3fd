/*
 * Gives a timeline its default track mixer and its length, which is worked out from the clips on
 * each call and is 0 without clips.
 */
#include "engine/services/timeline/TimelineAsset.h"

#include <algorithm>

#include "engine/services/timeline/PlayableGraph.h"

namespace eng {

Playable TrackAsset::CreateTrackMixer(PlayableGraph& graph, Ref<GameObject> /*owner*/, int inputCount) {
    return graph.Create(inputCount);
}

double TimelineAsset::duration() const {
    double end = 0.0;
    for (const std::shared_ptr<TrackAsset>& track : tracks) {
        if (!track) continue;
        for (const TimelineClip& clip : track->clips) end = std::max(end, clip.end());
    }
    return end;
}

}  // namespace eng
