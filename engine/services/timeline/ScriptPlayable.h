#pragma once

#include <memory>
#include <type_traits>

#include "engine/services/timeline/Playable.h"
#include "engine/services/timeline/PlayableGraph.h"

namespace eng {

/// A playable holding a behaviour of type T.
template <class T>
class ScriptPlayable : public Playable {
    static_assert(std::is_base_of_v<PlayableBehaviour, T>, "a script playable holds a PlayableBehaviour");

public:
    ScriptPlayable() = default;
    explicit ScriptPlayable(Playable playable) : Playable(playable) {}

    /// A playable holding its own copy of `templateBehaviour`, with `inputCount` inputs.
    static ScriptPlayable Create(PlayableGraph& graph, const T& templateBehaviour, int inputCount = 0) {
        return ScriptPlayable(graph.Create(inputCount, std::make_unique<T>(templateBehaviour)));
    }
    static ScriptPlayable Create(PlayableGraph& graph, int inputCount = 0) {
        return ScriptPlayable(graph.Create(inputCount, std::make_unique<T>()));
    }

    T* GetBehaviour() const { return Playable::GetBehaviour<T>(); }
};

}  // namespace eng
