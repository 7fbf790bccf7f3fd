#pragma once

#include "audio/SoundloomScriptOrder.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace eng {
class Transform;
}

namespace audio {

/// A small counter component of the kit; nothing in the game calls it.
class SoundTickCounter : public eng::MonoBehaviour {
    ENG_COMPONENT(SoundTickCounter, eng::MonoBehaviour, eng::ExecOrder(SoundloomScriptOrder::kTickCounter))
public:
    eng::Ref<eng::Transform> CachedTransform() const {
        if (_cachedTransform == nullptr) _cachedTransform = transform();
        return _cachedTransform;
    }
    void AddTick() { ++_ticks; }
    int Ticks() const { return _ticks; }

private:
    mutable eng::Ref<eng::Transform> _cachedTransform;
    int _ticks = 0;
};

}  // namespace audio
