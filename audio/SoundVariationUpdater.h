#pragma once

#include "audio/SoundloomScriptOrder.h"
#include "engine/core/MonoBehaviour.h"

namespace audio {

/// The per-play driver of one voice (fades, following, occlusion, end detection). Only its presence
/// and its enabled flag are used so far; the voice updater package fills in the per-frame work.
class SoundVariationUpdater : public eng::MonoBehaviour {
    // After the voice it drives.
    ENG_COMPONENT(SoundVariationUpdater, eng::MonoBehaviour,
                  eng::ExecOrder(SoundloomScriptOrder::kVariationUpdater))
};

}  // namespace audio
