#pragma once

#include "engine/core/MonoBehaviour.h"

namespace game {

/// Opens the build's fixed web address; an entry point for an interface event.
class LinkOpener : public eng::MonoBehaviour {
    ENG_COMPONENT(LinkOpener, eng::MonoBehaviour)
public:
    void OpenLink();
};

}  // namespace game
