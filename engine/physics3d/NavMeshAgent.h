#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Declare.h"

namespace eng {

/// A navigation agent: for now its presence and `enabled` flag only (pools switch it on at spawn).
class NavMeshAgent : public Behaviour {
    ENG_OBJECT(NavMeshAgent, Behaviour)
public:
    NavMeshAgent() = default;
};

}  // namespace eng
