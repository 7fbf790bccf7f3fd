/*
 * Plays a timeline by building a graph of playables, moving a play head and evaluating clips and
 * mixers at that time. Directors enter a static list in Awake, and the system that Timeline
 * registers walks it and calls Advance, which moves the time, evaluates and stops at the end.
 * Build and Stop bracket the graph's life with the start and stop callbacks. Behaviours can call
 * back into the director, so the evaluation checks the graph again after each ProcessFrame.
 */
#include "engine/services/timeline/PlayableDirector.h"

#include <algorithm>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/services/timeline/Timeline.h"

namespace eng {

namespace {

std::vector<Ref<PlayableDirector>>& Directors() {
    static StaticState<std::vector<Ref<PlayableDirector>>> directors;
    return *directors;
}

// Every behaviour of the graph, in the order the playables were made.
template <class F>
void ForEachBehaviour(PlayableGraph& graph, F&& f) {
    for (int i = 0; i < graph.GetPlayableCount(); ++i) {
        const Playable playable(&graph, i);
        if (PlayableBehaviour* behaviour = playable.GetBehaviour()) f(*behaviour, playable);
    }
}

}  // namespace

PlayableDirector::PlayableDirector() = default;
PlayableDirector::~PlayableDirector() = default;

void PlayableDirector::Awake() {
    Directors().push_back(RefTo(*this));
    if (playOnAwake && playableAsset) Play();
}

void PlayableDirector::OnDestroy() {
    std::erase_if(Directors(),
                  [this](const Ref<PlayableDirector>& d) { return d.Get() == this || d == nullptr; });
    // Destroying a director that still has a graph must go through Stop, or its behaviours would
    // miss OnGraphStop.
    if (_graph) Stop();
}

void PlayableDirector::Build() {
    _graph = std::make_unique<PlayableGraph>(*this);
    _tracks.clear();
    const std::vector<std::shared_ptr<TrackAsset>> tracks =
        playableAsset ? playableAsset->tracks : std::vector<std::shared_ptr<TrackAsset>>{};
    // Made first so that it gets index 0, which GetRootPlayable(0) relies on. Empty track slots
    // still count as inputs, so track t stays on input t.
    const Playable root = _graph->Create(static_cast<int>(tracks.size()));
    const Ref<GameObject> owner = gameObject();
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        if (!tracks[t]) continue;
        TrackAsset& asset = *tracks[t];
        Track track;
        for (const TimelineClip& clip : asset.clips) {
            // Clips without an asset take no mixer input. With three clips and the middle one
            // empty, inputs 0 and 1 belong to the first and third, and sources stays parallel to
            // clips.
            if (!clip.asset) continue;
            track.clips.push_back(clip.asset->CreatePlayable(*_graph, owner));
            // Points into the asset's own clip list, so that list must stay alive and unchanged
            // until the graph is dropped.
            track.sources.push_back(&clip);
        }
        track.mixer = asset.CreateTrackMixer(*_graph, owner, static_cast<int>(track.clips.size()));
        for (std::size_t i = 0; i < track.clips.size(); ++i) {
            // A track may return an invalid mixer or one with fewer inputs than clips; Connect
            // would throw for those.
            if (track.clips[i].IsValid() && static_cast<int>(i) < track.mixer.GetInputCount()) {
                _graph->Connect(track.clips[i], track.mixer, static_cast<int>(i));
            }
        }
        if (track.mixer.IsValid()) _graph->Connect(track.mixer, root, static_cast<int>(t));
        _tracks.push_back(std::move(track));
    }
    // Runs after everything is connected, so OnGraphStart can already walk the inputs of the whole
    // graph.
    ForEachBehaviour(*_graph, [](PlayableBehaviour& b, Playable p) { b.OnGraphStart(p); });
}

void PlayableDirector::Play() {
    // A paused director keeps its graph, so Play goes on from the current time instead of starting
    // again.
    if (!_graph) Build();
    _playing = true;
}

void PlayableDirector::Pause() { _playing = false; }

void PlayableDirector::Resume() {
    // Unlike Play, this never builds: after Stop it has no effect.
    if (_graph) _playing = true;
}

void PlayableDirector::Stop() {
    _playing = false;
    _time = 0.0;
    if (!_graph) return;
    // The graph goes after its behaviours heard of it.
    const std::unique_ptr<PlayableGraph> graph = std::move(_graph);
    _tracks.clear();
    // The member is already empty, so a Stop called from OnGraphStop returns early, while the
    // local pointer keeps the nodes alive until the loop is done.
    ForEachBehaviour(*graph, [](PlayableBehaviour& b, Playable p) { b.OnGraphStop(p); });
}

void PlayableDirector::Evaluate() {
    if (!_graph) Build();
    EvaluateAt(0.0f, FrameData::EvaluationType::Evaluate);
}

void PlayableDirector::EvaluateAt(float deltaTime, FrameData::EvaluationType type) {
    if (!_graph) return;
    const Playable root = _graph->GetRootPlayable(0);
    root.SetTime(_time);
    // A behaviour may stop the director (and drop the graph) from inside its callback.
    PlayableGraph* graph = _graph.get();
    for (std::size_t t = 0; t < _tracks.size(); ++t) {
        Track& track = _tracks[t];
        for (std::size_t i = 0; i < track.clips.size(); ++i) {
            const TimelineClip& clip = *track.sources[i];
            // The end is exclusive: when one clip ends at 5 and the next starts at 5, only the
            // second has weight 1 at time 5.
            const bool inside = clip.start <= _time && _time < clip.end();
            track.mixer.SetInputWeight(static_cast<int>(i), inside ? 1.0f : 0.0f);
            // Set outside the clip's span too: at time 4, a clip starting at 6 gets local time -2.
            track.clips[i].SetTime(_time - clip.start);
        }
        track.mixer.SetTime(_time);
        // Starts only after all weights and times of the track are set, so each behaviour sees its
        // siblings' current values. Clips outside their span are processed too, with weight 0.
        for (std::size_t i = 0; i < track.clips.size(); ++i) {
            if (PlayableBehaviour* behaviour = track.clips[i].GetBehaviour()) {
                behaviour->ProcessFrame(
                    track.clips[i],
                    FrameData{deltaTime, track.mixer.GetInputWeight(static_cast<int>(i)), type}, {});
                // Stop clears _tracks, which leaves `track` dangling, so nothing may touch it
                // after this point.
                if (_graph.get() != graph) return;
            }
        }
        if (PlayableBehaviour* mixer = track.mixer.GetBehaviour()) {
            mixer->ProcessFrame(track.mixer, FrameData{deltaTime, 1.0f, type}, {});
            if (_graph.get() != graph) return;
        }
    }
}

void PlayableDirector::Advance(float deltaTime) {
    if (!_graph || !_playing) return;
    _time += deltaTime;
    const double end = duration();
    const bool ended = _time >= end;
    // The last evaluation happens exactly at the end, where a clip that runs up to the end already
    // has weight 0.
    if (ended) _time = end;
    EvaluateAt(deltaTime, FrameData::EvaluationType::Playback);
    // The end was decided before the callbacks ran, so a SetTime from one of them does not prevent
    // this stop.
    if (ended && _graph) Stop();
}

void PlayableDirector::SetReferenceValue(const std::string& name, Ref<Object> value) {
    _references[name] = value;
}
void PlayableDirector::ClearReferenceValue(const std::string& name) { _references.erase(name); }

Ref<Object> PlayableDirector::GetReferenceValue(std::string_view name) const {
    // The map's transparent std::less<> allows the lookup by string_view without building a
    // std::string.
    const auto found = _references.find(name);
    return found == _references.end() ? Ref<Object>() : found->second;
}

// ---- the module ----

Timeline::Timeline(Engine& engine) {
    engine.AddSystem(
        Phase::Animation, "timeline",
        [&engine] {
            const float dt = static_cast<float>(engine.clocks().deltaTime);
            // Callbacks may create or destroy directors, which changes the list, so the loop walks
            // a copy; a director added meanwhile first advances on the next run.
            const std::vector<Ref<PlayableDirector>> snapshot = Directors();
            for (const Ref<PlayableDirector>& ref : snapshot) {
                PlayableDirector* director = ref.Get();
                if (director == nullptr || director->IsPendingDestroy() || !director->isActiveAndEnabled())
                    continue;
                try {
                    director->Advance(dt);
                } catch (const ScriptError& error) {
                    Debug::LogException(error, director);
                }
            }
        },
        Engine::SystemOrder::Before);
}

}  // namespace eng
