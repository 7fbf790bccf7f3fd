#pragma once

#include <memory>

#include "engine/core/EngineModule.h"

namespace eng {

class Engine;

/// The module that moves the navigation agents: in phase 5, after every Update, each enabled agent on an
/// active object takes one step, in the order they were enabled.
class NavMeshAgents final : public EngineModule {
public:
    explicit NavMeshAgents(Engine& engine);
    ~NavMeshAgents() override;

private:
    class Tracker;
    std::unique_ptr<Tracker> _tracker;
};

}  // namespace eng
