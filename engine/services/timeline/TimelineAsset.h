#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/services/timeline/Playable.h"

namespace eng {

class GameObject;
class PlayableGraph;

/// An asset that makes a playable: a clip's content.
class PlayableAsset {
public:
    virtual ~PlayableAsset() = default;
    virtual Playable CreatePlayable(PlayableGraph& graph, Ref<GameObject> owner) = 0;
};

/// One clip on a track: when it plays and what it plays.
struct TimelineClip {
    double start = 0.0;
    double duration = 0.0;
    std::string displayName;
    std::shared_ptr<PlayableAsset> asset;

    double end() const { return start + duration; }
};

/// A track: its clips, and the mixer that combines them. The default mixer has no behaviour.
class TrackAsset {
public:
    virtual ~TrackAsset() = default;
    std::vector<TimelineClip> clips;

    virtual Playable CreateTrackMixer(PlayableGraph& graph, Ref<GameObject> owner, int inputCount);
};

/// A sequence of tracks; it lasts until its last clip ends.
class TimelineAsset {
public:
    std::vector<std::shared_ptr<TrackAsset>> tracks;

    double duration() const;
};

}  // namespace eng
