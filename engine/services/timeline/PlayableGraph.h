#pragma once

#include <memory>
#include <vector>

#include "engine/services/timeline/ExposedReference.h"
#include "engine/services/timeline/Playable.h"

namespace eng {

/// The playables a director built from its timeline, owned here; handles stay valid while it exists.
class PlayableGraph {
public:
    explicit PlayableGraph(const IExposedPropertyTable& resolver) : _resolver(&resolver) {}
    PlayableGraph(const PlayableGraph&) = delete;
    PlayableGraph& operator=(const PlayableGraph&) = delete;

    /// A new playable with `inputCount` unconnected inputs (weight 0) holding `behaviour` (may be none).
    Playable Create(int inputCount, std::unique_ptr<PlayableBehaviour> behaviour = nullptr);
    /// Connects `source` to input `input` of `destination`, with weight 1.
    void Connect(Playable source, Playable destination, int input);
    /// The root playable i (the first playable made, for i = 0), invalid when none.
    Playable GetRootPlayable(int i) const;
    const IExposedPropertyTable& GetResolver() const { return *_resolver; }
    int GetPlayableCount() const { return static_cast<int>(_nodes.size()); }

private:
    friend class Playable;
    struct Node {
        std::unique_ptr<PlayableBehaviour> behaviour;
        std::vector<int> inputs;  // -1 when unconnected
        std::vector<float> weights;
        double time = 0.0;
    };
    const Node* Find(int index) const;
    Node* Find(int index);

    const IExposedPropertyTable* _resolver;
    std::vector<Node> _nodes;
};

}  // namespace eng
