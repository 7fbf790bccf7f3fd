#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"

namespace eng {

class Engine;
class Seeker;

/// The module that runs the seekers' requests: in phase 6, before the routines, each request made in an
/// earlier frame is searched and delivered, in request order.
class Pathfinding final : public EngineModule {
public:
    explicit Pathfinding(Engine& engine);

    /// Queues a seeker's request (Seeker::StartPath calls it).
    static void Enqueue(const Ref<Seeker>& seeker, std::uint64_t serial);

private:
    struct Request {
        Ref<Seeker> seeker;
        std::uint64_t serial = 0;
        int frame = 0;
    };
    void Deliver(int frame);

    std::vector<Request> _batch;  // reused
};

}  // namespace eng
