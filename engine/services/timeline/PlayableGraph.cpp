/*
 * Stores the nodes of a graph in one vector and implements the handles that refer to them. A
 * Playable holds only a graph pointer and an index and looks its node up through Find on each
 * call, so it survives growth of the vector. Nodes are never removed, which keeps each index valid
 * for the graph's life. Links are kept at the destination only, as the source's index.
 */
#include "engine/services/timeline/PlayableGraph.h"

#include <utility>

#include "engine/core/Errors.h"

namespace eng {

Playable PlayableGraph::Create(int inputCount, std::unique_ptr<PlayableBehaviour> behaviour) {
    if (inputCount < 0) throw ArgumentError("PlayableGraph: the input count must not be negative");
    Node node;
    node.behaviour = std::move(behaviour);
    // Both lists must keep the same length: Connect checks the input against this one and then
    // writes to both.
    node.inputs.assign(static_cast<std::size_t>(inputCount), -1);
    node.weights.assign(static_cast<std::size_t>(inputCount), 0.0f);
    _nodes.push_back(std::move(node));
    return Playable(this, static_cast<int>(_nodes.size()) - 1);
}

void PlayableGraph::Connect(Playable source, Playable destination, int input) {
    Node* to = Find(destination.index());
    if (to == nullptr || Find(source.index()) == nullptr || input < 0 ||
        input >= static_cast<int>(to->inputs.size())) {
        throw ArgumentError("PlayableGraph: Connect needs two playables of this graph and an existing input");
    }
    // Connecting an input again replaces its source and sets the weight back to 1.
    to->inputs[static_cast<std::size_t>(input)] = source.index();
    to->weights[static_cast<std::size_t>(input)] = 1.0f;
}

Playable PlayableGraph::GetRootPlayable(int i) const {
    if (i != 0 || _nodes.empty()) return {};
    // Handles hold a non-const pointer, so even one obtained from a const graph can change nodes.
    return Playable(const_cast<PlayableGraph*>(this), 0);
}

const PlayableGraph::Node* PlayableGraph::Find(int index) const {
    // The pointer is good only until the next Create, which may move the nodes; keep a handle or
    // an index instead.
    return index >= 0 && index < static_cast<int>(_nodes.size()) ? &_nodes[static_cast<std::size_t>(index)]
                                                                 : nullptr;
}

PlayableGraph::Node* PlayableGraph::Find(int index) {
    return index >= 0 && index < static_cast<int>(_nodes.size()) ? &_nodes[static_cast<std::size_t>(index)]
                                                                 : nullptr;
}

// ---- the handles ----

bool Playable::IsValid() const { return _graph != nullptr && _graph->Find(_index) != nullptr; }

PlayableGraph& Playable::GetGraph() const {
    // A reference cannot stand for "none", so this throws where the other getters return a
    // default.
    if (_graph == nullptr) throw InvalidOperationError("Playable: the playable is invalid");
    return *_graph;
}

int Playable::GetInputCount() const {
    const PlayableGraph::Node* node = _graph != nullptr ? _graph->Find(_index) : nullptr;
    return node != nullptr ? static_cast<int>(node->inputs.size()) : 0;
}

Playable Playable::GetInput(int i) const {
    const PlayableGraph::Node* node = _graph != nullptr ? _graph->Find(_index) : nullptr;
    if (node == nullptr || i < 0 || i >= static_cast<int>(node->inputs.size())) return {};
    const int input = node->inputs[static_cast<std::size_t>(i)];
    // An unconnected input holds -1 and comes back as an invalid handle, whose own getters then
    // give 0 or null.
    return input < 0 ? Playable() : Playable(_graph, input);
}

float Playable::GetInputWeight(int i) const {
    const PlayableGraph::Node* node = _graph != nullptr ? _graph->Find(_index) : nullptr;
    if (node == nullptr || i < 0 || i >= static_cast<int>(node->weights.size())) return 0.0f;
    return node->weights[static_cast<std::size_t>(i)];
}

void Playable::SetInputWeight(int i, float weight) const {
    PlayableGraph::Node* node = _graph != nullptr ? _graph->Find(_index) : nullptr;
    // Writes out of range are ignored. The director relies on this when a mixer has fewer inputs
    // than the track has clips; those clips then read back weight 0.
    if (node != nullptr && i >= 0 && i < static_cast<int>(node->weights.size())) {
        node->weights[static_cast<std::size_t>(i)] = weight;
    }
}

double Playable::GetTime() const {
    const PlayableGraph::Node* node = _graph != nullptr ? _graph->Find(_index) : nullptr;
    return node != nullptr ? node->time : 0.0;
}

void Playable::SetTime(double time) const {
    // Does nothing on an invalid handle, so the director can set the time of a clip whose asset
    // returned no playable.
    if (PlayableGraph::Node* node = _graph != nullptr ? _graph->Find(_index) : nullptr) node->time = time;
}

PlayableBehaviour* Playable::GetBehaviour() const {
    const PlayableGraph::Node* node = _graph != nullptr ? _graph->Find(_index) : nullptr;
    return node != nullptr ? node->behaviour.get() : nullptr;
}

}  // namespace eng
