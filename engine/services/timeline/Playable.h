#pragma once

#include <any>
#include <cstddef>

namespace eng {

class PlayableGraph;
class PlayableBehaviour;

/// What one evaluation tells a playable.
struct FrameData {
    enum class EvaluationType { Evaluate, Playback };
    float deltaTime = 0.0f;  // scaled seconds since the last evaluation (0 for Evaluate)
    float weight = 1.0f;
    EvaluationType evaluationType = EvaluationType::Playback;
};

/// A handle to one node of a playable graph: its inputs with their weights, its local time and its
/// behaviour. The graph owns the node; a default handle is invalid.
class Playable {
public:
    Playable() = default;
    Playable(PlayableGraph* graph, int index) : _graph(graph), _index(index) {}

    bool IsValid() const;
    PlayableGraph& GetGraph() const;
    int GetInputCount() const;
    /// Input i, invalid when unconnected or out of range.
    Playable GetInput(int i) const;
    float GetInputWeight(int i) const;
    void SetInputWeight(int i, float weight) const;
    double GetTime() const;
    void SetTime(double time) const;
    /// The behaviour it holds (none for a plain playable).
    PlayableBehaviour* GetBehaviour() const;
    template <class T>
    T* GetBehaviour() const {
        return dynamic_cast<T*>(GetBehaviour());
    }
    int index() const { return _index; }
    friend bool operator==(const Playable&, const Playable&) = default;

private:
    PlayableGraph* _graph = nullptr;
    int _index = -1;
};

/// The script side of a playable: its callbacks. ScriptPlayable<T>::Create holds a copy of a template.
class PlayableBehaviour {
public:
    virtual ~PlayableBehaviour() = default;
    /// Once, when the graph starts playing.
    virtual void OnGraphStart(Playable /*playable*/) {}
    /// Once, when the graph stops.
    virtual void OnGraphStop(Playable /*playable*/) {}
    /// Each evaluation: a clip's behaviour first, then its track's mixer.
    virtual void ProcessFrame(Playable /*playable*/, const FrameData& /*info*/,
                              const std::any& /*playerData*/) {}

protected:
    PlayableBehaviour() = default;
    PlayableBehaviour(const PlayableBehaviour&) = default;
    PlayableBehaviour& operator=(const PlayableBehaviour&) = default;
};

}  // namespace eng
