#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/services/timeline/ExposedReference.h"
#include "engine/services/timeline/PlayableGraph.h"
#include "engine/services/timeline/TimelineAsset.h"

namespace eng {

enum class PlayState { Paused = 0, Playing = 1 };

/// Plays a timeline. Play() builds the graph: per track, its clips' playables in clip order, then its
/// mixer with one input per clip (clip i on input i); every mixer goes under the root playable (index
/// 0), whose local time is the director's time; OnGraphStart then runs for every behaviour. While
/// playing, time advances by the scaled frame time in phase 7, before the animators, and the graph is
/// evaluated: per track each clip's ProcessFrame, then the mixer's, the mixer's input weights 1 while
/// start <= t < start + duration, else 0. At the end it stops (time 0). The director is also the table
/// the clips' exposed references resolve against.
class PlayableDirector : public MonoBehaviour, public IExposedPropertyTable {
    ENG_COMPONENT(PlayableDirector, MonoBehaviour)
public:
    PlayableDirector();
    ~PlayableDirector() override;

    std::shared_ptr<TimelineAsset> playableAsset;
    bool playOnAwake = true;
    ENG_FIELDS(playableAsset, playOnAwake)

    void Play();
    void Pause();
    void Resume();
    /// Runs OnGraphStop for every behaviour, drops the graph and returns to time 0.
    void Stop();
    double time() const { return _time; }
    /// Moves the play head (either way); the next evaluation sees it.
    void SetTime(double t) { _time = t; }
    double duration() const { return playableAsset ? playableAsset->duration() : 0.0; }
    /// Paused when it has no graph or was paused.
    PlayState state() const { return _graph && _playing ? PlayState::Playing : PlayState::Paused; }
    /// One evaluation at the current time without advancing it, building the graph first if there is
    /// none; also outside play mode, where the playables themselves decide what to skip.
    void Evaluate();
    /// The graph while one is built, else null.
    PlayableGraph* playableGraph() const { return _graph.get(); }

    void SetReferenceValue(const std::string& name, Ref<Object> value);
    void ClearReferenceValue(const std::string& name);
    Ref<Object> GetReferenceValue(std::string_view name) const override;

    /// One frame of playing (the timeline module calls it in phase 7).
    void Advance(float deltaTime);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct Track {
        Playable mixer;
        std::vector<Playable> clips;
        std::vector<const TimelineClip*> sources;
    };
    void Build();
    void EvaluateAt(float deltaTime, FrameData::EvaluationType type);

    std::unique_ptr<PlayableGraph> _graph;
    std::vector<Track> _tracks;
    std::map<std::string, Ref<Object>, std::less<>> _references;
    double _time = 0.0;
    bool _playing = false;
};

}  // namespace eng
